#include "commands/GenericDeletes.h"

#include <QVariant>

#include "Attachment.h"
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
    return inTransaction(main_, [id](db::Transaction& transaction) {
        db::Statement read(transaction, QStringLiteral("select zong, gysbh from ljckb where id= :dd and "
                                                       "ckbz is distinct from '删除'"));
        read.setParams({{QStringLiteral("dd"), id}});
        read.execute();
        if (!read.next())
            return false;
        const QVariant value = read.value(0);
        const QVariant supplier = read.value(1);
        read.close();
        db::Statement mark(transaction,
                           QStringLiteral("update ljckb set ztai='出库',ckbz='删除' where id= :dd and "
                                          "ckbz is distinct from '删除'"));
        mark.setParams({{QStringLiteral("dd"), id}});
        mark.execute();
        if (mark.rowsAffected() == 0)
            return false;
        db::Statement unpaid(transaction,
                             QStringLiteral("update gysbiao set wfk= wfk - :hh where gysbn= :hh2"));
        unpaid.setParams({{QStringLiteral("hh"), value.isNull() ? QVariant(0.0) : value},
                          {QStringLiteral("hh2"), supplier}});
        unpaid.execute();
        return true;
    });
}

int GenericDeletes::deleteStockRecords(const QList<qint64>& ids) {
    return inTransaction(main_, [&ids](db::Transaction& transaction) {
        return deleteEach(transaction, QStringLiteral("delete from ljckb where id= :pj"), ids);
    });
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
