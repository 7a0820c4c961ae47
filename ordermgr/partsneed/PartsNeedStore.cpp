#include "ordermgr/partsneed/PartsNeedStore.h"

#include <QSet>
#include <algorithm>
#include <optional>

#include "Gbk.h"
#include "PartsStock.h"
#include "Statement.h"
#include "Transaction.h"
#include "ordermgr/core/PlainRoutines.h"

namespace ordermgr {

namespace {

// The keys a read works over go into the temporary table CHOSEN_KEYS, one bound value an insert,
// and the statements join their tables to it by index. The server sorts nothing: a DISTINCT or an
// ORDER BY costs it more than reading the rows, so the products and parts each key set holds are
// told apart here.
//
// Finding a key's rows by index costs the engine about twice what a plain pass costs a row, so a
// table of which the chosen keys take a large share is read whole instead, its rows told apart by
// their key's bytes before anything else of them is decoded. How large the share is comes from the
// table of the keys themselves (orders, products, parts), counted no further than needed.
constexpr int KeyWidth = 32; // the longest order number a plan key holds; a longer one names no order
constexpr int PassShare = 2; // a pass when the keys' table holds at most this many times the keys

QString text(const db::Statement& statement, int column) {
    return orders::TrimRight(statement.value(column).toString());
}

// A null number counts as 0, as the lines and stock records have always been read.
double number(const db::Statement& statement, int column) {
    return statement.value(column).toDouble();
}

// A key as the server compares it: trailing blanks do not count.
QByteArray comparedKey(const char* data, qsizetype size) {
    while (size > 0 && data[size - 1] == ' ')
        --size;
    return QByteArray::fromRawData(data, size);
}

// A chosen key as the connection's bytes, compared as the server compares it.
QByteArray keyBytes(const QString& key) {
    QByteArray encoded = gbk::encode(key);
    encoded.truncate(comparedKey(encoded.constData(), encoded.size()).size());
    return encoded;
}

// A text cell's bytes as a key, without a copy; a null cell is no key.
std::optional<QByteArray> cellKey(const db::Statement& statement, int column) {
    const db::RawCell cell = statement.rawCell(column);
    if (!cell.data)
        return std::nullopt;
    return comparedKey(cell.data, cell.size);
}

// The chosen keys of a pass.
class KeySet {
public:
    explicit KeySet(const QStringList& keys) {
        bytes_.reserve(keys.size());
        for (const QString& key : keys)
            bytes_.insert(keyBytes(key));
    }
    bool holds(const db::Statement& statement, int column) const {
        const std::optional<QByteArray> key = cellKey(statement, column);
        return key && bytes_.contains(*key);
    }

private:
    QSet<QByteArray> bytes_;
};

// A cell of the current raw row, as value() gives it.
class RawRow {
public:
    explicit RawRow(const db::Statement& statement) : statement_(statement) {}
    QVariant value(int column) const {
        return db::Statement::decode(statement_.rawColumn(column), statement_.rawCell(column));
    }
    QString text(int column) const { return orders::TrimRight(value(column).toString()); }
    double number(int column) const { return value(column).toDouble(); }

private:
    const db::Statement& statement_;
};

// Texts that repeat from row to row (products, part codes, units) decoded once each: the same
// bytes give the same text.
class DecodedTexts {
public:
    // The cell's text as RawRow::text gives it; *fresh tells whether its bytes came for the first time.
    QString text(const db::Statement& statement, int column, bool* fresh = nullptr) {
        const db::RawCell cell = statement.rawCell(column);
        const QByteArray bytes = cell.data ? QByteArray::fromRawData(cell.data, cell.size) : QByteArray();
        const auto known = texts_.constFind(bytes);
        if (fresh)
            *fresh = known == texts_.cend();
        if (known != texts_.cend())
            return *known;
        const QString text = RawRow(statement).text(column);
        texts_.insert(QByteArray(bytes.constData(), bytes.size()), text);
        return text;
    }

private:
    QHash<QByteArray, QString> texts_;
};

// The lists a row adds to, kept from the row before while the cell that names them (an order, a
// product) holds the same bytes: the rows of one order or product mostly follow one another.
template <class Item, class Place> class ListsOfTheRun {
public:
    bool same(const db::RawCell& cell) const {
        return items && cell.data && QByteArrayView(cell.data, cell.size) == lastKey_;
    }
    void take(const db::RawCell& cell, QList<Item>& run, QList<Place>& placed) {
        items = &run;
        places = &placed;
        lastKey_ = cell.data ? QByteArray(cell.data, cell.size) : QByteArray();
    }

    QList<Item>* items = nullptr;
    QList<Place>* places = nullptr;

private:
    QByteArray lastKey_;
};

// Whether the table the statement counts holds at most `most` rows; the engine counts no further
// than one past them.
bool holdsAtMost(db::Statement& count, qsizetype most) {
    count.setParam(QStringLiteral("n"), qint64(most) + 1);
    count.execute();
    const bool few = count.next() && count.value(0).toLongLong() <= most;
    count.close();
    return few;
}

QString boundedCount(const char* table) {
    return QStringLiteral("select count(*) from (select first (:n) 1 as one from %1)")
        .arg(QLatin1String(table));
}

// The keys of CHOSEN_KEYS, put there by its two statements.
class ChosenKeys {
public:
    ChosenKeys(db::Statement& clear, db::Statement& insert) : clear_(clear), insert_(insert) {}

