/*
 * Reads an order's lines for the editor through statements prepared once on the editor's
 * transaction and reused: load and storedCodes bind the order number, execute, read every row and
 * close the statement so the next call can execute it again. find builds a fresh statement per
 * query because its conditions vary, and confirmation reads the order header. Writes go to the
 * order book, which is made on the same transaction's attachment.
 */
#include "ordermgr/editor/OrderLineStore.h"

#include "Transaction.h"

namespace ordermgr {

namespace {

const QString LineColumns = QStringLiteral("ID, CPID, CPID2, CPMC, CPDW, CPDJ, CPMS, CPKHID, CPFZID");

} // namespace

// The three reusable statements are prepared here, once per store; load orders its rows by
// KUOZHAN6, the order the lines are kept in.
OrderLineStore::OrderLineStore(db::Transaction& transaction)
    : transaction_(transaction), book_(transaction.attachment()),
      select_(transaction, "select " + LineColumns + " from orderdtltable where id = :id order by KUOZHAN6"),
      codes_(transaction, "select CPID from orderdtltable where id = :id"),
      changeCount_(transaction, OrderBook::changeCountSql()) {}

// The indexes follow LineColumns position by position, 0 being ID and 8 being CPFZID, so changing
// that column list means changing these indexes with it.
OrderLine OrderLineStore::readLine(db::Statement& statement) {
    OrderLine line;
    line.orderId = statement.value(0).toString();
    line.code = statement.value(1).toString();
    line.code2 = statement.value(2).toString();
    line.quantity = statement.value(3).toDouble();
    line.unit = statement.value(4).toString();
    line.price = statement.value(5).toDouble();
    line.description = statement.value(6).toString();
    line.customerCode = statement.value(7).toString();
    line.setCodes = statement.value(8).toString();
    return line;
}

std::vector<OrderLine> OrderLineStore::load(const QString& orderId) {
    std::vector<OrderLine> lines;
    select_.setParam("id", orderId);
    select_.execute();
    while (select_.next())
        lines.push_back(readLine(select_));
    select_.close();
    return lines;
}

std::vector<OrderLine> OrderLineStore::find(const OrderLineQuery& query, int limit) {
    // Each date condition is added only when its date is given, so a query with neither date
    // matches on the code alone; ordering by ID then KUOZHAN6 keeps each order's lines together in
    // position.
    QString sql = "select " + LineColumns + " from orderdtltable where cpid containing :code";
    if (query.shippedFrom)
        sql += QStringLiteral(" and ZHFHRQ >= :shippedfrom");
    if (query.shippedTo)
        sql += QStringLiteral(" and ZHFHRQ <= :shippedto");
    sql += QStringLiteral(" order by ID, KUOZHAN6");
    db::Statement statement(transaction_, sql);
    statement.setParam("code", query.codeContains);
    if (query.shippedFrom)
        statement.setParam("shippedfrom", *query.shippedFrom);
    if (query.shippedTo)
        statement.setParam("shippedto", *query.shippedTo);
    statement.execute();
    std::vector<OrderLine> lines;
    // The count is tested before next(), so no row past the limit is fetched; a limit of zero or
    // less returns nothing.
    while (int(lines.size()) < limit && statement.next())
        lines.push_back(readLine(statement));
    return lines;
}

QStringList OrderLineStore::storedCodes(const QString& orderId) {
    QStringList codes;
    codes_.setParam("id", orderId);
    codes_.execute();
    while (codes_.next())
        codes << codes_.value(0).toString();
    codes_.close();
    return codes;
}

QString OrderLineStore::confirmation(const QString& orderId) {
    db::Statement statement(transaction_, "select odqr from ordertable where odid = :id");
    statement.setParam("id", orderId);
    statement.execute();
    // An order without a header row gives an empty string, and the stored value is trimmed so
    // padding never reads as a state.
    return statement.next() ? statement.value(0).toString().trimmed() : QString();
}

std::optional<int> OrderLineStore::changeCount(const QString& orderId) {
    // In the editor's own transaction: a transaction of its own for one read cost the start and
    // the commit, which the database writes through to the disk. The statement stays prepared for
    // the next open.
    return OrderBook::changeCount(orderId, changeCount_);
}

int OrderLineStore::save(const QString& orderId, const std::vector<LineToSave>& lines,
                         const QStringList& removedCodes, bool withPrices, std::optional<int> shown) {
    return book_.saveLines(orderId, lines, removedCodes, withPrices, shown);
}

} // namespace ordermgr
