/*
 * Turns an InputLimit into a QValidator for line edits and fits one to an edit.
 */
#include "InputLimitValidator.h"

#include <QLineEdit>

namespace grid {

QValidator::State InputLimitValidator::validate(QString& input, int&) const {
    const std::optional<QString> admitted = limit_.admit(input);
    // Never Intermediate: a refused text is Invalid, so the keystroke is dropped and inputRejected
    // fires.
    if (!admitted)
        return Invalid;
    input = *admitted; // same length: upper-casing keeps the cursor where it was
    return Acceptable;
}

void limitLineEdit(QLineEdit* edit, const InputLimit& limit, std::function<void()> refused) {
    // The edit owns the validator.
    edit->setValidator(new InputLimitValidator(limit, edit));
    if (refused)
        QObject::connect(edit, &QLineEdit::inputRejected, edit, std::move(refused));
}

} // namespace grid
