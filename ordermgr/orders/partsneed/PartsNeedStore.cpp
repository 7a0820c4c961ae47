#include "partsneed/PartsNeedStore.h"

#include <QSet>
#include <algorithm>

#include "PlainRoutines.h"
#include "Statement.h"
#include "Transaction.h"

namespace ordermgr {

namespace {

// The chosen orders reach the statements as one bound text, each number padded to the width of an
// order number, taken apart on the server into the rows of `chosen`, which the lines are joined to
// by their key. (A list of bound values in "in (...)" would be compared whole against every line
// read.)
constexpr int OrderWidth = 32; // the longest order number a plan key holds; a longer one names no order

const QString ChosenOrders = QStringLiteral(
    "with recursive chosen (n, id) as ("
    " select 0, cast(trim(trailing from substring(cast(:orders as varchar(16000)) from 1 for 32)) as "
    "varchar(32))"
    " from rdb$database"
    " union all"
    " select n + 1, cast(trim(trailing from substring(cast(:orders as varchar(16000)) from (n + 1) * 32 + 1"
    " for 32)) as varchar(32))"
    " from chosen where (n + 2) * 32 <= char_length(cast(:orders as varchar(16000)))), "
    "chosen_lines as (select d.ID, d.CPID, d.CPMC, d.KUOZHAN9, d.CPMS, d.KUOZHAN6 from chosen c "
    "join ORDERDTLTABLE d on d.ID = c.id) ");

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
    PartsNeedInput input;
    QSet<QString> seen;
    QString round;
    int inRound = 0;
    for (const QString& order : orders) {
        if (order.size() > OrderWidth || seen.contains(order))
            continue;
        seen.insert(order);
        round += order.leftJustified(OrderWidth, QChar(' '));
        if (++inRound == OrdersPerRound) {
            readRound(round, source, input);
            round.clear();
            inRound = 0;
        }
    }
    if (inRound > 0)
        readRound(round, source, input);
    return input;
}

void PartsNeedStore::readRound(const QString& chosen, PartsSource source, PartsNeedInput& input) {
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

    QHash<QString, QList<Placed>> linePlaces;
    db::Statement lines(transaction_, ChosenOrders + QStringLiteral("select ID, CPID, CPMC, KUOZHAN9, CPMS, "
                                                                    "KUOZHAN6 from chosen_lines"));
    lines.setParam(QStringLiteral("orders"), chosen);
    lines.execute();
    while (lines.next()) {
        const QString order = text(lines, 0);
        QList<NeedLine>& list = input.lines[order];
        linePlaces[order].append({lines.value(5).toLongLong(), list.size()});
        list.append({text(lines, 1), number(lines, 2) - number(lines, 3), lines.value(4).toString()});
    }
    lines.close();
    for (auto it = linePlaces.begin(); it != linePlaces.end(); ++it)
        byPosition(input.lines[it.key()], it.value());

    // The parts of every line (the catalogue's once per product), each with its stock: a part is
    // kept in one stock record per colour, and its stock is their sum.
    const QString stock = QStringLiteral("(select sum(l.shul) from ljckb l where l.pjbh = p.pjbh)");
    const QString partsSql =
        source == PartsSource::Catalogue
            ? QStringLiteral(", products as (select distinct CPID from chosen_lines) "
                             "select '', x.CPID, p.PJBH, p.SHUL, p.DANWEI, p.lineid, ") +
                  stock + QStringLiteral(" from products x join pjyyb p on p.cpbh = x.CPID")
            : QStringLiteral("select d.ID, d.CPID, p.pjbh, p.sl, p.dw, 0, ") + stock +
                  QStringLiteral(" from chosen_lines d join ddsspj p on p.ddcph = d.ID || ':' || "
                                 "trim(trailing from d.CPID)");

    // A product of an earlier round already has its parts.
    QSet<QString> earlier;
    for (auto it = input.parts.cbegin(); it != input.parts.cend(); ++it)
        earlier.insert(it.key());
    QHash<QString, QList<Placed>> partPlaces;
    db::Statement parts(transaction_, ChosenOrders + partsSql);
    parts.setParam(QStringLiteral("orders"), chosen);
    parts.execute();
    while (parts.next()) {
        const QString key = partsKey(source, text(parts, 0), text(parts, 1));
        if (earlier.contains(key))
            continue;
        QList<PartUse>& list = input.parts[key];
        const QString code = text(parts, 2);
        // The plans in the order of their part codes, the catalogue's in the order of its lines.
        partPlaces[key].append({source == PartsSource::Plans ? 0 : parts.value(5).toLongLong(), list.size()});
        list.append({code, number(parts, 3), text(parts, 4)});
        input.stock.insert(code, number(parts, 6));
    }
    parts.close();
    for (auto it = partPlaces.begin(); it != partPlaces.end(); ++it) {
        QList<PartUse>& list = input.parts[it.key()];
        if (source == PartsSource::Plans)
            std::stable_sort(list.begin(), list.end(),
                             [](const PartUse& a, const PartUse& b) { return a.code < b.code; });
        else
            byPosition(list, it.value());
    }
}

} // namespace ordermgr
