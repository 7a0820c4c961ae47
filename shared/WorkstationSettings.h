#pragma once

#include <QByteArray>
#include <QString>

// The workstation's own settings file omrane.ini in AppFolder (ini format, UTF-8). It holds what
// must not be built into the programs: the scrambler keys in [Keys], report host settings and the
// like. A missing file or key gives the default.
class WorkstationSettings {
public:
    WorkstationSettings();
    explicit WorkstationSettings(const QString& filePath);

    static QString fileName() { return QStringLiteral("omrane.ini"); }
    QString filePath() const { return filePath_; }

    QString value(const QString& section, const QString& key, const QString& defaultValue = {}) const;

    // Scrambler keys; an empty or missing entry gives the value every existing inf.ini and user
    // table was written with.
    QByteArray infIniKey() const;       // [Keys] InfIniKey: credentials in inf.ini
    QByteArray userPasswordKey() const; // [Keys] UserPasswordKey: passwords of the order program's users
    QByteArray defaultKey() const;      // [Keys] DefaultKey: used when a caller passes an empty key

private:
    QByteArray key(const QString& name, const char* builtIn) const;

    QString filePath_;
};
