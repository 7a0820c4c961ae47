/*
 * Runs a query and returns the first column of every row as right-trimmed text, in the order the
 * rows come.
 */
#include "ColumnTexts.h"

#include "PlainRoutines.h"
#include "Statement.h"

namespace ordermgr::orders {

QStringList ColumnTexts(db::Transaction& transaction, const QString& sql) {
    db::Statement statement(transaction, sql);
    statement.execute();
    QStringList values;
    while (statement.next())
        values << TrimRight(statement.value(0).toString());
    return values;
}

} // namespace ordermgr::orders
