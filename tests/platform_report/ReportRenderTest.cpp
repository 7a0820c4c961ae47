/*
 * Drives ReportRenderer end to end over hand-built templates and in-memory datasets, then checks
 * the PreparedReport it returns: page breaks and numbering, groups and totals, label columns,
 * barcodes, pictures, stretching memos, faults, user functions, highlights, page columns and
 * kept-together groups. Each test builds a DataSetList with table() and a ReportTemplate from
 * band(), memo(), node() and withPage(). It renders once and then reads the pages' items or texts.
 * Positions are compared in report units, and millimetresToUnits turns the page margin and column
 * sizes into those units. One test also paints a page with PagePainter into an image to check
 * where ink lands.
 */
#include "PagePainter.h"
#include "ReportRenderer.h"
#include "TemplateBuilder.h"

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace report;
using namespace testtemplate;

namespace {

// Builds an order report from one header row in 表头 and lineCount detail rows in 表体, with title,
// page header, master, detail, summary and page footer bands, and sums the expected grand total
// while it makes the rows.
struct OrderFixture {
    DataSetList dataSets;
    ReportTemplate report;
    // Sum of quantity × price over every detail row; with the default 300 rows it comes to 3005.5,
    // which the first test asserts.
    double expectedTotal = 0;

    explicit OrderFixture(int lineCount = 300) {
        dataSets.add("表头", table({"DDH", "KHMC", "RQ"}, {{"DD2026-001", "明珠饰品店", QDate(2026, 3, 5)}}));
        QList<QVariantList> lines;
        for (int i = 1; i <= lineCount; ++i) {
            // Quantity cycles 1..7 and price cycles 1.5, 2.5, 3.5, so the pair repeats every 21
            // rows and each cycle sums 28 × 7.5 = 210; 300 rows give 14 × 210 = 2940 plus 65.5 for
            // rows 295–300, which is 3005.5.
            const double quantity = i % 7 + 1;
            const double price = 1.5 + i % 3;
            // Codes are zero-padded to four digits, so row 7 becomes P0007; the first test picks
            // them out with ^P\d{4}$.
            lines.append({QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')),
                          QStringLiteral("耳环%1").arg(i), quantity, price});
            expectedTotal += quantity * price;
        }
        dataSets.add("表体", table({"CPBH", "PM", "SL", "DJ"}, lines));
        // The title memo is attached here, and the other bands get their memos below, looked up by
        // name.
        report = withPage({
            withChildren(band("TfrxReportTitle", "ReportTitle1", 0, 60),
                         {memo("Title", 0, 0, 700, 30, "订单 [表头.\"ddh\"]", {{"Font.Height", "-21"}})}),
            band("TfrxPageHeader", "PageHeader1", 70, 20),
            band("TfrxMasterData", "MasterData1", 100, 22, {{"DataSetName", "表头"}}),
            band("TfrxDetailData", "DetailData1", 130, 19, {{"DataSetName", "表体"}}),
            band("TfrxReportSummary", "ReportSummary1", 200, 24),
            band("TfrxPageFooter", "PageFooter1", 260, 20),
        });
        // findByName's pointer is dereferenced unchecked, so every name used below must match a
        // band created above.
        auto& page = *this->report.reportPages().at(0);
        auto bandNamed = [&](const QString& name) -> TemplateNode& { return *page.findByName(name); };
        // Field names are written in lower case although the columns are upper case; the expected
        // texts show that the lookup matches them anyway. Both the [ds."f"] and the [<ds."f">]
        // forms are used.
        bandNamed("ReportTitle1")
            .appendChild(memo("Customer", 0, 32, 400, 20, "客户：[<表头.\"khmc\">]  日期：[表头.\"rq\"]"));
        bandNamed("PageHeader1").appendChild(memo("H1", 0, 0, 100, 20, "编号", {{"Frame.Typ", "15"}}));
        bandNamed("PageHeader1").appendChild(memo("H2", 100, 0, 200, 20, "品名", {{"Frame.Typ", "15"}}));
        bandNamed("MasterData1").appendChild(memo("M1", 0, 0, 300, 20, "订单号 [表头.\"ddh\"]"));
        auto& detail = bandNamed("DetailData1");
        detail.appendChild(memo("D1", 0, 0, 100, 19, "[表体.\"cpbh\"]", {{"Frame.Typ", "15"}}));
        detail.appendChild(memo("D2", 100, 0, 200, 19, "[表体.\"pm\"]", {{"Frame.Typ", "15"}}));
        // The product is formatted per row with %2.2f and right-aligned.
        detail.appendChild(memo("D3", 300, 0, 100, 19, "[<表体.\"sl\"> * <表体.\"dj\">]",
                                {{"DisplayFormat.Kind", "fkNumeric"},
                                 {"DisplayFormat.FormatStr", "%2.2f"},
                                 {"HAlign", "haRight"}}));
        // SUM and COUNT take DetailData1 as the band to aggregate over.
        bandNamed("ReportSummary1")
            .appendChild(
                memo("Total", 0, 0, 400, 20,
                     "合计：[SUM(<表体.\"sl\"> * <表体.\"dj\">,DetailData1)] 共[COUNT(DetailData1)]行",
                     {{"DisplayFormat.Kind", "fkNumeric"}, {"DisplayFormat.FormatStr", "#,##0.##"}}));
        // Page# and TotalPages# need the final page count while each page is laid out.
        bandNamed("PageFooter1").appendChild(memo("PageNo", 0, 0, 300, 20, "第[Page#]页 共[TotalPages#]页"));
    }
};

// Concatenates each page's texts in page order, so a whole report's output can be compared as one
// list.
QStringList allTexts(const PreparedReport& prepared) {
    QStringList texts;
    for (const auto& page : prepared.pages)
        texts += page.texts();
    return texts;
}

} // namespace

