#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <vector>

namespace db {

class Transaction;

// A single reusable statement (IBSQL) with named parameters (":kh1"). Setting the same text again
// keeps the prepared statement; a new text closes and re-prepares. Values come back as QVariant:
// texts as QString (GBK decoded), binary blobs as QByteArray, scaled numerics and floats as double,
// integers as qint64, dates as QDate/QDateTime/QTime, NULL as an invalid QVariant.
class Statement {
public:
    explicit Statement(Transaction& transaction);
    Statement(Transaction& transaction, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void setSql(const QString& sql);
    const QString& sql() const;
    void prepare();
    // Closes an open cursor; parameters and the prepared text are kept.
    void close();

    // Binds by name (case-insensitive); every occurrence of the name gets the value.
    void setParam(const QString& name, const QVariant& value);
    // Binds by position of the "?" / ":name" markers, from 0.
    void setParam(int index, const QVariant& value);
    // Binds every named value of the map; a name the statement lacks is a usage error.
    void setParams(const QVariantMap& values);
    void clearParams();
    QStringList paramNames() const;

    // Runs the statement. A SELECT opens its cursor (read rows with next()); an
    // EXECUTE PROCEDURE with outputs has its single row ready at once.
    void execute();
    bool next();
    bool isSelect() const;
    // Rows inserted, updated or deleted by the last execute.
    int rowsAffected() const;

    int columnCount() const;
    QString columnName(int column) const;       // alias, upper-case as the server gives it
    int columnIndex(const QString& name) const; // case-insensitive; -1 when missing
    QVariant value(int column) const;
    QVariant value(const QString& name) const;

    // The current row's values, moved out (the row is empty afterwards).
    std::vector<QVariant> takeRow();

    Transaction& transaction();

    // Runs the text once, binds the given values by position and commits nothing.
    static void executeImmediate(Transaction& transaction, const QString& sql);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace db
