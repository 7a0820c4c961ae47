#pragma once

#include <QMap>
#include <QString>

#include "Attachment.h"

class InfIni;

// What the set-up tool asks for: the addresses of the two databases and the login of each, in
// the clear. inf.ini holds the same with the logins scrambled.
struct ServerSettings {
    enum class Database { Main, Picture };

    QString mainAddress;
    QString pictureAddress;
    QString mainUser;
    QString mainPassword;
    QString pictureUser;
    QString picturePassword;

    // Addresses and user names without the blanks around them that copying often brings;
    // passwords stay as typed.
    ServerSettings trimmed() const;

    // The settings an existing inf.ini holds, logins deciphered. A missing or damaged value reads
    // as empty, so that a broken file can still be put right.
    static ServerSettings fromInfIni(const InfIni& ini);

    // The nine inf.ini entries (InfIni::connectionValues).
    QMap<QString, QString> infIniValues() const;

    db::ConnectionParams params(Database database, int connectTimeoutSeconds) const;

    // "主数据库" or "图片数据库", as the messages name them.
    static QString databaseName(Database database);
};