// Renders the 300-line order and checks that it spans more than four pages, each with its page
// header and its "page n of m" footer, with nothing reaching below the footer's top.
TEST(ReportRender, MasterDetailOrderBreaksPagesAndNumbersThem) {
    OrderFixture order;
    const PreparedReport prepared = ReportRenderer(order.report, order.dataSets).render();
    const int pages = prepared.pageCount();
    ASSERT_GT(pages, 4);

    // Every line once, in order, spread over the pages; headers and footers on every page.
    QStringList codes;
    for (int p = 0; p < pages; ++p) {
        const PreparedPage& page = prepared.pages.at(p);
        const QStringList texts = page.texts();
        EXPECT_TRUE(texts.contains(QStringLiteral("第%1页 共%2页").arg(p + 1).arg(pages)))
            << "page " << p + 1;
        // The header memo 编号 appears exactly once per page: it is printed again after each break
        // but never twice.
        EXPECT_EQ(texts.count("编号"), 1) << "page header on page " << p + 1;
        for (const QString& text : texts)
            if (QRegularExpression("^P\\d{4}$").match(text).hasMatch())
                codes.append(text);
        // Nothing runs into the page footer or off the paper.
        double footerTop = 0;
        // The footer memo is found by its leading 第; if no item starts with it, footerTop stays 0
        // and every other item fails the next check.
        for (const auto& item : page.items)
            if (item.text.startsWith("第"))
                footerTop = item.rect.top();
        for (const auto& item : page.items)
            if (!item.text.startsWith("第"))
                EXPECT_LE(item.rect.bottom(), footerTop + 0.01) << item.text.toStdString();
        // 20 is the footer memo's height, so the footer must end inside the paper.
        EXPECT_LE(footerTop + 20, page.size.height());
    }
    // Collecting codes page by page proves that each of the 300 rows printed once and in order,
    // with no row lost or repeated at a page break.
    ASSERT_EQ(codes.size(), 300);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(codes.at(i), QStringLiteral("P%1").arg(i + 1, 4, 10, QLatin1Char('0')));

    const QStringList first = prepared.pages.at(0).texts();
    EXPECT_TRUE(first.contains("订单 DD2026-001"));
    EXPECT_TRUE(first.contains("客户：明珠饰品店  日期：2026-03-05"));
    EXPECT_TRUE(first.contains("耳环1"));
    // Row 7 gives quantity 7 % 7 + 1 = 1 and price 1.5 + 7 % 3 = 2.5, and that row sits on the
    // first page.
    EXPECT_TRUE(first.contains("2.50"));                       // 1 * 2.5 with "%2.2f"
    EXPECT_EQ(allTexts(prepared).count("订单 DD2026-001"), 1); // the title only once
    // The display format applies to every expression of the memo.
    ASSERT_DOUBLE_EQ(order.expectedTotal, 3005.5);
    // The #,##0.## format gives the sum a thousands separator and drops its trailing zero, while
    // the count 300 stays whole.
    const QString total = QStringLiteral("合计：3,005.5 共300行");
    EXPECT_TRUE(prepared.pages.last().texts().contains(total))
        << prepared.pages.last().texts().join("|").toStdString();
}

// Groups rows by 视图.lb, whose rows already come in runs: 耳环, 项链, 手链.
TEST(ReportRender, GroupsPrintHeadersFootersAndTheirOwnTotals) {
    DataSetList dataSets;
    dataSets.add("视图", table({"lb", "cpbh", "sl"}, {{"耳环", "E1", 2},
                                                      {"耳环", "E2", 3},
                                                      {"项链", "X1", 5},
                                                      {"手链", "S1", 1},
                                                      {"手链", "S2", 1},
                                                      {"手链", "S3", 4}}));
    // The header's COUNT and SUM name no band, yet they come out as the group's own totals, known
    // before its rows print.
    ReportTemplate report = withPage({
        withChildren(
            band("TfrxGroupHeader", "GroupHeader1", 10, 20, {{"Condition", "<视图.\"lb\">"}}),
            {memo("G", 0, 0, 200, 20, "类别 [视图.\"lb\"] ([COUNT(MasterData1)]款 [SUM(<视图.\"sl\">)]件)")}),
        band("TfrxMasterData", "MasterData1", 40, 20, {{"DataSetName", "视图"}}),
        band("TfrxGroupFooter", "GroupFooter1", 70, 20),
        band("TfrxReportSummary", "Summary", 100, 20),
    });
    auto& page = *report.reportPages().at(0);
    // [Line] keeps counting across groups, so the rows read 1 to 6 rather than restarting in each
    // group.
    page.findByName("MasterData1")->appendChild(memo("C", 0, 0, 100, 20, "[Line]. [视图.\"cpbh\"]"));
    page.findByName("GroupFooter1")
        ->appendChild(
            memo("T", 0, 0, 300, 20, "小计 [视图.\"lb\"] [SUM(<视图.\"sl\">)] [COUNT(MasterData1)]"));
    // The summary sums over MasterData1 for the whole dataset: 5 + 5 + 6 = 16.
    page.findByName("Summary")->appendChild(
        memo("S", 0, 0, 300, 20, "总计 [SUM(<视图.\"sl\">,MasterData1)]"));
    const PreparedReport prepared = ReportRenderer(report, dataSets).render();
    // A group header knows its group's totals before the rows print.
    const QStringList expected = {"类别 耳环 (2款 5件)",
                                  "1. E1",
                                  "2. E2",
                                  "小计 耳环 5 2",
                                  "类别 项链 (1款 5件)",
                                  "3. X1",
                                  "小计 项链 5 1",
                                  "类别 手链 (3款 6件)",
                                  "4. S1",
                                  "5. S2",
                                  "6. S3",
                                  "小计 手链 6 3",
                                  "总计 16"};
    // Comparing the whole report as one list checks order as well as content; each footer repeats
    // the group value after the group's last row.
    EXPECT_EQ(allTexts(prepared), expected);
}