    // Puts the keys into the table in place of those there.
    void choose(const QStringList& keys) {
        clear_.execute();
        for (const QString& key : keys) {
            insert_.setParam(QStringLiteral("id"), key);
            insert_.execute();
        }
    }

private:
    db::Statement& clear_;
    db::Statement& insert_;
};

} // namespace

PartsNeedStore::PartsNeedStore(db::Transaction& transaction) : transaction_(transaction) {}

PartsNeedStore::~PartsNeedStore() = default;

db::Statement& PartsNeedStore::statement(const QString& sql) {
    std::unique_ptr<db::Statement>& kept = statements_[sql];
    if (!kept)
        kept = std::make_unique<db::Statement>(transaction_, sql);
    return *kept;
}

QString PartsNeedStore::partsKey(PartsSource source, const QString& order, const QString& product) {
    // The plan key as transfer planning writes it: the order (at most 32 characters) and the product.
    return source == PartsSource::Catalogue ? product : order.left(32) + ':' + product;
}

QStringList PartsNeedStore::transferredOrders() {
    db::Statement list(transaction_,
                       QStringLiteral("select ODID from ordertable where oddqzt = '已转单' order by ODID"));
    list.execute();
    QStringList orders;
    while (list.next())
        orders << text(list, 0);
    list.close();
    transaction_.commit();
    return orders;
}

PartsNeedInput PartsNeedStore::read(const QStringList& orders, PartsSource source, Road road) {
    PartsNeedInput input;
    // An order named twice, or once more with blanks after it, is read once.
    QStringList chosen;
    QSet<QString> seen;
    for (const QString& order : orders) {
        if (order.size() > KeyWidth)
            continue;
        qsizetype end = order.size();
        while (end > 0 && order.at(end - 1) == QChar(' '))
            --end;
        if (seen.contains(order.left(end)))
            continue;
        seen.insert(order.left(end));
        chosen << order;
    }
    if (chosen.isEmpty())
        return input;
    const auto byPass = [&](const char* keysTable, qsizetype keys) {
        if (road != Road::BySize)
            return road == Road::ByPass;
        return holdsAtMost(statement(boundedCount(keysTable)), PassShare * keys);
    };
    ChosenKeys keys(statement(QStringLiteral("delete from CHOSEN_KEYS")),
                    statement(QStringLiteral("insert into CHOSEN_KEYS (ID) values (:id)")));

    // The lines come in their order's line order once placed.
    struct Placed {
        qint64 position;
        qsizetype arrival;
    };
    const auto byPosition = [](auto& list, QList<Placed>& places) {
        std::stable_sort(places.begin(), places.end(),
                         [](const Placed& a, const Placed& b) { return a.position < b.position; });
        std::remove_reference_t<decltype(list)> sorted;
        sorted.reserve(list.size());
        for (const Placed& place : places)
            sorted.append(list.at(place.arrival));
        list = std::move(sorted);
    };

    QHash<QString, QList<Placed>> linePlaces;
    QStringList products;
    QSet<QString> productSeen;
    {
        const bool linesByPass = byPass("ordertable", chosen.size());
        // The plans are found through the chosen orders' lines whichever way the lines are read.
        if (!linesByPass || source == PartsSource::Plans)
            keys.choose(chosen);
        const std::optional<KeySet> wanted =
            linesByPass ? std::optional<KeySet>(KeySet(chosen)) : std::nullopt;
        db::Statement& lines =
            statement(linesByPass ? QStringLiteral("select ID, CPID, CPMC, KUOZHAN9, CPMS, KUOZHAN6 "
                                                   "from ORDERDTLTABLE")
                                  : QStringLiteral("select d.ID, d.CPID, d.CPMC, d.KUOZHAN9, d.CPMS, "
                                                   "d.KUOZHAN6 from CHOSEN_KEYS c join ORDERDTLTABLE d "
                                                   "on d.ID = c.ID"));
        const RawRow line(lines);
        DecodedTexts productTexts;
        ListsOfTheRun<NeedLine, Placed> order;
        lines.execute();
        while (lines.fetchRaw()) {
            if (wanted && !wanted->holds(lines, 0))
                continue;
            const db::RawCell orderCell = lines.rawCell(0);
            if (!order.same(orderCell)) {
                const QString id = line.text(0);
                order.take(orderCell, input.lines[id], linePlaces[id]);
            }
            bool freshProduct = false;
            const QString product = productTexts.text(lines, 1, &freshProduct);
            order.places->append({line.value(5).toLongLong(), order.items->size()});
            order.items->append({product, line.number(2) - line.number(3), line.value(4).toString()});
            if (freshProduct && !productSeen.contains(product)) {
                productSeen.insert(product);
                products << product;
            }
        }
        lines.close();
    }
    for (auto it = linePlaces.begin(); it != linePlaces.end(); ++it)
        byPosition(input.lines[it.key()], it.value());

    // The parts of every line (the catalogue's once per product): the plans by the chosen orders'
    // lines, the catalogue by the lines' products.
    QHash<QString, QList<Placed>> partPlaces;
    QStringList partCodes;
    QSet<QString> partSeen;
    const auto readParts = [&](db::Statement& parts, const KeySet* wanted) {
        // The plans' rows start with the line's order, the catalogue's with the product; then the
        // part, how many a product takes, the unit and the catalogue line's key.
        const int product = source == PartsSource::Plans ? 1 : 0;
        const RawRow row(parts);
        DecodedTexts codeTexts;
        DecodedTexts unitTexts;
        // A plan row's lists are those of its order line, which the row's product alone does not name.
        ListsOfTheRun<PartUse, Placed> bill;
        parts.execute();
        while (parts.fetchRaw()) {
            if (wanted && !wanted->holds(parts, product))
                continue;
            const db::RawCell productCell = parts.rawCell(product);
            if (source != PartsSource::Catalogue || !bill.same(productCell)) {
                const QString key = partsKey(source, product ? row.text(0) : QString(), row.text(product));
                bill.take(productCell, input.parts[key], partPlaces[key]);
            }
            bool freshCode = false;
            const QString code = codeTexts.text(parts, product + 1, &freshCode);
            // The plans in the order of their part codes, the catalogue's in the order of its lines.
            bill.places->append(
                {source == PartsSource::Plans ? 0 : row.value(product + 4).toLongLong(), bill.items->size()});
            bill.items->append({code, row.number(product + 2), unitTexts.text(parts, product + 3)});
            if (freshCode && !partSeen.contains(code)) {
                partSeen.insert(code);
                partCodes << code;
            }
        }
        parts.close();
    };
    if (source == PartsSource::Plans) {
        db::Statement& parts =
            statement(QStringLiteral("select d.ID, d.CPID, p.pjbh, p.sl, p.dw from CHOSEN_KEYS c "
                                     "join ORDERDTLTABLE d on d.ID = c.ID join ddsspj p on "
                                     "p.ddcph = d.ID || ':' || trim(trailing from d.CPID)"));
        readParts(parts, nullptr);
    } else if (!products.isEmpty()) {
        if (byPass("bombiao", products.size())) {
            const KeySet wanted(products);
            readParts(statement(QStringLiteral("select cpbh, PJBH, SHUL, DANWEI, lineid from pjyyb")),
                      &wanted);
        } else {
            keys.choose(products);
            readParts(statement(QStringLiteral(
                          "select p.cpbh, p.PJBH, p.SHUL, p.DANWEI, p.lineid from CHOSEN_KEYS c "
                          "join pjyyb p on p.cpbh = c.ID")),
                      nullptr);
        }
    }
    for (auto it = partPlaces.begin(); it != partPlaces.end(); ++it) {
        QList<PartUse>& list = input.parts[it.key()];
        if (source == PartsSource::Plans)
            std::stable_sort(list.begin(), list.end(),
                             [](const PartUse& a, const PartUse& b) { return a.code < b.code; });
        else
            byPosition(list, it.value());
    }

    // A part is kept in one stock record per colour, and its stock is their sum; a part without
    // records has none. By index one row a part: the index finds its records, and nothing is
    // sorted. By pass the records are added here as the engine adds them: from 0, in the records'
    // own order, which its index walk keeps too.
    if (partCodes.isEmpty())
        return input;
    input.stock.reserve(partCodes.size());
    if (byPass("ljxinxib", partCodes.size())) {
        // Every chosen part starts at 0, so that a record of another part finds no sum.
        QHash<QByteArray, double> sums;
        sums.reserve(partCodes.size());
        for (const QString& code : partCodes)
            sums.insert(keyBytes(code), 0);
        db::Statement& stock =
            statement(QStringLiteral("select pjbh, shul from ljckb where ") + stock::inStockCondition());
        const RawRow row(stock);
        stock.execute();
        while (stock.fetchRaw()) {
            const std::optional<QByteArray> part = cellKey(stock, 0);
            const auto sum = part ? sums.find(*part) : sums.end();
            if (sum == sums.end())
                continue;
            const QVariant quantity = row.value(1);
            if (!quantity.isNull())
                *sum += quantity.toDouble();
        }
        stock.close();
        for (const QString& code : partCodes)
            input.stock.insert(code, sums.value(keyBytes(code)));
        return input;
    }
    keys.choose(partCodes);
    db::Statement& stock =
        statement(QStringLiteral("select c.ID, (select sum(l.shul) from ljckb l where l.pjbh = c.ID and ") +
                  stock::inStockCondition(QStringLiteral("l")) + QStringLiteral(") from CHOSEN_KEYS c"));
    stock.execute();
    while (stock.next())
        input.stock.insert(text(stock, 0), number(stock, 1));
    stock.close();
    return input;
}

} // namespace ordermgr
