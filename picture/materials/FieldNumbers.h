#pragma once

#include <QString>

class QLineEdit;

namespace picture {

// Numbers typed into a record's fields. An empty field counts as 0; anything else that is no
// number raises ConversionError naming the text and the field, so a save stops before it writes
// instead of storing 0.
namespace fieldnumbers {

double readNumber(const QLineEdit* edit, const QString& caption);
int readInteger(const QLineEdit* edit, const QString& caption);

} // namespace fieldnumbers

} // namespace picture
