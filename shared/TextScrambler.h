#pragma once

#include <QByteArray>
#include <QString>

// The reversible text scrambler of inf.ini credentials and the order program's user passwords.
// A scrambled text is pairs of hexadecimal digits: a random seed, then one pair per byte of the
// plain text (GBK). An empty key means the default key of the workstation settings.
// It hides a text from a glance, nothing more: whoever has the key reads it.
namespace textscrambler {

// Byte strings. Deciphering throws ConversionError for an empty text or a pair that is not two
// hexadecimal digits; a text of 1 to 3 characters gives the empty text, an odd last digit is
// ignored.
QByteArray EncipherBytes(const QByteArray& plain, const QByteArray& key);
QByteArray EncipherBytes(const QByteArray& plain, const QByteArray& key, quint8 seed);
QByteArray DecipherBytes(const QByteArray& scrambled, const QByteArray& key);

// The same over texts: the plain text and the key go through GBK.
QString EncipherText(const QString& plain, const QString& key);
QString DecipherText(const QString& scrambled, const QString& key);

} // namespace textscrambler
