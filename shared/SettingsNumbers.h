#pragma once

#include <QString>

// Numbers kept as texts in the settings table fuzuxinxi, read by every program that prices
// products. Each reader raises ConversionError for a text that does not read as what it should
// hold; the message names the text.
namespace settingsnumbers {

// A decimal number written with "." (blanks around it allowed).
double ParseDecimal(const QString& text);

// The coefficient of a product class or subclass row: a letter, the name, "~", the coefficient
// and ";" ("A手链~1.5;" gives 1.5). What lies between the first "~" and the first ";" is read
// with "0" in front, so a row with neither sign, with "~" but no ";", or with ";" before "~"
// gives 0. A row with ";" but no "~" reads everything before the ";", which is an error unless
// that is a number.
double ParseCoefficient(const QString& text);

// The key a class or subclass row's coefficient is stored under: its first character, "A" for an
// empty row.
QString CoefficientKey(const QString& text);

} // namespace settingsnumbers
