/*
 * Runs the query and collects the first column of each row, trimmed on the right, in row order; a
 * query with no rows gives an empty list.
 */
#include "ordermgr/core/ColumnTexts.h"

#include "Statement.h"
#include "ordermgr/core/PlainRoutines.h"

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
