#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <vector>

namespace db {

class Transaction;

// How a column lies in the client's message buffer (the SQL type without its null flag, the
// character set or blob sub type, the scale and the declared byte length).
struct RawColumn {
    short type = 0;
    short subType = 0;
    short scale = 0;
    short length = 0;
    bool isBlob() const;
    bool isText() const; // CHAR or VARCHAR, octets included
};

// One cell as the client left it: texts as their bytes (a CHAR with its pad), other types as
// their fixed-size value. data is null for NULL.
struct RawCell {
    const char* data = nullptr;
    int size = 0;
};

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
    // Binds a cell of another statement's raw row as the client delivered it, without making a
    // value of it: the server converts the cell's own type, as it would the value() of it. Texts
    // that are no well-formed GBK, CHAR columns of a multi-byte set and types without a raw form
    // are bound through their value; a blob is refused (its id belongs to the database it came
    // from).
    void setParam(int index, const RawColumn& column, RawCell cell);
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

    // Bulk reading without a value per cell: fetchRaw() moves to the next row like next() but
    // leaves it in the client's message buffer, where rawCell() and cellValue() read it until
    // the next fetch. value() and takeRow() do not see rows fetched this way.
    bool fetchRaw();
    const RawColumn& rawColumn(int column) const;
    RawCell rawCell(int column) const;
    // Every cell of the current raw row, as rawCell() gives them, in column order.
    void rawRow(std::vector<RawCell>& cells) const;
    // The current raw row's cell as value() gives it; blobs are read here.
    QVariant cellValue(int column);
    // A cell of any type but a blob, decoded as value() gives it.
    static QVariant decode(const RawColumn& column, RawCell cell);

    Transaction& transaction();

    // Runs the text once, binds the given values by position and commits nothing.
    static void executeImmediate(Transaction& transaction, const QString& sql);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace db
