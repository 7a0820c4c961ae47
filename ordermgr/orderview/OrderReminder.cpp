/*
 * Builds the order reminder text, one line per order whose delivery date is 1 to 14 days away.
 * Each labelled field is trimmed, and the delivery date is written as yyyy-MM-dd.
 */
#include "ordermgr/orderview/OrderReminder.h"

#include <QDate>

#include "Statement.h"

namespace ordermgr {

QStringList OrderReminderLines(db::Transaction& transaction) {
    db::Statement statement(
        transaction, QStringLiteral("select ODID, CSTNANE, ODYWY, ODJHRQ, ODDQZT from ordertable "
                                    "where (odjhrq - current_date > 0) and (odjhrq - current_date < 15)"));
    statement.execute();
    QStringList lines;
    // Gives the trimmed text of a column. Column 3 bypasses it because it is read as a date and
    // formatted.
    const auto text = [&statement](int column) { return statement.value(column).toString().trimmed(); };
    while (statement.next())
        lines << QStringLiteral("订单号：") + text(0) + QStringLiteral("客户名：") + text(1) +
                     QStringLiteral("业务员：") + text(2) + QStringLiteral("交货日期：") +
                     statement.value(3).toDate().toString(QStringLiteral("yyyy-MM-dd")) +
                     QStringLiteral("当前状态：") + text(4);
    statement.close();
    // The caller's transaction is committed here, once every row has been read and the statement
    // closed.
    transaction.commit();
    return lines;
}

} // namespace ordermgr
