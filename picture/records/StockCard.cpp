/*
 * Reads a part's stock card for a period: its receipts and issues, merged into one date order and
 * then reordered within each day so each movement's opening balance follows from the one before.
 * read fetches receipts (capped at MaximumEntries), fetches all issues, merges them and chains
 * same-day runs; pageLines writes the card as an HTML table. Entry::opening gives the balance
 * before a movement, which the chaining compares with the previous entry's balance. parseMonth and
 * the preset months provide the month texts the period is chosen by.
 */
#include "picture/records/StockCard.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

#include "DisplayFormat.h"
#include "Statement.h"
#include "picture/records/ReportPage.h"

namespace picture::stockcard {

namespace {

// Bounds the passes of one day's chaining, so a day whose balances do not link up still ends.
constexpr int MaximumPasses = 3000;

// Balances are doubles, so equality allows a difference below one millionth.
bool sameBalance(double a, double b) {
    return std::abs(a - b) < 1e-6;
}

QString monthText(int year, int month) {
    return QString::number(year) + QLatin1Char('-') + QString::number(month);
}

QString number(double value, const char* mask) {
    return displayformat::formatNumber(value, QString::fromLatin1(mask));
}

// A day's entries from first to end (exclusive) in chaining order.
void chainRun(std::vector<Entry>& entries, size_t first, size_t end) {
    // Whenever a later entry's balance equals the opening at p, the two swap so the entry that led
    // to p's opening moves up; p advances once its opening matches the entry before it, which at
    // the day's first entry is the previous day's last one. Example: yesterday ends at 20, an
    // issue of 5 (balance 25, opening 30) is listed before a receipt of 10 (balance 30, opening
    // 20); the swap puts the receipt first and both then advance. If nothing links, p stays and
    // the passes run out, leaving the rest in its current order.
    size_t p = first;
    int passes = 0;
    while (p < end && passes < MaximumPasses) {
        ++passes;
        for (size_t m = p + 1; m < end; ++m)
            if (sameBalance(entries[p].opening(), entries[m].balance))
                std::swap(entries[p], entries[m]);
        // The card's very first entry has nothing before it and always advances.
        if (p == 0 || sameBalance(entries[p].opening(), entries[p - 1].balance))
            ++p;
    }
}

// The part's movements of the period by a select of number, date, quantity, unit, price, balance
// and kind; the quantity goes to the member named. At most limit of them are read; *dropped tells
// whether there were more.
std::vector<Entry> movements(db::Transaction& transaction, const char* sql, const QString& code,
                             const QDate& first, const QDate& last, double Entry::*quantity,
                             size_t limit = std::numeric_limits<size_t>::max(), bool* dropped = nullptr) {
    const auto text = [](const QVariant& value) { return value.toString().trimmed(); };
    std::vector<Entry> entries;
    db::Statement s(transaction, QString::fromUtf8(sql));
    s.setParam(QStringLiteral("kh1"), first);
    s.setParam(QStringLiteral("kh2"), last);
    s.setParam(QStringLiteral("code"), code);
    s.execute();
    while (s.next()) {
        // Reaching the limit flags the card and stops reading; the issues call passes no limit and
        // no flag, so it reads the whole period.
        if (entries.size() >= limit) {
            *dropped = true;
            break;
        }
        Entry entry;
        entry.date = displayformat::formatDate(s.value(1).toDate());
        entry.number = text(s.value(0));
        entry.unit = text(s.value(3));
        entry.price = s.value(4).toDouble();
        // Receipts fill received and issues fill issued through the member pointer, leaving the
        // other at 0, which Entry::opening relies on.
        entry.*quantity = s.value(2).toDouble();
        entry.balance = s.value(5).toDouble();
        entry.kind = text(s.value(6));
        entries.push_back(entry);
    }
    s.close();
    return entries;
}

} // namespace

// The balance before this movement: a receipt of 10 ending at 30 opened at 20, an issue of 5
// ending at 25 opened at 30.
double Entry::opening() const {
    if (received != 0)
        return balance - received;
    if (issued != 0)
        return balance + issued;
    return balance;
}

// Accepts "yyyy-m" or "yyyy-mm" after trimming and gives that month's first day.
std::optional<QDate> parseMonth(const QString& text) {
    static const QRegularExpression month(QStringLiteral("^(\\d{4})-(\\d{1,2})$"));
    const QRegularExpressionMatch match = month.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    // QDate rejects a month such as 13 or 0, which then gives no date.
    const QDate first(match.captured(1).toInt(), match.captured(2).toInt(), 1);
    if (!first.isValid())
        return std::nullopt;
    return first;
}

QString presetStartMonth(const QDate& today) {
    // addMonths carries across the year, so in January this is the previous year's December.
    const QDate before = today.addMonths(-1);
    return monthText(before.year(), before.month());
}

QString presetEndMonth(const QDate& today) {
    return monthText(today.year(), today.month());
}

// Each issue goes after every entry whose date is not later, so on a shared date receipts come
// first and issues keep their own order.
void mergeIssues(Card& card, const std::vector<Entry>& issues) {
    std::vector<Entry>& entries = card.entries;
    for (const Entry& issue : issues) {
        // Dates are compared as their formatted texts.
        const auto at =
            std::upper_bound(entries.begin(), entries.end(), issue.date,
                             [](const QString& date, const Entry& entry) { return date < entry.date; });
        // An issue that would land past a full card is dropped without inserting it.
        if (at == entries.end() && int(entries.size()) >= MaximumEntries) {
            card.dropped = true;
            continue;
        }
        entries.insert(at, issue);
        // Inserting into a full card pushes the last entry out, and the card is flagged as
        // incomplete.
        if (int(entries.size()) > MaximumEntries) {
            entries.pop_back();
            card.dropped = true;
        }
    }
}

// Finds each run of entries with the same date text and chains it; single-entry days are left
// alone.
void chainSameDay(std::vector<Entry>& entries) {
    size_t first = 0;
    while (first < entries.size()) {
        size_t end = first + 1;
        while (end < entries.size() && entries[end].date == entries[first].date)
            ++end;
        if (end - first > 1)
            chainRun(entries, first, end);
        first = end;
    }
}

Card read(db::Transaction& transaction, const QString& code, const QDate& first, const QDate& last) {
    Card card;
    // Within a day the receipts come in id order; the cap and the dropped flag apply here first,
    // then again while issues are merged.
    card.entries = movements(
        transaction,
        "select rkdh,rkrq,rksl,rkdw,rkdj,kczl,fkzt from ckrkb where rkrq >= :kh1 and rkrq <= :kh2 and "
        "rkcpbh= cast(:code as varchar(255)) order by rkrq, id",
        code, first, last, &Entry::received, MaximumEntries, &card.dropped);
    const std::vector<Entry> issued = movements(
        transaction,
        "select ckdh,ckrq,cksl,ckdw,ckdj,sysl,yclldh from ckckb where ckrq >= :kh1 and ckrq <= :kh2 and "
        "ckcpbh= cast(:code as varchar(255)) order by ckrq",
        code, first, last, &Entry::issued);
    mergeIssues(card, issued);
    // Chaining runs after the merge, since a day's receipts and issues must be ordered together.
    chainSameDay(card.entries);
    return card;
}

QStringList pageLines(const Card& card, const QString& startText, const QString& endText,
                      const QString& code) {
    using reportpage::html;
    QStringList lines;
    lines << QStringLiteral("<html><head><meta http-equiv=Content-Type content=\"text/html;charset=gb2312\">"
                            "<title>报表</title></head><body>");
    lines << QStringLiteral("<h3 align= left>日期：") + html(startText) + QStringLiteral(" to ") +
                 html(endText) + QStringLiteral("   配件编号：") + html(code) + QStringLiteral("</h3>");
    lines << QStringLiteral("<table align=center border>");
    lines << QStringLiteral(
        "<tr><th>日期</th><th>供应商编号</th><th>入库单位</th><th>单价</th><th>入库数量</th>"
        "<th>出库数量</th><th>当次结存</th><th>说明</th></tr>");
    for (const Entry& entry : card.entries) {
        QString attribute;
        QString label;
        // The kind is fkzt for receipts and yclldh for issues; "m" rows and any kind not listed
        // here are shaded and labelled as blank-stock movements, "配件" is a part receipt.
        if (entry.kind == QLatin1String("m")) {
            attribute = QStringLiteral("BGCOLOR=\"#B0C4DE\"");
            label = QStringLiteral("毛胚出库");
        } else if (entry.kind == QLatin1String("p")) {
            label = QStringLiteral("配件出库");
        } else if (entry.kind == QStringLiteral("配件")) {
            label = QStringLiteral("配件入库");
        } else {
            attribute = QStringLiteral("BGCOLOR=#B0C4DE");
            label = QStringLiteral("毛胚入库");
        }
        lines << QStringLiteral("<tr ") + attribute + QStringLiteral("><td>") + entry.date +
                     QStringLiteral("</td><td>") + html(entry.number) + QStringLiteral("</td><td>") +
                     html(entry.unit) + QStringLiteral("</td><td>") + number(entry.price, "0.0000") +
                     QStringLiteral("</td><td>") + number(entry.received, "0.##") +
                     QStringLiteral("</td><td>") + number(entry.issued, "0.##") +
                     QStringLiteral("</td><td>") + number(entry.balance, "0.##") +
                     QStringLiteral("</td><td>") + label + QStringLiteral("</td></tr>");
    }
    lines << QStringLiteral("</body></html>");
    return lines;
}

} // namespace picture::stockcard
