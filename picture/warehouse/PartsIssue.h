// 配件出库: issues from the stock records.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "PartsStock.h"

namespace db {
class Attachment;
class Transaction;
} // namespace db

namespace picture {

// The items and outcomes of an issue belong to the parts stock's owner.
using stock::Deduction;
using stock::IssueHeader;
using stock::IssueItem;
using stock::ItemOutcome;
using stock::WithheldRow;

// The items of the issue dialog's text: per item code ";" colour "^" quantity "@". An item
// without ";" is the code alone with no colour.
QList<IssueItem> parseStockOutItems(const QString& text);

// What a multi-item issue did: the items booked, the refusals (each naming its item) and the
// error that ended it early, if one did.
struct IssueSummary {
    int booked = 0;
    QString number; // the issue's number; empty when nothing was booked
    QStringList refusals;
    QString failure;
    QString notice() const;
};

// Issues of parts and blanks out of the stock records (ljckb) into the issue records (ckckb),
// the withheld-stock conversion and the shortage list (qlbiao). Each item is one transaction of
// its own: its issue record and its stock change are booked together or not at all.
class PartsIssue {
public:
    explicit PartsIssue(db::Attachment& mainDatabase);

    // A request up to this much above the stock takes the whole stock.
    static constexpr double Tolerance = stock::PartsStock::Tolerance;
    // A kind left with less than this is empty.
    static constexpr double EmptyQuantity = stock::PartsStock::EmptyQuantity;

    // The issue number of the day, drawn from the day's counter in a transaction of its own and
    // committed at once; the transaction's form draws it inside a booking's unit of work.
    QString drawIssueNumber(const QDate& day);
    static QString drawIssueNumber(db::Transaction& transaction, const QDate& day);

    // Issues one item; a refusal changes nothing. Raises db::Error when the booking failed, or
    // stock::RecordBusy when another workstation kept the record (then the item is left as it was).
    ItemOutcome issueItem(const IssueHeader& header, const IssueItem& item);
    // Every item in order; a refused item is noted and the next one follows, an error ends the
    // issue with the items before it booked. A header without number takes the day's next number
    // with its first booked item, and the items after it share it; an issue that books nothing
    // uses no number.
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

    static inline const QString NoApplicantText = QStringLiteral("请先选择或输入申领人，出库未进行。");
    static QString shortageText(double missing);

private:
    db::Attachment& database_;
};

} // namespace picture
