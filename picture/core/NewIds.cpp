/*
 * Draws the next newid value with a one-row select and commits the given transaction.
 */
#include "picture/core/NewIds.h"

#include <QString>
#include <QVariant>

#include "Statement.h"
#include "Transaction.h"

namespace picture {

int drawNewId(db::Transaction& transaction) {
    db::Statement next(transaction, QStringLiteral("select gen_id(newid,1) from RDB$DATABASE rows 1"));
    next.execute();
    // No row gives 0.
    const int id = next.next() ? next.value(0).toInt() : 0;
    next.close();
    // Commits whatever else the transaction holds as well.
    transaction.commit();
    return id;
}

} // namespace picture
