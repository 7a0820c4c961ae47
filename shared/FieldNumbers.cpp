/*
 * Reads numbers typed into fields. parseNumber returns an optional value and leaves the decision
 * to its caller. readNumber and readInteger treat a blank field as 0 and throw ConversionError,
 * with the text and the caption, for anything else they cannot read.
 */
#include "FieldNumbers.h"

#include <QLocale>
#include <cmath>

#include "ConversionError.h"

namespace fieldnumbers {

std::optional<double> parseNumber(const QString& text) {
    // A typed "1,000" is a mistake, not a thousand: the C locale alone would read the comma as a
    // group separator.
    static const QLocale strict = [] {
        QLocale locale = QLocale::c();
        // With both options set, "1,000" fails to parse instead of giving 1000, and a number is
        // never written back with group separators.
        locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
        return locale;
    }();
    bool ok = false;
    const double value = strict.toDouble(text.trimmed(), &ok);
    // The finiteness test also refuses texts such as "inf" or "nan" that the conversion may read
    // as a value, so callers only ever get a finite number.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double readNumber(const QString& typed, const QString& caption) {
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("“%1”不是有效的数值（%2）").arg(text, caption));
    return value;
}

int readInteger(const QString& typed, const QString& caption) {
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    // toInt fails on a fraction such as "1.5" and on values beyond int's range, so those raise the
    // error instead of being cut down.
    const int value = text.toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("“%1”不是有效的整数（%2）").arg(text, caption));
    return value;
}

} // namespace fieldnumbers
