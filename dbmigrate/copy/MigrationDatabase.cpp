/*
 * Wraps one connection and its single transaction, which is bound to the attachment at
 * construction and started again on each open. close commits what is pending and detaches.
 */
#include "dbmigrate/copy/MigrationDatabase.h"

#include "DbError.h"
#include "Statement.h"
#include "dbmigrate/copy/Identifier.h"
#include "dbmigrate/copy/MigrationSettings.h"

namespace dbmigrate {

MigrationDatabase::MigrationDatabase() : transaction_(attachment_) {}

// close can still throw when the detach fails. The destructor must not throw, so it abandons both
// objects instead.
MigrationDatabase::~MigrationDatabase() {
    try {
        close();
    } catch (...) {
        transaction_.abandon();
        attachment_.abandon();
    }
}

void MigrationDatabase::open(const QString& database) {
    // Opening again first closes the previous connection, so a side never holds two at once.
    close();
    db::ConnectionParams params;
    params.database = database;
    params.user = QStringLiteral("SYSDBA");
    params.password = MigrationSettings::adminPassword();
    attachment_.open(params);
    transaction_.start();
}

void MigrationDatabase::close() {
    if (!attachment_.isOpen())
        return;
    // Everything the tool writes is committed as it goes; what is left open is reading only.
    try {
        // A failed commit abandons the transaction, so the detach below still runs.
        transaction_.commit();
    } catch (const db::Error&) {
        transaction_.abandon();
    }
    attachment_.close();
}

bool MigrationDatabase::isOpen() const {
    return attachment_.isOpen();
}

QString MigrationDatabase::database() const {
    return attachment_.params().database;
}

QStringList MigrationDatabase::tableNames() {
    db::Statement relations(transaction_, QStringLiteral("select rdb$relation_name from rdb$relations"));
    relations.execute();
    QStringList names;
    while (relations.next()) {
        const QString name = relations.value(0).toString().trimmed();
        // Names containing "$" are system relations such as RDB$… and are left out.
        if (!name.contains(QLatin1Char('$')))
            names << name;
    }
    return names;
}

qint64 MigrationDatabase::rowCount(const QString& table) {
    db::Statement count(transaction_, QStringLiteral("select count(*) from ") + quotedIdentifier(table));
    count.execute();
    // Returns 0 when the count yields no row.
    return count.next() ? count.value(0).toLongLong() : 0;
}

} // namespace dbmigrate
