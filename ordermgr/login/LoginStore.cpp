/*
 * Reads the two values that a login and the online upgrade need from the main database. Each
 * method runs one query on the shared transaction, closes the statement and commits before it
 * returns.
 */
#include "ordermgr/login/LoginStore.h"

#include "Statement.h"
#include "Transaction.h"

namespace ordermgr {

QList<QPair<QString, QString>> LoginStore::costFormulaRows() {
    db::Statement statement(transaction_,
                            QStringLiteral("select name, text from fuzuxinxi where name = 'Velkexp'"));
    statement.execute();
    QList<QPair<QString, QString>> rows;
    while (statement.next())
        rows.append({statement.value(0).toString(), statement.value(1).toString()});
    statement.close();
    // A db::Error from execute or next leaves the method before this commit and reaches the
    // caller.
    transaction_.commit();
    return rows;
}

QString LoginStore::updateAddress() {
    db::Statement statement(
        transaction_, QStringLiteral("select rctext from rcinfo where rckey = 'update' and rcinteger = 1"));
    statement.execute();
    const QString address = statement.next() ? statement.value(0).toString() : QString();
    statement.close();
    transaction_.commit();
    return address;
}

} // namespace ordermgr
