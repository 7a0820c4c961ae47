#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <stdexcept>

namespace db {
class Dataset;
class Transaction;
} // namespace db

namespace picture::search {

inline const QString FailedText = QStringLiteral("查询内容不能为空！");
inline const QString EmptyKeywordText = QStringLiteral("关键字不能为空！");
inline const QString DuplicateConditionText = QStringLiteral("不能重复添加，谢谢合作！");
inline const QString EmptyOperatorText = QStringLiteral("条件不能为空");
inline const QString KeywordCaption = QStringLiteral("输入关键字");

// The comparison operators of the operator boxes, the only ones a search takes.
const QStringList& operators();
// The conjunctions of the advanced mode.
const QStringList& conjunctions();

// A typed code made regular: two capital letters, "-" and a five-digit number (AG123 becomes
// AG-00123); any other text comes back unchanged.
QString Sv_autoBL(const QString& code);

// What the user is told when a typed value cannot be compared with the field (a date or a
// number the server cannot read).
inline const QString ValueMismatchText = QStringLiteral(
    "查询内容“%1”与该字段的类型不符：日期请写成 2026-01-31 的样式，数字只能含数字、负号和小数点。");

// A search the window refuses before it reaches the server (a field, table or operator not
// among its own); userText says what is wrong in the user's words.
class SearchRefused : public std::runtime_error {
public:
    SearchRefused(const std::string& what, QString userText)
        : std::runtime_error(what), userText_(std::move(userText)) {}
    const QString& userText() const { return userText_; }

private:
    QString userText_;
};

// One condition of the advanced mode.
struct Condition {
    QString conjunction; // "and" or "or"
    QString field;
    QString op;
    QString value;
    // The line of the condition list: and/or, field, operator and the value in quotes.
    QString text() const;
    bool operator==(const Condition& other) const = default;
};

// A search statement with its values, which are always bound parameters.
struct Query {
    QString sql;
    QVariantMap params;
};

// Builds the statements of the search window over one list: the table is one of the four
// searched tables, the fields are the list's own (only those are taken, each quoted), the
// operators come from the fixed list and every typed value is a bound parameter.
class SearchBuilder {
public:
    SearchBuilder(const QString& table, const QStringList& listFields);

    // The select of the list up to and including "where ".
    static QString selectOf(const QString& table);

    // field op1 value1 [and field op2 value2].
    Query exact(const QString& field, const QString& op1, const QString& value1, const QString& op2 = {},
                const QString& value2 = {}) const;
    // field like '%value%'.
    Query fuzzy(const QString& field, const QString& value) const;
    // Every given text field containing the keyword (letter case ignored by the server).
    Query keyword(const QStringList& textFields, const QString& value) const;
    // The conditions joined, the first one's conjunction left out.
    Query advanced(const QList<Condition>& conditions) const;

    // The SQL of a field of the list; refuses a field the list does not have.
    QString column(const QString& field) const;

private:
    QString checkedOperator(const QString& op) const;

    QString table_;
    QStringList fields_;
};

// The text fields (fixed or varying character columns) of the list of a table.
QStringList textFieldsOf(db::Transaction& transaction, const QString& table);

// Shows a result: the record display is off while the list reopens with the new statement;
// a single row is shown as the current record (the list opened once more with the display on).
void showResult(db::Dataset& list, const Query& query, const std::function<void(bool)>& recordDisplay);

} // namespace picture::search
