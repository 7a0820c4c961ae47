#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace report {

// The display formats of memos: "%" number formats ("%2.2f", "%.0n", "%d", "%g"), number
// masks ("#,##0.00"), date-time masks ("yyyy-mm-dd hh:nn:ss") and yes/no texts ("否,是").
class TextFormatter {
public:
    enum class Kind { Text, Numeric, DateTime, Boolean };

    static Kind kindFromName(const QString& name); // "fkNumeric" ...
    // The value formatted as a memo with that DisplayFormat shows it; a value that does not
    // suit the kind is shown as it is.
    static QString apply(const QVariant& value, Kind kind, const QString& format);

    // A "%" number format with one numeric argument, or a number mask when format holds no '%'.
    static QString formatNumber(double value, const QString& format);
    // Date-time masks: yyyy yy mm m dd d hh h nn n ss s zzz am/pm, "quoted" text.
    static QString formatDateTime(const QDateTime& value, const QString& mask);
    // True for the integer and floating-point types (not bool, not text).
    static bool isNumericType(const QVariant& value);
    // Text to number: '.' as decimal point, also ',' grouping; false when not a number.
    static bool toNumber(const QVariant& value, double* number);
};

} // namespace report
