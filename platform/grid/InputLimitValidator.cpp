#include "InputLimitValidator.h"

namespace grid {

QValidator::State InputLimitValidator::validate(QString& input, int&) const {
    const std::optional<QString> admitted = limit_.admit(input);
    if (!admitted)
        return Invalid;
    input = *admitted; // same length: upper-casing keeps the cursor where it was
    return Acceptable;
}

} // namespace grid
