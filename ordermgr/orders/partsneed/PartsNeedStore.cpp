#include "partsneed/PartsNeedStore.h"

#include <QSet>

#include "PlainRoutines.h"
#include "Statement.h"
#include "Transaction.h"

namespace ordermgr {

namespace {

// ":o0, :o1, ..." for the orders of a round, bound by the same names.
QString orderParameters(int count) {
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i)
        names << QStringLiteral(":o%1").arg(i);
    return names.join(QStringLiteral(", "));
}

void bindOrders(db::Statement& statement, const QStringList& orders) {
    for (int i = 0; i < orders.size(); ++i)
        statement.setParam(QStringLiteral("o%1").arg(i), orders.at(i));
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
    PartsNeedInput input;
    QStringList distinct;
    QSet<QString> seen;
    for (const QString& order : orders)
        if (!seen.contains(order)) {
            seen.insert(order);
            distinct << order;
        }
    for (qsizetype first = 0; first < distinct.size(); first += OrdersPerRound)
        readRound(distinct.mid(first, OrdersPerRound), source, input);
    return input;
}

void PartsNeedStore::readRound(const QStringList& orders, PartsSource source, PartsNeedInput& input) {
    const QString selected = orderParameters(int(orders.size()));

    db::Statement lines(transaction_,
                        QStringLiteral("select ID, CPID, CPMC, KUOZHAN9, CPMS from ORDERDTLTABLE where ID in (") +
                            selected + QStringLiteral(") order by ID, KUOZHAN6, CPID"));
    bindOrders(lines, orders);
    lines.execute();
    while (lines.next())
        input.lines[text(lines, 0)].append({text(lines, 1), number(lines, 2) - number(lines, 3),
                                            lines.value(4).toString()});
    lines.close();

    // The parts of every line (the catalogue's once per product), and the parts whose stock the
    // comparison shows.
    QString partsSql;
    QString usedParts;
    if (source == PartsSource::Catalogue) {
        const QString products =
            QStringLiteral("(select distinct CPID from ORDERDTLTABLE where ID in (") + selected + QStringLiteral("))");
        partsSql = QStringLiteral("select '', d.CPID, p.PJBH, p.SHUL, p.DANWEI from ") + products +
                   QStringLiteral(" d join pjyyb p on p.cpbh = d.CPID order by p.cpbh, p.lineid");
        usedParts = QStringLiteral("select distinct p.PJBH from ") + products +
                    QStringLiteral(" d join pjyyb p on p.cpbh = d.CPID");
    } else {
        const QString planned = QStringLiteral(" from ORDERDTLTABLE d join ddsspj s on s.ddcph = d.ID || ':' || "
                                               "trim(trailing from d.CPID) where d.ID in (") +
                                selected + ')';
        partsSql = QStringLiteral("select d.ID, d.CPID, s.pjbh, s.sl, s.dw") + planned +
                   QStringLiteral(" order by d.ID, d.CPID, s.pjbh");
        usedParts = QStringLiteral("select distinct s.pjbh") + planned;
    }

    // A product of an earlier round already has its parts.
    QSet<QString> earlier;
    for (auto it = input.parts.cbegin(); it != input.parts.cend(); ++it)
        earlier.insert(it.key());
    db::Statement parts(transaction_, partsSql);
    bindOrders(parts, orders);
    parts.execute();
    while (parts.next()) {
        const QString key = partsKey(source, text(parts, 0), text(parts, 1));
        if (!earlier.contains(key))
            input.parts[key].append({text(parts, 2), number(parts, 3), text(parts, 4)});
    }
    parts.close();

    // A part is kept in one stock record per colour: its stock is their sum.
    db::Statement stock(transaction_, QStringLiteral("select l.pjbh, sum(l.shul) from ljckb l join (") + usedParts +
                                          QStringLiteral(") x on l.pjbh = x.pjbh group by l.pjbh"));
    bindOrders(stock, orders);
    stock.execute();
    while (stock.next())
        input.stock.insert(text(stock, 0), number(stock, 1));
    stock.close();
}

} // namespace ordermgr