// Prints ten labels in a three-column data band, each with a name memo and four symbols of
// different kinds, and checks the bars and the label grid.
TEST(ReportRender, BarcodeLabelSheetFillsColumnsWithSymbols) {
    QList<QVariantList> rows;
    for (int i = 0; i < 10; ++i)
        rows.append({QStringLiteral("690123456789%1").arg(i % 10).left(12), QStringLiteral("TM%1").arg(i),
                     QStringLiteral("款%1").arg(i)});
    DataSetList dataSets;
    dataSets.add("视图", table({"ean", "code", "pm"}, rows));
    TemplateNode labels =
        band("TfrxMasterData", "MasterData1", 10, 120,
             {{"DataSetName", "视图"}, {"Columns", "3"}, {"ColumnWidth", "230"}, {"ColumnGap", "10"}});
    labels.appendChild(memo("Name", 0, 0, 220, 18, "[视图.\"pm\"]"));
    TemplateNode code128 =
        node("TfrxBarCodeView", "Bar128", {{"BarType", "bcCode128"}, {"Expression", "<视图.\"code\">"}});
    code128.setGeometry(0, 20, 200, 40);
    TemplateNode ean = node("TfrxBarCodeView", "BarEan",
                            {{"BarType", "bcCodeEAN13"}, {"DataSetName", "视图"}, {"DataField", "ean"}});
    ean.setGeometry(0, 62, 110, 50);
    TemplateNode qr =
        node("TfrxBarcode2DView", "Qr",
             {{"BarType", "bcCodeQR"}, {"Expression", "<视图.\"code\"> + '-' + <视图.\"pm\">"}});
    qr.setGeometry(120, 62, 50, 50);
    TemplateNode code39 = node("TfrxBarCodeView", "Bar39",
                               {{"BarType", "bcCode39"}, {"Text", "[视图.\"code\"]"}, {"ShowText", "False"}});
    code39.setGeometry(175, 62, 50, 50);
    labels.appendChild(code128);
    labels.appendChild(ean);
    labels.appendChild(qr);
    labels.appendChild(code39);
    const PreparedReport prepared = ReportRenderer(withPage({labels}), dataSets).render();
    ASSERT_EQ(prepared.pageCount(), 1);
    const PreparedPage& page = prepared.pages.at(0);
    QList<QPointF> namePositions;
    int symbols = 0;
    for (const auto& item : page.items) {
        if (item.text.startsWith("款"))
            namePositions.append(item.rect.topLeft());
        // Each Bars item holds its bars as rectangles, which must lie inside the object's rect
        // give or take half a unit.
        if (item.kind == PreparedItem::Kind::Bars) {
            ++symbols;
            EXPECT_GT(item.bars.size(), 10);
            for (const QRectF& bar : item.bars)
                EXPECT_TRUE(item.rect.adjusted(-0.5, -0.5, 0.5, 0.5).contains(bar))
                    << "bar outside its object";
        }
    }
    // Ten labels × four symbols each = 40 Bars items.
    EXPECT_EQ(symbols, 40);
    ASSERT_EQ(namePositions.size(), 10);
    // Three labels a line, 240 units apart, lines 120 apart.
    const double left = namePositions.at(0).x(), top = namePositions.at(0).y();
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(namePositions.at(i).x(), left + (i % 3) * 240, 0.01) << i;
        EXPECT_NEAR(namePositions.at(i).y(), top + (i / 3) * 120, 0.01) << i;
    }
    // The human-readable text of the Code 128 and EAN-13 symbols is printed; Code 39 hides it.
    const QStringList texts = page.texts();
    EXPECT_TRUE(texts.contains("TM0"));
    EXPECT_TRUE(texts.contains("6901234567890") || texts.contains("690123456789"));
    // TM3 appears once: the Code 128 prints it, Code 39 hides it, and the QR's value is TM3-款3, so
    // only the Code 128 caption matches.
    EXPECT_EQ(texts.count("TM3"), 1);
}

