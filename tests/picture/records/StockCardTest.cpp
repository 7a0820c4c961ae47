/*
 * Checks the stock card helpers one step at a time. First month parsing and the preset months,
 * then ordering same-day entries by chaining their balances. Then merging issues into the receipts
 * under the `MaximumEntries` cap with the dropped flag, and rendering the HTML page. Last comes
 * `stockcard::read` against a real database, which combines the month range, the code filter, the
 * issue merge and the entry limit.
 */
#include <gtest/gtest.h>

#include "RecordRows.h"
#include "TestOffice.h"
#include "picture/records/StockCard.h"

using namespace picture;
using recordrows::Issue;
using recordrows::Receipt;
using stockcard::Entry;

namespace {

// A receipt entry: `received` is set and kind 配件 marks it as a part receipt; the issue builder
// below sets `issued` and kind "p" instead.
Entry receipt(const char* date, double quantity, double balance) {
    Entry e;
    e.date = date;
    e.received = quantity;
    e.balance = balance;
    e.kind = QStringLiteral("配件");
    return e;
}

Entry issue(const char* date, double quantity, double balance) {
    Entry e;
    e.date = date;
    e.issued = quantity;
    e.balance = balance;
    e.kind = QStringLiteral("p");
    return e;
}

// Reduces a card to its balances so an order can be compared as a list of numbers.
std::vector<double> balances(const std::vector<Entry>& entries) {
    std::vector<double> shown;
    for (const Entry& e : entries)
        shown.push_back(e.balance);
    return shown;
}

TEST(StockCardMonths, TypedMonthsAndPresets) {
    EXPECT_EQ(stockcard::parseMonth("2024-3"), QDate(2024, 3, 1));
    EXPECT_EQ(stockcard::parseMonth("2024-12"), QDate(2024, 12, 1));
    // Missing or out-of-range months, two-digit years, full dates, letters and quoted SQL are all
    // rejected.
    for (const char* bad :
         {"2024", "2024-", "2024-0", "2024-13", "24-3", "2024-3-1", "abcd-3", "2024-3' or '1"})
        EXPECT_FALSE(stockcard::parseMonth(bad)) << bad;
    // The start preset is the month before the given date and the end preset is the date's own
    // month, crossing the year: 2025-01-15 gives 2024-12 and 2025-1.
    EXPECT_EQ(stockcard::presetStartMonth(QDate(2025, 1, 15)), "2024-12");
    EXPECT_EQ(stockcard::presetEndMonth(QDate(2025, 1, 15)), "2025-1");
    EXPECT_EQ(stockcard::presetStartMonth(QDate(2025, 7, 31)), "2025-6");
}

TEST(StockCardOrder, SameDayEntriesFollowTheirBalances) {
    // An earlier entry closing at 10, then a day whose receipts close at 15 and 20 and whose issue
    // closes at 12 (opening at 10, 12 and 15), read in the order 20, 15, 12.
    const std::vector<std::vector<Entry>> readOrders = {
        {receipt("2024-03-01", 10, 10), receipt("2024-03-02", 8, 20), receipt("2024-03-02", 5, 15),
         issue("2024-03-02", 3, 12)},
        {receipt("2024-03-01", 10, 10), issue("2024-03-02", 3, 12), receipt("2024-03-02", 8, 20),
         receipt("2024-03-02", 5, 15)},
        {receipt("2024-03-01", 10, 10), receipt("2024-03-02", 5, 15), issue("2024-03-02", 3, 12),
         receipt("2024-03-02", 8, 20)},
    };
    for (std::vector<Entry> entries : readOrders) {
        stockcard::chainSameDay(entries);
        EXPECT_EQ(balances(entries), (std::vector<double>{10, 15, 12, 20}));
    }
}

// No entry opens at another's closing (99, 199 and 299 against 100, 200 and 300), so no chain can
// form; the call must still return with all three entries kept.
TEST(StockCardOrder, BrokenChainEndsWithinThePassLimit) {
    std::vector<Entry> entries{receipt("2024-03-02", 1, 100), receipt("2024-03-02", 1, 200),
                               receipt("2024-03-02", 1, 300)};
    stockcard::chainSameDay(entries);
    EXPECT_EQ(entries.size(), 3u);
}

TEST(StockCardMerge, IssuesGoAfterTheirDayAndDropsAreMarked) {
    stockcard::Card card;
    card.entries = {receipt("2024-03-01", 10, 10), receipt("2024-03-03", 5, 12)};
    // The 02-28 issue lands before the first receipt, and the 03-01 issue after that day's receipt
    // but before the 03-03 one.
    stockcard::mergeIssues(card, {issue("2024-02-28", 1, 9), issue("2024-03-01", 3, 7)});
    ASSERT_EQ(card.entries.size(), 4u);
    EXPECT_EQ(balances(card.entries), (std::vector<double>{9, 10, 7, 12}));
    EXPECT_FALSE(card.dropped);

    // A card already holding `MaximumEntries` entries takes no more: the merged issue is left out
    // and `dropped` is set.
    stockcard::Card full;
    for (int i = 0; i < stockcard::MaximumEntries; ++i)
        full.entries.push_back(receipt("2024-03-01", 1, i + 1));
    stockcard::mergeIssues(full, {issue("2024-03-05", 1, 0)});
    EXPECT_TRUE(full.dropped);
    EXPECT_EQ(int(full.entries.size()), stockcard::MaximumEntries);
}

// Four entries give 9 lines, with rows 4 to 7 holding the entries. Prices show four decimals,
// numbers are escaped, and kinds 毛胚 and "m" get the coloured row. Receipts write the colour
// unquoted and issues quoted; "p" reads as 配件出库 and "m" as 毛胚出库.
TEST(StockCardPage, RowsColoursAndLabels) {
    stockcard::Card card;
    const auto entry = [](const char* kind, double received, double issued) {
        Entry e;
        e.date = "2024-03-05";
        e.number = "<R1>";
        e.unit = "个";
        e.price = 2.5;
        e.received = received;
        e.issued = issued;
        e.balance = 12.5;
        e.kind = QString::fromUtf8(kind);
        return e;
    };
    card.entries = {entry("配件", 3, 0), entry("毛胚", 3, 0), entry("p", 0, 1), entry("m", 0, 1)};
    const QStringList lines = stockcard::pageLines(card, "2024-3", "2024-4", "A1");
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[0], "<html><head><meta http-equiv=Content-Type content=\"text/html;charset=gb2312\">"
                        "<title>报表</title></head><body>");
    EXPECT_EQ(lines[1], "<h3 align= left>日期：2024-3 to 2024-4   配件编号：A1</h3>");
    EXPECT_EQ(lines[4],
              "<tr ><td>2024-03-05</td><td>&lt;R1&gt;</td><td>个</td><td>2.5000</td><td>3</td><td>0</td>"
              "<td>12.5</td><td>配件入库</td></tr>");
    EXPECT_EQ(lines[5],
              "<tr BGCOLOR=#B0C4DE><td>2024-03-05</td><td>&lt;R1&gt;</td><td>个</td><td>2.5000</td><td>3</td>"
              "<td>0</td><td>12.5</td><td>毛胚入库</td></tr>");
    EXPECT_TRUE(lines[6].startsWith("<tr ><td>") && lines[6].endsWith("<td>配件出库</td></tr>"));
    EXPECT_TRUE(lines[7].startsWith("<tr BGCOLOR=\"#B0C4DE\"><td>") &&
                lines[7].endsWith("<td>毛胚出库</td></tr>"));
    EXPECT_EQ(lines[8], "</body></html>");
}

