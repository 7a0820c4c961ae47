#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "DatasetRows.h"

namespace db {

class Transaction;
class DatasetModel;

// A query whose rows are fetched into memory: a current row, navigation, locate, display formats
// per field and a Qt item model that grids show. The open and scroll events are Qt signals. Rows
// are kept compact and a cell is decoded when it is read.
class Dataset : public QObject {
    Q_OBJECT
public:
    enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };

    explicit Dataset(Transaction& transaction, QObject* parent = nullptr);
    // A dataset without a query, filled by openRows (rows read from another store).
    explicit Dataset(QObject* parent = nullptr);
    ~Dataset() override;

    void setSql(const QString& sql);
    const QString& sql() const { return sql_; }
    void setParam(const QString& name, const QVariant& value);
    // The parameters set since the last setSql, by lower-case name without ':'.
    const QHash<QString, QVariant>& params() const { return params_; }

    // Runs the query and buffers every row; the first row becomes current.
    void open();
    // Buffers the rows given, in place of a query's; the first row becomes current.
    void openRows(const QStringList& fields, std::vector<std::vector<QVariant>> rows);
    void close();
    // Runs the query again and keeps the current row number where it still exists.
    void refresh();
    bool isOpen() const { return open_; }

    int rowCount() const { return rows_.size(); }
    int columnCount() const { return int(fields_.size()); }
    bool isEmpty() const { return rows_.size() == 0; }
    const QStringList& fieldNames() const { return fields_; }
    QString fieldName(int column) const { return fields_.value(column); }
    int fieldIndex(const QString& name) const; // case-insensitive, -1 when missing

    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& field) const;
    // The type value() gives for the cell, without decoding it (QMetaType::UnknownType for NULL).
    int valueType(int row, int column) const;
    // A field of the current row; throws when there is no such field or no current row.
    QVariant field(const QString& name) const;
    QString fieldText(const QString& name) const { return field(name).toString(); }
    // Changes a buffered value (the grids' in-place editing; writing to the table is the caller's).
    void setValue(int row, int column, const QVariant& value);
    int appendRow(const std::vector<QVariant>& values);
    void removeRow(int row);

    int currentRow() const { return current_; }
    void moveTo(int row);
    void first() { moveTo(0); }
    void last() { moveTo(rowCount() - 1); }
    void next();
    void prior();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }

    // Orders the buffered rows by a field (nulls first, numbers by value, texts by locale); the
    // current row stays the same record.
    void sortRows(int column, bool ascending);

    // Moves to the first row whose field matches; returns false and stays put when none does.
    bool locate(const QString& field, const QVariant& value, int options = 0);

    void setDisplayFormat(const QString& field, const QString& mask);
    QString displayFormat(const QString& field) const;
    QString displayText(int row, int column) const;

    DatasetModel* model();
    // Throws UsageError for a dataset without a query.
    Transaction& transaction();

signals:
    void afterOpen();
    void afterScroll();
    void afterClose();
    void rowsReset();

private:
    void buffered(QStringList fields, DatasetRows rows);

    Transaction* transaction_;
    QString sql_;
    QHash<QString, QVariant> params_;
    QStringList fields_;
    DatasetRows rows_;
    QHash<QString, QString> formats_; // by lower-case field name
    int current_ = -1;
    bool open_ = false;
    bool eof_ = true;
    bool bof_ = true;
    DatasetModel* model_ = nullptr;
};

} // namespace db
