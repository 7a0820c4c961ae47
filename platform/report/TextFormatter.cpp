/*
 * Turns report values into display text according to a memo's DisplayFormat kind. apply is the
 * entry point: it converts the value to a number, a date-time or a truth value, then hands it to
 * formatNumber or formatDateTime, or picks one of two texts. It falls back to Expression::toText
 * whenever the conversion fails or the kind is Text. Number masks and default date texts are
 * delegated to displayformat.
 */
#include "TextFormatter.h"

#include "DisplayFormat.h"
#include "Expression.h"

#include <QLocale>
#include <cmath>

namespace report {

// Any name other than the three listed, including an empty one, gives Text.
TextFormatter::Kind TextFormatter::kindFromName(const QString& name) {
    if (name == QLatin1String("fkNumeric"))
        return Kind::Numeric;
    if (name == QLatin1String("fkDateTime"))
        return Kind::DateTime;
    if (name == QLatin1String("fkBoolean"))
        return Kind::Boolean;
    return Kind::Text;
}

bool TextFormatter::isNumericType(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// *number is written on several paths even when false is returned, so callers should read it only
// on success. Text is first parsed as it is, then again with commas removed: "1,234.5" fails the
// first try and gives 1234.5 on the second. Null values, blank text and non-finite results are
// refused.
bool TextFormatter::toNumber(const QVariant& value, double* number) {
    if (isNumericType(value)) {
        *number = value.toDouble();
        return true;
    }
    if (value.typeId() == QMetaType::Bool) {
        *number = value.toBool() ? 1 : 0;
        return true;
    }
    if (value.isNull())
        return false;
    QString text = value.toString().trimmed();
    if (text.isEmpty())
        return false;
    bool ok = false;
    *number = text.toDouble(&ok);
    if (!ok) {
        text.remove(QLatin1Char(','));
        *number = text.toDouble(&ok);
    }
    return ok && std::isfinite(*number);
}

// Only the first '%' is interpreted, and the text before it and after the type letter is kept. For
// example, "%-6d" with 42.9 is left-aligned with width 6, and type d truncates to 42, giving "42
// ".
QString TextFormatter::formatNumber(double value, const QString& format) {
    const int percent = format.indexOf(QLatin1Char('%'));
    if (percent < 0)
        return displayformat::formatNumber(value, format);
    // %[-][width][.precision]type with literal text around it.
    int i = percent + 1;
    bool leftAlign = false;
    if (i < format.size() && format.at(i) == QLatin1Char('-')) {
        leftAlign = true;
        ++i;
    }
    int width = 0;
    while (i < format.size() && format.at(i).isDigit())
        width = std::min(width * 10 + format.at(i++).digitValue(), 200);
    int precision = -1;
    if (i < format.size() && format.at(i) == QLatin1Char('.')) {
        ++i;
        precision = 0;
        while (i < format.size() && format.at(i).isDigit())
            precision = std::min(precision * 10 + format.at(i++).digitValue(), 30);
    }
    // A format that ends before its type letter, or that has an unknown type, is returned
    // unchanged.
    if (i >= format.size())
        return format;
    // Type letters are case-insensitive.
    const QChar type = format.at(i).toLower();
    QString body;
    switch (type.unicode()) {
    case 'd':
        // Truncates toward zero, so -2.7 gives "-2".
        body = QString::number(qint64(std::trunc(value)));
        break;
    case 'f':
    case 'm':
        body = QString::number(value, 'f', precision < 0 ? 2 : precision);
        break;
    case 'n': {
        // The n type builds a grouped mask: "%.0n" gives "#,##0", "%.3n" gives "#,##0.000", and no
        // precision gives two decimals.
        const QString mask = precision > 0
                                 ? QStringLiteral("#,##0.") + QString(precision, QLatin1Char('0'))
                                 : (precision == 0 ? QStringLiteral("#,##0") : QStringLiteral("#,##0.00"));
        body = displayformat::formatNumber(value, mask);
        break;
    }
    case 'e':
        body = QString::number(value, 'E', precision < 0 ? 15 : precision);
        break;
    case 'g':
        // Without a precision, g uses the plain number text. A precision of 0 is raised to one
        // significant digit.
        body = precision < 0 ? displayformat::plainNumber(value)
                             : QString::number(value, 'g', std::max(precision, 1));
        break;
    case 'x':
        body = QString::number(qint64(std::trunc(value)), 16).toUpper();
        break;
    default:
        return format;
    }
    // Padding only widens the text; a longer body is never cut.
    if (body.size() < width)
        body = leftAlign ? body.leftJustified(width) : body.rightJustified(width);
    return format.left(percent) + body + format.mid(i + 1);
}

QString TextFormatter::formatDateTime(const QDateTime& value, const QString& mask) {
    // With an empty mask, a value at midnight shows as a date alone and anything else as date and
    // time.
    if (mask.isEmpty())
        return value.time() == QTime(0, 0) ? displayformat::formatDate(value.date())
                                           : displayformat::formatDateTime(value);
    QString out;
    const QString lower = mask.toLower();
    // mm means month unless an hour token came just before it, with only ':' or ' ' literals in
    // between. So "hh:mm" gives minutes and "yyyy-mm" gives the month, while nn always means
    // minutes.
    bool lastWasHour = false;
    for (int i = 0; i < mask.size();) {
        auto starts = [&](const char* token) { return lower.mid(i).startsWith(QLatin1String(token)); };
        auto take = [&](int length, const QString& text) {
            out += text;
            i += length;
        };
        const QChar c = lower.at(i);
        // Quoted text is copied without its quotes, and an unclosed quote runs to the end of the
        // mask.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = mask.indexOf(mask.at(i), i + 1);
            const int stop = end < 0 ? mask.size() : end;
            out += mask.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        // Longer tokens are tested before their prefixes, so "yyyy" is not read as two "yy".
        if (starts("yyyy")) {
            take(4, QString::number(value.date().year()).rightJustified(4, QLatin1Char('0')));
        } else if (starts("yy")) {
            take(2, QString::number(value.date().year() % 100).rightJustified(2, QLatin1Char('0')));
        } else if (starts("mm") && !lastWasHour) {
            take(2, QString::number(value.date().month()).rightJustified(2, QLatin1Char('0')));
        } else if (starts("m") && !starts("mm") && !lastWasHour) {
            take(1, QString::number(value.date().month()));
        } else if (starts("dd")) {
            take(2, QString::number(value.date().day()).rightJustified(2, QLatin1Char('0')));
        } else if (starts("d")) {
            take(1, QString::number(value.date().day()));
        } else if (starts("hh")) {
            // Hour tokens continue past the reset below, so the flag survives into the next token.
            take(2, QString::number(value.time().hour()).rightJustified(2, QLatin1Char('0')));
            lastWasHour = true;
            continue;
        } else if (starts("h")) {
            take(1, QString::number(value.time().hour()));
            lastWasHour = true;
            continue;
        } else if (starts("nn") || (lastWasHour && starts("mm"))) {
            take(2, QString::number(value.time().minute()).rightJustified(2, QLatin1Char('0')));
        } else if (starts("n") || (lastWasHour && starts("m"))) {
            take(1, QString::number(value.time().minute()));
        } else if (starts("ss")) {
            take(2, QString::number(value.time().second()).rightJustified(2, QLatin1Char('0')));
        } else if (starts("s")) {
            take(1, QString::number(value.time().second()));
        } else if (starts("zzz")) {
            take(3, QString::number(value.time().msec()).rightJustified(3, QLatin1Char('0')));
        } else if (starts("am/pm")) {
            take(5, value.time().hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm"));
        } else {
            // Any other character is copied as it is, and only a letter clears the hour flag.
            take(1, mask.at(i));
            if (c.isLetter())
                lastWasHour = false;
            continue;
        }
        // Every matched token starts with a letter, so reaching this point always clears the flag.
        if (c != QLatin1Char(':') && c != QLatin1Char(' '))
            lastWasHour = false;
    }
    return out;
}

QString TextFormatter::apply(const QVariant& value, Kind kind, const QString& format) {
    switch (kind) {
    case Kind::Numeric: {
        double number = 0;
        if (toNumber(value, &number))
            return formatNumber(number, format);
        break;
    }
    case Kind::DateTime: {
        QDateTime moment;
        // A QDate is taken at midnight, and a QTime is attached to 1899-12-30. Other types, such
        // as numbers, leave moment invalid and fall through to plain text.
        if (value.typeId() == QMetaType::QDate)
            moment = QDateTime(value.toDate(), QTime(0, 0));
        else if (value.typeId() == QMetaType::QDateTime)
            moment = value.toDateTime();
        else if (value.typeId() == QMetaType::QTime)
            moment = QDateTime(QDate(1899, 12, 30), value.toTime());
        else if (value.typeId() == QMetaType::QString) {
            // Strings are tried as an ISO date-time first, then through displayformat::parseDate
            // at midnight.
            moment = QDateTime::fromString(value.toString(), Qt::ISODate);
            if (!moment.isValid())
                moment = QDateTime(displayformat::parseDate(value.toString()), QTime(0, 0));
        }
        if (moment.isValid())
            return formatDateTime(moment, format);
        break;
    }
    case Kind::Boolean: {
        // The format holds the false text and then the true text, so "否,是" shows 是 for true. Any
        // other number of comma parts, or a null value, falls back to plain text.
        const QStringList texts = format.split(QLatin1Char(','));
        double number = 0;
        // A non-bool value counts as true only when it reads as a non-zero number, so text such as
        // "yes" is false.
        const bool truth =
            value.typeId() == QMetaType::Bool ? value.toBool() : (toNumber(value, &number) && number != 0);
        if (texts.size() == 2 && !value.isNull())
            return truth ? texts.at(1) : texts.at(0);
        break;
    }
    case Kind::Text:
        break;
    }
    return Expression::toText(value);
}

} // namespace report
