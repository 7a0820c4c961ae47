#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "Statement.h"
#include "Transaction.h"

// What the tests write and read beside the program: each statement their own, values bound by
// name, writes committed at once (commit retaining) as the program's commands do.
namespace testsql {

inline void exec(db::Transaction& transaction, const QString& sql, const QVariantMap& values = {}) {
    db::Statement statement(transaction, sql);
    statement.setParams(values);
    statement.execute();
    transaction.commitRetaining();
}

// The first column of the first row; an invalid value when there is none.
inline QVariant value(db::Transaction& transaction, const QString& sql, const QVariantMap& values = {}) {
    db::Statement statement(transaction, sql);
    statement.setParams(values);
    statement.execute();
    return statement.next() ? statement.value(0) : QVariant();
}

// A new key from the database's generator NEWID, committed at once.
inline int nextId(db::Transaction& transaction) {
    const int id =
        value(transaction, QStringLiteral("select gen_id(newid,1) from RDB$DATABASE rows 1")).toInt();
    transaction.commitRetaining();
    return id;
}

} // namespace testsql
