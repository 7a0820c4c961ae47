#pragma once

#include <QString>

// Salted, slow hashes of the users' passwords, stored as one self-describing text
// "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>" (about 100 characters), so that the
// iteration count can rise later without breaking stored rows. A stored value without that form
// is a password kept in plain text by an older version.
namespace passwordhash {

inline constexpr int DefaultIterations = 120000;

// A new hash of the password with a fresh random salt.
QString hash(const QString& password, int iterations = DefaultIterations);

// True when the stored value is a hash of this form (and not a plain-text password).
bool isHash(const QString& stored);

// Whether the typed password matches the stored value. A hash is checked against the typed text
// as it stands; a plain-text value is compared, trimmed, with the typed text exactly.
bool matches(const QString& stored, const QString& typed);

// PBKDF2 with HMAC-SHA256, for the hashes above and their test vectors.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);

} // namespace passwordhash
