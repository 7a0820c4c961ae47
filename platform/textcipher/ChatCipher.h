#pragma once

#include <QByteArray>
#include <optional>

namespace textcipher {

// The chat logs' line cipher: a byte stream cipher over a 16-bit state that starts at the key for
// every line. Each byte is XORed with the state's high byte, then the state becomes
// (enciphered byte + state) * 63119 + 70127, kept to 16 bits. The output is as long as the input.
// It hides a text from a glance only: it is no protection against anyone who has the file.
class ChatCipher {
public:
    explicit ChatCipher(quint16 key) : key_(key) {}

    quint16 key() const { return key_; }

    QByteArray encipher(const QByteArray& plain) const;
    QByteArray decipher(const QByteArray& cipher) const;

    // A line as a log stores it: the enciphered bytes in Base64 of the standard alphabet, padded
    // with "=".
    QByteArray encodeLine(const QByteArray& plain) const;
    // The plain bytes of a stored line; nothing when the line is no Base64.
    std::optional<QByteArray> decodeLine(const QByteArray& line) const;

private:
    quint16 key_;
};

} // namespace textcipher
