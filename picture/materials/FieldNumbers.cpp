/*
 * Turns the trimmed text of a line edit into a number. An empty field reads as 0, and text that
 * does not parse throws ConversionError carrying the text and the caption, so the caller can say
 * which field is wrong.
 */
#include "materials/FieldNumbers.h"

#include <QLineEdit>

#include "ConversionError.h"

namespace picture {

namespace fieldnumbers {

double readNumber(const QLineEdit* edit, const QString& caption) {
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("“%1”不是有效的数值（%2）").arg(text, caption));
    return value;
}

int readInteger(const QLineEdit* edit, const QString& caption) {
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("“%1”不是有效的整数（%2）").arg(text, caption));
    return value;
}

} // namespace fieldnumbers

} // namespace picture
