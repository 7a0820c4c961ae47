#include "Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace gbk {

QByteArray encode(const QString& text) {
    QStringEncoder encoder("GBK");
    QByteArray bytes = encoder.encode(text);
    return bytes;
}

QString decode(const QByteArray& bytes) {
    QStringDecoder decoder("GBK");
    QString text = decoder.decode(bytes);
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

QString limit(const QString& text, int maxBytes) { return decode(encodeLimited(text, maxBytes)); }

int byteLength(const QString& text) { return int(encode(text).size()); }

} // namespace gbk
