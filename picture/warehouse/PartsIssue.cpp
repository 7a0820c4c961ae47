/*
 * Books parts issues item by item and reports what happened to each. parseStockOutItems splits the
 * dialog text into items, issueAll walks them through issueItem, and issueItem checks the quantity
 * and applicant before handing the booking to stock::PartsStock. When the header has no number, a
 * callback draws one inside the first booked item's transaction, and the header keeps it so the
 * later items share it. Issue numbers come from SlipCounter, whose starting point for a day is the
 * count of distinct numbers already in ckckb for that day.
 */
#include "picture/warehouse/PartsIssue.h"

#include <QLocale>

#include "Attachment.h"
#include "DbError.h"
#include "FieldNumbers.h"
#include "SlipCounter.h"
#include "Statement.h"
#include "StockUnit.h"
#include "Transaction.h"
#include "picture/warehouse/ReceiptBooking.h"

namespace picture {

namespace {

// The counter kind of parts issues.
const QString IssueSlipKind = QStringLiteral("ljck");

// The item as messages name it: the code alone, or code and colour joined by ';', e.g. "A12;红".
QString itemText(const IssueItem& item) {
    return item.colour.isEmpty() ? item.code : item.code + ';' + item.colour;
}

} // namespace

// Trace: "A1;红^5@B2^3@" gives code "A1", colour "红", quantity "5", then code "B2" with no colour
// and quantity "3"; the loop ends when nothing is left after the last '@'.
QList<IssueItem> parseStockOutItems(const QString& text) {
    QList<IssueItem> items;
    QString rest = text;
    while (!rest.isEmpty()) {
        IssueItem item;
        // A segment with no '^' becomes the head whole, with an empty quantity; a quantity with no
        // '@' takes the rest of the text.
        const qsizetype caret = rest.indexOf('^');
        const QString head = caret < 0 ? rest : rest.left(caret);
        rest = caret < 0 ? QString() : rest.mid(caret + 1);
        const qsizetype at = rest.indexOf('@');
        item.quantity = at < 0 ? rest : rest.left(at);
        rest = at < 0 ? QString() : rest.mid(at + 1);
        const qsizetype semicolon = head.indexOf(';');
        item.code = semicolon < 0 ? head : head.left(semicolon);
        item.colour = semicolon < 0 ? QString() : head.mid(semicolon + 1);
        items.append(item);
    }
    return items;
}

// The number is added only when something was booked; the failure and then each refusal follow,
// each on a line of its own.
QString IssueSummary::notice() const {
    QString text = QStringLiteral("出库完毕！本单出库：%1 款。").arg(booked);
    if (booked > 0 && !number.isEmpty())
        text += QStringLiteral("单号：") + number;
    if (!failure.isEmpty())
        text += QStringLiteral("\n一个错误，意外的错误。请重试一下：") + failure;
    for (const QString& refusal : refusals)
        text += '\n' + refusal;
    return text;
}

PartsIssue::PartsIssue(db::Attachment& mainDatabase) : database_(mainDatabase) {}

QString PartsIssue::shortageText(double missing) {
    return stock::PartsStock::shortageText(missing);
}

// The lambda is handed to SlipCounter::next; it gives 0 when the count query returns no row.
QString PartsIssue::drawIssueNumber(db::Transaction& transaction, const QDate& day) {
    const int serial = SlipCounter::next(transaction, IssueSlipKind, day, [&] {
        // Numbers handed out before the counter knew the day.
        db::Statement count(transaction, "select count(distinct ckdh) from ckckb where ckrq = :kh1");
        count.setParam("kh1", day);
        count.execute();
        return count.next() ? count.value(0).toInt() : 0;
    });
    return SlipCounter::number(day, serial);
}

// The transaction commits as soon as the number is drawn, so the counter's advance is stored
// before any booking uses the number.
QString PartsIssue::drawIssueNumber(const QDate& day) {
    db::Transaction transaction(database_);
    return transaction.run([&] { return drawIssueNumber(transaction, day); }, db::Transaction::End::Commit);
}

void PartsIssue::updateStockRecord(db::Transaction& transaction, int stockRecordId, double unitPrice,
                                   double quantity, double blankQuantity) {
    stock::PartsStock::updateStockRecord(transaction, stockRecordId, unitPrice, quantity, blankQuantity);
}

// Checks run in order: a blank, non-numeric or negative quantity is invalid, exactly 0 is ignored,
// and a blank applicant refuses; e.g. " 3 " trims to 3 and passes, while "-1" is invalid. Only
// then is a PartsStock made to book the item.
ItemOutcome PartsIssue::issueItem(const IssueHeader& header, const IssueItem& item) {
    ItemOutcome outcome;
    const QString quantityTyped = item.quantity.trimmed();
    const std::optional<double> requested = fieldnumbers::parseNumber(quantityTyped);
    if (quantityTyped.isEmpty() || !requested || *requested < 0) {
        outcome.kind = ItemOutcome::Kind::InvalidQuantity;
        outcome.message =
            QStringLiteral("配件") + itemText(item) + QStringLiteral("：无效的出库数量，请重新输入。");
        return outcome;
    }
    if (*requested == 0) {
        outcome.kind = ItemOutcome::Kind::ZeroQuantity;
        outcome.message = QStringLiteral("配件") + itemText(item) +
                          QStringLiteral("出库数量为零，被忽略，请到时检查一下。");
        return outcome;
    }
    if (header.applicant.trimmed().isEmpty()) {
        outcome.kind = ItemOutcome::Kind::NoApplicant;
        outcome.message = NoApplicantText;
        return outcome;
    }
    return stock::PartsStock(database_).issue(header, item, *requested);
}

IssueSummary PartsIssue::issueAll(const IssueHeader& given, const QList<IssueItem>& items) {
    IssueSummary summary;
    IssueHeader header = given;
    QString drawn;
    if (header.number.isEmpty())
        header.drawNumber = [&drawn, day = header.date](db::Transaction& transaction) {
            drawn = drawIssueNumber(transaction, day);
            return drawn;
        };
    for (const IssueItem& item : items) {
        try {
            // Cleared before each item, so a number left from an earlier item that was not booked
            // is never taken.
            drawn.clear();
            const ItemOutcome outcome = issueItem(header, item);
            if (outcome.kind == ItemOutcome::Kind::Issued) {
                ++summary.booked;
                // Only the first booked item adopts the drawn number; dropping the callback makes
                // every later item reuse it instead of drawing again.
                if (header.number.isEmpty()) {
                    header.number = drawn;
                    header.drawNumber = nullptr;
                }
            } else {
                summary.refusals.append(outcome.message);
            }
        } catch (const db::Error& error) {
            // A database error stops the loop; the items already booked stay booked, and the
            // summary still carries their number.
            summary.failure =
                QStringLiteral("配件") + itemText(item) + QStringLiteral("：") + error.message();
            break;
        } catch (const stock::RecordBusy& busy) {
            summary.failure = busy.message();
            break;
        }
    }
    // Stays empty when no number was given and no item was booked.
    summary.number = header.number;
    return summary;
}

QList<WithheldRow> PartsIssue::withheldStock() {
    db::Transaction transaction(database_, db::Transaction::Mode::ReadOnly);
    // Only stock records still holding withheld parts (beiyong6 > 0) that also meet the in-stock
    // condition, in id order.
    db::Statement rows(transaction, "select id,pjbh,BLGDD,shul,beiyong6 from LJCKB where beiyong6>0 and " +
                                        stock::inStockCondition(QStringLiteral("LJCKB")) + " order by id");
    rows.execute();
    QList<WithheldRow> result;
    while (rows.next())
        result.append({rows.value(0).toInt(), rows.value(1).toString().trimmed(), rows.value(2).toString(),
                       rows.value(3).toDouble(), rows.value(4).toDouble()});
    rows.close();
    transaction.commit();
    return result;
}

std::optional<QString> PartsIssue::convertWithheld(const QList<Deduction>& deductions) {
    return stock::PartsStock(database_).convertWithheld(deductions);
}

} // namespace picture
