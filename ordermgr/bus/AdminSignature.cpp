/*
 * Builds, reads and checks the four-field signed form of an administrator payload. sign() and
 * matches() both hash through macOf, so a payload passes only when its code, body, user and time
 * text are byte for byte the ones that were signed.
 */
#include "ordermgr/bus/AdminSignature.h"
#include "ordermgr/bus/BusText.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace ordermgr {

namespace {

const QString TimeFormat = QStringLiteral("yyyyMMddHHmmsszzz");
constexpr int MacBytes = 32;

// Each part led by its length, so that no choice of texts runs into another.
void appendPart(QByteArray& message, const QString& part) {
    const QByteArray bytes = part.toUtf8();
    // For example, body "a" with user "bc" gives "1:a2:bc", while body "ab" with user "c" gives
    // "2:ab1:c", so the two never share a mac.
    message += QByteArray::number(bytes.size()) + ':' + bytes;
}

bool isDigits(const QString& text) {
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

std::optional<AdminSignature> AdminSignature::read(const QString& payload) {
    const QStringList fields = SplitFields(payload);
    if (fields.size() != 4)
        return std::nullopt;
    const QString& time = fields.at(2);
    const QString& hex = fields.at(3);
    // The user must be present, the time exactly 17 digits (yyyyMMddHHmmsszzz) and the mac 64 hex
    // digits, that is 32 bytes.
    if (fields.at(1).isEmpty() || time.size() != TimeFormat.size() || !isDigits(time) ||
        hex.size() != 2 * MacBytes)
        return std::nullopt;
    // Only lowercase hex is accepted, which is the form toHex writes.
    for (const QChar c : hex)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return std::nullopt;
    return AdminSignature{fields.at(0), fields.at(1), time, QByteArray::fromHex(hex.toLatin1())};
}

QString AdminSignature::write() const {
    return EscapeField(body) + BusFieldSeparator + EscapeField(user) + BusFieldSeparator + time +
           BusFieldSeparator + QString::fromLatin1(mac.toHex());
}

AdminSignature AdminSignature::sign(const QByteArray& key, int code, const QString& body, const QString& user,
                                    const QDateTime& serverTime) {
    const QString time = timeText(serverTime);
    return AdminSignature{body, user, time, macOf(key, code, body, user, time)};
}

bool AdminSignature::matches(const QByteArray& key, int code) const {
    const QByteArray expected = macOf(key, code, body, user, time);
    if (expected.size() != mac.size())
        return false;
    // Every byte is compared with no early exit, so the time taken does not show where a mismatch
    // lies.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < expected.size(); ++i)
        difference |= static_cast<unsigned char>(expected.at(i) ^ mac.at(i));
    return difference == 0;
}

QString AdminSignature::timeText(const QDateTime& time) {
    return time.toString(TimeFormat);
}

// Digits that form no date, such as a month 13, give an invalid time here, and verify refuses
// that.
QDateTime AdminSignature::timeOf(const QString& text) {
    return QDateTime::fromString(text, TimeFormat);
}

QByteArray AdminSignature::macOf(const QByteArray& key, int code, const QString& body, const QString& user,
                                 const QString& time) {
    QByteArray message;
    appendPart(message, QString::number(code));
    appendPart(message, body);
    appendPart(message, user);
    appendPart(message, time);
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

} // namespace ordermgr
