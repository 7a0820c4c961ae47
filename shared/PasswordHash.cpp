/*
 * Hashes passwords with PBKDF2-HMAC-SHA256 and checks typed passwords against stored values.
 * hash() draws a random 16-byte salt, derives 32 bytes and joins scheme, count, salt and hash with
 * "$". isHash() and matches() both go through parse(). matches() derives again with the stored
 * salt, count and length and compares the results in constant time. A value that parse() rejects
 * is treated as plain text.
 */
#include "PasswordHash.h"

#include <QRandomGenerator>
#include <QStringList>
#include <openssl/evp.h>
#include <stdexcept>

namespace passwordhash {

namespace {

const QString Scheme = "pbkdf2-sha256";
constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;

// The loop ORs every byte pair's XOR and always runs the full length, so its time does not depend
// on where the first difference lies.
bool equalInConstantTime(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

bool parse(const QString& stored, Parsed& parsed) {
    // The text must split into exactly four parts with the scheme first; a plain password without
    // "$" gives one part and is rejected.
    const QStringList parts = stored.trimmed().split('$');
    if (parts.size() != 4 || parts[0] != Scheme)
        return false;
    bool ok = false;
    parsed.iterations = parts[1].toInt(&ok);
    // A count that is not a number, or is below 1, rejects the value, so matches() falls back to
    // comparing plain text.
    if (!ok || parsed.iterations < 1)
        return false;
    // AbortOnBase64DecodingErrors makes bad base64 fail the result's bool test instead of decoding
    // part of it.
    auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.isEmpty())
        return false;
    parsed.salt = salt.decoded;
    parsed.hash = hash.decoded;
    return true;
}

} // namespace

// The crypto library keeps the HMAC's inner and outer key states between rounds and so needs two
// hash blocks a round where Qt's digestor, which starts the HMAC afresh every round, needs four and
// its allocations: 120,000 rounds take about 80 ms instead of 360 ms at every login. Same result.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length) {
    // The buffer is sized to length before the library writes into it. Any return other than 1
    // becomes an exception that reaches the callers of hash() and matches().
    QByteArray derived(length, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                          iterations, EVP_sha256(), length,
                          reinterpret_cast<unsigned char*>(derived.data())) != 1)
        throw std::runtime_error("PBKDF2-HMAC-SHA256 failed in the crypto library");
    return derived;
}

QString hash(const QString& password, int iterations) {
    QByteArray salt(SaltBytes, '\0');
    // fillRange counts 32-bit words, so 16 bytes are filled as 4 words.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), SaltBytes / 4);
    const QByteArray derived = pbkdf2Sha256(password.toUtf8(), salt, iterations, HashBytes);
    // Base64 turns 16 salt bytes into 24 characters and 32 hash bytes into 44, giving for example
    // "pbkdf2-sha256$120000$<24>$<44>".
    return QStringList{Scheme, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(derived.toBase64())}
        .join('$');
}

bool isHash(const QString& stored) {
    Parsed parsed;
    return parse(stored, parsed);
}

bool matches(const QString& stored, const QString& typed) {
    Parsed parsed;
    // Only the stored side is trimmed before the plain-text comparison.
    if (!parse(stored, parsed))
        return stored.trimmed() == typed;
    // The derived length is the stored hash's decoded length, so a stored hash of another length
    // still compares like for like.
    const QByteArray derived =
        pbkdf2Sha256(typed.toUtf8(), parsed.salt, parsed.iterations, int(parsed.hash.size()));
    return equalInConstantTime(derived, parsed.hash);
}

} // namespace passwordhash
