// 产品资料: single statements on the product tables, as the product stores run them.
#pragma once

#include <QString>
#include <QVariantMap>

#include "RecordConflict.h"
#include "Statement.h"
#include "Transaction.h"
#include "UnitOfWork.h"

namespace picture::producttables {

// Runs the statement with the values bound by name and commits what it wrote,
// as each user command does.
inline void execute(db::Transaction& transaction, const QString& sql, const QVariantMap& values = {}) {
    db::Statement statement(transaction, sql);
    statement.setParams(values);
    statement.execute();
    transaction.commit();
}

// Runs the statement, an update or delete of one record by its key, in a unit of work of its own
// on the transaction's connection. No row changed means the record is gone: nothing is written
// and db::RecordConflict (deleted) names it.
// What a conflict calls a part line or a process line: by the time a write finds it gone, there
// is nothing left to name it by.
inline QString lineRecordName(bool partLine) {
    return partLine ? QStringLiteral("该配件行") : QStringLiteral("该工序行");
}

inline void executeOnRecord(db::Transaction& transaction, const QString& sql, const QVariantMap& values,
                            const QString& record) {
    db::runUnitOfWork(transaction.attachment(), [&](db::Transaction& unit) {
        db::Statement statement(unit, sql);
        statement.setParams(values);
        statement.execute();
        db::requireRecordWritten(statement, record, [] { return false; });
    });
}

// Whether a row as stored (column → value, as rowValues() reads it) still holds the values shown.
inline bool storedAsShown(const db::LoadedRecord& shown, const QVariantMap& stored) {
    QVariantMap values;
    for (const QString& column : shown.columns())
        values.insert(column, stored.value(column.toLower()));
    return shown.changedColumns(values).isEmpty();
}

// The first column of the first row, 0 when there is none; nothing is committed.
inline int firstInteger(db::Transaction& transaction, const QString& sql, const QVariantMap& values = {}) {
    db::Statement statement(transaction, sql);
    statement.setParams(values);
    statement.execute();
    return statement.next() ? statement.value(0).toInt() : 0;
}

// The first column of the first row as text, empty when there is none; nothing is committed.
inline QString firstText(db::Transaction& transaction, const QString& sql, const QVariantMap& values = {}) {
    db::Statement statement(transaction, sql);
    statement.setParams(values);
    statement.execute();
    return statement.next() ? statement.value(0).toString() : QString();
}

} // namespace picture::producttables
