// The reads and writes of 计件工资 (the piece-rate wages tab).
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

#include "RecordConflict.h"

namespace db {
class Attachment;
class Transaction;
class Dataset;
} // namespace db

namespace ordermgr {

// One row of the piece-rate entry grid, as typed.
struct PieceRateLine {
    int row = 0; // the grid row it came from
    QString time;
    QString worker;
    QString process;
    QString rate;
    QString qualified;
    QString defects;
    QString scrap;
    QString total;
    QString order;
    QString product;
};

// The conditions of a listing of piece-rate records: the days from .. to (both whole), one worker
// (empty: all), one summed row per worker or one row per record.
struct PieceRateQuery {
    QDate from;
    QDate to;
    QString worker;
    bool merged = false;
};

// The piece-rate records typed by hand on the tab 计件工资 (tb_jjgz): their check, their booking,
// their listing and the deletion of a period. Bookings and deletions run in transactions of their
// own on the main connection, so that neither waits for, nor is undone by, what the shared
// transaction holds.
class PieceRateStore {
public:
    // Bookings and deletions run on database; the listing reads in the reading transaction.
    PieceRateStore(db::Attachment& database, db::Transaction& reading);
    ~PieceRateStore();

    // Whether the row holds anything typed for a record: a worker or a count. The copied-down
    // process, rate, order and product alone do not make a record.
    static bool isFilled(const PieceRateLine& line);
    // Whether the row becomes a record: filled, with a total above 0.
    static bool isRecord(const PieceRateLine& line);

    // The cell of a line that holds a mistake.
    enum class Field { Time, Qualified, Defects, Scrap, Total, Rate, Worker, Process, Order, Product };
    // The first filled line that cannot be booked, by index in lines, with the reason as the tab
    // says it and the cell at fault; -1 when every filled line is usable. Counts must be whole
    // numbers of 0 or more (empty is 0), the time a date and time, the typed texts must fit their
    // columns (fieldrules::check), and the rate of a line with a total above 0 a number.
    static int firstInvalid(const QList<PieceRateLine>& lines, QString* reason = nullptr,
                            Field* field = nullptr);

    // Books the record lines (isRecord) of lines, which passed firstInvalid, together: all or
    // none. The amount is qualified × rate. False with the database's message when nothing was
    // booked because of an error; the number of records booked otherwise. user: who books them.
    bool enter(const QList<PieceRateLine>& lines, const QString& user, int* booked, QString* error);

    // Opens the listing of the conditions into the query.
    static void open(db::Dataset& query, const PieceRateQuery& conditions);
    // The store's own listing, its money columns shown with two decimals. The records behind its
    // rows (each record, or a worker's records summed) are kept as listed: the ones a deletion
    // deletes.
    void openListing(const PieceRateQuery& conditions);
    db::Dataset& listing() { return *listing_; }
    // How many records the listing shows or sums.
    int listedCount() const { return int(listed_.size()); }

    // The sums of a listing as it stands.
    struct Totals {
        qint64 pieces = 0;    // FD_ZS
        qint64 qualified = 0; // FD_HGS
        double amount = 0;    // FD_ZJ
        bool operator==(const Totals& other) const;
    };
    Totals listingTotals() const;

    // Deletes exactly the records of the last listing, by key, in one unit of work; the count
    // deleted, or -1 with the database's message. When a listed record was deleted or changed
    // elsewhere since, nothing is deleted and a db::RecordConflict names the record. Records
    // booked elsewhere since the listing are not listed and stay.
    int remove(QString* error);

    // The time of a row of the grid: "yyyy-mm-dd hh:nn:ss".
    static QString timeText(const QDateTime& time);

private:
    // A record of the listing: its key, the values listed, its name for the user.
    struct Listed {
        qint64 id = 0;
        db::LoadedRecord values;
        QString name;
    };
    db::Attachment& database_;
    std::unique_ptr<db::Dataset> listing_;
    std::vector<Listed> listed_;
};

} // namespace ordermgr
