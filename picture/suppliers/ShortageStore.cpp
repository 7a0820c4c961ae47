#include "picture/suppliers/ShortageStore.h"

#include "Attachment.h"
#include "Dataset.h"
#include "Statement.h"
#include "Transaction.h"

namespace picture {

void ShortageStore::remove(const QString& partCode) {
    db::Transaction transaction(database_);
    transaction.run(
        [&] {
            db::Statement remove(transaction, "delete from qlbiao where ljbh= :lj");
            remove.setParam("lj", partCode);
            remove.execute();
        },
        db::Transaction::End::Commit);
}

void ShortageStore::openList(db::Dataset& list) {
    const QString sql = QStringLiteral("select ljbh, ljmc, qlsl, djrq, bz from qlbiao order by id");
    list.close();
    if (list.sql() != sql)
        list.setSql(sql);
    list.open();
}

} // namespace picture