// Each test opens the office's main database; `read` runs `stockcard::read` inside a read-only
// transaction and commits it before returning the card.
class StockCardReadTest : public ::testing::Test {
protected:
    void SetUp() override { database.open(office.mainParams()); }
    stockcard::Card read(const QDate& first, const QDate& last, const QString& code = "A1") {
        db::Transaction transaction(database, db::Transaction::Mode::ReadOnly);
        stockcard::Card card = stockcard::read(transaction, code, first, last);
        transaction.commit();
        return card;
    }
    TestOffice office;
    db::Attachment database;
};

TEST_F(StockCardReadTest, MonthRangeFromItsFirstDayAndIssuesMerged) {
    // R0 falls the day before the range and R3 the day after, and C2 is for another code, so only
    // R1, C1 and R2 remain.
    recordrows::add(database, Receipt{"R0", QDate(2024, 2, 29), "A1", 1, 1, 1, "G01", "", 1});
    recordrows::add(database, Receipt{"R1", QDate(2024, 3, 1), "A1", 10, 2, 20, "G01", "", 10});
    recordrows::add(database, Receipt{"R2", QDate(2024, 4, 30), "A1", 5, 2, 10, "G01", "", 12, "毛胚"});
    recordrows::add(database, Receipt{"R3", QDate(2024, 5, 1), "A1", 5, 2, 10, "G01", "", 17});
    recordrows::add(database, Issue{"C1", QDate(2024, 3, 2), "A1", 3, 2, 6, "车间", "", 7, "m"});
    recordrows::add(database, Issue{"C2", QDate(2024, 3, 2), "B9", 3, 2, 6, "车间", "", 7, "m"});
    // `parseMonth` yields the month's first day, so R1 on 2024-03-01 is included; R2 on the end
    // date is included too.
    const stockcard::Card card = read(*stockcard::parseMonth("2024-3"), QDate(2024, 4, 30));
    ASSERT_EQ(card.entries.size(), 3u);
    EXPECT_EQ(card.entries[0].number, "R1");
    EXPECT_EQ(card.entries[1].number, "C1");
    EXPECT_EQ(card.entries[1].issued, 3);
    EXPECT_EQ(card.entries[1].kind, "m");
    EXPECT_EQ(card.entries[2].number, "R2");
    EXPECT_EQ(card.entries[2].date, "2024-04-30");
    EXPECT_FALSE(card.dropped);
    // A code carrying quoted SQL matches nothing, so it is treated as plain text.
    EXPECT_TRUE(read(QDate(2024, 3, 1), QDate(2024, 4, 30), "A1' or '1'='1").entries.empty());
}

// 1001 receipts with balances 1 to 1001: the card keeps the first 1000 by number and marks the
// rest dropped.
TEST_F(StockCardReadTest, OverAThousandReceiptsListsTheFirstThousand) {
    {
        db::Transaction transaction(database);
        db::Statement insert(transaction, "insert into ckrkb(rkdh,rkcpbh,rkrq,rksl,rkdj,rkxj,kczl,fkzt) "
                                          "values(:dh,'A1',:date,1,1,1,:balance,'配件')");
        for (int i = 1; i <= 1001; ++i) {
            insert.setParam("dh", QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0')));
            // i / 10 puts about ten receipts on each day, and their balances rise by one, so each
            // day's chain is already in number order.
            insert.setParam("date", QDate(2024, 1, 1).addDays(i / 10));
            insert.setParam("balance", i);
            insert.execute();
        }
        transaction.commit();
    }
    const stockcard::Card card = read(QDate(2024, 1, 1), QDate(2024, 12, 31));
    EXPECT_TRUE(card.dropped);
    ASSERT_EQ(int(card.entries.size()), stockcard::MaximumEntries);
    EXPECT_EQ(card.entries.front().number, "R0001");
    EXPECT_EQ(card.entries.back().number, "R1000");
}

} // namespace
