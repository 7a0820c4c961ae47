/*
 * Links a form's text controls to a FormRecord that keeps what the user typed, by column. follow
 * forwards each edit and drop-down choice to the record, shownTexts takes a snapshot of the
 * controls' texts, and showTyping puts typed values back into the controls. follow's connections
 * hold the record by reference and last only while context does.
 */
#include "FormTyping.h"

#include <QComboBox>
#include <QLineEdit>

namespace formtyping {

QVariantMap shownTexts(const FormFields& fields) {
    QVariantMap texts;
    for (const FormFields::Field& field : fields.fields()) {
        // Only line edits and combo boxes are collected; date edits and check boxes are left out.
        if (auto* edit = qobject_cast<QLineEdit*>(field.control))
            texts.insert(field.column, edit->text());
        else if (auto* box = qobject_cast<QComboBox*>(field.control))
            texts.insert(field.column, box->currentText());
    }
    return texts;
}

void follow(const FormFields& fields, FormRecord& record, QObject* context) {
    for (const FormFields::Field& field : fields.fields()) {
        const QString column = field.column;
        if (auto* edit = qobject_cast<QLineEdit*>(field.control)) {
            // textEdited fires for user typing and not for setText, so load and showTyping do not
            // feed back into the record.
            QObject::connect(edit, &QLineEdit::textEdited, context,
                             [&record, column](const QString& text) { record.type(column, text); });
        } else if (auto* box = qobject_cast<QComboBox*>(field.control)) {
            // An editable combo reports typing through its line edit. activated adds a choice
            // picked from the list, which typing does not report.
            if (QLineEdit* edit = box->lineEdit())
                QObject::connect(edit, &QLineEdit::textEdited, context,
                                 [&record, column](const QString& text) { record.type(column, text); });
            QObject::connect(box, &QComboBox::activated, context,
                             [&record, column, box] { record.type(column, box->currentText()); });
        }
    }
}

void showTyping(const FormFields& fields, const FormRecord& record) {
    for (const FormFields::Field& field : fields.fields()) {
        if (!record.isTyped(field.column))
            continue;
        const QString text = record.value(field.column).toString();
        if (auto* edit = qobject_cast<QLineEdit*>(field.control)) {
            edit->setText(text);
            // setText clears the modified flag, so it is set again to mark the restored text as
            // typed.
            edit->setModified(true);
        } else if (auto* box = qobject_cast<QComboBox*>(field.control)) {
            box->setCurrentText(text);
        }
    }
}

} // namespace formtyping
