#pragma once

#include <QVariant>
#include <QVariantMap>
#include <optional>

#include "Attachment.h"
#include "Statement.h"
#include "Transaction.h"

// Plain statements on a test office's main database, each in its own committed transaction: the
// rows a test lays down and the figures it reads back.
namespace stocksql {

// The first column of the first row; nothing when the statement selects no row.
inline std::optional<QVariant> scalar(db::Attachment& database, const QString& sql,
                                      const QVariantMap& params = {}) {
    db::Transaction transaction(database, db::Transaction::Mode::ReadOnly);
    db::Statement statement(transaction, sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        statement.setParam(it.key(), it.value());
    statement.execute();
    std::optional<QVariant> value;
    if (statement.next())
        value = statement.value(0);
    statement.close();
    transaction.commit();
    return value;
}

inline void exec(db::Attachment& database, const QString& sql, const QVariantMap& params = {}) {
    db::Transaction transaction(database);
    db::Statement statement(transaction, sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        statement.setParam(it.key(), it.value());
    statement.execute();
    transaction.commit();
}

} // namespace stocksql
