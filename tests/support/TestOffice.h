#pragma once

#include <QString>
#include <QTemporaryDir>

#include "Attachment.h"

// A test office: a temporary OMRANE_HOME with fresh main and picture databases made from the
// schema. The databases are built once for all test programs (kept under the temporary folder by
// the schema's digest) and copied for each office, so every test starts from clean files quickly.
class TestOffice {
public:
    TestOffice();
    ~TestOffice();

    QString home() const; // ends in "/"
    QString path(const QString& name) const;
    db::ConnectionParams mainParams() const;
    db::ConnectionParams pictureParams() const;

    // The test server started by scripts/test.sh ("127.0.0.1/port"), or empty when none runs.
    static QString serverAddress();
    static QString serverPassword();

    // Puts fresh main and picture databases into folder, as the office tool would make them from
    // the schema; the office tool then finds them there and adds its rows and files. Journeys use
    // it so that each does not build the schema again.
    static void placeFreshDatabases(const QString& folder);

    // A database file opened embedded as SYSDBA.
    static db::ConnectionParams embeddedParams(const QString& path);
    // A database file on a server ("127.0.0.1/port"), as SYSDBA with that password.
    static db::ConnectionParams serverParams(const QString& server, const QString& file,
                                             const QString& password, int connectTimeoutSeconds = 5);
    // A database file on the test server, as SYSDBA.
    static db::ConnectionParams serverParams(const QString& file, int connectTimeoutSeconds = 5);

private:
    QTemporaryDir dir_;
    QByteArray previousHome_;
};

// Where the schema scripts of the source tree lie.
QString sourceSchemaFolder();
