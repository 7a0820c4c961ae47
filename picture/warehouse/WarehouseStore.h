// 配件仓库: the stock list and its records.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "Dataset.h"
#include "PartsStock.h"

namespace db {
class Transaction;
}

namespace picture {

// What the parts warehouse page reads: the stock list it shows, the parts and
// suppliers of its entry grid and supplier picker, and the views of the receipt form. Values
// reach the SQL as bound parameters.
class WarehouseStore {
public:
    explicit WarehouseStore(db::Transaction& transaction);

    // The stock records with their part's validity, mould, packing and weight.
    db::Dataset stockList;

    // Opens the stock list on the records received that day.
    void openReceiptsOf(const QDate& day);
    // The records received that day: in the warehouse only, or in every warehouse. Commits
    // after opening.
    void openReceiptsOf(const QDate& day, const QString& warehouse, bool onlyWarehouse);
    // Every record of any day: in the warehouse only, or in every warehouse.
    void openAll(const QString& warehouse, bool onlyWarehouse);
    // The list again with its current statement; nothing when it is closed.
    void reopen();

    // The stock records of the part code a delete of it removes, as the user decides on it: those
    // the stock list shows as it shows them, and the others, in every colour and warehouse, as
    // stored now.
    QList<stock::ListedRecord> partStockToDelete(const QString& code);
    // Removes every stock record of the part code, in every colour and warehouse, while each is
    // stored as shown (partStockToDelete; stock::PartsStock::deletePart); the number of records
    // removed.
    int deletePartStock(const QString& code, const QList<stock::ListedRecord>& shown);

    // The record of a row of a stock list as it shows it, for a delete to compare.
    static stock::ListedRecord listedRecord(const db::Dataset& list, int row);

    // The stock alerts: the records at or below a part's safety stock (aqcl) or reorder point
    // (bhd), each record paired with its own part only.
    enum class AlertLimit { Safety, Reorder };
    // On the stock list: the stock records at or below their part's limit, each with its part.
    static QString stockAlertSql(AlertLimit limit);
    // On the parts list: the parts with a stock record at or below the limit, once per such record.
    static QString partsAlertSql(AlertLimit limit);
    // Opens the list on the statement and commits.
    void openAlerts(db::Dataset& list, const QString& sql);

    // The supplier picker's entries, as the suppliers store reads them.
    QStringList supplierEntries();

    // A part as the entry grid takes it in a colour: the part's own colour (or none) gives its
    // standard price, a further colour the price of that colour. Nothing for an unknown part or
    // colour.
    struct EntryPart {
        QString unit;
        QString specification;
        QString colour;
        double price = 0;
    };
    std::optional<EntryPart> entryPart(const QString& code, const QString& colour);

    // The colours a part may be received in: its own colour first, then its further colours.
    QStringList partColours(const QString& code);
    // The first 20 parts whose code begins with the typed text: "code ^ name specification".
    QStringList partsBeginningWith(const QString& typed);

    // The two views of the receipt form: the receipt's rows and its supplier; empty views for
    // the form's design.
    static QStringList receiptViews(const QString& receiptNumber, const QString& supplierCode);
    static QStringList emptyReceiptViews();

private:
    db::Transaction& transaction_;
};

} // namespace picture
