#pragma once

#include "FieldNumbers.h"

#include <QString>
#include <QVariantMap>
#include <initializer_list>
#include <optional>
#include <vector>

class QLineEdit;
class QObject;

// The line-edit forms of the number readers of FieldNumbers.h.
namespace fieldnumbers {

double readNumber(const QLineEdit* edit, const QString& caption);
int readInteger(const QLineEdit* edit, const QString& caption);

} // namespace fieldnumbers

// The binding of one record to its form: a row per field naming the control, the record's column,
// the kind of value and the caption a message names it by. load() puts a record's values (column →
// value) into the controls, read() takes them back for the record's store; a number field that
// holds no number stops read() with ConversionError before anything is written. A binding that
// names its table holds every value it reads to the rule of its column (fieldrules::check): a text
// too long or with a character GBK lacks, a number out of range stops read() with the refusal,
// naming the field by its caption.
//
// Controls: QLineEdit for every kind but Check, QComboBox (its text) for Text and ComboText,
// QDateEdit for Date, QCheckBox for Check.
class FormFields {
public:
    enum class Kind {
        Text,      // trimmed text
        RawText,   // text as typed, blanks kept
        Integer,   // whole number; empty counts as 0
        Number,    // decimal number shown by mask; empty counts as 0
        Date,      // a date edit, or "yyyy-mm-dd" in a line edit
        Check,     // a check box's state
        ComboText, // the text of an editable drop-down, trimmed
    };

    struct Field {
        QObject* control = nullptr;
        QString column;
        Kind kind = Kind::Text;
        QString caption;     // names the field in a message; the column when empty
        QString mask;        // display mask of a number ("0.0000"); empty: the plain number
        bool written = true; // false: shown only, the store does not write the column
    };

    FormFields() = default;
    FormFields(std::initializer_list<Field> fields) : fields_(fields) {}
    // The table of the record: from now on read() holds each written value to the rule of its
    // column, and the binding is noted for the census of the field rules.
    void setTable(const QString& table);
    const QString& table() const { return table_; }

    void add(const Field& field) { fields_.push_back(field); }
    const std::vector<Field>& fields() const { return fields_; }

    // Shows the values of the columns the map holds; controls of other columns keep their text.
    void load(const QVariantMap& values) const;
    // The value of every field by its column. Throws ConversionError for a number field that holds
    // no number, naming the text and the caption, and fieldrules::FieldRefused for a written value
    // its column cannot hold.
    QVariantMap read() const;

private:
    QString table_;
    std::vector<Field> fields_;
};
