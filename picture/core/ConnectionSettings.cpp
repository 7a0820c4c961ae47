/*
 * Reads the six connection values from inf.ini, paths through value() and user names and passwords
 * through credential(), and cuts each to 255 GBK bytes. Also judges from the main path alone
 * whether the server is remote.
 */
#include "picture/core/ConnectionSettings.h"

#include "Gbk.h"
#include "InfIni.h"

namespace picture {

namespace {

constexpr int SettingBytes = 255;

} // namespace

ConnectionSettings ConnectionSettings::fromInfIni(const InfIni& ini) {
    ConnectionSettings settings;
    settings.MainDatabasePath = gbk::limit(ini.value(QStringLiteral("svnamedata")), SettingBytes);
    settings.MainUser = gbk::limit(ini.credential(QStringLiteral("usnamedata")), SettingBytes);
    settings.MainPassword = gbk::limit(ini.credential(QStringLiteral("uspwdata")), SettingBytes);
    settings.PictureDatabasePath = gbk::limit(ini.value(QStringLiteral("svnamepic")), SettingBytes);
    settings.PictureUser = gbk::limit(ini.credential(QStringLiteral("usnamepic")), SettingBytes);
    settings.PicturePassword = gbk::limit(ini.credential(QStringLiteral("uspwpic")), SettingBytes);
    return settings;
}

bool isRemoteServerPath(const QString& mainDatabasePath) {
    for (const char* domain : {".net", ".com", ".cn"})
        if (mainDatabasePath.indexOf(QLatin1String(domain)) > 0)
            return true;
    return false;
}

} // namespace picture
