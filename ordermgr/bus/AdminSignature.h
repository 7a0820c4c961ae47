#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace ordermgr {

// The signed form of an administrator's payload: the payload, the sending user, the database
// server's time at signing and an HMAC-SHA256 over code, payload, user and time, keyed by the
// office key. On the bus it is four "^"-joined fields:
//
//     EscapeField(body) ^ EscapeField(user) ^ yyyyMMddHHmmsszzz ^ 64 hex digits
class AdminSignature {
public:
    QString body;
    QString user;
    QString time; // the server time as yyyyMMddHHmmsszzz
    QByteArray mac;

    // The signature of a payload; nullopt when the text is not of the signed form.
    static std::optional<AdminSignature> read(const QString& payload);
    QString write() const;

    static AdminSignature sign(const QByteArray& key, int code, const QString& body, const QString& user,
                               const QDateTime& serverTime);
    // Whether the mac is the one the key gives for code, body, user and time (compared in
    // constant time).
    bool matches(const QByteArray& key, int code) const;

    static QString timeText(const QDateTime& time);
    // Invalid for a text that is not a time.
    static QDateTime timeOf(const QString& text);
    static QByteArray macOf(const QByteArray& key, int code, const QString& body, const QString& user,
                            const QString& time);
};

} // namespace ordermgr