// A fault of the template is told apart from the pages: its place in the memo stays empty, the
// rest of the memo and of the report is printed.
TEST(ReportRender, FaultsAreListedApartAndTheRunGoesOn) {
    DataSetList dataSets;
    dataSets.add("表体", table({"cpbh", "sl"}, {{"A1", 3}}));
    dataSets.add("视图2", table({"x"}, {{"hidden"}}));
    // A switched-off dataset is reported as missing, just like one that was never added.
    dataSets.setEnabled("视图2", false);
    struct Case {
        const char* text;
        const char* problem; // nullptr: no fault
        // Expected text of the memo: the fault's place prints empty but the text around it stays,
        // so 前…后 prints as 前后.
        const char* shown;
    } cases[] = {
        {"[表体.\"xxx\"]", "报表数据“表体”中没有字段“xxx”", ""},
        {"前[<视图9.\"cpbh\">]后", "报表数据“视图9”不存在", "前后"},
        {"[视图2.\"x\"]", "报表数据“视图2”不存在", ""},
        {"[1 +]", "value expected", ""},
        {"[Nonsense(1)]", "Nonsense: unknown function", ""},
        {"[<表体.\"sl\"> / 0]", "division by zero", ""},
        {"[<表体.\"cpbh\"> * 2]", "'A1' is not a number", ""},
        {"[SUM(<表体.\"sl\">,NoBand)]", "报表中没有数据带“NoBand”", ""},
        {"编号 [表体.\"cpbh\"] 好", nullptr, "编号 A1 好"},
        {"[未闭合", nullptr, "[未闭合"},
    };
    // The title band is 400 tall to hold ten 20-unit memos at 0..180 and the picture at 300.
    TemplateNode title = band("TfrxReportTitle", "Title", 0, 400);
    int i = 0;
    // Each memo goes 20 units below the one before, so the page's text items come out in the same
    // order as cases.
    for (const auto& c : cases)
        title.appendChild(
            memo(QStringLiteral("M%1").arg(i), 0, 20 * i++, 700, 20, QString::fromUtf8(c.text)));
    // A picture bound to a field the dataset lacks is reported with the object's name and a
    // full-width colon in front.
    TemplateNode picture = node("TfrxPictureView", "Pic", {{"DataSetName", "表体"}, {"DataField", "tupian"}});
    picture.setGeometry(0, 300, 100, 50);
    title.appendChild(picture);
    // A data band over a switched-off dataset prints nothing.
    TemplateNode data = band("TfrxMasterData", "MasterData1", 500, 20, {{"DataSetName", "视图2"}});
    data.appendChild(memo("Never", 0, 0, 100, 20, "never printed"));
    const PreparedReport prepared = ReportRenderer(withPage({title, data}), dataSets).render();
    QStringList texts; // every memo's text, the empty ones too
    // Keeps only Text items, empty ones included, so each index lines up with its case; the
    // picture item is skipped.
    for (const auto& item : prepared.pages.at(0).items)
        if (item.kind == PreparedItem::Kind::Text)
            texts.append(item.text);
    // Problems are joined into one string so each expected message can be found by substring.
    const QString problems = prepared.problems.join('\n');
    i = 0;
    for (const auto& c : cases) {
        ASSERT_LT(i, texts.size());
        EXPECT_EQ(texts.at(i), QString::fromUtf8(c.shown)) << c.text;
        // A case with nullptr must print its text unchanged; an unclosed bracket is printed as is.
        if (c.problem)
            EXPECT_TRUE(problems.contains(QString::fromUtf8(c.problem)))
                << c.text << " in " << problems.toStdString();
        ++i;
    }
    EXPECT_TRUE(problems.contains("Pic：报表数据“表体”中没有字段“tupian”")) << problems.toStdString();
    // No fault message may end up as printed text.
    EXPECT_FALSE(texts.join('\n').contains("no such"));
    EXPECT_FALSE(texts.contains("never printed"));
}

TEST(ReportRender, PicturesComeFromBlobFieldsAndStretchingMemosPushTheRestDown) {
    // A 40×20 red image saved as PNG bytes goes into the tupian field, so the picture is read from
    // a blob value.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    DataSetList dataSets;
    dataSets.add("图片", table({"bianh", "tupian"}, {{"B1", png}}));
    // The first row's text is 7 characters × 40 = 280 characters, far too much for a 200-wide,
    // 20-tall memo; the second row is one character.
    dataSets.add("视图", table({"sm"}, {{QString("很长的说明文字").repeated(40)}, {"短"}}));
    TemplateNode pictureBand = band("TfrxReportTitle", "Title", 0, 60);
    TemplateNode picture = node("TfrxPictureView", "Pic", {{"DataSetName", "图片"}, {"DataField", "tupian"}});
    picture.setGeometry(10, 5, 80, 40);
    pictureBand.appendChild(picture);
    TemplateNode data =
        band("TfrxMasterData", "MasterData1", 100, 20, {{"DataSetName", "视图"}, {"Stretched", "True"}});
    data.appendChild(memo("Long", 0, 0, 200, 20, "[视图.\"sm\"]", {{"StretchMode", "smActualHeight"}}));
    // Below starts right under Long at 20; when Long grows, Below has to move down with it.
    data.appendChild(memo("Below", 0, 20, 200, 18, "下方"));
    const PreparedReport prepared = ReportRenderer(withPage({pictureBand, data}), dataSets).render();
    const PreparedPage& page = prepared.pages.at(0);
    const PreparedItem* shown = nullptr;
    QList<const PreparedItem*> longs, belows;
    for (const auto& item : page.items) {
        if (item.kind == PreparedItem::Kind::Picture)
            shown = &item;
        if (item.text.startsWith("很长") || item.text == "短")
            longs.append(&item);
        if (item.text == "下方")
            belows.append(&item);
    }
    ASSERT_TRUE(shown);
    // The decoded image keeps its 40×20 size and its red colour.
    EXPECT_EQ(shown->image.size(), QSize(40, 20));
    EXPECT_EQ(shown->image.pixelColor(5, 5), QColor(Qt::red));
    ASSERT_EQ(longs.size(), 2);
    ASSERT_EQ(belows.size(), 2);
    EXPECT_GT(longs.at(0)->rect.height(), 60);                               // grew to hold its text
    EXPECT_NEAR(belows.at(0)->rect.top(), longs.at(0)->rect.bottom(), 0.01); // pushed down
    EXPECT_NEAR(longs.at(1)->rect.top(), belows.at(0)->rect.bottom(), 0.01); // next row after it
    // The short row's memo stays at its template height of 20.
    EXPECT_DOUBLE_EQ(longs.at(1)->rect.height(), 20);
}

