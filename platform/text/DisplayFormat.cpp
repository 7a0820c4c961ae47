/*
 * Turns numbers and dates into display text. parseMask splits a number mask into literal prefix
 * and suffix text, digit counts and grouping. formatNumber rounds to the largest fraction width
 * and trims '#' digits, then pads the integer part and groups it. plainNumber writes 15
 * significant digits without an exponent. The date functions use a fixed year-month-day pattern.
 */
#include "DisplayFormat.h"

#include <algorithm>
#include <cmath>

namespace displayformat {

namespace {

struct MaskParts {
    int minInt = 0;  // '0' digits left of the point
    int minFrac = 0; // '0' digits right of the point
    // minFrac is the position of the last '0' after the point, so "0.#0" gives 2 and 2.
    int maxFrac = 0; // '0' and '#' digits right of the point
    bool grouping = false;
    QString prefix;
    QString suffix;
};

// Prefix and suffix are the text before the first and after the last of "#0,." For example,
// "#,##0.00" gives grouping, minInt 1, minFrac 2 and maxFrac 2. A mask with none of these is all
// prefix and shows no digits.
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

} // namespace

QString formatNumber(double value, const QString& mask) {
    if (mask.isEmpty())
        return plainNumber(value);
    if (!std::isfinite(value))
        return QString::number(value);
    // Grids and reports format every cell through here: the text is put together in one string
    // from views of the digits, with no piece of it copied on the way.
    const MaskParts parts = parseMask(mask);
    // Rounds once to the widest fraction. The sign is dealt with separately, so the digits come
    // from the magnitude.
    const QString text = QString::number(std::fabs(value), 'f', parts.maxFrac);
    const qsizetype point = text.indexOf(u'.');
    QStringView intPart = point < 0 ? QStringView(text) : QStringView(text).left(point);
    QStringView fracPart = point < 0 ? QStringView() : QStringView(text).mid(point + 1);
    while (fracPart.size() > parts.minFrac && fracPart.endsWith(u'0'))
        fracPart.chop(1);
    // Without a required integer '0', a zero integer part is dropped: 0.5 with "#.##" gives ".5".
    if (intPart == u"0" && parts.minInt == 0)
        intPart = QStringView();
    const qsizetype padding = std::max<qsizetype>(0, parts.minInt - intPart.size());
    const qsizetype intDigits = padding + intPart.size();

    QString number;
    number.reserve(parts.prefix.size() + 1 + intDigits + intDigits / 3 + 1 + fracPart.size() +
                   parts.suffix.size());
    number += parts.prefix;
    const bool negative = std::signbit(value);
    if (negative)
        number += u'-';
    const qsizetype digitsFrom = number.size();
    for (qsizetype i = 0; i < intDigits; ++i) {
        // Commas go where the digits still to come are a multiple of three. For example, -1234.5
        // with "#,##0.00" gives "-1,234.50".
        if (parts.grouping && i > 0 && (intDigits - i) % 3 == 0)
            number += u',';
        number += i < padding ? QChar(u'0') : intPart.at(i - padding);
    }
    if (!fracPart.isEmpty()) {
        number += u'.';
        number += fracPart;
    }
    // When no digit was written at all, as for 0 with "#", a single "0" is shown.
    if (number.size() == digitsFrom)
        number += u'0';
    bool allZero = true;
    for (qsizetype i = digitsFrom; i < number.size() && allZero; ++i) {
        const char16_t c = number.at(i).unicode();
        allZero = !(c >= u'1' && c <= u'9');
    }
    // A negative value that rounded to zero loses its sign: -0.001 with "0.00" gives "0.00", not
    // "-0.00".
    if (negative && allZero)
        number.remove(digitsFrom - 1, 1);
    number += parts.suffix;
    return number;
}

QString plainNumber(double value) {
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == 0)
        return "0";
    QString text = QString::number(value, 'g', 15);
    // For example, 1e-5 gives decimals 15-1+5 = 19, and the trimmed text is "0.00001".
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
    // Lists format a date or two on every row: the years of four digits are written here, as the
    // pattern writes them, without going through the locale's formatter.
    int year = 0, month = 0, day = 0;
    // An invalid date leaves year at 0, so it falls through to toString.
    if (date.isValid())
        date.getDate(&year, &month, &day);
    if (year < 1 || year > 9999)
        return date.toString(datePattern());
    // Each field is padded to its width: year 987 is written "0987".
    const char16_t text[] = {char16_t(u'0' + year / 1000),
                             char16_t(u'0' + year / 100 % 10),
                             char16_t(u'0' + year / 10 % 10),
                             char16_t(u'0' + year % 10),
                             u'-',
                             char16_t(u'0' + month / 10),
                             char16_t(u'0' + month % 10),
                             u'-',
                             char16_t(u'0' + day / 10),
                             char16_t(u'0' + day % 10)};
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

QString formatDateTime(const QDateTime& dateTime) {
    return dateTime.toString("yyyy-MM-dd hh:mm:ss");
}

QDate parseDate(const QString& text) {
    // Only the first ten characters are read, so a "yyyy-MM-dd hh:mm:ss" text parses to its date.
    return QDate::fromString(text.trimmed().left(10), datePattern());
}

} // namespace displayformat
