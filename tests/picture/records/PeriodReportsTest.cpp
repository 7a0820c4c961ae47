/*
 * Tests the HTML period reports. pageLines builds the lines of one periodreports List kind over a
 * date range, optionally narrowed to a party or a part code. PeriodChoiceDialog lets the user pick
 * the range and the report, writes the page to rir.htm in the office folder and asks for it to be
 * opened. The fixture opens the office database, seeds three receipts and one issue over March 4
 * to 6, and reads each page through a read-only transaction. A page runs: five header lines, the
 * table rows, "</table>", a total line, then closing lines; rows() and total() cut it at those
 * points.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QToolTip>

#include <QDateEdit>
#include <QMenu>
#include <QPushButton>
#include <algorithm>

#include "RecordRows.h"
#include "Recorder.h"
#include "Responder.h"
#include "TestOffice.h"
#include "picture/records/PeriodChoiceDialog.h"
#include "picture/records/PeriodReports.h"

using namespace picture;
using periodreports::List;
using recordrows::Issue;
using recordrows::Receipt;

namespace {

// The seeded days. Reports asked for March4 to March6 cover every seeded row.
const QDate March4(2026, 3, 4), March5(2026, 3, 5), March6(2026, 3, 6);

class PeriodReportsTest : public ::testing::Test {
protected:
    void SetUp() override { database.open(office.mainParams()); }

    // Opens a read-only transaction for this page alone and commits it once the lines are built.
    QStringList page(List list, const QDate& start, const QDate& end, const QString& party = {},
                     const QString& partCode = {}) {
        db::Transaction transaction(database, db::Transaction::Mode::ReadOnly);
        periodreports::Request request{list, start, end, party, partCode};
        QStringList lines = periodreports::pageLines(transaction, request);
        transaction.commit();
        return lines;
    }
    // The table's rows between the header and "</table>".
    static QStringList rows(const QStringList& lines) {
        const qsizetype end = lines.indexOf(QStringLiteral("</table>"));
        return end > 5 ? lines.mid(5, end - 5) : QStringList();
    }
    static QString total(const QStringList& lines) {
        const qsizetype end = lines.indexOf(QStringLiteral("</table>"));
        // The total line directly follows "</table>"; value() gives an empty string if nothing
        // follows.
        return lines.value(end + 1);
    }
    // R002's remark holds a script tag, so every list that shows remarks also shows whether report
    // text is HTML-escaped.
    void seedPeriod() {
        recordrows::add(database, Receipt{"R003", March4, "B2", 4, 1.25, 5, "G02", "", 4, "配件", "链条",
                                          "链", "条", "链子"});
        recordrows::add(database, Receipt{"R001", March5, "A1", 10, 2.5, 25, "G01", "首批"});
        // A return to the supplier: negative quantity and total.
        recordrows::add(database, Receipt{"R002", March6, "A1", -8, 2.5, -20, "G01", "<script>x</script>"});
        recordrows::add(database, Issue{"C001", March5, "A1", 3, 2.5, 7.5, "车间", "领用"});
    }

    TestOffice office;
    db::Attachment database;
};

// The expected total line, with the amount already formatted as the report must write it.
QString totalLine(const char* amount) {
    return QStringLiteral("<h4 align= right><font color=Blue>总金额：") + QString::fromUtf8(amount) +
           QStringLiteral("元      </font></h4>");
}

TEST_F(PeriodReportsTest, EveryListWritesItsRowsAndTotal) {
    seedPeriod();
    // The return's remark as it must appear after HTML escaping.
    const QString escaped = QStringLiteral("&lt;script&gt;x&lt;/script&gt;");
    struct Case {
        List list;
        QString party, partCode;
        QStringList rows;
        const char* total;
        // Summary lists group rows in no fixed order, so these cases compare sorted lists.
        bool ordered = true;
    };
    // Totals trace from the seed: all receipts 5 + 25 − 20 = 10.00, supplier G01 25 − 20 = 5.00,
    // supplier G02 only R003 at 5.00, and the issue alone 7.50. The class summaries net the
    // return: part A1 has 10 − 8 = 2 at 2.5000, which is 5.00.
    const Case cases[] = {
        {List::Receipts,
         {},
         {},
         {"<tr><td>2026-03-04</td><td>R003</td><td>5</td><td>  </td>",
          "<tr><td>2026-03-05</td><td>R001</td><td>25</td><td> 首批 </td>",
          "<tr><td>2026-03-06</td><td>R002</td><td>-20</td><td><font color=red> 退货 " + escaped +
              "</font></td>"},
         "10.00"},
        {List::ReceiptsBySupplier,
         "G01",
         {},
         {"<tr><td>2026-03-05</td><td>R001</td><td>25</td><td> 首批 </td>",
          "<tr><td>2026-03-06</td><td>R002</td><td>-20</td><td><font color=red> 退货 " + escaped +
              " </font></td>"},
         "5.00"},
        {List::ReceiptsOfPart,
         {},
         "A1",
         {"<tr><td>2026-03-05</td><td>R001</td><td>10</td><td>个</td><td>2.5000</td><td>25.00</td><td>首批</"
          "td>",
          "<tr><td>2026-03-06</td><td>R002</td><td>-8</td><td>个</td><td>2.5000</td><td>-20.00</td><td>" +
              escaped + "</td>"},
         "5.00"},
        {List::ReceiptDetailsBySupplier,
         "G02",
         {},
         {"<tr><td>2026-03-04</td><td>R003</td><td>4</td><td>条</td><td>1.2500</td><td>5.00</td><td>B2</td>"},
         "5.00"},
        {List::ReceiptDetails,
         {},
         {},
         {"<tr><td>2026-03-04</td><td>R003</td><td>B2</td><td>链子</td><td>4</td><td>条</td><td>1.25</"
          "td><td>5</td>"
          "<td>张三</td><td>  </td>",
          "<tr><td>2026-03-05</td><td>R001</td><td>A1</td><td>扣子</td><td>10</td><td>个</td><td>2.5</"
          "td><td>25</td>"
          "<td>张三</td><td> 首批 </td>",
          "<tr><td>2026-03-06</td><td>R002</td><td>A1</td><td>扣子</td><td>-8</td><td>个</td><td>2.5</"
          "td><td>-20</td>"
          "<td>张三</td><td><font color=red> 退货 " +
              escaped + "</font></td>"},
         "10.00"},
        {List::Issues,
         {},
         {},
         {"<tr><td>2026-03-05</td><td>C001</td><td>7.5</td><td>车间</td><td> 领用 </td>"},
         "7.50"},
        {List::IssuesByDepartment,
         "车间",
         {},
         {"<tr><td>2026-03-05</td><td>C001</td><td>7.5</td><td> 领用 </td>"},
         "7.50"},
        {List::IssuesOfPart,
         {},
         "A1",
         {"<tr><td>2026-03-05</td><td>C001</td><td>3</td><td>个</td><td>2.5000</td><td>7.50</td><td>领用</"
          "td>"},
         "7.50"},
        {List::IssueDetailsByDepartment,
         "车间",
         {},
         {"<tr><td>2026-03-05</td><td>C001</td><td>3</td><td>个</td><td>2.5000</td><td>7.50</td><td>A1</td>"},
         "7.50"},
        {List::IssueDetails,
         {},
         {},
         {"<tr><td>2026-03-05</td><td>C001</td><td>A1</td><td>扣子</td><td>3</td><td>个</td><td>2.5</"
          "td><td>7.5</td>"
          "<td>李四</td><td>车间</td><td> 领用 </td>"},
         "7.50"},
        {List::ReceiptsByClass,
         {},
         {},
         {"<tr><td>配件</td><td>个</td><td>2</td><td>2.5000</td><td>5.00</td>",
          "<tr><td>链条</td><td>条</td><td>4</td><td>1.2500</td><td>5.00</td>"},
         "10.00",
         false},
        {List::ReceiptsBySubclass,
         {},
         {},
         {"<tr><td>扣</td><td>个</td><td>2</td><td>2.5000</td><td>5.00</td>",
          "<tr><td>链</td><td>条</td><td>4</td><td>1.2500</td><td>5.00</td>"},
         "10.00",
         false},
        {List::IssuesByClass,
         {},
         {},
         {"<tr><td>配件</td><td>个</td><td>3</td><td>2.5000</td><td>7.50</td>"},
         "7.50"},
        {List::IssuesBySubclass,
         {},
         {},
         {"<tr><td>扣</td><td>个</td><td>3</td><td>2.5000</td><td>7.50</td>"},
         "7.50"},
    };
    for (const Case& c : cases) {
        // Putting the list's SQL in the trace shows which query produced a failing page.
        SCOPED_TRACE(periodreports::sqlOf(c.list).toStdString());
        const QStringList lines = page(c.list, March4, March6, c.party, c.partCode);
        QStringList shown = rows(lines), expected = c.rows;
        if (!c.ordered) {
            shown.sort();
            expected.sort();
        }
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(total(lines), totalLine(c.total));
    }
}

TEST_F(PeriodReportsTest, TitleSubtitleAndClosingLines) {
    seedPeriod();
    const QStringList lines = page(List::ReceiptsBySupplier, March4, March6, "G01");
    // Nine lines is the least a page with one row can have; G01 has two.
    ASSERT_GE(lines.size(), 9);
    EXPECT_EQ(lines[0], "<meta http-equiv=Content-Type content=\"text/html; charset=gb2312\">");
    EXPECT_EQ(lines[1], "<h1 align= center>单个供应商入库清单</h1>");
    EXPECT_EQ(lines[2], "<h5 align= centr>供应商：G01 在时段2026-03-04 到 2026-03-06之间的入库清单</h5>");
    EXPECT_EQ(lines[3], "<table align=center border>");
    EXPECT_EQ(lines[4], "<tr><th>日期</th><th>单号</th><th>本单小计</th><th>摘要</th>");
    EXPECT_EQ(lines.mid(lines.size() - 2),
              QStringList({"<hr noshade>", "<h5 align= center><font color=Blue>清单到此结束。</font></h5>"}));
    // The party is HTML-escaped in the subtitle as well as in the rows.
    const QStringList summary = page(List::IssuesByClass, March4, March6, "<b>车间</b>");
    EXPECT_EQ(summary[1], "<h1 align= center>出库按大类汇总</h1>");
    EXPECT_EQ(
        summary[2],
        "<h5 align= centr>汇总在：&lt;b&gt;车间&lt;/b&gt; 在时段2026-03-04 到 2026-03-06之间的清单</h5>");
}

TEST_F(PeriodReportsTest, EmptyPeriodGivesHeaderAndZeroTotal) {
    seedPeriod();
    // A 2020 range holds none of the seeded rows.
    const QStringList lines = page(List::Receipts, QDate(2020, 1, 1), QDate(2020, 1, 2));
    EXPECT_TRUE(rows(lines).isEmpty());
    EXPECT_EQ(lines[5], "</table>");
    EXPECT_EQ(total(lines), totalLine("0.00"));
}

TEST_F(PeriodReportsTest, PartyIsValueNeverSql) {
    seedPeriod();
    // Text built to change a concatenated where clause matches no supplier, which shows the party
    // goes in as a bound value.
    EXPECT_TRUE(rows(page(List::ReceiptsBySupplier, March4, March6, "G01' or '1'='1")).isEmpty());
    // Longer than the column: simply no supplier of that code.
    EXPECT_TRUE(rows(page(List::ReceiptsBySupplier, March4, March6, QString(40, 'G'))).isEmpty());
}

TEST_F(PeriodReportsTest, TotalsKeepTheCentsOfLargeSums) {
    // 1,234,567.89 + 0.01 = 1,234,567.90. The total must keep the cents and group the thousands,
    // not round the sum or drop digits.
    recordrows::add(database, Receipt{"R100", March5, "A1", 1, 1234567.89, 1234567.89});
    recordrows::add(database, Receipt{"R101", March5, "A1", 1, 0.01, 0.01});
    EXPECT_EQ(total(page(List::ReceiptDetails, March5, March5)), totalLine("1,234,567.90"));
}

// The window as the warehouse opens it.
class TimeOptionTest : public PeriodReportsTest {
protected:
    // Reads back the page the dialog wrote to rir.htm in the office folder.
    QStringList written() { return recordrows::fileLines(office.path("rir.htm")); }
    // Answers expected message boxes and records which ones were shown.
    ui::Responder responder;
    // Records the documents the dialog asks to open instead of opening them.
    ui::Recorder recorder;
};

TEST_F(TimeOptionTest, PresetPeriodCoversYesterdayTodayAndTomorrow) {
    const QDate today = QDate::currentDate();
    int number = 0;
    // Receipts D1 to D5, dated one per day from two days back to two days ahead.
    for (int day = -2; day <= 2; ++day)
        recordrows::add(database,
                        Receipt{QStringLiteral("D%1").arg(++number), today.addDays(day), "A1", 1, 1, 1});
    db::Transaction transaction(database);
    // The dialog opens with the range preset from the day before to the day after the date it is
    // given.
    PeriodChoiceDialog window(transaction, PeriodChoiceDialog::Kind::Receipts, today);
    EXPECT_EQ(window.windowTitle(), "选择时间");
    EXPECT_EQ(window.findChild<QDateEdit*>("DateTimePicker1")->date(), today.addDays(-1));
    EXPECT_EQ(window.findChild<QDateEdit*>("DateTimePicker2")->date(), today.addDays(1));
    window.findChild<QPushButton*>("Button11")->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    const QStringList lines = written();
    // Three rows, D2 to D4; D1 and D5 fall one day outside the preset range on either side.
    EXPECT_EQ(rows(lines).size(), 3);
    EXPECT_TRUE(rows(lines).filter("<td>D1</td>").isEmpty());
    EXPECT_TRUE(rows(lines).filter("<td>D5</td>").isEmpty());
    ASSERT_EQ(recorder.documents().size(), 1);
    EXPECT_EQ(recorder.documents()[0].toLocalFile(), office.path("rir.htm"));
}

TEST_F(TimeOptionTest, KindDecidesTheButtonsAndPopupItems) {
    db::Transaction transaction(database);
    PeriodChoiceDialog issues(transaction, PeriodChoiceDialog::Kind::Issues, March5);
    // An issues dialog disables every receipt button and enables the issue ones.
    for (QPushButton* receipt :
         {issues.findChild<QPushButton*>("Button1"), issues.findChild<QPushButton*>("Button3"),
          issues.findChild<QPushButton*>("Button4"), issues.findChild<QPushButton*>("Button9")})
        EXPECT_FALSE(receipt->isEnabled()) << receipt->text().toStdString();
    for (QPushButton* issue :
         {issues.findChild<QPushButton*>("Button5"), issues.findChild<QPushButton*>("Button6"),
          issues.findChild<QPushButton*>("Button7"), issues.findChild<QPushButton*>("Button8"),
          issues.findChild<QPushButton*>("Button11"), issues.findChild<QPushButton*>("Button13")})
        EXPECT_TRUE(issue->isEnabled()) << issue->text().toStdString();
    // enableSummaryItems turns popup items on by kind: issue items for an issues dialog, receipt
    // items for a receipts dialog.
    issues.enableSummaryItems();
    for (QAction* item : issues.ReceiptItems)
        EXPECT_FALSE(item->isEnabled());
    for (QAction* item : issues.IssueItems)
        EXPECT_TRUE(item->isEnabled());

    PeriodChoiceDialog receipts(transaction, PeriodChoiceDialog::Kind::Receipts, March5);
    EXPECT_FALSE(receipts.findChild<QPushButton*>("Button5")->isEnabled());
    receipts.enableSummaryItems();
    EXPECT_TRUE(receipts.ReceiptItems[0]->isEnabled());
    EXPECT_FALSE(receipts.IssueItems[0]->isEnabled());
    responder.onMessage("未完成！", ui::Button::Ok);
    // This item only shows the notice registered above and writes no page.
    receipts.ReceiptItems[2]->trigger();
    EXPECT_TRUE(responder.wasShown("未完成！"));
    EXPECT_TRUE(written().isEmpty());
}

TEST_F(TimeOptionTest, EndBeforeStartIsRefused) {
    responder.onMessage("起始日期不能大于结束日期", ui::Button::Ok);
    db::Transaction transaction(database);
    PeriodChoiceDialog window(transaction, PeriodChoiceDialog::Kind::Receipts, March5);
    // The start is preset to March4, so an end of March 3 lies before it.
    window.findChild<QDateEdit*>("DateTimePicker2")->setDate(March4.addDays(-1));
    window.findChild<QPushButton*>("Button4")->click();
    EXPECT_TRUE(responder.wasShown("起始日期不能大于结束日期"));
    EXPECT_NE(window.result(), QDialog::Accepted); // the window stays
    // A class summary closes the window even then.
    window.findChild<QAction*>("N8")->trigger();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(written().isEmpty());
    EXPECT_TRUE(recorder.documents().isEmpty());
}

TEST_F(TimeOptionTest, TypedPartCodeReplacesTheStockRowsCode) {
    seedPeriod();
    db::Transaction transaction(database);
    PeriodChoiceDialog window(transaction, PeriodChoiceDialog::Kind::Receipts, March5);
    // The typed code in Edit1 wins over ReportPartCode, so the page lists B2's receipt R003 rather
    // than A1's R001 and R002.
    window.ReportPartCode = "A1";
    window.findChild<QLineEdit*>("Edit1")->setText("B2");
    window.findChild<QPushButton*>("Button3")->click();
    const QStringList lines = written();
    ASSERT_EQ(rows(lines).size(), 1);
    EXPECT_TRUE(rows(lines)[0].contains("<td>R003</td>"));
}

// The code takes what the records' code column holds and says so; a code of that length lists.
TEST_F(TimeOptionTest, AnOverLongCodeIsRefusedAsItIsTyped) {
    db::Transaction transaction(database);
    PeriodChoiceDialog window(transaction, PeriodChoiceDialog::Kind::Receipts, March5);
    auto* code = window.findChild<QLineEdit*>("Edit1");
    QTest::keyClicks(code, QString(300, QChar('X')));
    // The edit stops at 18 characters, the length the tooltip states, however many keys are typed.
    EXPECT_EQ(code->text(), QString(18, QChar('X')));
    EXPECT_EQ(QToolTip::text(), "编号最多允许18个字符，一个汉字算两个字符。");
    window.findChild<QPushButton*>("Button3")->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(recorder.documents().size(), 1);
}

TEST_F(TimeOptionTest, FailedWriteOpensNothing) {
    // A folder where the page should be: it cannot be replaced.
    ASSERT_TRUE(QDir(office.home()).mkpath("rir.htm/x"));
    responder.onMessage("rir.htm", ui::Button::Ok);
    db::Transaction transaction(database);
    PeriodChoiceDialog window(transaction, PeriodChoiceDialog::Kind::Receipts, March5);
    // The write fails, the message naming rir.htm is answered, and no document is opened.
    window.findChild<QPushButton*>("Button4")->click();
    EXPECT_TRUE(responder.wasShown("rir.htm"));
    EXPECT_TRUE(recorder.documents().isEmpty());
}

} // namespace
