#pragma once

#include <QValidator>
#include <functional>

#include "InputLimit.h"

class QLineEdit;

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

// Holds the edit to the limit; refused, when given, is called each time a keystroke or a paste
// is refused, for the words that say why.
void limitLineEdit(QLineEdit* edit, const InputLimit& limit, std::function<void()> refused = {});

} // namespace grid
