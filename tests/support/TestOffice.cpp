#include "TestOffice.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cstdio>
#include <mutex>

#include "DatabaseSetup.h"

namespace {

// A digest of the schema scripts (those of main/ and picture/ included): template databases made
// from other scripts are never reused.
QString schemaDigest() {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QDir schema(sourceSchemaFolder());
    QStringList names;
    QDirIterator files(schema.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        names << schema.relativeFilePath(files.next());
    names.sort();
    for (const QString& name : names) {
        QFile file(schema.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        hash.addData(name.toUtf8());
        hash.addData(file.readAll());
    }
    return QString::fromLatin1(hash.result().toHex().left(16));
}

// The template database files every office copies. Making them from the schema takes seconds,
// and every test case runs in a process of its own, so they are made once for all test programs
// and kept under the temporary folder, named by the schema's digest. A process that finds them
// missing makes a set in a folder of its own and renames it into place; when another process
// was quicker, its set is kept and ours removed.
QString templateFolder() {
    static QString folder;
    static std::once_flag once;
    std::call_once(once, [] {
        const QString parent = QDir::tempPath() + "/omrane-test-databases";
        folder = parent + "/" + schemaDigest();
        if (QFile::exists(folder + "/main.fdb") && QFile::exists(folder + "/picture.fdb"))
            return;
        QDir().mkpath(parent);
        QTemporaryDir making(parent + "/making-XXXXXX");
        making.setAutoRemove(true);
        dbsetup::createDatabase(TestOffice::embeddedParams(making.path() + "/main.fdb"), dbsetup::Kind::Main,
                                sourceSchemaFolder());
        dbsetup::createDatabase(TestOffice::embeddedParams(making.path() + "/picture.fdb"),
                                dbsetup::Kind::Picture, sourceSchemaFolder());
        if (::rename(QFile::encodeName(making.path()).constData(), QFile::encodeName(folder).constData()) ==
            0)
            making.setAutoRemove(false);
    });
    return folder;
}

} // namespace

QString sourceSchemaFolder() {
    return QString(OMRANE_SOURCE_DIR) + "/schema";
}

TestOffice::TestOffice() {
    previousHome_ = qgetenv("OMRANE_HOME");
    qputenv("OMRANE_HOME", QFile::encodeName(home()));
    placeFreshDatabases(home());
}

void TestOffice::placeFreshDatabases(const QString& folder) {
    const QString templates = templateFolder();
    QDir().mkpath(folder);
    for (const char* name : {"main.fdb", "picture.fdb"}) {
        const QString target = QDir(folder).filePath(QLatin1String(name));
        QFile::copy(templates + "/" + QLatin1String(name), target);
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
}

TestOffice::~TestOffice() {
    if (previousHome_.isNull())
        qunsetenv("OMRANE_HOME");
    else
        qputenv("OMRANE_HOME", previousHome_);
}

QString TestOffice::home() const {
    return dir_.path() + "/";
}

QString TestOffice::path(const QString& name) const {
    return home() + name;
}

db::ConnectionParams TestOffice::mainParams() const {
    return embeddedParams(path("main.fdb"));
}

db::ConnectionParams TestOffice::pictureParams() const {
    return embeddedParams(path("picture.fdb"));
}

QString TestOffice::serverAddress() {
    return qEnvironmentVariable("OMRANE_TEST_SERVER");
}

QString TestOffice::serverPassword() {
    return qEnvironmentVariable("OMRANE_TEST_SERVER_PASSWORD");
}

db::ConnectionParams TestOffice::embeddedParams(const QString& path) {
    db::ConnectionParams params;
    params.database = path;
    params.user = "SYSDBA";
    params.password = "masterkey";
    return params;
}

db::ConnectionParams TestOffice::serverParams(const QString& server, const QString& file,
                                              const QString& password, int connectTimeoutSeconds) {
    db::ConnectionParams params;
    params.database = server + ":" + file;
    params.user = "SYSDBA";
    params.password = password;
    params.connectTimeoutSeconds = connectTimeoutSeconds;
    return params;
}

db::ConnectionParams TestOffice::serverParams(const QString& file, int connectTimeoutSeconds) {
    return serverParams(serverAddress(), file, serverPassword(), connectTimeoutSeconds);
}
