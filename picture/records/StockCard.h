#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace db {
class Transaction;
}

namespace picture {

// The stock card "库存卡" of one part over a range of months: its receipts and issues by date
// with the balance after each movement, as the page ka.htm.
namespace stockcard {

// A card holds at most this many entries.
constexpr int MaximumEntries = 1000;

struct Entry {
    QString date; // "yyyy-mm-dd"
    QString number;
    QString unit;
    QString kind; // fkzt of a receipt, yclldh of an issue
    double price = 0;
    double received = 0;
    double issued = 0;
    double balance = 0;

    // The balance before the movement.
    double opening() const;
};

const QString BadMonthText = QStringLiteral("日期格式不对！必须为 xxxx-x 形式。");
const QString TooManyText = QStringLiteral("记录数超出1000条，请适当缩短日期范围。");
const QString NoEntriesText = QStringLiteral("无记录！");

// The first day of a typed month "yyyy-m" or "yyyy-mm"; nothing when the text is none.
std::optional<QDate> parseMonth(const QString& text);
// The preset start and end months: the month before today's and today's ("2024-12", "2025-1" in
// January).
QString presetStartMonth(const QDate& today);
QString presetEndMonth(const QDate& today);

struct Card {
    std::vector<Entry> entries;
    bool dropped = false; // an entry did not fit in the card
};

// The issues put among the receipts (both in date order): each after the entries of its day and
// the days before it. Entries that move beyond the card's end drop off and mark the card.
void mergeIssues(Card& card, const std::vector<Entry>& issues);
// Within each day the entries put into the order their balances chain in, at most 3000 passes
// per day.
void chainSameDay(std::vector<Entry>& entries);

// Reads the receipts and issues of the part between the first and the last day, merged and
// chained.
Card read(db::Transaction& transaction, const QString& code, const QDate& first, const QDate& last);

// The page's lines; startText and endText are the months as typed.
QStringList pageLines(const Card& card, const QString& startText, const QString& endText,
                      const QString& code);

} // namespace stockcard

} // namespace picture
