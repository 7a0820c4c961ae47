/*
 * Enciphers and deciphers chat-log lines with a 16-bit state that starts at the key and moves on
 * after each byte, and wraps the result in Base64 for storage. encipher and decipher share next(),
 * so both sides walk through the same states, and encodeLine and decodeLine only add or strip the
 * Base64 layer.
 */
#include "ChatCipher.h"

namespace textcipher {

namespace {

constexpr quint32 Multiplier = 63119;
constexpr quint32 Increment = 70127;

// The state moves on from the enciphered byte in both directions, so decipher passes next() its
// input byte, not its output. The sum is taken in 32 bits and the cast keeps only the low 16.
quint16 next(quint16 state, quint8 cipherByte) {
    return quint16((quint32(cipherByte) + state) * Multiplier + Increment);
}

} // namespace

QByteArray ChatCipher::encipher(const QByteArray& plain) const {
    QByteArray out(plain.size(), Qt::Uninitialized);
    quint16 state = key_;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const quint8 c = quint8(plain.at(i)) ^ quint8(state >> 8);
        out[i] = char(c);
        state = next(state, c);
    }
    return out;
}

QByteArray ChatCipher::decipher(const QByteArray& cipher) const {
    QByteArray out(cipher.size(), Qt::Uninitialized);
    quint16 state = key_;
    for (qsizetype i = 0; i < cipher.size(); ++i) {
        const quint8 c = quint8(cipher.at(i));
        out[i] = char(c ^ quint8(state >> 8));
        state = next(state, c);
    }
    return out;
}

QByteArray ChatCipher::encodeLine(const QByteArray& plain) const {
    return encipher(plain).toBase64();
}

std::optional<QByteArray> ChatCipher::decodeLine(const QByteArray& line) const {
    // trimmed() drops surrounding whitespace such as a line break, and any other character that is
    // not Base64 aborts the decoding.
    const auto decoded =
        QByteArray::fromBase64Encoding(line.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decipher(decoded.decoded);
}

} // namespace textcipher