// The run that counts pages for TotalPages lays out only what decides the bands' heights; a
// memo that grows with its text must still be measured there, or the count falls short.
TEST(ReportRender, TotalPagesCountsThePagesStretchedMemosTake) {
    QList<QVariantList> rows;
    for (int i = 0; i < 40; ++i)
        rows.append({QStringLiteral("%1 ").arg(i) + QString("很长的说明文字").repeated(30)});
    DataSetList dataSets;
    dataSets.add("视图", table({"sm"}, rows));
    TemplateNode data = band("TfrxMasterData", "MasterData1", 100, 20, {{"DataSetName", "视图"}});
    data.appendChild(memo("Long", 0, 0, 200, 20, "[视图.\"sm\"]", {{"StretchMode", "smActualHeight"}}));
    // [Line#] prints the row number, 1 to 40, so the last page must show 40.
    data.appendChild(memo("Fixed", 200, 0, 100, 20, "[Line#]"));
    TemplateNode footer = band("TfrxPageFooter", "PageFooter1", 300, 20);
    footer.appendChild(memo("PageNo", 0, 0, 300, 20, "[Page#]/[TotalPages#]"));
    const PreparedReport prepared = ReportRenderer(withPage({data, footer}), dataSets).render();
    const int pages = prepared.pageCount();
    ASSERT_GT(pages, 2); // 40 rows of 20 units would fit on one page
    for (int p = 0; p < pages; ++p)
        EXPECT_TRUE(prepared.pages.at(p).texts().contains(QStringLiteral("%1/%2").arg(p + 1).arg(pages)))
            << prepared.pages.at(p).texts().join("|").toStdString();
    EXPECT_TRUE(prepared.pages.last().texts().contains("40"));
}

// A band whose fixed boxes reach below its own height takes their height, in the counting run as
// in the pages: a turned memo counts with its turned box.
TEST(ReportRender, TotalPagesCountsBoxesBelowTheirBand) {
    QList<QVariantList> rows;
    for (int i = 0; i < 60; ++i)
        rows.append({QString::number(i)});
    DataSetList dataSets;
    dataSets.add("视图", table({"n"}, rows));
    TemplateNode data = band("TfrxMasterData", "MasterData1", 100, 20, {{"DataSetName", "视图"}});
    // The 45-unit memo hangs 25 units below the 20-unit band.
    data.appendChild(memo("Tall", 0, 0, 100, 45, "[视图.\"n\"]"));
    // Rotation 90 turns the 60×20 box into one 20 wide and 60 tall, deeper still than the band.
    data.appendChild(memo("Turned", 100, 0, 60, 20, "转", {{"Rotation", "90"}}));
    TemplateNode footer = band("TfrxPageFooter", "PageFooter1", 300, 20);
    footer.appendChild(memo("PageNo", 0, 0, 300, 20, "[Page#]/[TotalPages#]"));
    const PreparedReport prepared = ReportRenderer(withPage({data, footer}), dataSets).render();
    const int pages = prepared.pageCount();
    // At the 52 bands of 20 a page noted in the kept-together test, 60 rows of 20 would take at
    // most two pages; more than two shows the counting used the taller boxes.
    ASSERT_GT(pages, 2);
    for (int p = 0; p < pages; ++p)
        EXPECT_TRUE(prepared.pages.at(p).texts().contains(QStringLiteral("%1/%2").arg(p + 1).arg(pages)))
            << prepared.pages.at(p).texts().join("|").toStdString();
}

TEST(ReportRender, UserFunctionsAndVariablesAnswerByName) {
    FunctionRegistry functions;
    QStringList calls;
    // Registered in lower case but also called as GETFIRSTINT; both calls reach this lambda, so
    // the name lookup ignores case.
    functions.add("getfirstint", [&](const QVariantList& arguments) {
        // Records each call's first argument, to check both the order of calls and that string
        // arguments arrive without their quotes.
        calls.append(arguments.value(0).toString());
        // Returns 0, so the IIF picks 零.
        return QVariant(0);
    });
    DataSetList dataSets;
    ReportTemplate report = withPage({band("TfrxReportTitle", "Title", 0, 40)});
    report.reportPages().at(0)->findByName("Title")->appendChild(memo(
        "M", 0, 0, 300, 20,
        "[getfirstint('select count(*) from ordertable')]|[公司]|[IIF(GETFIRSTINT('x') = 0, '零', '非零')]"));
    // A Variables node with item children defines report variables; 公司's Value is itself an
    // expression and prints as 饰品厂.
    TemplateNode variables("Variables");
    TemplateNode item("item");
    item.setAttribute("Name", "公司");
    item.setAttribute("Value", "'饰品' + '厂'");
    variables.appendChild(item);
    report.root().children().prepend(variables);
    // The function registry is passed by pointer as the renderer's third argument.
    const PreparedReport prepared = ReportRenderer(report, dataSets, &functions).render();
    // One memo holds three expressions joined by |.
    EXPECT_EQ(prepared.pages.at(0).texts(), QStringList{"0|饰品厂|零"});
    EXPECT_EQ(calls, (QStringList{"select count(*) from ordertable", "x"}));
}

