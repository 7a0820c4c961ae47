/*
 * Converts between ServerSettings and inf.ini. It reads the addresses and deciphered logins out of
 * an InfIni, trims the settings, and hands them back either as inf.ini entries or as connection
 * parameters for one of the two databases.
 */
#include "ServerSettings.h"

#include "ConversionError.h"
#include "InfIni.h"

namespace {

// Falls back to the second key only when the first value is empty, e.g. no svname but a svnamedata
// gives the svnamedata address.
QString firstOf(const InfIni& ini, const QString& key, const QString& fallbackKey) {
    QString value = ini.value(key);
    return value.isEmpty() ? ini.value(fallbackKey) : value;
}

// Tries each key in turn and returns the first credential that converts. A ConversionError just
// moves on to the next key, and when none converts the result is empty.
QString credentialOf(const InfIni& ini, const QStringList& keys) {
    for (const QString& name : keys) {
        try {
            return ini.credential(name);
        } catch (const ConversionError&) {
        }
    }
    return {};
}

} // namespace

ServerSettings ServerSettings::fromInfIni(const InfIni& ini) {
    ServerSettings settings;
    settings.mainAddress = firstOf(ini, "svname", "svnamedata");
    settings.pictureAddress = ini.value("svnamepic");
    settings.mainUser = credentialOf(ini, {"usname", "usnamedata"});
    settings.mainPassword = credentialOf(ini, {"uspw", "uspwdata"});
    settings.pictureUser = credentialOf(ini, {"usnamepic"});
    settings.picturePassword = credentialOf(ini, {"uspwpic"});
    return settings;
}

ServerSettings ServerSettings::trimmed() const {
    ServerSettings copy = *this;
    copy.mainAddress = mainAddress.trimmed();
    copy.pictureAddress = pictureAddress.trimmed();
    copy.mainUser = mainUser.trimmed();
    copy.pictureUser = pictureUser.trimmed();
    return copy;
}

QMap<QString, QString> ServerSettings::infIniValues() const {
    return InfIni::connectionValues(mainAddress, mainUser, mainPassword, pictureAddress, pictureUser,
                                    picturePassword);
}

db::ConnectionParams ServerSettings::params(Database database, int connectTimeoutSeconds) const {
    db::ConnectionParams params;
    // Anything but Database::Main selects the picture address and login.
    bool main = database == Database::Main;
    params.database = main ? mainAddress : pictureAddress;
    params.user = main ? mainUser : pictureUser;
    params.password = main ? mainPassword : picturePassword;
    params.connectTimeoutSeconds = connectTimeoutSeconds;
    return params;
}

QString ServerSettings::databaseName(Database database) {
    return database == Database::Main ? QStringLiteral("主数据库") : QStringLiteral("图片数据库");
}
