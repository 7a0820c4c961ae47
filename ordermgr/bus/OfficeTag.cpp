/*
 * Derives the office tag from the office key and adds it to payloads or checks it on them. An
 * empty tag leaves payloads untouched both ways.
 */
#include "ordermgr/bus/OfficeTag.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace ordermgr {

namespace {
constexpr QChar TagDelimiter = u'#';
constexpr int TagBytes = 8;
} // namespace

OfficeTag OfficeTag::fromKey(const QByteArray& officeKey) {
    if (officeKey.isEmpty())
        return {};
    // The office key is the HMAC key, and a fixed text is the message, so the same key always
    // gives the same tag.
    const QByteArray mac = QMessageAuthenticationCode::hash(QByteArrayLiteral("office tag of the bus"),
                                                            officeKey, QCryptographicHash::Sha256);
    return OfficeTag(QString::fromLatin1(mac.left(TagBytes).toHex()));
}

QString OfficeTag::mark(const QString& payload) const {
    if (tag_.isEmpty())
        return payload;
    return TagDelimiter + tag_ + TagDelimiter + payload;
}

std::optional<QString> OfficeTag::unmark(const QString& payload) const {
    if (tag_.isEmpty())
        return payload;
    // With the 16-digit tag the prefix "#" + tag + "#" is 18 characters. Both delimiters and the
    // 16 characters between them must match before the rest is returned.
    const qsizetype length = tag_.size() + 2;
    if (payload.size() < length || payload.at(0) != TagDelimiter || payload.at(length - 1) != TagDelimiter ||
        QStringView(payload).mid(1, tag_.size()) != tag_)
        return std::nullopt;
    return payload.mid(length);
}

} // namespace ordermgr
