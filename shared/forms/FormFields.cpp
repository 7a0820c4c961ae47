/*
 * Moves record values between a form's controls and a column-to-value map, converting each field
 * by its kind and by the actual class of its control. read converts the fields in order. Once
 * setTable has named a table, read also checks each written field against its field rule, and it
 * throws before returning any map. load fills only the columns the map holds. The line-edit number
 * readers here hand their text to the text readers of FieldNumbers.
 */
#include "FormFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <cmath>
#include <stdexcept>

#include "ConversionError.h"
#include "DisplayFormat.h"
#include "FieldRules.h"

namespace fieldnumbers {

double readNumber(const QLineEdit* edit, const QString& caption) {
    return readNumber(edit->text(), caption);
}

int readInteger(const QLineEdit* edit, const QString& caption) {
    return readInteger(edit->text(), caption);
}

} // namespace fieldnumbers

namespace {

// Thrown when a field's control is not a class its kind accepts, naming the column. It is a
// logic_error, a binding mistake rather than bad input.
[[noreturn]] void unsupported(const FormFields::Field& field) {
    throw std::logic_error(QStringLiteral("FormFields: the control of column %1 does not hold its kind")
                               .arg(field.column)
                               .toStdString());
}

QString textOf(const FormFields::Field& field) {
    // Line edits give their text and combo boxes their current text. Any other control ends in
    // unsupported, which never returns.
    if (auto* edit = qobject_cast<QLineEdit*>(field.control))
        return edit->text();
    if (auto* box = qobject_cast<QComboBox*>(field.control))
        return box->currentText();
    unsupported(field);
}

void setText(const FormFields::Field& field, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(field.control))
        edit->setText(text);
    else if (auto* box = qobject_cast<QComboBox*>(field.control))
        box->setCurrentText(text);
    else
        unsupported(field);
}

QString captionOf(const FormFields::Field& field) {
    return field.caption.isEmpty() ? field.column : field.caption;
}

// An empty date field is no date (NULL); a text that is no date is refused like a number.
QVariant readDate(const FormFields::Field& field) {
    const QString text = textOf(field).trimmed();
    if (text.isEmpty())
        return QVariant();
    const QDate date = displayformat::parseDate(text);
    // captionOf gives the caption, or the column when the caption is empty, so the message always
    // names the field.
    if (!date.isValid())
        throw ConversionError(QStringLiteral("“%1”不是有效的日期（%2）").arg(text, captionOf(field)));
    return date;
}

} // namespace

void FormFields::setTable(const QString& table) {
    table_ = table;
    QStringList written;
    for (const Field& field : fields_)
        if (field.written)
            written << field.column;
    // The note carries the table name and only the written columns; shown-only fields are left out
    // because read never checks them.
    fieldrules::noteForm({table_, table_, written});
}

void FormFields::load(const QVariantMap& values) const {
    for (const Field& field : fields_) {
        const auto found = values.constFind(field.column);
        // A column the map lacks is skipped, so its control keeps what it showed.
        if (found == values.cend())
            continue;
        const QVariant& value = *found;
        switch (field.kind) {
        case Kind::Text:
        case Kind::RawText:
        case Kind::ComboText:
            setText(field, value.toString());
            break;
        case Kind::Integer:
            setText(field, QString::number(value.toLongLong()));
            break;
        case Kind::Number:
            setText(field, displayformat::formatNumber(value.toDouble(), field.mask));
            break;
        case Kind::Date:
            // A date edit takes the date itself. A line edit gets displayformat's text, which
            // readDate parses back through displayformat::parseDate.
            if (auto* edit = qobject_cast<QDateEdit*>(field.control))
                edit->setDate(value.toDate());
            else
                setText(field, displayformat::formatDate(value.toDate()));
            break;
        case Kind::Check:
            if (auto* box = qobject_cast<QCheckBox*>(field.control))
                box->setChecked(value.toBool());
            else
                unsupported(field);
            break;
        }
    }
}

QVariantMap FormFields::read() const {
    QVariantMap values;
    for (const Field& field : fields_) {
        QVariant value;
        switch (field.kind) {
        case Kind::Text:
        case Kind::ComboText:
            value = textOf(field).trimmed();
            break;
        case Kind::RawText:
            value = textOf(field);
            break;
        case Kind::Integer:
            value = fieldnumbers::readInteger(textOf(field), captionOf(field));
            break;
        case Kind::Number:
            value = fieldnumbers::readNumber(textOf(field), captionOf(field));
            break;
        case Kind::Date:
            // A QDateEdit always yields a date, while a line edit yields a null QVariant for an
            // empty text.
            if (auto* edit = qobject_cast<QDateEdit*>(field.control))
                value = edit->date();
            else
                value = readDate(field);
            break;
        case Kind::Check:
            if (auto* box = qobject_cast<QCheckBox*>(field.control))
                value = box->isChecked();
            else
                unsupported(field);
            break;
        }
        // The check comes after conversion and before insertion, so the first refused field ends
        // read and the partly built map is dropped.
        if (!table_.isEmpty() && field.written)
            fieldrules::check(table_, field.column, value, captionOf(field));
        // insert replaces an earlier entry, so two fields bound to one column leave the later
        // field's value.
        values.insert(field.column, value);
    }
    return values;
}
