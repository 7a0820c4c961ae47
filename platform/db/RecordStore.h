#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "Statement.h"

namespace db {

class Transaction;

// Stores rows into one table through a request compiled once, as a restore writes its records:
// each row reaches the server as one message laid out in the types its cells come in, and the
// server converts only the cells whose type differs from their column's. There is no SQL text to
// run for each row, and a cell of its column's own type is stored as it comes.
class RecordStore {
public:
    struct Column {
        QString name;   // the table's column
        RawColumn type; // how its cells come: a raw column of another statement
    };

    // Whether a cell of the type can be stored.
    static bool canStore(const RawColumn& type);

    // Compiles the request; a column of a type canStore() refuses is a usage error, a table or
    // column the database lacks an Error.
    RecordStore(Transaction& transaction, const QString& table, const std::vector<Column>& columns);
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    // The cell of a column for the next row, as a raw row gives it (null data for NULL). A blob
    // column takes its value instead.
    void setCell(int column, RawCell cell);
    // A value for a text column (its GBK bytes must fit the column's type) or a blob column (a
    // new blob of the target), or NULL for any column.
    void setValue(int column, const QVariant& value);
    // Stores the row of the cells set; they stay set for the next row.
    void store();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace db
