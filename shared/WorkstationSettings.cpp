/*
 * Reads single texts from the workstation's ini file, opening it afresh with QSettings on each
 * lookup. It builds the scrambler keys from the [Keys] section, falling back to a built-in key
 * when the entry is empty or absent.
 */
#include "WorkstationSettings.h"

#include "AppFolder.h"
#include "Gbk.h"

#include <QSettings>

WorkstationSettings::WorkstationSettings() : filePath_(AppFolder::findFile(fileName())) {}

WorkstationSettings::WorkstationSettings(const QString& filePath) : filePath_(filePath) {}

QString WorkstationSettings::value(const QString& section, const QString& key,
                                   const QString& defaultValue) const {
    QSettings settings(filePath_, QSettings::IniFormat);
    QVariant stored = settings.value(section + '/' + key);
    if (!stored.isValid())
        return defaultValue;
    // The ini format splits an unquoted value at its commas; the setting is one text.
    if (stored.typeId() == QMetaType::QStringList)
        return stored.toStringList().join(',');
    return stored.toString();
}

QByteArray WorkstationSettings::key(const QString& name, const char* builtIn) const {
    QString stored = value(QStringLiteral("Keys"), name);
    // A stored key is encoded with GBK, as the text scrambler encodes the keys passed to it.
    return stored.isEmpty() ? QByteArray(builtIn) : gbk::encode(stored);
}

QByteArray WorkstationSettings::infIniKey() const {
    return key(QStringLiteral("InfIniKey"), "7KD2MW84PXHV");
}

QByteArray WorkstationSettings::userPasswordKey() const {
    return key(QStringLiteral("UserPasswordKey"), "Q4N8ZRW2");
}

QByteArray WorkstationSettings::defaultKey() const {
    return key(QStringLiteral("DefaultKey"), "Blaze Orbit");
}
