#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include "Attachment.h"
#include "Statement.h"
#include "Transaction.h"

// A Firebird server of the test's own on a free loopback port (scripts/fbserver.sh), stopped when
// the object goes; for tests that change the administrator's password or stop the server.
// Header-only: only tests that link omrane_db include it.
class PrivateServer {
public:
    explicit PrivateServer(const QString& password) : password_(password) {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port_ = probe.serverPort();
        probe.close();
        started_ = QProcess::execute(
                       "bash", {script(), "start", serverRoot(), QString::number(port_), password}) == 0;
        QFile::setPermissions(files_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                 QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    }
    ~PrivateServer() { QProcess::execute("bash", {script(), "stop", serverRoot()}); }
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    bool started() const { return started_; }
    // "127.0.0.1/port", as an address in inf.ini names a server.
    QString address() const { return "127.0.0.1/" + QString::number(port_); }
    // A folder the server may write, made when missing.
    QString folder(const QString& name) const {
        const QString path = files_.filePath(name);
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
        return path;
    }
    // A database file on this server, as SYSDBA.
    db::ConnectionParams params(const QString& file) const {
        db::ConnectionParams params;
        params.database = address() + ":" + file;
        params.user = "SYSDBA";
        params.password = password_;
        params.connectTimeoutSeconds = 5;
        return params;
    }

    // Gives SYSDBA a new password through a connection, as a user would type it (so it may hold
    // any character); throws db::Error.
    void setAdministratorPassword(const QString& password) {
        const db::ConnectionParams scratch = params(folder("scratch") + "/scratch.fdb");
        db::Attachment::createDatabase(scratch);
        db::Attachment attachment;
        attachment.open(scratch);
        db::Transaction transaction(attachment);
        db::Statement::executeImmediate(transaction, "alter user SYSDBA password '" +
                                                         QString(password).replace("'", "''") + "'");
        transaction.commit();
        password_ = password;
    }

private:
    static QString script() { return QString(OMRANE_SOURCE_DIR) + "/scripts/fbserver.sh"; }
    QString serverRoot() const { return root_.path() + "/server"; }

    QTemporaryDir root_, files_;
    QString password_;
    int port_ = 0;
    bool started_ = false;
};
