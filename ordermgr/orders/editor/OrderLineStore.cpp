/*
 * Reads and writes an order's lines in orderdtltable through one db::Transaction, with statements
 * prepared in the constructor and reused on every call. load, storedCodes and confirmation read a
 * single order, and find builds its SQL for each query. save is one transaction.run unit in three
 * passes. It deletes the removed codes, then parks and updates the stored lines, then inserts the
 * lines that had no stored row or whose row is gone. bindLine fills the parameters that the update
 * and insert statements share, with or without the price pair.
 */
#include "editor/OrderLineStore.h"

#include "Transaction.h"

namespace ordermgr {

namespace {

// The column order here fixes the indexes readLine reads: 0 is ID and 8 is CPFZID. A column added
// or moved here must be matched there.
const QString LineColumns = QStringLiteral("ID, CPID, CPID2, CPMC, CPDW, CPDJ, CPMS, CPKHID, CPFZID");

// A key no product code takes (codes are upper case), for a line whose code moves to another
// line's old code within the same save.
QString parkingCode(int index) {
    return QStringLiteral("~moving%1").arg(index);
}

} // namespace

// Every statement that names a row matches on both id and cpid, so a line is keyed by order number
// and product code. updateKeepingPrice_ binds no price and computes cpxj in SQL from the stored
// cpdj. insertWithoutPrice_ leaves cpdj out and writes cpxj as 0.
OrderLineStore::OrderLineStore(db::Transaction& transaction)
    : transaction_(transaction),
      select_(transaction, "select " + LineColumns + " from orderdtltable where id = :id order by KUOZHAN6"),
      codes_(transaction, "select CPID from orderdtltable where id = :id"),
      delete_(transaction, "delete from orderdtltable where id = :id and cpid = :cpid"),
      rename_(transaction, "update orderdtltable set cpid = :newcpid where id = :id and cpid = :cpid"),
      update_(transaction,
              "update orderdtltable set cpid = :newcpid, cpid2 = :cpid2, cpmc = :cpmc, cpdw = :cpdw, "
              "cpdj = :cpdj, cpxj = :cpxj, cpct = 0, cpsh = 0, cpms = :cpms, CPKHID = :cpkhid, "
              "CPFZID = :cpfzid, KUOZHAN6 = :kuozhan6 where id = :id and cpid = :cpid"),
      updateKeepingPrice_(
          transaction,
          "update orderdtltable set cpid = :newcpid, cpid2 = :cpid2, cpmc = :cpmc, cpdw = :cpdw, "
          "cpxj = :cpmc * cpdj, cpct = 0, cpsh = 0, cpms = :cpms, CPKHID = :cpkhid, "
          "CPFZID = :cpfzid, KUOZHAN6 = :kuozhan6 where id = :id and cpid = :cpid"),
      move_(transaction, "update orderdtltable set KUOZHAN6 = :kuozhan6 where id = :id and cpid = :cpid"),
      insert_(transaction,
              "insert into orderdtltable(id, cpid, cpid2, cpmc, cpdw, cpdj, cpxj, cpct, cpsh, cpms, CPKHID, "
              "CPFZID, KUOZHAN6) values(:id, :newcpid, :cpid2, :cpmc, :cpdw, :cpdj, :cpxj, 0, 0, :cpms, "
              ":cpkhid, :cpfzid, :kuozhan6)"),
      insertWithoutPrice_(
          transaction,
          "insert into orderdtltable(id, cpid, cpid2, cpmc, cpdw, cpxj, cpct, cpsh, cpms, CPKHID, "
          "CPFZID, KUOZHAN6) values(:id, :newcpid, :cpid2, :cpmc, :cpdw, 0, 0, 0, :cpms, "
          ":cpkhid, :cpfzid, :kuozhan6)") {}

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

// Rows come in KUOZHAN6 order, which holds the grid positions that save writes. close ends the
// result set so select_ can run again on the next call.
std::vector<OrderLine> OrderLineStore::load(const QString& orderId) {
    std::vector<OrderLine> lines;
    select_.setParam("id", orderId);
    select_.execute();
    while (select_.next())
        lines.push_back(readLine(select_));
    select_.close();
    return lines;
}

// The SQL is built on each call because the date conditions vary. Only placeholders go into the
// text, and CONTAINING matches the code text anywhere in CPID.
std::vector<OrderLine> OrderLineStore::find(const OrderLineQuery& query, int limit) {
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
    // The size test comes first, so no further row is fetched once limit is reached. A limit of 0
    // or less returns no lines.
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
    // When ordertable has no row, the result is an empty string; otherwise it is odqr with
    // surrounding spaces trimmed.
    return statement.next() ? statement.value(0).toString().trimmed() : QString();
}

// When withPrice is false, cpdj and cpxj stay unbound, which matches the two statements that take
// neither. The amount is quantity times price, e.g. 4 × 2.5 = 10.
void OrderLineStore::bindLine(db::Statement& statement, const QString& orderId, const LineToSave& entry,
                              bool withPrice) {
    const OrderLine& line = entry.line;
    statement.setParam("id", orderId);
    statement.setParam("newcpid", line.code);
    statement.setParam("cpid2", line.code2);
    statement.setParam("cpmc", line.quantity);
    statement.setParam("cpdw", line.unit);
    if (withPrice) {
        statement.setParam("cpdj", line.price);
        statement.setParam("cpxj", line.quantity * line.price);
    }
    statement.setParam("cpms", line.description);
    statement.setParam("cpkhid", line.customerCode);
    statement.setParam("cpfzid", line.setCodes);
    statement.setParam("kuozhan6", entry.position);
}

void OrderLineStore::insert(const QString& orderId, const LineToSave& entry, bool withPrice) {
    // The statement must agree with withPrice, because bindLine binds the price parameters only
    // when insert_ is used.
    db::Statement& statement = withPrice ? insert_ : insertWithoutPrice_;
    bindLine(statement, orderId, entry, withPrice);
    statement.execute();
}

void OrderLineStore::save(const QString& orderId, const std::vector<LineToSave>& lines,
                          const QStringList& removedCodes, bool withPrices) {
    // Deletes run first, so a code the user removed is free for a line that now takes it.
    transaction_.run([&] {
        for (const QString& code : removedCodes) {
            delete_.setParam("id", orderId);
            delete_.setParam("cpid", code);
            delete_.execute();
        }
        // A line whose code changes is parked first, so that two lines may trade codes.
        std::vector<QString> keys(lines.size());
        for (std::size_t index = 0; index < lines.size(); ++index) {
            const LineToSave& entry = lines[index];
            keys[index] = entry.storedCode;
            if (entry.storedCode.isEmpty() || entry.storedCode == entry.line.code)
                continue;
            rename_.setParam("id", orderId);
            rename_.setParam("cpid", entry.storedCode);
            rename_.setParam("newcpid", parkingCode(int(index)));
            rename_.execute();
            // When no stored row matched, the key stays empty, and that sends the line to the
            // inserts.
            keys[index] = rename_.rowsAffected() > 0 ? parkingCode(int(index)) : QString();
        }
        std::vector<const LineToSave*> inserts;
        for (std::size_t index = 0; index < lines.size(); ++index) {
            const LineToSave& entry = lines[index];
            if (keys[index].isEmpty()) {
                inserts.push_back(&entry);
                continue;
            }
            // An unchanged line only gets its new position, through move_. A changed line is fully
            // rewritten, and it keeps its stored price when withPrices is false.
            db::Statement& statement = !entry.changed ? move_ : withPrices ? update_ : updateKeepingPrice_;
            if (entry.changed) {
                bindLine(statement, orderId, entry, withPrices);
            } else {
                statement.setParam("id", orderId);
                statement.setParam("kuozhan6", entry.position);
            }
            statement.setParam("cpid", keys[index]);
            statement.execute();
            // A line another workstation deleted meanwhile is stored again as the grid shows it.
            if (statement.rowsAffected() == 0)
                inserts.push_back(&entry);
        }
        // Inserts wait until every update has run, so a new line can take a code that a stored
        // line gave up in this save.
        for (const LineToSave* entry : inserts)
            insert(orderId, *entry, withPrices);
    });
}

} // namespace ordermgr
