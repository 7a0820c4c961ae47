#include "SettingsNumbers.h"

#include "ConversionError.h"

#include <QtNumeric>

namespace settingsnumbers {

double ParseDecimal(const QString& text) {
    bool ok = false;
    const QString trimmed = text.trimmed();
    const double value = trimmed.toDouble(&ok);
    // toDouble also reads "inf" and "nan", which no settings row means.
    if (!ok || !qIsFinite(value))
        throw ConversionError(QStringLiteral("“%1”不是有效的数字").arg(text));
    return value;
}

double ParseCoefficient(const QString& text) {
    // Positions counted from 1, 0 when the sign is missing.
    const int tilde = text.indexOf('~') + 1;
    const int semicolon = text.indexOf(';') + 1;
    const int count = semicolon - tilde - 1;
    const QString cut = count < 1 ? QString() : text.mid(tilde, count);
    try {
        return ParseDecimal('0' + cut);
    } catch (const ConversionError&) {
        throw ConversionError(QStringLiteral("“%1”中的系数不是有效的数字").arg(text));
    }
}

QString CoefficientKey(const QString& text) {
    return text.isEmpty() ? QStringLiteral("A") : text.left(1);
}

} // namespace settingsnumbers
