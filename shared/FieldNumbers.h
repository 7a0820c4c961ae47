// Numbers typed into a record's fields, read without a widget.
#pragma once

#include <QString>
#include <optional>

// Numbers typed into a record's fields. An empty field counts as 0; anything else that is no
// number raises ConversionError naming the text and the field, so a save stops before it writes
// instead of storing 0. The program's error handler shows the message in a box.
namespace fieldnumbers {

// A typed number (C locale, blanks around it ignored); nothing when the text holds no finite number.
std::optional<double> parseNumber(const QString& text);
double readNumber(const QString& text, const QString& caption);
int readInteger(const QString& text, const QString& caption);

} // namespace fieldnumbers
