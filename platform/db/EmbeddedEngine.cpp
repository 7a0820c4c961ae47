#include "EmbeddedEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <ctime>
#include <mutex>

namespace db {

namespace {

const char* kEngineFolder = "/usr/lib/x86_64-linux-gnu/firebird/3.0";

// Changing what goes into the root means a new version folder, so an old root is never reused.
const char* kRootVersion = "root-1";

const char* kConfiguration = "# Prepared by Omrane for its embedded databases.\n"
                             "ServerMode = SuperClassic\n"
                             "Providers = Remote,Engine12,Loopback\n";

QString engineFolder() {
    QString fromEnv = qEnvironmentVariable("OMRANE_FIREBIRD_LIB");
    return fromEnv.isEmpty() ? QString(kEngineFolder) : fromEnv;
}

bool populate(const QString& dir) {
    QString lib = engineFolder();
    QDir().mkpath(dir + "/intl");
    bool ok = QFile::link(lib + "/plugins", dir + "/plugins");
    ok = ok && QFile::link(lib + "/firebird.msg", dir + "/firebird.msg");
    ok = ok && QFile::copy(lib + "/plugins.conf", dir + "/plugins.conf");
    // The character-set module has to be a file of the root itself, or GBK is reported missing.
    ok = ok && QFile::copy(lib + "/intl/libfbintl.so", dir + "/intl/libfbintl.so");
    QString intlConf = QFile::exists("/etc/firebird/3.0/fbintl.conf")
                           ? QString("/etc/firebird/3.0/fbintl.conf")
                           : lib + "/intl/fbintl.conf";
    ok = ok && QFile::copy(intlConf, dir + "/intl/fbintl.conf");
    QFile conf(dir + "/firebird.conf");
    ok = ok && conf.open(QIODevice::WriteOnly) && conf.write(kConfiguration) > 0;
    return ok;
}

QString prepared;

// Every timestamp a statement decodes becomes a local QDateTime, which asks the C library for the
// zone's offset. With TZ unset the library looks at /etc/localtime again on every such call (a file
// status each time: about 5 us a value, most of the cost of listing 100,000 messages); naming the
// same file in TZ lets it read the zone once. A TZ the user set is left as it is.
void holdLocalZone() {
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    qputenv("TZ", ":/etc/localtime");
    tzset();
}

} // namespace

void EmbeddedEngine::prepare() {
    static std::once_flag once;
    std::call_once(once, [] {
        holdLocalZone();
        QString named = qEnvironmentVariable("FIREBIRD");
        if (!named.isEmpty()) {
            prepared = named;
            return;
        }
        QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        if (base.isEmpty())
            base = QDir::tempPath();
        QString target = base + "/omrane/firebird/" + kRootVersion;
        if (!QFile::exists(target + "/firebird.conf")) {
            QDir().mkpath(base + "/omrane/firebird");
            // Built aside and renamed into place, so two programs starting together never see a
            // half-made root.
            QString staging = target + ".tmp" + QString::number(QCoreApplication::applicationPid());
            QDir(staging).removeRecursively();
            if (populate(staging)) {
                if (!QDir().rename(staging, target))
                    QDir(staging).removeRecursively();
            } else {
                QDir(staging).removeRecursively();
            }
        }
        prepared = target;
        qputenv("FIREBIRD", QFile::encodeName(target));
    });
}

QString EmbeddedEngine::root() {
    return prepared;
}

} // namespace db
