#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <stdexcept>

namespace db {
class Attachment;
class Transaction;
} // namespace db

namespace stock {

class Unit;

// The kind of stock a receipt, return or issue moves: qualified parts (column shul) or blanks
// (column mpSHUL).
enum StockKind { QualifiedParts = 0, Blanks = 9 };

// One data row of the receipt's entry grid as typed.
struct ReceiptLine {
    int gridRow = 1; // row index in the grid, 1 for the first data row
    QString code;
    QString colour;
    QString unit;
    QString price;
    QString quantity;
};

// What a receipt (or a return) books besides its rows.
struct ReceiptHeader {
    QString supplierCode;
    int stockKind = QualifiedParts;
    // A return books the quantities negated and refuses to take out more than is in stock.
    bool isReturn = false;
    QString remark;        // receipt remark, rewritten on every stock record received into
    QString issueRemark;   // issue remark of a stock record made by the receipt
    QString warehouse;     // warehouse of a stock record made by the receipt
    QString applicantText; // "申领者" of a stock record made by the receipt
    QString userName;
    QDate date;
};

struct ReceiptResult {
    QString number;
    double total = 0;       // sum of the booked rows' amounts (negative for a return)
    QList<int> bookedRows;  // grid rows booked, from the last up
    QList<int> ignoredRows; // grid rows without a code, left in the grid
};

// A receipt that booked nothing. gridRow names the row that failed, 0 when no row is to blame.
class ReceiptError : public std::runtime_error {
public:
    ReceiptError(int gridRow, const QString& message)
        : std::runtime_error(message.toStdString()), gridRow_(gridRow), message_(message) {}
    int gridRow() const { return gridRow_; }
    const QString& message() const { return message_; }

private:
    int gridRow_;
    QString message_;
};

// A stock record's qualified quantity, moving-average unit price and value after receiving
// quantity at price. A record left with no quantity keeps neither price nor value.
struct StockValue {
    double quantity = 0;
    double price = 0;
    double value = 0;
};
StockValue receiveIntoStock(double stockQuantity, double stockPrice, double quantity, double price);

// The one form of a stock record's colour: trimmed text, empty for none (never null).
QString stockColourKey(const QString& colour);

// The name of a stock record in a message: the part code, with its colour when it has one.
QString stockRecordText(const QString& code, const QString& colour);

// A stock record the warehouse page's Delete command marked ("出库", "删除") keeps its row for the
// books, but is out of stock: no list, lookup, receipt, reservation or issue takes it. The
// condition that keeps such records out, over the stock records of table (its name or alias).
QString inStockCondition(const QString& table);
QString inStockCondition(); // over ljckb

// One item of an issue: part code, colour (empty for none) and the quantity as typed.
struct IssueItem {
    QString code;
    QString colour;
    QString quantity;
};

// What every item of one issue shares.
struct IssueHeader {
    QString number;
    int stockKind = QualifiedParts;
    QString applicant;
    QString userName;
    QString remark;
    QDate date;
    // When number is empty: draws the issue's number inside the unit of work that books the item,
    // so that a number is used only by an item booked.
    std::function<QString(db::Transaction&)> drawNumber;
};

// How one item ended.
struct ItemOutcome {
    enum class Kind { Issued, Shortage, ZeroQuantity, InvalidQuantity, NoApplicant };
    Kind kind = Kind::Issued;
    double shortage = 0; // what was missing, for Shortage
    QString message;     // the user's text for a refusal
};

// A withheld quantity of a stock record as a list showed it.
struct WithheldRow {
    int id = 0;
    QString code;
    QString colour;
    double stock = 0;
    double withheld = 0;
};
struct Deduction {
    WithheldRow row;
    QString text; // as typed; "0" or empty: nothing to deduct
};

// A change of the quantities withheld from one stock record for order lines (blanks: beiyong5,
// finished parts: beiyong6). A withheld quantity never goes below 0.
struct Withholding {
    QString code;
    QString colour;
    double blanks = 0;
    double finished = 0;
};

// A stock record as a list showed it: its key and the values of listedColumns() as listed (the
// list's other columns may be there too). A delete compares them with what is stored.
struct ListedRecord {
    qint64 id = 0;
    QVariantMap values; // by column name, any case
};
// The columns of a stock record a delete compares: what receipts, issues, reservations and the
// delete mark change.
const QStringList& listedColumns();

// A delete of a part's stock records that met one in stock the user was not shown; nothing was
// deleted.
class UnlistedRecord : public std::runtime_error {
public:
    explicit UnlistedRecord(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The one writer of the parts stock: the stock records (ljckb) with their receipt and return
// records (ckrkb) and issue records (ckckb), the withheld quantities and the deletes. Each command
// is one unit of work with its own commit, run again after a short wait when it meets a record
// another workstation holds, and given up with stock::RecordBusy (naming the record, nothing
// written) when that lasts. A command that acts on values a list showed refuses when another
// workstation changed them since.
class PartsStock {
public:
    explicit PartsStock(db::Attachment& mainDatabase);

    // A request up to this much above the stock takes the whole stock.
    static constexpr double Tolerance = 0.005;
    // A kind left with less than this is empty.
    static constexpr double EmptyQuantity = 0.0005;

    // Books a receipt (or a return) with the supplier's receipt counter and balances, the rows
    // from the last up; rows without a code are left out. Throws ReceiptError and books nothing
    // when any row fails; a persisting conflict is a ReceiptError with RecordBusy's text.
    ReceiptResult receive(const ReceiptHeader& header, const QList<ReceiptLine>& lines);

    // Issues one item of quantity (checked above 0 by the caller); a shortage changes nothing.
    // Throws RecordBusy or db::Error with nothing written.
    ItemOutcome issue(const IssueHeader& header, const IssueItem& item, double quantity);

    // The stock record after an issue, inside the caller's unit of work: blanks and qualified
    // quantity as given, the value at the unit price, the withheld quantities lowered by what
    // left, never below 0.
    static void updateStockRecord(db::Transaction& transaction, int stockRecordId, double unitPrice,
                                  double quantity, double blankQuantity);

    // Changes the withheld quantities, every change together. A stock record is the part's record
    // of that colour; the changes that withhold more and found no such record come back (nothing
    // was withheld for them), for the user to be told (notWithheldText).
    QList<Withholding> withhold(const QList<Withholding>& changes);
    // The same inside a unit of work the caller runs, with the line the reservation belongs to.
    static QList<Withholding> withhold(Unit& unit, const QList<Withholding>& changes);
    // "没有预扣：配件 P1（红）没有该颜色的库存记录（需预扣毛胚 10）。" for each change.
    static QString notWithheldText(const QList<Withholding>& missing);
    // Sets the withheld finished parts (or blanks) of the part's stock record of that colour to 0,
    // while the stored withheld quantity is the one shown. A record that withholds another
    // quantity by now, or is gone although it withheld some, throws db::RecordConflict naming it
    // with what it holds (nothing written); no record and nothing shown withheld clears nothing.
    void clearWithheld(const QString& code, const QString& colour, bool finished, double shownWithheld);
    // Converts withheld parts into issued stock: refuses (with a message naming the part) a
    // deduction that is no number or exceeds the withheld or stock quantity shown, or whose record
    // another workstation changed since it was shown, and then converts nothing.
    std::optional<QString> convertWithheld(const QList<Deduction>& deductions);
    static QString changedSinceShownText(const QString& record);

    // Marks the stock record issued and deleted ("出库", "删除") and lowers its supplier's unpaid
    // amount by the record's value. A record already marked is left alone (false).
    bool markDeleted(int id);
    // Deletes the listed stock records, all of them or none: a record deleted or changed since the
    // list showed it throws db::RecordConflict naming it (with what it holds now). The number
    // deleted.
    int deleteRecords(const QList<ListedRecord>& records);
    // Deletes every stock record of a part code, in every colour and warehouse, when every one in
    // stock is among those shown (the list's records of that code as listed, and the others as
    // read when the user was asked: recordsOf) and still holds what was shown; records marked
    // deleted, kept for the books, go with them. A record shown deleted or changed since throws
    // db::RecordConflict, a record in stock not shown (received elsewhere since) UnlistedRecord;
    // either names the record and nothing is deleted. The number deleted.
    int deletePart(const QString& code, const QList<ListedRecord>& listed);
    // Every stored record of the code, as deletePart compares it: what the user confirms the delete
    // of besides the records the list shows.
    QList<ListedRecord> recordsOf(const QString& code);
    // Gives the blanks of records from before that column a quantity of 0.
    void fillMissingBlanks();

    static QString rowFailedText(int gridRow);
    static inline const QString NoSupplierText =
        QStringLiteral("您所指定的供应商不存在，操作无法继续，请检查或先建立供应商信息");
    static QString shortageText(double missing);

private:
    db::Attachment& database_;
};

} // namespace stock
