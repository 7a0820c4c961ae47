#pragma once

#include <QByteArray>
#include <QString>

// GBK is the code page of every file, the database connection, the bus and the label printer.
namespace gbk {

QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);
QString decode(const char* data, qsizetype size);

// The text cut to at most maxBytes GBK bytes without splitting a two-byte character.
QByteArray encodeLimited(const QString& text, int maxBytes);
QString limit(const QString& text, int maxBytes);

// Number of GBK bytes the text takes.
int byteLength(const QString& text);

// The first character of the text that GBK has no code for (an emoticon, a rare ideograph), as
// the one or two UTF-16 units it takes; empty when GBK holds the whole text.
QString firstUnencodable(const QString& text);

} // namespace gbk
