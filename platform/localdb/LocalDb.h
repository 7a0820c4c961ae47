#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <stdexcept>
#include <vector>

struct sqlite3;

namespace db {
class Dataset;
}

namespace localdb {

class LocalError : public std::runtime_error {
public:
    explicit LocalError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

using Row = std::vector<QVariant>;

// One SQLite file of the workstation. Values reach statements bound to "?" in order: null and
// invalid variants as NULL, whole numbers as integers, other numbers as reals, byte arrays as
// blobs, anything else as text.
class LocalDb {
public:
    LocalDb() = default;
    ~LocalDb();
    LocalDb(const LocalDb&) = delete;
    LocalDb& operator=(const LocalDb&) = delete;

    // Opens the file, creating it when missing; throws LocalError.
    void open(const QString& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const QString& path() const { return path_; }

    void exec(const QString& sql, const QVariantList& values = {});
    // The rows of a query; the column names go to columns when given.
    std::vector<Row> query(const QString& sql, const QVariantList& values = {}, QStringList* columns = nullptr);
    // Fills the dataset with a query's rows, as a data grid shows and edits them; a column declared
    // "date" gives its ISO texts as dates. Edits stay in the dataset: writing them back is the caller's.
    void fill(db::Dataset& dataset, const QString& sql, const QVariantList& values = {});
    // The rows the last insert, update or delete touched.
    int changes() const;
    bool hasTable(const QString& name);

    // Runs the work in one transaction: committed when it returns, rolled back when it throws.
    void transaction(const std::function<void()>& work);

private:
    std::vector<Row> run(const QString& sql, const QVariantList& values, QStringList* columns,
                         QStringList* declared = nullptr);

    sqlite3* db_ = nullptr;
    QString path_;
};

} // namespace localdb