TEST(ReportRender, MasterRowsFollowTheirFilteredDetails) {
    DataSetList dataSets;
    // Master 乙 (id 2) has no detail rows, since 表体 holds hid 1, 1 and 3.
    dataSets.add("表头", table({"id", "kh"}, {{1, "甲"}, {2, "乙"}, {3, "丙"}}));
    dataSets.add("表体", table({"hid", "cpbh"}, {{1, "A"}, {1, "B"}, {3, "C"}}));
    // Builds the same master/detail pair with only PrintIfDetailEmpty changing; the detail Filter
    // ties each detail row to the current master row by id.
    auto makeReport = [](const QString& printIfEmpty) {
        return withPage({
            withChildren(band("TfrxMasterData", "MasterData1", 0, 20,
                              {{"DataSetName", "表头"}, {"PrintIfDetailEmpty", printIfEmpty}}),
                         {memo("M", 0, 0, 100, 20, "客户[表头.\"kh\"]")}),
            withChildren(band("TfrxDetailData", "DetailData1", 30, 20,
                              {{"DataSetName", "表体"}, {"Filter", "<表体.\"hid\"> = <表头.\"id\">"}}),
                         {memo("D", 20, 0, 100, 20, "[表体.\"cpbh\"]")}),
        });
    };
    // With False, the master without details is dropped and 客户乙 is missing.
    EXPECT_EQ(allTexts(ReportRenderer(makeReport("False"), dataSets).render()),
              (QStringList{"客户甲", "A", "B", "客户丙", "C"}));
    // With True, 客户乙 prints alone with no detail rows under it.
    EXPECT_EQ(allTexts(ReportRenderer(makeReport("True"), dataSets).render()),
              (QStringList{"客户甲", "A", "B", "客户乙", "客户丙", "C"}));
}

TEST(ReportRender, TurnedBarcodesAndTextsStayInsideTheirObjects) {
    DataSetList dataSets;
    TemplateNode title = band("TfrxReportTitle", "Title", 0, 300);
    TemplateNode bar =
        node("TfrxBarCodeView", "Bar", {{"BarType", "bcCode128"}, {"Text", "ABC-12345"}, {"Rotation", "90"}});
    bar.setGeometry(100, 20, 60, 240); // tall and narrow: the symbol runs upwards
    title.appendChild(bar);
    // Rotation 270 turns the text so it reads down the narrow 30×200 box.
    title.appendChild(memo("Side", 200, 20, 30, 200, "竖排文字", {{"Rotation", "270"}}));
    const PreparedReport prepared = ReportRenderer(withPage({title}), dataSets).render();
    const PreparedPage& page = prepared.pages.at(0);
    // The page margin is 10 mm on the left and top; the expected rects are the objects' band
    // positions moved by it, with the title band at top 0.
    const double left = PreparedReport::millimetresToUnits(10), top = left;
    const QRectF barRect(left + 100, top + 20, 60, 240), sideRect(left + 200, top + 20, 30, 200);

    // The image is as many pixels as the page has units, and pixel positions are compared directly
    // with unit rects, so the test relies on one unit painting as one pixel at 96 dots per inch.
    QImage image(page.size.toSize(), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(96 / 0.0254));
    image.setDotsPerMeterY(qRound(96 / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    PagePainter::paint(painter, page);
    painter.end();
    int insideBar = 0, insideSide = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Only dark pixels, with a grey value of 128 or below, count as ink.
            if (qGray(image.pixel(x, y)) > 128)
                continue;
            const QPointF point(x + 0.5, y + 0.5);
            // Each rect is widened by one pixel for antialiasing; any ink outside both rects is
            // counted in outside.
            if (barRect.adjusted(-1, -1, 1, 1).contains(point))
                ++insideBar;
            else if (sideRect.adjusted(-1, -1, 1, 1).contains(point))
                ++insideSide;
            else
                ++outside;
        }
    }
    EXPECT_GT(insideBar, 2000);
    EXPECT_GT(insideSide, 50);
    EXPECT_EQ(outside, 0);
    // The symbol's bars run across the narrow side: turned, they are wide and flat.
    for (const auto& item : page.items)
        if (item.kind == PreparedItem::Kind::Bars) {
            // The Bars item keeps its rotation and its unturned frame, whose width is the object's
            // 240-unit height, the direction the symbol runs.
            EXPECT_EQ(item.rotation, 90);
            EXPECT_NEAR(item.rect.width(), 240, 0.01);
        }
}

TEST(ReportRender, MemoTextComesFromEveryPlaceTheFormatKeepsIt) {
    DataSetList dataSets;
    dataSets.add("视图", table({"cpbh"}, {{"E-01"}}));
    // Memo.UTF8 holds the UTF-8 bytes as one Latin-1 character each; the renderer must decode them
    // back to 耳环.
    const QString utf8AsBytes = QString::fromLatin1(QString("耳环 [视图.\"cpbh\"]").toUtf8());
    TemplateNode utf8 = memo("Utf8", 0, 20, 300, 20, "");
    // Text is removed so only the child node can supply the memo's text.
    utf8.removeAttribute("Text");
    utf8.appendChild(TemplateNode("Memo.UTF8")).setText(utf8AsBytes);
    TemplateNode wide = memo("Wide", 0, 40, 300, 20, "");
    wide.removeAttribute("Text");
    wide.appendChild(TemplateNode("Memo.UTF8W")).setText("宽 [视图.\"cpbh\"]");
    // With no Text, a memo bound by DataSetName and DataField prints the field value.
    TemplateNode bound = memo("Bound", 0, 60, 300, 20, "", {{"DataSetName", "视图"}, {"DataField", "cpbh"}});
    bound.removeAttribute("Text");
    // Literal keeps its brackets because AllowExpressions is False; Delimited uses <% and %>, so
    // [x] stays literal. Hidden is invisible and Zero hides its 0, so neither adds an entry.
    TemplateNode title = withChildren(
        band("TfrxReportTitle", "Title", 0, 200),
        {memo("Plain", 0, 0, 300, 20, "文本 [视图.\"cpbh\"]"), utf8, wide, bound,
         memo("Literal", 0, 80, 300, 20, "[视图.\"cpbh\"]", {{"AllowExpressions", "False"}}),
         memo("Delimited", 0, 100, 300, 20, "[x] <%视图.\"cpbh\"%>", {{"ExpressionDelimiters", "<%,%>"}}),
         memo("Hidden", 0, 120, 300, 20, "不显示", {{"Visible", "False"}}),
         memo("Zero", 0, 140, 300, 20, "[0]", {{"HideZeros", "True"}})});
    const QStringList texts = allTexts(ReportRenderer(withPage({title}), dataSets).render());
    // Six texts come from eight memos.
    EXPECT_EQ(texts,
              (QStringList{"文本 E-01", "耳环 E-01", "宽 E-01", "E-01", "[视图.\"cpbh\"]", "[x] E-01"}));
}

