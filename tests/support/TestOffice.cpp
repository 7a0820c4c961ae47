#include "TestOffice.h"

#include <QDir>
#include <QFile>
#include <mutex>

#include "DatabaseSetup.h"

namespace {

// Built once per test program: the template database files every office copies.
QString templateFolder() {
    static QTemporaryDir dir;
    static std::once_flag once;
    std::call_once(once, [] {
        dbsetup::createDatabase(TestOffice::embeddedParams(dir.path() + "/main.fdb"), dbsetup::Kind::Main,
                                sourceSchemaFolder());
        dbsetup::createDatabase(TestOffice::embeddedParams(dir.path() + "/picture.fdb"),
                                dbsetup::Kind::Picture, sourceSchemaFolder());
    });
    return dir.path();
}

} // namespace

QString sourceSchemaFolder() {
    return QString(OMRANE_SOURCE_DIR) + "/schema";
}

TestOffice::TestOffice() {
    previousHome_ = qgetenv("OMRANE_HOME");
    qputenv("OMRANE_HOME", QFile::encodeName(home()));
    QString templates = templateFolder();
    QFile::copy(templates + "/main.fdb", path("main.fdb"));
    QFile::copy(templates + "/picture.fdb", path("picture.fdb"));
    QFile::setPermissions(path("main.fdb"), QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(path("picture.fdb"), QFile::ReadOwner | QFile::WriteOwner);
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
