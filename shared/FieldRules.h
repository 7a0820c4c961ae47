// What a column of the two databases can hold, checked before a form's values are written.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

#include "ConversionError.h"

// The rule of every column a form writes: its kind and its room come from the schema the
// databases are made from (carried inside the programs), its range from the table of ranges in
// FieldRules.cpp (quantities, prices and fees are not negative). A value outside is refused before
// anything is written, in a sentence that names the field, the limit and the offending character;
// the engine never gets to store "?" for a character GBK lacks or to answer in its own words.
namespace fieldrules {

enum class Kind {
    Text,    // VARCHAR, CHAR: room in GBK bytes (a Chinese character takes two)
    Integer, // SMALLINT, INTEGER, BIGINT
    Number,  // DOUBLE PRECISION, FLOAT, NUMERIC, DECIMAL
    Date,    // DATE, TIME, TIMESTAMP
    Other,   // BLOB and what no form types
};

// A column as the schema declares it.
struct Column {
    Kind kind = Kind::Other;
    int length = 0;    // Text: the declared length, which the programs count in GBK bytes
    int precision = 0; // NUMERIC, DECIMAL: digits in all
    int scale = 0;     // NUMERIC, DECIMAL: digits after the point
    QString type;      // the declared type, for messages to a developer
};

// The columns of the tables of a DDL script (CREATE TABLE, ALTER TABLE … ADD), by lower-case
// "table.column".
QHash<QString, Column> readSchema(const QString& ddl);

struct Rule {
    Kind kind = Kind::Other;
    int bytes = 0;       // Text
    double minimum = 0;  // Integer, Number: the smallest value allowed
    double maximum = 0;  // Integer, Number: the largest value allowed
    bool ranged = false; // the range table decides the column's range, beyond its type
};

// The rule of a column of either database (names in any letter case); nothing for a column the
// schema lacks.
std::optional<Rule> ruleOf(const QString& table, const QString& column);

// The columns the table of ranges names, as lower-case "table.column".
QStringList rangedColumns();

// A value its column cannot hold. The message is the user's; column() names it for the log.
class FieldRefused : public ConversionError {
public:
    FieldRefused(const QString& message, QString table, QString column)
        : ConversionError(message), table_(std::move(table)), column_(std::move(column)) {}
    const QString& table() const { return table_; }
    const QString& column() const { return column_; }

private:
    QString table_;
    QString column_;
};

// Throws FieldRefused when the value breaks the rule of table.column: a text with a character
// GBK lacks or longer than the column's room, a number outside its range, a fraction for a
// whole-number column, a text in a number column that is no number (an empty text counts as 0).
// caption names the field in the message. A NULL value and a column without a rule pass.
void check(const QString& table, const QString& column, const QVariant& value, const QString& caption);

// A form's binding: which columns of which table the form writes. The forms note theirs when they
// are made, so that a census finds every column some form writes.
struct FormBinding {
    QString form;
    QString table;
    QStringList columns;
};
void noteForm(const FormBinding& binding);
std::vector<FormBinding> notedForms();

// What is wrong with the rules of the columns a form writes (a column the schema lacks, a number
// column whose range nobody decided), one line each; empty when every column has its rule.
QStringList missingRules(const FormBinding& binding);

} // namespace fieldrules
