#pragma once

#include "Attachment.h"
#include "Statement.h"
#include "Transaction.h"

namespace heldtransactions {

// Another client commits `commits` transactions of its own on the database, then reads how far
// the oldest active transaction stays behind the next one (MON$DATABASE). A transaction some
// connection keeps open keeps that distance at least as large as the commits.
inline int oldestActiveBehindAfter(const db::ConnectionParams& database, int commits) {
    db::Attachment other;
    other.open(database);
    db::Transaction transaction(other);
    db::Statement touch(transaction, QStringLiteral("select count(*) from rdb$database"));
    for (int i = 0; i < commits; ++i) {
        touch.execute();
        touch.close();
        transaction.commit();
    }
    db::Statement read(transaction,
                       QStringLiteral("select mon$next_transaction - mon$oldest_active from mon$database"));
    read.execute();
    const int behind = read.next() ? read.value(0).toInt() : -1;
    read.close();
    transaction.commit();
    return behind;
}

} // namespace heldtransactions
