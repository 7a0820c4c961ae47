#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <stdexcept>

namespace db {

class Statement;

// A save or delete that found its record changed or deleted by another connection since the form
// showed it. Nothing was written; the message names the record in the user's words.
class RecordConflict : public std::runtime_error {
public:
    enum class Kind { Changed, Deleted };

    // record: what the user calls it, as "客户 PRC01" or "产品 A-100".
    RecordConflict(Kind kind, const QString& record);

    Kind kind() const { return kind_; }
    const QString& record() const { return record_; }
    // "客户 PRC01 已被其他工作站修改。" / "客户 PRC01 已被其他工作站删除。"
    QString message() const;

private:
    Kind kind_;
    QString record_;
};

// The columns of a record as a form loaded them, so that a save can find whether the stored
// record still holds them. Blob columns do not belong here: compare a change counter or a
// text column beside them instead.
class LoadedRecord {
public:
    LoadedRecord() = default;
    LoadedRecord(const QStringList& columns, const QVariantMap& values);

    // Read from the current row of a statement that selected at least the columns.
    static LoadedRecord fromRow(const Statement& statement, const QStringList& columns);

    bool isEmpty() const { return columns_.isEmpty(); }
    const QStringList& columns() const { return columns_; }
    QVariant value(const QString& column) const { return values_.value(column.toUpper()); }
    void setValue(const QString& column, const QVariant& value);

    // "(A IS NOT DISTINCT FROM :was_A AND ...)" for the WHERE of an update or delete; "1=1" when
    // empty. Bind its parameters with bindTo(). An empty text or a zero loaded matches NULL too
    // (records read NULL so).
    QString unchangedCondition() const;
    void bindTo(Statement& statement) const;

    // The columns of values (column → what the form now holds) whose value differs from the loaded
    // one, in the order of values; a column the record does not hold counts as changed. Texts are
    // compared without their trailing pad, numbers to a millionth of their size (a float column
    // read back is not the decimal typed), and an empty text or NULL equals NULL.
    QStringList changedColumns(const QVariantMap& values) const;
    // The same record restricted to the columns it holds of those named.
    LoadedRecord only(const QStringList& columns) const;

private:
    QStringList columns_; // upper-case, as the server names them
    QVariantMap values_;  // by upper-case column
};

// After an update or delete whose WHERE held the record's key and its unchanged condition (or
// its change counter): no row changed means the record is gone (stillThere() false) or was
// changed meanwhile; either throws RecordConflict. Run it inside the unit of work, so that the
// throw rolls back whatever the unit wrote before.
void requireRecordWritten(const Statement& statement, const QString& record,
                          const std::function<bool()>& stillThere);

} // namespace db
