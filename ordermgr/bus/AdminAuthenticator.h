#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

#include "ordermgr/bus/OfficeKeyStore.h"
#include "ordermgr/bus/OfficeTag.h"

namespace db {
class Transaction;
}

namespace ordermgr {

// Signs the administrator's bus commands and checks those received. A command is authentic when
// its signature matches under the office key, its server time lies within 60 seconds of the
// server's time now and was not seen before, and its user holds 系统设置 管理 in musertable.
// That proves the sender can read the main database, which every workstation can, and names an
// administrator; it does not prove who sits at the sending workstation.
class AdminAuthenticator {
public:
    static constexpr int MaxAgeSeconds = 60;

    explicit AdminAuthenticator(db::Transaction& mainTransaction);

    struct Verified {
        QString body;
        QString user;
    };

    // The signed payload of a command of the user; nullopt when the database fails (the reason
    // is in lastError()), so that nothing goes out unsigned.
    std::optional<QString> sign(int code, const QString& body, const QString& user);
    // Signs with a given server time; sign() takes the server's time now.
    std::optional<QString> signAt(int code, const QString& body, const QString& user, const QDateTime& time);

    // The payload and user of an authentic command; nullopt for anything else.
    std::optional<Verified> verify(int code, const QString& payload);

    // The office's tag on the bus, from the office key; nullopt when the database fails (the
    // reason is in lastError()).
    std::optional<OfficeTag> officeTag();

    // The database server's time now; invalid when the database fails.
    QDateTime serverTime();

    QString lastError() const { return lastError_; }

private:
    bool loadKey();
    bool isAdministrator(const QString& user);

    db::Transaction& transaction_;
    OfficeKeyStore keys_;
    QByteArray key_;
    // Signatures seen within the time window, by mac, with their time.
    QHash<QByteArray, QDateTime> seen_;
    QString lastError_;
};

} // namespace ordermgr
