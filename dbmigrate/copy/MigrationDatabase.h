#pragma once

#include <QString>
#include <QStringList>

#include "Attachment.h"
#include "Transaction.h"

namespace dbmigrate {

// One side of the copy: the connection to a database the user picked and its transaction
// (read_committed, rec_version, nowait), which stays started while the connection is open.
class MigrationDatabase {
public:
    MigrationDatabase();
    ~MigrationDatabase();
    MigrationDatabase(const MigrationDatabase&) = delete;
    MigrationDatabase& operator=(const MigrationDatabase&) = delete;

    // Closes the connection held so far and connects to the database (a file path, or
    // "host:path" for a server) as SYSDBA with the administrator's password of the settings.
    // Every opening starts from fresh connection parameters.
    void open(const QString& database);
    void close();
    bool isOpen() const;
    QString database() const;

    // The user tables: every relation whose name holds no "$", names trimmed.
    QStringList tableNames();
    qint64 rowCount(const QString& table);

    db::Attachment& attachment() { return attachment_; }
    db::Transaction& transaction() { return transaction_; }

private:
    db::Attachment attachment_;
    db::Transaction transaction_;
};

} // namespace dbmigrate