TEST(ReportRender, DataHeadersRepeatFootersTotalChildBandsFollowAndOverlaysUnderlie) {
    QList<QVariantList> rows;
    // Rows 1..120 total 120 × 121 / 2 = 7260, the footer's 小计.
    for (int i = 1; i <= 120; ++i)
        rows.append(QVariantList{i});
    DataSetList dataSets;
    dataSets.add("视图", table({"n"}, rows));
    // Title names Child1 as its child band, so 标题之后 prints right after 标题.
    ReportTemplate report = withPage({
        withChildren(band("TfrxReportTitle", "Title", 0, 20, {{"Child", "Child1"}}),
                     {memo("T", 0, 0, 200, 20, "标题")}),
        withChildren(band("TfrxChild", "Child1", 30, 20), {memo("C", 0, 0, 200, 20, "标题之后")}),
        withChildren(band("TfrxHeader", "Header1", 60, 20, {{"ReprintOnNewPage", "True"}}),
                     {memo("H", 0, 0, 200, 20, "数量")}),
        withChildren(band("TfrxMasterData", "MasterData1", 90, 20, {{"DataSetName", "视图"}}),
                     {memo("N", 0, 0, 200, 20, "[视图.\"n\"]")}),
        withChildren(band("TfrxFooter", "Footer1", 120, 20),
                     {memo("F", 0, 0, 200, 20, "小计[SUM(<视图.\"n\">)]")}),
        withChildren(band("TfrxReportSummary", "Summary", 150, 20, {{"StartNewPage", "True"}}),
                     {memo("S", 0, 0, 200, 20, "结束")}),
        withChildren(band("TfrxOverlay", "Overlay1", 180, 100), {memo("W", 300, 40, 200, 40, "样品")}),
    });
    const PreparedReport prepared = ReportRenderer(report, dataSets).render();
    ASSERT_GE(prepared.pageCount(), 4);
    // The overlay lies under everything else on every page.
    for (const auto& page : prepared.pages) {
        ASSERT_FALSE(page.items.isEmpty());
        // The overlay's text is the first item on every page, so it is painted under the rest; its
        // memo sits 40 below the top margin.
        EXPECT_EQ(page.items.first().text, "样品");
        EXPECT_NEAR(page.items.first().rect.top(), PreparedReport::millimetresToUnits(10) + 40, 0.01);
    }
    // mid(1) drops the overlay's 样品.
    const QStringList first = prepared.pages.at(0).texts().mid(1);
    ASSERT_GE(first.size(), 4);
    EXPECT_EQ(first.mid(0, 4), (QStringList{"标题", "标题之后", "数量", "1"}));
    // The last page holds only the summary, so the loop stops before it; index 1 skips the overlay
    // text.
    for (int p = 1; p + 1 < prepared.pageCount(); ++p)
        EXPECT_EQ(prepared.pages.at(p).texts().value(1), "数量") << "header again on page " << p + 1;
    const QStringList beforeLast = prepared.pages.at(prepared.pageCount() - 2).texts();
    // The footer follows the last row on the page before the summary.
    EXPECT_EQ(beforeLast.mid(beforeLast.size() - 2), (QStringList{"120", "小计7260"}));
    // StartNewPage puts the summary alone on the last page, over the overlay.
    EXPECT_EQ(prepared.pages.last().texts(), (QStringList{"样品", "结束"}));
}

TEST(ReportRender, HighlightsFollowTheirCondition) {
    DataSetList dataSets;
    dataSets.add("视图", table({"sl"}, {{5}, {-3}}));
    // The expected colours show the numbers read as 0x00BBGGRR: 255 is red and 65535 (red plus
    // green) is yellow. Font.Style 1 is bold, and <Value> is the memo's own value, so only −3 is
    // highlighted.
    ReportTemplate report =
        withPage({withChildren(band("TfrxMasterData", "MasterData1", 0, 20, {{"DataSetName", "视图"}}),
                               {memo("N", 0, 0, 100, 20, "[视图.\"sl\"]",
                                     {{"Highlight.Condition", "<Value> < 0"},
                                      {"Highlight.Font.Color", "255"},
                                      {"Highlight.Font.Style", "1"},
                                      {"Highlight.Color", "65535"}})})});
    const PreparedReport prepared = ReportRenderer(report, dataSets).render();
    const auto& items = prepared.pages.at(0).items;
    // Two rows with one memo each.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0).color, QColor(Qt::black));
    EXPECT_FALSE(items.at(0).font.bold());
    // Without a highlight the fill stays an invalid colour, meaning no background.
    EXPECT_FALSE(items.at(0).fill.isValid());
    EXPECT_EQ(items.at(1).color, QColor(255, 0, 0));
    EXPECT_TRUE(items.at(1).font.bold());
    EXPECT_EQ(items.at(1).fill, QColor(255, 255, 0));
}

