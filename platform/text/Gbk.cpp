#include "Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace gbk {

namespace {

bool isAscii(const char* data, qsizetype size) {
    for (qsizetype i = 0; i < size; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return false;
    return true;
}

bool isAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Opening a converter is costly; each thread keeps one of each and resets it per call.
QStringEncoder& encoder() {
    thread_local QStringEncoder instance("GBK");
    instance.resetState();
    return instance;
}

QStringDecoder& decoder() {
    thread_local QStringDecoder instance("GBK");
    instance.resetState();
    return instance;
}

} // namespace

QByteArray encode(const QString& text) {
    if (isAscii(text))
        return text.toLatin1();
    QByteArray bytes = encoder().encode(text);
    return bytes;
}

QString decode(const QByteArray& bytes) {
    return decode(bytes.constData(), bytes.size());
}

QString decode(const char* data, qsizetype size) {
    if (isAscii(data, size))
        return QString::fromLatin1(data, size);
    QString text = decoder().decode(QByteArrayView(data, size));
    return text;
}

QByteArray encodeLimited(const QString& text, int maxBytes) {
    QByteArray result;
    if (maxBytes <= 0)
        return result;
    QStringEncoder encoder("GBK");
    // Walk by code point so that a surrogate pair or a two-byte character is never split.
    for (int i = 0; i < text.size();) {
        int len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QByteArray piece = encoder.encode(QStringView(text).mid(i, len));
        if (result.size() + piece.size() > maxBytes)
            break;
        result += piece;
        i += len;
    }
    return result;
}

QString limit(const QString& text, int maxBytes) {
    return decode(encodeLimited(text, maxBytes));
}

int byteLength(const QString& text) {
    return int(encode(text).size());
}

QString firstUnencodable(const QString& text) {
    if (isAscii(text) || decode(encode(text)) == text)
        return {};
    // The encoder puts a substitute for what it cannot code; a character that does not come back
    // from its own bytes is the one.
    for (int i = 0; i < text.size();) {
        const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        if (decode(encode(character)) != character)
            return character;
        i += length;
    }
    return {};
}

} // namespace gbk
