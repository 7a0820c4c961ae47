#pragma once

#include <QString>
#include <QtGlobal>

// The evaluator of the cost formulas and of typed quantity and percentage expressions. It works by
// rewriting the text: each group and operation is computed and its text replaced by the text of
// its value, until a number (or nothing) is left. Operators: '^' (left to right), then '*' and
// '/', then '+' and '-'; groups in parentheses first.
//
// errorFlag is cleared on entry and set to 1 when the text holds a ')' without any '(' left
// before it; the value is then 0.
//
// Errors are raised to the caller: ConversionError for text that does not reduce to a number
// (strict form) or an operand that is no number, ExpressionError for a failed script fallback,
// division by zero, overflow and groups nested deeper than MaxExpressionNesting.
namespace costformulas {

inline constexpr int MaxExpressionNesting = 200;

// What is left after the operations, when it is no number, is evaluated as a JavaScript
// expression and its value taken as a number.
float EvalExpression(const QString& text, quint8& errorFlag);

// The same grammar without the script fallback: what is left must read as a number.
double EvalExpressionStrict(const QString& text, quint8& errorFlag);

} // namespace costformulas
