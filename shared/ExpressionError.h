#pragma once

#include <QString>
#include <stdexcept>

// An expression or cost formula that cannot be evaluated for a reason other than text that is no
// number (that is a ConversionError): the script fallback failed or ran out of time, an arithmetic
// operation has no value, the groups nest too deep, or the cost formulas refer to each other in a
// circle. The message names the expression or the formulas.
class ExpressionError : public std::runtime_error {
public:
    enum class Kind { Script, Arithmetic, Nesting, FormulaCycle };

    ExpressionError(Kind kind, const QString& message)
        : std::runtime_error(message.toStdString()), kind_(kind) {}

    Kind kind() const { return kind_; }
    QString message() const { return QString::fromStdString(what()); }

private:
    Kind kind_;
};
