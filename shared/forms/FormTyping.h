// The user's typing of a form's fields, followed into its FormRecord and given back.
#pragma once

#include <QVariantMap>

#include "FormFields.h"
#include "FormRecord.h"

class QObject;

namespace formtyping {

// The text each text field's control shows, by column: the form's values as a FormRecord compares
// them with what is typed. Check boxes and date edits are left out.
QVariantMap shownTexts(const FormFields& fields);

// Every text the user edits in a field (a line edit's or an editable box's typing, a box's choice)
// goes to record.type under the field's column; texts the program sets are no typing. The
// connections live as long as the context.
void follow(const FormFields& fields, FormRecord& record, QObject* context);

// Puts the record's typing back into the fields' controls, as typed.
void showTyping(const FormFields& fields, const FormRecord& record);

} // namespace formtyping
