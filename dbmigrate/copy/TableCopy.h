#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

namespace db {
class Transaction;
}

namespace dbmigrate {

// The copy was refused before any row was written (the message says why).
class CopyRefused : public std::runtime_error {
public:
    explicit CopyRefused(const QString& message);
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The copy stopped at a source row. The rows up to the last commit stay in the target; the rows
// after it were rolled back.
class CopyError : public std::runtime_error {
public:
    CopyError(const QString& table, qint64 row, qint64 committed, const QString& reason);
    const QString& table() const { return table_; }
    // The source row that failed, counted from 1; 0 when the copy failed before its first row.
    qint64 row() const { return row_; }
    qint64 committed() const { return committed_; }
    const QString& reason() const { return reason_; }
    // What the user is told.
    QString message() const;

private:
    QString table_;
    qint64 row_;
    qint64 committed_;
    QString reason_;
};

// Called after each copied row with the number of rows copied so far.
using CopyProgress = std::function<void(qint64 rowsCopied)>;

// Copies every row of sourceTable (as the server names it) from the source into targetTable of
// the target, with the insert of BuildInsertStatement (whose rules go by the source table). A
// target table that cannot take the rows is refused first (checkTargetTakes). The source rows stream through
// one cursor, read ahead on a thread of their own while the target inserts (the source transaction belongs to
// that thread until copyTable returns); the insert is prepared once. The target commits (retaining) after
// rows 99, 199, ... and at the end, the source at the end. Stock records (LJCKB) that come without a colour
// get their part's. Afterwards the generators of the table's keys are moved past the copied keys
// (catchUpKeyGenerators).
// Returns the number of rows copied; throws CopyRefused or CopyError.
qint64 copyTable(db::Transaction& source, db::Transaction& target, const QString& sourceTable,
                 const QString& targetTable, const CopyProgress& progress = {});
// Into the table of the same name.
qint64 copyTable(db::Transaction& source, db::Transaction& target, const QString& table,
                 const CopyProgress& progress = {});

// Throws CopyRefused, with nothing written, when targetTable is not in the target or lacks a
// column the copy of sourceTable writes: the rows go into the table chosen or nowhere.
void checkTargetTakes(db::Transaction& source, db::Transaction& target, const QString& sourceTable,
                      const QString& targetTable);

} // namespace dbmigrate
