// 供应商信息: the supplier master (gysbiao) and the suppliers' part numbers.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

#include "picture/suppliers/SupplierRecord.h"

namespace db {
class Transaction;
class Dataset;
} // namespace db

namespace picture {

// The supplier table gysbiao and the suppliers' own part numbers gyslhdzb, on the database object's
// main transaction. Every value reaches the SQL as a bound parameter; each write is one unit of
// work, committed when it went through and rolled back when it failed.
class SupplierStore {
public:
    // The receipt counter a new supplier starts from.
    static constexpr int FirstReceiptCounter = 1000;

    struct PartNumber {
        QString supplierCode; // gysbh
        QString company;      // gysmc
        QString number;       // gyslh
        QString boundTo;      // wfbh: the part it is bound to, empty when none
    };

    explicit SupplierStore(db::Transaction& transaction);

    std::optional<SupplierRecord> load(const QString& code);

    enum class SaveResult { Inserted, Updated, Unchanged };
    // Saves the edited record and commits. When shown is the record as it was loaded and the code
    // was not changed, only the columns the user changed are written, so that balances and the
    // receipt counter that receipts moved in the meantime keep their values; otherwise (a new code)
    // a new supplier is inserted with the first receipt counter and the old one is left alone.
    // A column the user changed that another workstation changed too since the form showed it, or a
    // supplier deleted meanwhile: nothing is written and db::RecordConflict names the supplier.
    SaveResult save(const SupplierRecord& edited, const std::optional<SupplierRecord>& shown);
    // What a conflict calls the supplier: "供应商 G01".
    static QString recordName(const QString& code);
    // Deletes the suppliers as the list showed them, each only while its row still holds what was
    // shown, in one unit of work; the number deleted. One changed or deleted elsewhere since:
    // db::RecordConflict naming it, nothing deleted.
    int removeAll(const QList<SupplierRecord>& shown);
    void remove(const SupplierRecord& shown);

    // The supplier list of the suppliers page: all suppliers; those holding the keyword in any text
    // column, without regard to case.
    static void openList(db::Dataset& list);
    static void search(db::Dataset& list, const QString& keyword);

    // The supplier's own part numbers, added and removed on the suppliers page; each commits. A
    // number is added only where the supplier is stored and does not hold it yet, both read in the
    // adding unit (the supplier under a row lock).
    enum class AddResult { Added, Taken, NoSupplier };
    AddResult addPartNumber(const QString& supplierCode, const QString& company, const QString& number);
    // False when the table holds no such number (nothing was deleted).
    bool removePartNumber(const QString& supplierCode, const QString& company, const QString& number);

    // The supplier picker's entries, "company ^ code" without the columns' trailing blanks, by code.
    QStringList pickerEntries();

    // Binding on the parts page.
    QStringList companies();
    QStringList codesOfCompany(const QString& company);
    QList<PartNumber> partNumbersOf(const QString& supplierCode);
    QList<PartNumber> bindingsOfPart(const QString& partCode);
    // Binds the supplier's number to the part and commits, while the number is bound as the list
    // showed it (shownBoundTo, the part or empty), read under a row lock in the same unit.
    struct BindResult {
        enum class Outcome { Bound, NoSuchNumber, BoundElsewhere } outcome = Outcome::Bound;
        QString storedBoundTo; // BoundElsewhere: what the number is bound to now
    };
    BindResult bindPartNumber(const QString& partCode, const QString& number, const QString& supplierCode,
                              const QString& shownBoundTo);

private:
    // The part numbers matching condition, a fixed SQL text whose :c is bound to key.
    QList<PartNumber> partNumbersWhere(const QString& condition, const QString& key);

    db::Transaction& transaction_;
};

} // namespace picture
