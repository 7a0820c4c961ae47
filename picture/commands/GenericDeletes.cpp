#include "picture/commands/GenericDeletes.h"

#include <QVariant>

#include "Attachment.h"
#include "PartsStock.h"
#include "Statement.h"
#include "Transaction.h"

namespace picture {

namespace {

// Runs work in a transaction of its own: committed at the end, rolled back on any failure.
template <typename Work> auto inTransaction(db::Attachment& attachment, Work work) {
    db::Transaction transaction(attachment);
    return transaction.run([&] { return work(transaction); }, db::Transaction::End::Commit);
}

template <typename Key>
int deleteEach(db::Transaction& transaction, const QString& sql, const QList<Key>& keys) {
    db::Statement statement(transaction, sql);
    int deleted = 0;
    for (const Key& key : keys) {
        statement.setParam(0, QVariant::fromValue(key));
        statement.execute();
        deleted += statement.rowsAffected();
    }
    return deleted;
}

} // namespace

GenericDeletes::GenericDeletes(db::Attachment& main) : main_(main) {}

bool GenericDeletes::markStockRecordDeleted(int id) {
    return stock::PartsStock(main_).markDeleted(id);
}

int GenericDeletes::deleteStockRecords(const QList<stock::ListedRecord>& records) {
    return stock::PartsStock(main_).deleteRecords(records);
}

int GenericDeletes::deleteSuppliers(const QStringList& codes) {
    return inTransaction(main_, [&codes](db::Transaction& transaction) {
        return deleteEach(transaction, QStringLiteral("delete from gysbiao where gysbn= :gy"), codes);
    });
}

void GenericDeletes::deleteAllShortages() {
    inTransaction(main_, [](db::Transaction& transaction) {
        db::Statement statement(transaction, QStringLiteral("delete from qlbiao"));
        statement.execute();
        return 0;
    });
}

} // namespace picture