TEST(ReportRender, PageColumnsFillDownThenAcross) {
    QList<QVariantList> rows;
    for (int i = 1; i <= 120; ++i)
        rows.append(QVariantList{QStringLiteral("L%1").arg(i)});
    DataSetList dataSets;
    dataSets.add("视图", table({"code"}, rows));
    ReportTemplate report = withPage({
        withChildren(band("TfrxPageHeader", "PageHeader1", 0, 30), {memo("H", 0, 0, 300, 30, "标签")}),
        withChildren(band("TfrxMasterData", "MasterData1", 40, 20, {{"DataSetName", "视图"}}),
                     {memo("C", 0, 0, 150, 20, "[视图.\"code\"]")}),
    });
    TemplateNode& page = *report.reportPages().at(0);
    page.setAttribute("Columns", "2");
    // Column sizes are in millimetres, as the expected secondColumn shows: 95 mm right of the
    // margin.
    page.setAttribute("ColumnWidth", "95");
    // ColumnPositions.Text lists the column starts separated by CR LF.
    page.setAttribute("ColumnPositions.Text", "0\r\n95");
    const PreparedReport prepared = ReportRenderer(report, dataSets).render();
    const double margin = PreparedReport::millimetresToUnits(10);
    const double secondColumn = margin + PreparedReport::millimetresToUnits(95);
    QList<QPointF> places;
    for (const auto& item : prepared.pages.at(0).items)
        if (item.text.startsWith('L'))
            places.append(item.rect.topLeft());
    ASSERT_GT(places.size(), 60);
    // Counts the labels in the first column; because columns fill down first, that count is also
    // the index of the first label in column 2.
    const int perColumn = int(std::count_if(places.begin(), places.end(),
                                            [&](const QPointF& p) { return p.x() < secondColumn - 1; }));
    ASSERT_GT(perColumn, 30);
    EXPECT_NEAR(places.at(0).x(), margin, 0.01);
    EXPECT_NEAR(places.at(perColumn).x(), secondColumn, 0.01);
    EXPECT_NEAR(places.at(perColumn).y(), places.at(0).y(),
                0.01); // the second column starts under the header again
    EXPECT_EQ(prepared.pages.at(1).texts().value(0), "标签");
    // places counts only page 1's labels, so page 2 must go on with the next code right after its
    // repeated header.
    EXPECT_EQ(prepared.pages.at(1).texts().value(1), QStringLiteral("L%1").arg(places.size() + 1));
}

TEST(ReportRender, CheckBoxesTickByTheirValue) {
    DataSetList dataSets;
    // 是 and 1 tick the box; 否 and 0 do not.
    dataSets.add("视图", table({"ok"}, {{"是"}, {"否"}, {1}, {0}}));
    TemplateNode box =
        node("TfrxCheckBoxView", "Box", {{"DataSetName", "视图"}, {"DataField", "ok"}, {"Frame.Typ", "15"}});
    box.setGeometry(0, 0, 16, 16);
    TemplateNode broken = node("TfrxCheckBoxView", "Broken", {{"Expression", "<视图.\"nope\">"}});
    broken.setGeometry(20, 0, 100, 16);
    const PreparedReport prepared =
        ReportRenderer(
            withPage({withChildren(band("TfrxMasterData", "MasterData1", 0, 20, {{"DataSetName", "视图"}}),
                                   {box, broken})}),
            dataSets)
            .render();
    QStringList marks;
    for (const auto& item : prepared.pages.at(0).items)
        marks.append(item.text);
    // Eight items, Box and Broken for each row; only Box ticks, and Broken always prints empty.
    EXPECT_EQ(marks, (QStringList{"✔", "", "", "", "✔", "", "", ""}));
    // Broken fails on each of the four rows but is listed once, with its name in front.
    EXPECT_EQ(prepared.problems, QStringList{"Broken：报表数据“视图”中没有字段“nope”"});
}

TEST(ReportRender, KeptTogetherGroupsMoveWholeToTheNextPage) {
    QList<QVariantList> rows;
    for (int i = 0; i < 90; ++i)
        rows.append({QStringLiteral("组%1").arg(i / 30 + 1), i});
    DataSetList dataSets;
    dataSets.add("视图", table({"g", "n"}, rows));
    auto render = [&](const QString& keep) {
        return ReportRenderer(
                   withPage(
                       {withChildren(band("TfrxGroupHeader", "GroupHeader1", 0, 20,
                                          {{"Condition", "<视图.\"g\">"}, {"KeepTogether", keep}}),
                                     {memo("G", 0, 0, 200, 20, "[视图.\"g\"]")}),
                        withChildren(band("TfrxMasterData", "MasterData1", 30, 20, {{"DataSetName", "视图"}}),
                                     {memo("N", 0, 0, 200, 20, "[视图.\"n\"]")})}),
                   dataSets)
            .render();
    };
    // 32 bands of 20 a group; a page holds 52: without keeping, group 2 starts on page 1.
    const PreparedReport loose = render("False");
    // Without keeping, group 2's header fits on page 1 after group 1's 31 bands.
    EXPECT_TRUE(loose.pages.at(0).texts().contains("组2"));
    const PreparedReport kept = render("True");
    // Kept together, each group's header and its 30 rows take a page of their own, 31 texts a
    // page.
    ASSERT_EQ(kept.pageCount(), 3);
    for (int p = 0; p < 3; ++p) {
        const QStringList texts = kept.pages.at(p).texts();
        EXPECT_EQ(texts.value(0), QStringLiteral("组%1").arg(p + 1));
        EXPECT_EQ(texts.size(), 31);
    }
}
