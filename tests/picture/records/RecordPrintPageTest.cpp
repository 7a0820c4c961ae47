/*
 * Checks the record print helpers. `readQuantity` turns a typed answer into a `Quantity`, or into
 * no page. `productRows`, `supplierRows` and `partRows` build HTML table rows, escaping user text
 * and showing 隐藏 in place of costs when costs are off. `reportpage::writeAndOpen` writes the lines
 * as GBK into the office home and hands the file to the recorder to open. The `product()` fixture
 * feeds both product tests.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "RecordRows.h"
#include "Recorder.h"
#include "TestOffice.h"
#include "picture/records/RecordPrintPage.h"
#include "picture/records/ReportPage.h"

using namespace picture;
using namespace picture::recordprint;

namespace {

// One product with an HTML remark to prove escaping, one part line (quantity 2.6, price 0.5) and
// one process line (price 1.5, count 4).
Product product() {
    Product p;
    p.code = "P1";
    p.name = "耳环";
    p.barcodePrice = "12.5";
    p.remark = "<script>alert(1)</script>";
    p.totalCost = "3.25";
    p.parts = {PartLine{"/office/temp/A1.jpg", "A1", "扣子", "小", "个", 2.6, 0.5}};
    p.processes = {ProcessLine{"电镀", "轻拿", 1.5, 4}};
    return p;
}

TEST(RecordPrintQuantity, TypedTextAndMultiplier) {
    const struct {
        std::optional<QString> answer;
        bool page;
        QString typed;
        int n;
    } cases[] = {
        {QString("3"), true, "3", 3},     {QString("2x"), true, "2x", 1},
        {QString("1.5"), true, "1.5", 1}, {std::nullopt, true, "1", 1}, // cancelled: the preset
        {QString(""), false, "", 0},                                    // emptied: no page
    };
    for (const auto& c : cases) {
        const std::optional<Quantity> quantity = readQuantity(c.answer);
        ASSERT_EQ(quantity.has_value(), c.page) << c.answer.value_or("(cancelled)").toStdString();
        if (quantity) {
            EXPECT_EQ(quantity->typed, c.typed);
            EXPECT_EQ(quantity->n, c.n);
        }
    }
}

TEST(RecordPrintProduct, RowsForTheQuantityWithCosts) {
    // With quantity 2 and costs shown, the total is 3.25 x 2 = 6.50.
    const QStringList rows = productRows(product(), Quantity{"2", 2}, true);
    EXPECT_EQ(rows[0], "<tr><td>编号</td><td>名称</td><td>条码价</td><td>说明</td> </tr>");
    EXPECT_EQ(rows.mid(1, 5).join(""),
              "<tr><td>P1</td><td>耳环</td><td>12.5</td><td>&lt;script&gt;alert(1)&lt;/"
              "script&gt;</td> </tr>");
    EXPECT_EQ(rows[6], "<tr><td>本单数量2个</td><td>总额6.50</td><td>元</td><td></td></tr>");
    // Quantity 2.6 counts as 3 pieces a product: 3 x 2 = 6 pieces, 3 x 0.5 x 2 = 3.00.
    EXPECT_EQ(rows[8],
              "<tr><td><img src=\"file:///office/temp/A1.jpg\" width=120></td><td>A1</td><td>扣子</td>"
              "<td>小</td><td>2.6</td><td>个</td><td>0.5</td><td>6</td><td>3.00</td> </tr>");
    // Process row: price 1.5, cost 1.5 x 2 = 3.00, count 4 per product, and 4 x 2 = 8 in all.
    EXPECT_EQ(rows[10], "<tr><td>电镀</td><td>1.5</td><td>3.00</td><td>4</td><td>8</td><td>轻拿</td></tr>");
}

TEST(RecordPrintProduct, WithoutCostRightCostsReadHidden) {
    // "2x" counts one product, so the part shows 3 pieces and the process 4 x 1 = 4, with every
    // cost replaced by 隐藏.
    const QStringList rows = productRows(product(), Quantity{"2x", 1}, false);
    EXPECT_EQ(rows[6], "<tr><td>本单数量2x个</td><td>总额隐藏</td><td>元</td><td></td></tr>");
    EXPECT_EQ(rows[8],
              "<tr><td><img src=\"file:///office/temp/A1.jpg\" width=120></td><td>A1</td><td>扣子</td>"
              "<td>小</td><td>2.6</td><td>个</td><td>隐藏</td><td>3</td><td>隐藏</td> </tr>");
    EXPECT_EQ(rows[10], "<tr><td>电镀</td><td>隐藏</td><td>隐藏</td><td>4</td><td>4</td><td>轻拿</td></tr>");
}

TEST(RecordPrintOthers, SupplierAndPartRowsEscaped) {
    Supplier s;
    s.code = "G01";
    s.company = "A&B";
    s.remark = "<b>";
    const QStringList supplier = supplierRows(s);
    ASSERT_EQ(supplier.size(), 7);
    EXPECT_EQ(supplier[0],
              "<tr><td>供应商编号</td><td>G01</td><td>姓名</td><td></td><td>公司名</td><td>A&amp;B</td>"
              "<td>国家</td><td></td> </tr>");
    EXPECT_EQ(supplier[6], "<tr><td>备注</td><td colspan=\"7\">&lt;b&gt;</td> </tr>");
    Part p;
    p.code = "A1";
    p.picture = "/office/temp/A1.jpg";
    p.remark = "<i>";
    const QStringList part = partRows(p);
    EXPECT_EQ(part[0], "<tr><td>配件编号</td><td>配件名称</td><td>规格</td><td rowspan=6><img "
                       "src=\"file:///office/temp/A1.jpg\" width=320></td></tr>");
    EXPECT_EQ(part[1], "<tr><td>A1</td><td></td><td></td></tr>");
    EXPECT_EQ(part.last(), "<tr><td>备注</td><td colspan=\"3\">&lt;i&gt;</td></tr>");
}

// A successful write returns the file's path in the office home, reads back line for line through
// GBK, and opens exactly one document.
TEST(ReportPageWriter, WritesGbkAndOpensOrFailsWithoutOpening) {
    TestOffice office;
    ui::Recorder recorder;
    const QString path = reportpage::writeAndOpen("h.htm", {"<p>耳环</p>", "end"});
    EXPECT_EQ(path, office.path("h.htm"));
    EXPECT_EQ(recordrows::fileLines(path), QStringList({"<p>耳环</p>", "end"}));
    ASSERT_EQ(recorder.documents().size(), 1);

    // A directory named ka.htm blocks the file, so the write throws `ReportPageError` and no
    // second document is opened.
    ASSERT_TRUE(QDir(office.home()).mkpath("ka.htm/x"));
    EXPECT_THROW(reportpage::writeAndOpen("ka.htm", {"x"}), ReportPageError);
    EXPECT_EQ(recorder.documents().size(), 1);
}

} // namespace
