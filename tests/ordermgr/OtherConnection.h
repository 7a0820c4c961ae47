#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "Attachment.h"
#include "Statement.h"
#include "Transaction.h"
#include "UnitOfWork.h"

// Another workstation of the same office for the tests of records changed elsewhere: a
// connection of its own, each statement a unit of work that commits at once.
class OtherConnection {
public:
    explicit OtherConnection(const db::ConnectionParams& database) { attachment_.open(database); }

    void exec(const QString& sql, const QVariantMap& params = {}) {
        db::runUnitOfWork(attachment_, [&](db::Transaction& transaction) {
            db::Statement statement(transaction, sql);
            statement.setParams(params);
            statement.execute();
        });
    }

    QVariant value(const QString& sql, const QVariantMap& params = {}) {
        return db::runUnitOfWork(attachment_, [&](db::Transaction& transaction) {
            db::Statement statement(transaction, sql);
            statement.setParams(params);
            statement.execute();
            return statement.next() ? statement.value(0) : QVariant();
        });
    }

    db::Attachment& attachment() { return attachment_; }

private:
    db::Attachment attachment_;
};
