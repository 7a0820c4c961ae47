#pragma once

#include <QValidator>

#include "InputLimit.h"

namespace grid {

// Holds a line edit to a column's input limit: a keystroke that would pass it is refused, and
// letters turn to upper case as they are typed where the column asks.
class InputLimitValidator : public QValidator {
    Q_OBJECT
public:
    InputLimitValidator(const InputLimit& limit, QObject* parent = nullptr)
        : QValidator(parent), limit_(limit) {}
    State validate(QString& input, int& position) const override;

private:
    InputLimit limit_;
};

} // namespace grid
