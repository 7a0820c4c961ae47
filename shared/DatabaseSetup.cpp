/*
 * Finds the schema folder and builds a database from the .sql files of its kind in name order,
 * running them in one transaction that is committed after each script.
 */
#include "DatabaseSetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "DbError.h"
#include "Script.h"
#include "Transaction.h"

namespace dbsetup {

QString schemaFolder() {
    QString fromEnv = qEnvironmentVariable("OMRANE_SCHEMA_DIR");
    if (!fromEnv.isEmpty())
        return QDir(fromEnv).absolutePath();
    return QCoreApplication::applicationDirPath() + "/schema";
}

void applySchema(db::Attachment& attachment, Kind kind, const QString& schemaDir) {
    QDir dir(schemaDir + (kind == Kind::Main ? "/main" : "/picture"));
    const QStringList files = dir.entryList({"*.sql"}, QDir::Files, QDir::Name);
    // A missing or empty folder is an error rather than a database with no tables.
    if (files.isEmpty())
        throw db::Error("no schema scripts in " + dir.absolutePath());
    db::Transaction transaction(attachment);
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw db::Error("cannot read " + file.fileName());
        QString text = QString::fromUtf8(file.readAll());
        try {
            db::Script(transaction).run(text);
            transaction.commit();
        } catch (const db::Error& error) {
            // Scripts before the failing one were already committed.
            transaction.rollback();
            // The rethrown error keeps codes, SQL code and statement, its message prefixed with
            // the script's file name.
            throw db::Error(name + ": " + error.message(), error.codes(), error.sqlCode(), error.statement());
        }
    }
}

void createDatabase(const db::ConnectionParams& params, Kind kind, const QString& schemaDir) {
    // Outside the try, so a failure because the file already exists never deletes that file.
    db::Attachment::createDatabase(params);
    try {
        db::Attachment attachment;
        attachment.open(params);
        applySchema(attachment, kind, schemaDir);
        attachment.close();
    } catch (...) {
        // Only a local path is a file to delete; a remote address is left alone.
        if (!db::Attachment::isRemoteAddress(params.database))
            QFile::remove(params.database);
        throw;
    }
}

} // namespace dbsetup
