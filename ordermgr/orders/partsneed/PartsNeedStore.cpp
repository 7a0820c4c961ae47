#include "partsneed/PartsNeedStore.h"

#include <QSet>
#include <algorithm>

#include "PlainRoutines.h"
#include "Statement.h"
#include "Transaction.h"

namespace ordermgr {

namespace {

// The keys a read works over go into the temporary table CHOSEN_KEYS, one bound value an insert,
// and the statements join their tables to it by index. The server sorts nothing: a DISTINCT or an
// ORDER BY costs it more than reading the rows, so the products and parts each key set holds are
// told apart here.
constexpr int KeyWidth = 32; // the longest order number a plan key holds; a longer one names no order

QString text(const db::Statement& statement, int column) {
    return orders::TrimRight(statement.value(column).toString());
}

// A null number counts as 0, as the lines and stock records have always been read.
double number(const db::Statement& statement, int column) {
    return statement.value(column).toDouble();
}

// The keys of CHOSEN_KEYS, its two statements prepared once for the three sets of a read.
class ChosenKeys {
public:
    explicit ChosenKeys(db::Transaction& transaction)
        : clear_(transaction, QStringLiteral("delete from CHOSEN_KEYS")),
          insert_(transaction, QStringLiteral("insert into CHOSEN_KEYS (ID) values (:id)")) {}

    // Puts the keys into the table in place of those there.
    void choose(const QStringList& keys) {
        clear_.execute();
        for (const QString& key : keys) {
            insert_.setParam(QStringLiteral("id"), key);
            insert_.execute();
        }
    }

private:
    db::Statement clear_;
    db::Statement insert_;
};

} // namespace

PartsNeedStore::PartsNeedStore(db::Transaction& transaction) : transaction_(transaction) {}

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
    transaction_.commitRetaining();
    return orders;
}

PartsNeedInput PartsNeedStore::read(const QStringList& orders, PartsSource source) {
    PartsNeedInput input;
    QStringList chosen;
    QSet<QString> seen;
    for (const QString& order : orders) {
        if (order.size() > KeyWidth || seen.contains(order))
            continue;
        seen.insert(order);
        chosen << order;
    }
    if (chosen.isEmpty())
        return input;
    ChosenKeys keys(transaction_);
    keys.choose(chosen);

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
    db::Statement lines(transaction_,
                        QStringLiteral("select d.ID, d.CPID, d.CPMC, d.KUOZHAN9, d.CPMS, d.KUOZHAN6 "
                                       "from CHOSEN_KEYS c join ORDERDTLTABLE d on d.ID = c.ID"));
    lines.execute();
    while (lines.next()) {
        const QString order = text(lines, 0);
        const QString product = text(lines, 1);
        QList<NeedLine>& list = input.lines[order];
        linePlaces[order].append({lines.value(5).toLongLong(), list.size()});
        list.append({product, number(lines, 2) - number(lines, 3), lines.value(4).toString()});
        if (!productSeen.contains(product)) {
            productSeen.insert(product);
            products << product;
        }
    }
    lines.close();
    for (auto it = linePlaces.begin(); it != linePlaces.end(); ++it)
        byPosition(input.lines[it.key()], it.value());

    // The parts of every line (the catalogue's once per product): the plans by the chosen orders'
    // lines, the catalogue by the lines' products.
    QHash<QString, QList<Placed>> partPlaces;
    QStringList partCodes;
    QSet<QString> partSeen;
    const auto readParts = [&](db::Statement& parts) {
        parts.execute();
        while (parts.next()) {
            const QString key = partsKey(source, text(parts, 0), text(parts, 1));
            QList<PartUse>& list = input.parts[key];
            const QString code = text(parts, 2);
            // The plans in the order of their part codes, the catalogue's in the order of its lines.
            partPlaces[key].append(
                {source == PartsSource::Plans ? 0 : parts.value(5).toLongLong(), list.size()});
            list.append({code, number(parts, 3), text(parts, 4)});
            if (!partSeen.contains(code)) {
                partSeen.insert(code);
                partCodes << code;
            }
        }
        parts.close();
    };
    if (source == PartsSource::Plans) {
        db::Statement parts(transaction_,
                            QStringLiteral("select d.ID, d.CPID, p.pjbh, p.sl, p.dw, 0 from CHOSEN_KEYS c "
                                           "join ORDERDTLTABLE d on d.ID = c.ID join ddsspj p on "
                                           "p.ddcph = d.ID || ':' || trim(trailing from d.CPID)"));
        readParts(parts);
    } else {
        keys.choose(products);
        db::Statement parts(
            transaction_,
            QStringLiteral("select '', p.cpbh, p.PJBH, p.SHUL, p.DANWEI, p.lineid from CHOSEN_KEYS c "
                           "join pjyyb p on p.cpbh = c.ID"));
        readParts(parts);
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
    // records has none. One row a part: the index finds its records, and nothing is sorted.
    if (partCodes.isEmpty())
        return input;
    keys.choose(partCodes);
    db::Statement stock(transaction_,
                        QStringLiteral("select c.ID, (select sum(l.shul) from ljckb l where l.pjbh = c.ID) "
                                       "from CHOSEN_KEYS c"));
    stock.execute();
    while (stock.next())
        input.stock.insert(text(stock, 0), number(stock, 1));
    stock.close();
    return input;
}

} // namespace ordermgr
