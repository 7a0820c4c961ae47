#pragma once

#include <QString>
#include <stdexcept>

// A value that cannot be read as the type it should have: a scrambled text that is not hexadecimal,
// a number field that holds no number. The message names what failed, never a secret.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString& message) : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromStdString(what()); }
};
