#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Attachment;
class Transaction;
} // namespace db

namespace picture {

// One item of a multi-item issue as the issue dialog hands it back: part code, colour (empty
// for none) and the quantity as typed.
struct IssueItem {
    QString code;
    QString colour;
    QString quantity;
};

// The items of the issue dialog's text: per item code ";" colour "^" quantity "@". An item
// without ";" is the code alone with no colour.
QList<IssueItem> parseStockOutItems(const QString& text);

// What every item of one issue shares.
struct IssueHeader {
    QString number;
    int stockKind = 0; // picture::StockKind
    QString applicant;
    QString userName;
    QString remark;
    QDate date;
};

// How one item ended.
struct ItemOutcome {
    enum class Kind { Issued, Shortage, ZeroQuantity, InvalidQuantity, NoApplicant };
    Kind kind = Kind::Issued;
    double shortage = 0; // what was missing, for Shortage
    QString message;     // the user's text for a refusal
};

// What a multi-item issue did: the items booked, the refusals (each naming its item) and the
// error that ended it early, if one did.
struct IssueSummary {
    int booked = 0;
    QStringList refusals;
    QString failure;
    QString notice() const;
};

// A withheld quantity of a stock record the conversion may deduct.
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

// Issues of parts and blanks out of the stock records (ljckb) into the issue records (ckckb),
// the withheld-stock conversion and the shortage list (qlbiao). Each item is one transaction of
// its own: its issue record and its stock change are booked together or not at all.
class PartsIssue {
public:
    explicit PartsIssue(db::Attachment& mainDatabase);

    // Tries of an item that meets a stock record another workstation holds.
    static constexpr int MaxAttempts = 8;
    // A request up to this much above the stock takes the whole stock.
    static constexpr double Tolerance = 0.005;
    // A kind left with less than this is empty.
    static constexpr double EmptyQuantity = 0.0005;

    // The issue number of the day, drawn from the day's counter in a transaction of its own and
    // committed at once, so that a second workstation never gets it while this one's dialog is
    // open.
    QString drawIssueNumber(const QDate& day);
    static QString drawIssueNumber(db::Transaction& transaction, const QDate& day);

    // Issues one item; a refusal changes nothing. Raises db::Error when the booking failed (then
    // the item is left as it was).
    ItemOutcome issueItem(const IssueHeader& header, const IssueItem& item);
    // Every item in order; a refused item is noted and the next one follows, an error ends the
    // issue with the items before it booked.
    IssueSummary issueAll(const IssueHeader& header, const QList<IssueItem>& items);

    // The stock record after an issue: blanks and qualified quantity as given, the value at the
    // unit price, the withheld quantities lowered by what left, never below 0.
    static void updateStockRecord(db::Transaction& transaction, int stockRecordId, double unitPrice,
                                  double quantity, double blankQuantity);

    // The stock records with withheld parts, and their conversion into issued stock: refuses
    // (with a message naming the part) a deduction that is no number or exceeds the withheld or
    // stock quantity, and then converts nothing.
    QList<WithheldRow> withheldStock();
    std::optional<QString> convertWithheld(const QList<Deduction>& deductions);

    // The shortage list: one part's rows (all of them go through GenericDeletes).
    void deleteShortage(const QString& partCode);

    static inline const QString NoApplicantText = QStringLiteral("请先选择或输入申领人，出库未进行。");
    static QString shortageText(double missing);

private:
    db::Attachment& database_;
};

} // namespace picture
