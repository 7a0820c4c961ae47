/*
 * Tests the plating line rules without a window: ValidatePlatingLines over grid rows and a total
 * cost, and the printed delivery list from PlatingPrintPage and WritePlatingPrintPage. Rows are
 * built as string lists indexed by platingcolumn constants, with every cell not named left empty.
 * The validation test runs a table of cases and, for each failure, checks the message together
 * with the column and 1-based row it points at; the print test checks the HTML text and then the
 * bytes written to disk.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "Gbk.h"
#include "ordermgr/plating/PlatingLines.h"
#include "ordermgr/plating/PlatingPrintPage.h"

using namespace ordermgr;

namespace {

// A grid row from its cells of columns 1 to 13 given by column.
QStringList row(std::initializer_list<std::pair<int, QString>> cells) {
    // The list has platingcolumn::Count empty cells, so any column constant is a valid index.
    QStringList cellsOfRow(platingcolumn::Count);
    for (const auto& [column, text] : cells)
        cellsOfRow[column] = text;
    return cellsOfRow;
}

QStringList line(const QString& part, const QString& sent) {
    return row({{platingcolumn::Part, part}, {platingcolumn::Sent, sent}});
}

// The first failure names its row and moves to its cell: every row's numbers (and the received
// date) are checked before any row's part code and quantity sent; the total cost comes last.
TEST(PlatingLinesTest, FirstFailureNamesItsCell) {
    using namespace platingcolumn;
    // For a problem with the total cost, column is -1 and row 0; when the lines pass, both stay 0.
    struct Case {
        const char* what;
        PlatingRows rows;
        QString total;
        QString message; // empty: the lines pass
        int column;
        int row;
    };
    // In "numbers before part codes" row 1 lacks its quantity and row 2's quantity has a letter,
    // yet row 2's letter is reported, since numbers are checked over all rows first. The too-long
    // code has 20 bytes against 18; its first 18 bytes end at 7, so 8 is named as the first that
    // does not fit. A fraction fails as a quantity (1.5) but passes as a price (0.35).
    const QList<Case> cases{
        {"sound lines and an empty row", {line("P1", "10"), row({}), line("P2", "3")}, "12.50", {}, 0, 0},
        {"part code without quantity sent",
         {line("P1", "10"), line("P2", "")},
         {},
         "第2行发货数量不能为空。",
         Sent,
         2},
        {"quantity sent without part code",
         {line(" ", "4")},
         {},
         "第1行有写发货数量但产品编号为空。请写上产品编号",
         Part,
         1},
        {"a letter in the quantity sent", {line("P1", "1O")}, {}, "第1行发货数量包含无效字符。", Sent, 1},
        {"a fraction in a whole number", {line("P1", "1.5")}, {}, "第1行发货数量包含无效字符。", Sent, 1},
        {"a letter in the quantity received",
         {row({{Part, "P1"}, {Sent, "2"}, {Received, "2x"}})},
         {},
         "第1行收到数量包含无效字符。",
         Received,
         1},
        {"a fraction is a price", {row({{Part, "P1"}, {Sent, "2"}, {Price, "0.35"}})}, {}, {}, 0, 0},
        {"a letter in the price",
         {row({{Part, "P1"}, {Sent, "2"}, {Price, "0.3a"}})},
         {},
         "第1行电镀单价包含无效字符。",
         Price,
         1},
        {"a letter in the seconds",
         {row({{Part, "P1"}, {Sent, "2"}, {Seconds, "a"}})},
         {},
         "第1行次品数量包含无效字符。",
         Seconds,
         1},
        {"a letter in the lost pieces",
         {row({{Part, "P1"}, {Sent, "2"}, {Lost, "1-"}})},
         {},
         "第1行丢失报废数量包含无效字符。",
         Lost,
         1},
        {"a comma in the compensation",
         {row({{Part, "P1"}, {Sent, "2"}, {Compensation, "1,5"}})},
         {},
         "第1行赔偿单价包含无效字符。",
         Compensation,
         1},
        {"a received date that is no date",
         {row({{Part, "P1"}, {Sent, "2"}, {ReceivedOn, "2026-02-30"}})},
         {},
         "第1行收货日期不是有效的日期。",
         ReceivedOn,
         1},
        {"a received date with more after it",
         {row({{Part, "P1"}, {Sent, "2"}, {ReceivedOn, "2026-02-03x"}})},
         {},
         "第1行收货日期不是有效的日期。",
         ReceivedOn,
         1},
        {"a received date", {row({{Part, "P1"}, {Sent, "2"}, {ReceivedOn, "2026-02-03"}})}, {}, {}, 0, 0},
        {"numbers before part codes",
         {line("P1", ""), line("P2", "x")},
         {},
         "第2行发货数量包含无效字符。",
         Sent,
         2},
        {"a total cost that is no number", {line("P1", "1")}, "12元", "总计费用包含无效字符。", -1, 0},
        // What the columns cannot hold, named by row and title.
        {"a negative quantity",
         {row({{Part, "P1"}, {Sent, "-3"}})},
         {},
         "第1行的发货数量不能为负数（“-3”）。",
         Sent,
         1},
        {"a remark with a character GBK lacks",
         {line("P1", "1"), row({{Part, "P2"}, {Sent, "2"}, {Remark, "好😀"}})},
         {},
         "第2行的备注含有数据库无法保存的字符“😀”，请删去或换成别的字再保存。",
         Remark,
         2},
        {"a part code too long",
         {row({{Part, "P1234567890123456789"}, {Sent, "2"}})},
         {},
         "第1行的产品编号最多18个字节（一个汉字算两个字节），现有20个字节，从“8”起放不下。",
         Part,
         1},
        {"a negative total cost", {line("P1", "1")}, "-5", "总计费用不能为负数（“-5”）。", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is validated on its own; an empty expected message means no problem may be
        // returned.
        const std::optional<PlatingProblem> problem = ValidatePlatingLines(c.rows, c.total);
        if (c.message.isEmpty()) {
            EXPECT_FALSE(problem.has_value()) << problem->message.toStdString();
            continue;
        }
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(problem->message, c.message);
        EXPECT_EQ(problem->column, c.column);
        // Rows are 1-based, matching the 第N行 in the message.
        EXPECT_EQ(problem->row, c.row);
    }
}

// The printed list: the title row, one row per filled line (an empty row prints nothing) with the
// picture of its part code, the remark under 备注 (not the unit price), every first cell closed
// as a cell, and values escaped. Written GBK, declaring gb2312.
TEST(PlatingLinesTest, PrintPageRowsAreFilledLinesWithTheirRemark) {
    using namespace platingcolumn;
    // The middle row is empty and must print nothing; the third has characters needing escape in
    // both its part code and its remark.
    const PlatingRows rows{
        row({{ProcessSheet, "A11"},
             {Part, "P1"},
             {Sent, "10"},
             {Received, "8"},
             {Price, "0.35"},
             {Remark, "金色"}}),
        row({}),
        row({{ProcessSheet, "A13"}, {Part, "P<2>"}, {Sent, "4"}, {Remark, "a&b <i>"}}),
    };
    QStringList asked;
    const QString page = PlatingPrintPage("华&美", "A1", QDate(2026, 3, 4), rows, [&](const QString& code) {
        asked << code;
        return "/cache/" + code + ".jpg";
    });
    EXPECT_TRUE(page.contains("charset=gb2312"));
    EXPECT_TRUE(page.contains("<title>电镀送镀清单</title>"));
    // The factory name is escaped and the date printed as yyyy-MM-dd.
    EXPECT_TRUE(page.contains("<p>电镀厂:华&amp;美 单据号：A1 送镀时间：2026-03-04</p>"));
    EXPECT_TRUE(page.contains("<td>送镀数</td><td>收回数</td><td width=\"180\">备注</td></tr>"));
    EXPECT_EQ(asked, QStringList({"P1", "P<2>"}));
    // Three rows begin with <tr><td>: the title row and the two filled lines.
    EXPECT_EQ(page.count("<tr><td>"), 3);
    EXPECT_TRUE(
        page.contains("<tr><td>A11</td><td>P1</td><td><img src=\"file:///cache/P1.jpg\"></td><td>10</td>"
                      "<td>8</td><td>金色</td></tr>"));
    // The price 0.35 is not printed; the remark fills the last column instead.
    EXPECT_FALSE(page.contains("0.35"));
    EXPECT_FALSE(page.contains("</th>"));
    EXPECT_TRUE(page.contains("<td>P&lt;2&gt;</td>"));
    EXPECT_TRUE(page.contains("<td>a&amp;b &lt;i&gt;</td></tr>"));
    EXPECT_TRUE(page.trimmed().endsWith("</table></body></html>"));

    QTemporaryDir folder;
    const QString path = folder.filePath("dd.htm");
    // The written file must be exactly the GBK encoding of the page, so the Chinese remark
    // survives as GBK bytes.
    ASSERT_TRUE(WritePlatingPrintPage(path, page));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes, gbk::encode(page));
    EXPECT_TRUE(bytes.contains(gbk::encode("金色")));
}

} // namespace
