#pragma once

#include <QVariant>
#include <QVariantMap>
#include <optional>

#include "Attachment.h"
#include "PartsStock.h"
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

// Stock record id as a list would show it now: the values a delete compares.
inline stock::ListedRecord listed(db::Attachment& database, qint64 id) {
    db::Transaction transaction(database, db::Transaction::Mode::ReadOnly);
    db::Statement statement(transaction, "select * from ljckb where id=:id");
    statement.setParam("id", id);
    statement.execute();
    stock::ListedRecord record;
    record.id = id;
    if (statement.next())
        for (const QString& column : stock::listedColumns())
            record.values.insert(column, statement.value(column));
    statement.close();
    transaction.commit();
    return record;
}

} // namespace stocksql
