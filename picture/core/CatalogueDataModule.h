// data2 (the catalogue's data module).
#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <stdexcept>

#include "Attachment.h"
#include "Dataset.h"
#include "Statement.h"
#include "Transaction.h"

namespace picture {

// The field types a list's column may have, as far as the helpers tell them apart.
enum class FieldDataType { String, FixedChar, WideString, Memo, Integer, Float, Date, DateTime, Blob, Other };

// A request the data module refuses before it reaches the database; the message is the user's.
class DataModuleError : public std::runtime_error {
public:
    explicit DataModuleError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// The database object of the catalogue program: both connections with one transaction each, the
// reusable statements and the SQL helpers that need no window. It knows no window or page: the
// pages connect to the lists they show. Writes end with a commit that keeps the transaction
// open (commit retaining).
//
// Each statement is reused: a helper sets its text (closing what ran before) and executes it.
// Values from users and lists reach the SQL as bound parameters; only the helpers that take a
// whole SQL text run the text they are given.
class CatalogueDataModule : public QObject {
    Q_OBJECT
public:
    explicit CatalogueDataModule(QObject* parent = nullptr);
    ~CatalogueDataModule() override;

    // Connecting and disconnecting, as start-up, login and standby do it.
    void connectMain(const db::ConnectionParams& params);
    // Also remembers the picture database's connection for openPictureDatabase().
    void connectPicture(const db::ConnectionParams& params);
    // The picture database's connection, for a start that leaves it closed (a remote server):
    // it is opened when a picture is first read, stored or removed.
    void setPictureConnection(const db::ConnectionParams& params);
    // Opens the picture database unless it is open; false when no connection is known. A
    // connection that fails raises db::Error.
    bool openPictureDatabase();
    // Commits what the transaction holds and closes the connection; the statements are released
    // first, so they prepare again on the next connection.
    void disconnectMain();
    void disconnectPicture();

    db::Attachment IBDatabase1; // main database
    db::Attachment IBDatabase2; // picture database (tupianb only)
    db::Transaction IBTransaction1{IBDatabase1};
    db::Transaction IBTransaction2{IBDatabase2};

    db::Statement IBSQL1{IBTransaction1};
    db::Statement IBSQL2{IBTransaction1};
    db::Statement IBSQL3{IBTransaction1};
    db::Statement IBSQL4{IBTransaction1};
    db::Statement IBSQL5{IBTransaction2};
    // The scratch query lent to the report modules with IBSQL3.
    db::Dataset biaobiaoIBQuery{IBTransaction1};

    // The lists; each page sets the SQL of its own.

    // First column of the first row (0 / empty when there is none); no commit. The SQL is run as
    // given; values go in params, bound by name.
    int get_first_integer(const QString& sql, const QVariantMap& params = {});
    QString get_first_string(const QString& sql, const QVariantMap& params = {});
    // Executes the SQL and commits retaining.
    void Sv_run_sql(const QString& sql, const QVariantMap& params = {});
    // Refuses a request for data the user may not see.
    [[noreturn]] void Sv_error_msg();

    // Moves to the first row whose column begins with the value, ignoring letter case.
    bool Sv_query_locate(const QString& column, const QString& value, db::Dataset& query);
    static bool Sv_is_string(picture::FieldDataType type);

    // Deletes the row of the table whose key equals the key column of the query's current row.
    void shancudangqian(db::Dataset& query, const QString& table, const QString& keyColumn);
    // Weighted average stock price of the part, -1 when its summed quantity is 0.
    float GetLiaojianNewPrice(const QString& partCode);
    // Books an issue against a stock record: new quantities, value at the unit price, and the
    // withheld quantities lowered by what left, never below 0.
    void genggaiyitiaojilu(int stockRecordId, float unitPrice, float quantity, float blankQuantity);
    // The next issue number: today's eight date digits and the serial of the day (4 digits at least).
    QString createcukuId();
    QString createcukuId(const QDate& today);
    // The supplier's receipt counter, and its increment.
    int MyGetrklsh(const QString& supplierCode);
    void writerrklsh(const QString& supplierCode);
    // The mask bit for a new variant of the product: the lowest power of two above 1 that no
    // variant of it holds. Throws DataModuleError when all 30 bits are taken.
    int NextVariantMask(int productId);
    int NextId();

    // The money log, kept for the modules; no command of the program uses it.
    bool Sv_exist_table(const QString& table);
    void Sv_create_CWRZBIAO();
    void Sv_writerTo_CWRZBIAO(const QString& kind, const QString& target, double amount, double balance,
                              const QString& operatorName, const QString& note);

private:
    void run(db::Statement& statement, const QString& sql, const QVariantMap& params);
    void releaseMainStatements();

    db::ConnectionParams pictureConnection_;
};

} // namespace picture
