#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Number masks ("#0.00", "#0.##", "#0.0000", "#,##0.00", "0.000") and the
// system's date format. Every display format goes through here, never formatted by hand.
namespace displayformat {

// Formats value by mask; "." is always the decimal point, "," in the integer part groups by
// thousands, '0' digits are always written, '#' digits only when significant. An empty mask
// gives the shortest round-trip text.
QString formatNumber(double value, const QString& mask);

// A number as it is written into SQL text or files: "." whatever the locale, no grouping,
// at most 15 significant digits, no exponent for ordinary magnitudes.
QString plainNumber(double value);

// "yyyy-mm-dd" and "yyyy-mm-dd hh:nn:ss".
QString formatDate(const QDate& date);
// The same date format as Qt writes it, for date pickers ("yyyy-MM-dd").
QString datePattern();
QString formatDateTime(const QDateTime& dateTime);
QDate parseDate(const QString& text);

} // namespace displayformat
