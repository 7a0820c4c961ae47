/*
 * Applies an InputLimit to a text: upper-casing first, then the digit check, then both length
 * limits on the resulting text.
 */
#include "InputLimit.h"

#include "Gbk.h"

namespace grid {

std::optional<QString> InputLimit::admit(const QString& text) const {
    QString result = upperCase ? text.toUpper() : text;
    if (digitsAndDotOnly) {
        for (const QChar c : result)
            if (!(c.unicode() >= '0' && c.unicode() <= '9') && c != QLatin1Char('.'))
                return std::nullopt;
    }
    if (maxCharacters > 0 && result.size() > maxCharacters)
        return std::nullopt;
    // "中文" counts 4 GBK bytes, so a limit of 3 refuses it.
    if (maxGbkBytes > 0 && gbk::byteLength(result) > maxGbkBytes)
        return std::nullopt;
    return result;
}

} // namespace grid
