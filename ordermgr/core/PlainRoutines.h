#pragma once

#include <QString>

namespace ordermgr {

// The data module's routines that need no database.
namespace orders {

// The text without its trailing blanks, as every text read from the database is taken.
QString TrimRight(const QString& text);

// The integer, or 0 when the text is no integer.
int StrToIntOrZero(const QString& text);
// The number ("." as decimal point) in single precision, or 0 when the text is no number.
float StrToFloatOrZero(const QString& text);

// A code of fewer than 8 characters as its letters followed by its digits, the digits padded
// with zeros to at least 5 (AG123 → AG00123, A1B2 → AB00012); longer codes stay as they are.
QString NormalizeShortCode(const QString& code);

// A typed quantity expression with percentages (200*5%, 1+50%) worked out and formatted "0.##";
// "0" when the evaluator reports an unbalanced ")". Text that does not reduce to a number raises
// ConversionError.
QString EvalPercentExpression(const QString& text);

// The amount in Chinese capital numerals as the order documents print it: "零" for 0,
// "金额溢出！" above 9999999999999.99; blanks stand for zeros. A negative amount is written as
// its absolute value after "负".
QString AmountInCapitals(double amount);

// The nearest whole number, an exact half going to the even neighbour (2.5 → 2, 3.5 → 4), as the
// quantities of work orders are rounded.
qint64 RoundHalfEven(double value);

} // namespace orders

} // namespace ordermgr
