/*
 * Wraps one SQLite connection. open and close manage the handle; exec, query, fill and hasTable
 * all go through run, which prepares the statement, binds values by position, steps through every
 * row and turns each column into a QVariant. Failures are thrown as LocalError with SQLite's
 * message, and transaction commits its work or rolls back and rethrows.
 */
#include "LocalDb.h"

#include <QDate>
#include <QDateTime>
#include <sqlite3.h>

#include "Dataset.h"

namespace localdb {

namespace {

// Without a handle there is no connection to ask, so the message names the missing file instead.
QString message(sqlite3* db) { return QString::fromUtf8(db ? sqlite3_errmsg(db) : "no local file is open"); }

// Chooses the binding by type id. Invalid or null binds NULL, Bool and the integer types bind
// int64, Double and Float bind double, and QByteArray binds a blob. Dates and date-times bind ISO
// text, and anything else binds its string form as UTF-8.
void bind(sqlite3* db, sqlite3_stmt* statement, int index, const QVariant& value) {
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(statement, index);
    } else {
        switch (value.metaType().id()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
            rc = sqlite3_bind_int64(statement, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(statement, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because these arrays
            // and the temporary UTF-8 buffers below are destroyed right after the call.
            rc = sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate:
            rc = sqlite3_bind_text(statement, index, value.toDate().toString(Qt::ISODate).toUtf8().constData(), -1,
                                   SQLITE_TRANSIENT);
            break;
        case QMetaType::QDateTime:
            rc = sqlite3_bind_text(statement, index,
                                   value.toDateTime().toString(Qt::ISODate).toUtf8().constData(), -1,
                                   SQLITE_TRANSIENT);
            break;
        default:
            rc = sqlite3_bind_text(statement, index, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        }
    }
    if (rc != SQLITE_OK)
        throw LocalError(message(db));
}

// Converts by the stored type of this row's value, not by the declared column type. INTEGER
// becomes qlonglong, REAL becomes double, NULL becomes an invalid QVariant, and anything else is
// read as UTF-8 text.
QVariant column(sqlite3_stmt* statement, int index) {
    switch (sqlite3_column_type(statement, index)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(statement, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, index));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, index)),
                          sqlite3_column_bytes(statement, index));
    case SQLITE_NULL:
        return QVariant();
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, index)),
                                 sqlite3_column_bytes(statement, index));
    }
}

} // namespace

LocalDb::~LocalDb() { close(); }

// Any earlier connection is closed first. A failed open can still yield a handle that carries the
// error, so the message is read before the handle is closed.
void LocalDb::open(const QString& path) {
    close();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = message(db);
        sqlite3_close(db);
        throw LocalError(text);
    }
    // A statement that meets a lock held by another connection retries for up to 3000 ms before it
    // fails as busy.
    sqlite3_busy_timeout(db, 3000);
    db_ = db;
    path_ = path;
}

void LocalDb::close() {
    // sqlite3_close_v2 postpones the real close until any unfinalized statements are done.
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

void LocalDb::exec(const QString& sql, const QVariantList& values) { run(sql, values, nullptr); }

std::vector<Row> LocalDb::query(const QString& sql, const QVariantList& values, QStringList* columns) {
    return run(sql, values, columns);
}

void LocalDb::fill(db::Dataset& dataset, const QString& sql, const QVariantList& values) {
    QStringList columns;
    QStringList declared;
    std::vector<Row> rows = run(sql, values, &columns, &declared);
    // A column declared date comes back as text. Its first 10 characters are parsed as an ISO
    // date, so a stored date-time keeps only its date part. Values that are not text, such as
    // NULL, stay as they are.
    for (int c = 0; c < declared.size(); ++c) {
        if (declared[c].compare(QStringLiteral("date"), Qt::CaseInsensitive) != 0)
            continue;
        for (Row& row : rows)
            if (row[size_t(c)].typeId() == QMetaType::QString)
                row[size_t(c)] = QDate::fromString(row[size_t(c)].toString().left(10), Qt::ISODate);
    }
    dataset.openRows(columns, std::move(rows));
}

int LocalDb::changes() const { return db_ ? sqlite3_changes(db_) : 0; }

// Table names match without regard to case.
bool LocalDb::hasTable(const QString& name) {
    return !query(QStringLiteral("select 1 from sqlite_master where type = 'table' and name = ? collate nocase"),
                  {name})
                .empty();
}

void LocalDb::transaction(const std::function<void()>& work) {
    exec(QStringLiteral("begin"));
    try {
        work();
        exec(QStringLiteral("commit"));
    } catch (...) {
        // The rollback result is ignored so that the original exception is the one rethrown.
        sqlite3_exec(db_, "rollback", nullptr, nullptr, nullptr);
        throw;
    }
}

std::vector<Row> LocalDb::run(const QString& sql, const QVariantList& values, QStringList* columns,
                              QStringList* declared) {
    if (!db_)
        throw LocalError(message(nullptr));
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
        throw LocalError(message(db_));
    std::vector<Row> rows;
    try {
        // The count is checked before binding, so a call with too few or too many values fails
        // without running the statement.
        if (sqlite3_bind_parameter_count(statement) != values.size())
            throw LocalError(QStringLiteral("%1 values for %2 parameters")
                                 .arg(values.size())
                                 .arg(sqlite3_bind_parameter_count(statement)));
        // SQLite numbers parameters from 1.
        for (int i = 0; i < values.size(); ++i)
            bind(db_, statement, i + 1, values[i]);
        const int count = sqlite3_column_count(statement);
        if (columns) {
            columns->clear();
            for (int i = 0; i < count; ++i)
                *columns << QString::fromUtf8(sqlite3_column_name(statement, i));
        }
        if (declared) {
            declared->clear();
            // A column that is an expression has no declared type, so its entry is an empty
            // string.
            for (int i = 0; i < count; ++i)
                *declared << QString::fromUtf8(sqlite3_column_decltype(statement, i));
        }
        for (;;) {
            const int rc = sqlite3_step(statement);
            if (rc == SQLITE_DONE)
                break;
            // Any other result, such as a constraint failure or busy after the timeout, is thrown.
            if (rc != SQLITE_ROW)
                throw LocalError(message(db_));
            Row row;
            row.reserve(count);
            for (int i = 0; i < count; ++i)
                row.push_back(column(statement, i));
            rows.push_back(std::move(row));
        }
    } catch (...) {
        // The statement is finalized on both the throwing path and the normal path.
        sqlite3_finalize(statement);
        throw;
    }
    sqlite3_finalize(statement);
    return rows;
}

} // namespace localdb
