#include "partsneed/PartsNeedStore.h"

#include <QSet>
#include <algorithm>

#include "PlainRoutines.h"
#include "Statement.h"
#include "Transaction.h"

namespace ordermgr {

namespace {

// The longest order number a line holds and a plan key takes; a longer one names no order.
constexpr int OrderWidth = 32;
// The longest product code the catalogue's parts name; a longer one has no parts there.
constexpr int CatalogueProductWidth = 18;

// "<column> in (:v0, :v1, ...)" over `count` bound values.
QString inList(const QString& column, int count) {
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral(":v%1").arg(i);
    return column + QStringLiteral(" in (") + names.join(QStringLiteral(", ")) + QChar(')');
}

// Runs `statement` once per slice of `values` (at most PartsNeedStore::OrdersPerRound a slice), the
// last slice filled up with its last value, and hands each row to `row`.
template <class Row> void forEachSlice(db::Statement& statement, const QStringList& values, Row row) {
    const int perRound = PartsNeedStore::OrdersPerRound;
    for (qsizetype from = 0; from < values.size(); from += perRound) {
        for (int i = 0; i < perRound; ++i)
            statement.setParam(i, values.at(std::min(from + i, values.size() - 1)));
        statement.execute();
        while (statement.next())
            row();
        statement.close();
    }
}

QString text(const db::Statement& statement, int column) {
    return orders::TrimRight(statement.value(column).toString());
}

// A null number counts as 0, as the lines and stock records have always been read.
double number(const db::Statement& statement, int column) {
    return statement.value(column).toDouble();
}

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
    // Plain selects on the keys, a slice of bound values at a time: each value is one index
    // look-up, so the reads grow with the lines chosen, never with the tables.
    PartsNeedInput input;
    QStringList chosen;
    QSet<QString> seen;
    for (const QString& order : orders) {
        if (order.size() > OrderWidth || seen.contains(order))
            continue;
        seen.insert(order);
        chosen << order;
    }
    if (chosen.isEmpty())
        return input;

    // The server sorts none of these: its sort would carry every wide description along. The
    // lines come in their order's line order and the parts in their stored order once placed.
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

    // What the parts are read by: the catalogue's products, or the plan key of each line with the
    // order and product it is kept under.
    QStringList partKeys;
    QSet<QString> keysSeen;
    QHash<QString, QString> planKeys; // ddcph -> partsKey
    QHash<QString, QList<Placed>> linePlaces;
    db::Statement lines(transaction_, QStringLiteral("select ID, CPID, CPMC, KUOZHAN9, CPMS, KUOZHAN6 from "
                                                     "ORDERDTLTABLE where ") +
                                          inList(QStringLiteral("ID"), OrdersPerRound));
    forEachSlice(lines, chosen, [&] {
        const QString order = text(lines, 0);
        const QString product = text(lines, 1);
        QList<NeedLine>& list = input.lines[order];
        linePlaces[order].append({lines.value(5).toLongLong(), list.size()});
        list.append({product, number(lines, 2) - number(lines, 3), lines.value(4).toString()});
        if (source == PartsSource::Catalogue) {
            if (product.size() <= CatalogueProductWidth && !keysSeen.contains(product)) {
                keysSeen.insert(product);
                partKeys << product;
            }
        } else {
            // The plan key as transfer planning writes it.
            const QString planKey = lines.value(0).toString() + QChar(':') + product;
            if (!keysSeen.contains(planKey)) {
                keysSeen.insert(planKey);
                partKeys << planKey;
                planKeys.insert(planKey, partsKey(source, order, product));
            }
        }
    });
    for (auto it = linePlaces.begin(); it != linePlaces.end(); ++it)
        byPosition(input.lines[it.key()], it.value());
    if (partKeys.isEmpty())
        return input;

    // The parts of every line (the catalogue's once per product), each with its stock: a part is
    // kept in one stock record per colour, and its stock is their sum.
    const QString stock = QStringLiteral("(select sum(l.shul) from ljckb l where l.pjbh = p.pjbh)");
    const QString partsSql =
        source == PartsSource::Catalogue
            ? QStringLiteral("select p.cpbh, p.PJBH, p.SHUL, p.DANWEI, p.lineid, ") + stock +
                  QStringLiteral(" from pjyyb p where ") + inList(QStringLiteral("p.cpbh"), OrdersPerRound)
            : QStringLiteral("select p.ddcph, p.pjbh, p.sl, p.dw, 0, ") + stock +
                  QStringLiteral(" from ddsspj p where ") + inList(QStringLiteral("p.ddcph"), OrdersPerRound);
    QHash<QString, QList<Placed>> partPlaces;
    db::Statement parts(transaction_, partsSql);
    forEachSlice(parts, partKeys, [&] {
        const QString key =
            source == PartsSource::Catalogue ? text(parts, 0) : planKeys.value(parts.value(0).toString());
        if (key.isEmpty())
            return;
        QList<PartUse>& list = input.parts[key];
        const QString code = text(parts, 1);
        // The plans in the order of their part codes, the catalogue's in the order of its lines.
        partPlaces[key].append({source == PartsSource::Plans ? 0 : parts.value(4).toLongLong(), list.size()});
        list.append({code, number(parts, 2), text(parts, 3)});
        input.stock.insert(code, number(parts, 5));
    });
    for (auto it = partPlaces.begin(); it != partPlaces.end(); ++it) {
        QList<PartUse>& list = input.parts[it.key()];
        if (source == PartsSource::Plans)
            std::stable_sort(list.begin(), list.end(),
                             [](const PartUse& a, const PartUse& b) { return a.code < b.code; });
        else
            byPosition(list, it.value());
    }
    return input;
}

} // namespace ordermgr
