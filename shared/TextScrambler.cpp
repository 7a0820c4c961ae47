/*
 * Scrambles bytes as a chain that starts from a seed byte. Each plain byte is added to the
 * previous output modulo 255, then XORed with the cycling key, and the output is written as
 * uppercase hexadecimal. DecipherBytes undoes these steps pair by pair. The text forms wrap both
 * directions in GBK and Latin-1 conversion.
 */
#include "TextScrambler.h"

#include "ConversionError.h"
#include "Gbk.h"
#include "WorkstationSettings.h"

#include <QRandomGenerator>

namespace textscrambler {

namespace {

QByteArray effectiveKey(const QByteArray& key) {
    // An empty key falls back to the DefaultKey of the workstation settings, which is looked up
    // again on every call.
    return key.isEmpty() ? WorkstationSettings().defaultKey() : key;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The pair starting at index (0-based) of the scrambled text.
int pairValue(const QByteArray& scrambled, qsizetype index) {
    int high = hexDigit(scrambled.at(index));
    // The caller's loop condition keeps index + 1 inside the text. The reported position is the
    // 1-based position of the pair's first character.
    int low = hexDigit(scrambled.at(index + 1));
    if (high < 0 || low < 0)
        throw ConversionError(QStringLiteral("加密文本（%1 个字符）第 %2 个字符处不是十六进制数字")
                                  .arg(scrambled.size())
                                  .arg(index + 1));
    return high * 16 + low;
}

} // namespace

QByteArray EncipherBytes(const QByteArray& plain, const QByteArray& key) {
    return EncipherBytes(plain, key, quint8(QRandomGenerator::global()->bounded(256)));
}

QByteArray EncipherBytes(const QByteArray& plain, const QByteArray& key, quint8 seed) {
    const QByteArray cycle = effectiveKey(key);
    QByteArray bytes;
    bytes.reserve(plain.size() + 1);
    bytes.append(char(seed));
    int previous = seed;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        int k = quint8(cycle.at(i % cycle.size()));
        // Example: previous 16, plain byte 65, key byte 3 gives (16+65)%255 = 81, and 81 ^ 3 = 82.
        // 82 is written and becomes the next previous.
        int e = ((previous + quint8(plain.at(i))) % 255) ^ k;
        bytes.append(char(e));
        previous = e;
    }
    return bytes.toHex().toUpper();
}

QByteArray DecipherBytes(const QByteArray& scrambled, const QByteArray& key) {
    if (scrambled.isEmpty())
        throw ConversionError(QStringLiteral("加密文本为空"));
    // Fewer than four characters cannot hold the seed pair plus one byte pair, so there is nothing
    // to decipher.
    if (scrambled.size() < 4)
        return {};
    const QByteArray cycle = effectiveKey(key);
    QByteArray plain;
    plain.reserve(scrambled.size() / 2 - 1);
    int a = pairValue(scrambled, 0);
    // n counts plain bytes so the key cycles in step with EncipherBytes. A trailing odd digit
    // fails index + 1 < size and is skipped.
    for (qsizetype index = 2, n = 0; index + 1 < scrambled.size(); index += 2, ++n) {
        int b = pairValue(scrambled, index);
        int c = b ^ quint8(cycle.at(n % cycle.size()));
        // Reverses the modulo-255 addition. With a = 16 and c = 81 the byte is 65. When c is not
        // above a, 255 is added back.
        plain.append(char(a < c ? c - a : c - a + 255));
        a = b;
    }
    return plain;
}

QString EncipherText(const QString& plain, const QString& key) {
    return QString::fromLatin1(EncipherBytes(gbk::encode(plain), gbk::encode(key)));
}

QString DecipherText(const QString& scrambled, const QString& key) {
    // Latin-1 keeps one byte per character, so a stray character stays in its pair and is
    // reported there (it is never a hexadecimal digit).
    return gbk::decode(DecipherBytes(scrambled.toLatin1(), gbk::encode(key)));
}

} // namespace textscrambler
