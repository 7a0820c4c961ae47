// 产品资料: single statements on the product tables, as the product stores run them.
#pragma once

#include <QString>
#include <QVariantMap>

#include "Statement.h"
#include "Transaction.h"

namespace picture::producttables {

// Runs the statement with the values bound by name and commits what it wrote,
// as each user command does.
inline void execute(db::Transaction& transaction, const QString& sql, const QVariantMap& values = {}) {
    db::Statement statement(transaction, sql);
    statement.setParams(values);
    statement.execute();
    transaction.commit();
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
