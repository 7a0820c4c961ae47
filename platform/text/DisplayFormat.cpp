#include "DisplayFormat.h"

#include <cmath>

namespace displayformat {

namespace {

struct MaskParts {
    int minInt = 0;  // '0' digits left of the point
    int minFrac = 0; // '0' digits right of the point
    int maxFrac = 0; // '0' and '#' digits right of the point
    bool grouping = false;
    QString prefix;
    QString suffix;
};

MaskParts parseMask(const QString& mask) {
    MaskParts parts;
    int first = -1, last = -1;
    for (int i = 0; i < mask.size(); ++i) {
        QChar c = mask.at(i);
        if (c == '#' || c == '0' || c == ',' || c == '.') {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0) {
        parts.prefix = mask;
        return parts;
    }
    parts.prefix = mask.left(first);
    parts.suffix = mask.mid(last + 1);
    bool afterPoint = false;
    for (int i = first; i <= last; ++i) {
        QChar c = mask.at(i);
        if (c == '.') {
            afterPoint = true;
        } else if (c == ',') {
            if (!afterPoint)
                parts.grouping = true;
        } else if (c == '0') {
            if (afterPoint) {
                parts.minFrac = parts.maxFrac + 1;
                ++parts.maxFrac;
            } else {
                ++parts.minInt;
            }
        } else if (c == '#') {
            if (afterPoint)
                ++parts.maxFrac;
        }
    }
    return parts;
}

QString groupThousands(const QString& digits) {
    QString out;
    int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += ',';
        out += digits.at(i);
    }
    return out;
}

} // namespace

QString formatNumber(double value, const QString& mask) {
    if (mask.isEmpty())
        return plainNumber(value);
    if (!std::isfinite(value))
        return QString::number(value);
    MaskParts parts = parseMask(mask);
    QString text = QString::number(std::fabs(value), 'f', parts.maxFrac);
    bool negative = std::signbit(value);
    QString intPart = text.section('.', 0, 0);
    QString fracPart = text.section('.', 1, 1);
    while (fracPart.size() > parts.minFrac && fracPart.endsWith('0'))
        fracPart.chop(1);
    if (intPart == "0" && parts.minInt == 0)
        intPart.clear();
    while (intPart.size() < parts.minInt)
        intPart.prepend('0');
    if (parts.grouping)
        intPart = groupThousands(intPart);
    QString number = intPart;
    if (!fracPart.isEmpty())
        number += '.' + fracPart;
    if (number.isEmpty())
        number = "0";
    bool allZero = true;
    for (QChar c : number)
        if (c.isDigit() && c != '0')
            allZero = false;
    if (negative && !allZero)
        number.prepend('-');
    return parts.prefix + number + parts.suffix;
}

QString plainNumber(double value) {
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == 0)
        return "0";
    QString text = QString::number(value, 'g', 15);
    if (text.contains('e')) {
        // Exponent form only for magnitudes no mask ever shows; write it out plainly.
        int decimals = std::max(0, 15 - 1 - int(std::floor(std::log10(std::fabs(value)))));
        text = QString::number(value, 'f', std::min(decimals, 30));
        if (text.contains('.')) {
            while (text.endsWith('0'))
                text.chop(1);
            if (text.endsWith('.'))
                text.chop(1);
        }
    }
    return text;
}

QString datePattern() {
    return QStringLiteral("yyyy-MM-dd");
}

QString formatDate(const QDate& date) {
    return date.toString(datePattern());
}

QString formatDateTime(const QDateTime& dateTime) {
    return dateTime.toString("yyyy-MM-dd hh:mm:ss");
}

QDate parseDate(const QString& text) {
    return QDate::fromString(text.trimmed().left(10), datePattern());
}

} // namespace displayformat
