/*
 * Tests exporting a prepared order report of 120 lines to PDF, HTML, RTF, plain text and XLSX,
 * saving and loading the prepared form, and escaping in HTML output. makeOrderReport builds the
 * template in code with a title, a barcode, a data band and a page-of-pages footer, then prepares
 * it once. Each test exports or saves the pages it holds. Outputs are inspected through their
 * bytes or through pdfinfo, pdftotext and unzip, whose standard output run collects.
 */
#include "Report.h"
#include "TemplateBuilder.h"
#include "TemplateWriter.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;
using namespace testtemplate;

namespace {

// An empty string comes back when the tool fails to start or to finish within 60 seconds, so
// checks on its output fail instead of hanging.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// An order of 120 lines with Chinese texts, a barcode and a page footer "page n of m".
Report makeOrderReport() {
    Report report;
    QList<QVariantList> lines;
    for (int i = 1; i <= 120; ++i)
        lines.append(
            {QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("银色耳环%1").arg(i), i});
    report.dataSets().add("视图2", table({"cpbh", "pm", "sl"}, lines));
    TemplateNode data = band("TfrxMasterData", "MasterData1", 60, 19, {{"DataSetName", "视图2"}});
    data.appendChild(memo("A", 0, 0, 100, 19, "[视图2.\"cpbh\"]"));
    data.appendChild(memo("B", 100, 0, 200, 19, "[视图2.\"pm\"]"));
    data.appendChild(memo("C", 300, 0, 80, 19, "[视图2.\"sl\"]", {{"HAlign", "haRight"}}));
    TemplateNode title = band("TfrxReportTitle", "Title", 0, 60);
    title.appendChild(
        memo("T", 0, 0, 600, 30, "饰品订单明细", {{"Font.Height", "-24"}, {"Font.Style", "1"}}));
    TemplateNode code = node("TfrxBarCodeView", "Bar", {{"BarType", "bcCode128"}, {"Text", "DD2026001"}});
    // The barcode sits beside the title text in the title band. Its text is expected in the PDF,
    // and its image as an embedded PNG in HTML.
    code.setGeometry(400, 0, 200, 50);
    title.appendChild(code);
    TemplateNode footer = band("TfrxPageFooter", "Footer", 200, 20);
    footer.appendChild(memo("F", 0, 0, 300, 20, "第[Page#]页 共[TotalPages#]页"));
    report.setReportTemplate(withPage({title, data, footer}));
    report.prepare();
    return report;
}

} // namespace

TEST(ReportExport, PdfHoldsTheTextsAndPagesOfThePreparedReport) {
    QTemporaryDir dir;
    // Setting the keep-output variable leaves the directory and its PDF on disk for inspection.
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("OMRANE_KEEP_TEST_OUTPUT"));
    Report report = makeOrderReport();
    const int pages = report.prepared().pageCount();
    ASSERT_GT(pages, 1);
    const QString pdf = dir.filePath("订单.pdf");
    QString error;
    ASSERT_TRUE(report.exportTo(Report::Format::Pdf, pdf, &error)) << error.toStdString();

    const QString info = run("pdfinfo", {pdf});
    const auto match = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    ASSERT_TRUE(match.hasMatch()) << info.toStdString();
    EXPECT_EQ(match.captured(1).toInt(), pages);
    // 595 x 842 points is A4, the page size this template is expected to yield.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 842"))) << info.toStdString();

    const QString text = run("pdftotext", {"-layout", pdf, "-"});
    EXPECT_TRUE(text.contains("饰品订单明细")) << "Chinese text must reach the PDF as text";
    // The trailing space tells row 1 apart from rows 10 to 19 and 100 to 120 in the laid-out text.
    EXPECT_TRUE(text.contains("银色耳环1 "));
    EXPECT_TRUE(text.contains("银色耳环120"));
    EXPECT_TRUE(text.contains("DD2026001"));
    for (int p = 1; p <= pages; ++p)
        EXPECT_TRUE(text.contains(QStringLiteral("第%1页 共%2页").arg(p).arg(pages))) << p;
}

TEST(ReportExport, OtherFormatsCarryTheTexts) {
    QTemporaryDir dir;
    Report report = makeOrderReport();
    QString error;

    const QString html = dir.filePath("order.html");
    ASSERT_TRUE(report.exportTo(Report::formatForFile(html), html, &error)) << error.toStdString();
    QFile htmlFile(html);
    ASSERT_TRUE(htmlFile.open(QIODevice::ReadOnly));
    const QString htmlText = QString::fromUtf8(htmlFile.readAll());
    EXPECT_TRUE(htmlText.contains("银色耳环120"));
    // The HTML must hold one page element per prepared page.
    EXPECT_EQ(htmlText.count("class=\"page\""), report.prepared().pageCount());
    EXPECT_TRUE(htmlText.contains("data:image/png;base64,")); // the barcode

    const QString rtf = dir.filePath("order.rtf");
    ASSERT_TRUE(report.exportTo(Report::formatForFile(rtf), rtf, &error)) << error.toStdString();
    QFile rtfFile(rtf);
    ASSERT_TRUE(rtfFile.open(QIODevice::ReadOnly));
    const QByteArray rtfBytes = rtfFile.readAll();
    EXPECT_TRUE(rtfBytes.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtfBytes.contains("P120"));
    // Characters above U+7FFF come out negative, each followed by ? as the fallback. For example,
    // U+94F6 = 38134 becomes 38134 − 65536 = -27402.
    EXPECT_TRUE(rtfBytes.contains("\\u-27402?\\u-32142?")); // 银色 as signed 16-bit code points
    // A break goes only between pages, so there is one fewer than the page count; the text export
    // does the same with form feeds.
    EXPECT_EQ(rtfBytes.count("\\page"), report.prepared().pageCount() - 1);

    const QString txt = dir.filePath("order.txt");
    ASSERT_TRUE(report.exportTo(Report::formatForFile(txt), txt, &error)) << error.toStdString();
    QFile txtFile(txt);
    ASSERT_TRUE(txtFile.open(QIODevice::ReadOnly));
    // The text file is decoded as GBK, so the export must write the Chinese texts in that
    // encoding.
    QStringDecoder fromGbk("GBK");
    const QString plain = fromGbk.decode(txtFile.readAll());
    EXPECT_TRUE(plain.contains(QRegularExpression("P001 +银色耳环1 +1\n")));
    EXPECT_EQ(plain.count('\f'), report.prepared().pageCount() - 1);

    const QString xlsx = dir.filePath("order.xlsx");
    ASSERT_TRUE(report.exportTo(Report::formatForFile(xlsx), xlsx, &error)) << error.toStdString();
    const QString strings = run("unzip", {"-p", xlsx, "xl/sharedStrings.xml"});
    EXPECT_TRUE(strings.contains("银色耳环120"));
    EXPECT_TRUE(strings.contains("饰品订单明细"));
    const QString sheet = run("unzip", {"-p", xlsx, "xl/worksheets/sheet1.xml"});
    // Quantities must be stored as numeric cell values rather than shared strings.
    EXPECT_TRUE(sheet.contains("<v>120</v>")) << "quantities are numbers";

    // Exporting into a directory that does not exist must fail for both the PDF and the XLSX
    // writer, and leave an error message.
    EXPECT_FALSE(report.exportTo(Report::Format::Pdf, dir.filePath("no/such/dir/x.pdf"), &error));
    EXPECT_FALSE(report.exportTo(Report::Format::Xlsx, dir.filePath("no/such/dir/x.xlsx"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ReportExport, PreparedReportsAreSavedAndOpenedAgain) {
    QTemporaryDir dir;
    Report report = makeOrderReport();
    const QString path = dir.filePath("order.omrp");
    QString error;
    ASSERT_TRUE(report.prepared().save(path, &error)) << error.toStdString();
    PreparedReport opened;
    ASSERT_TRUE(PreparedReport::load(path, &opened, &error)) << error.toStdString();
    ASSERT_EQ(opened.pageCount(), report.prepared().pageCount());
    for (int p = 0; p < opened.pageCount(); ++p) {
        EXPECT_EQ(opened.pages.at(p).texts(), report.prepared().pages.at(p).texts());
        EXPECT_EQ(opened.pages.at(p).items.size(), report.prepared().pages.at(p).items.size());
    }
    // The font family of the first item must survive the round trip, not only the texts.
    EXPECT_EQ(opened.pages.at(0).items.at(0).font.family(),
              report.prepared().pages.at(0).items.at(0).font.family());

    // A damaged or foreign file is refused with a message, never half read.
    QFile cut(dir.filePath("cut.omrp"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // The first 300 bytes of a valid file make a file cut short, which must be reported as
    // damaged.
    cut.write(report.prepared().toBytes().left(300));
    cut.close();
    EXPECT_FALSE(PreparedReport::load(cut.fileName(), &opened, &error));
    EXPECT_TRUE(error.contains("damaged")) << error.toStdString();
    QFile foreign(dir.filePath("foreign.omrp"));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    // A file with another format's header must be refused with the not-a-prepared-report message,
    // which differs from the damaged one.
    foreign.write("%PDF-1.4 not ours");
    foreign.close();
    EXPECT_FALSE(PreparedReport::load(foreign.fileName(), &opened, &error));
    EXPECT_TRUE(error.contains("不是生成好的报表文件")) << error.toStdString();
}

TEST(ReportExport, HtmlKeepsTextsAsText) {
    QTemporaryDir dir;
    PreparedReport prepared;
    prepared.title = "<title>";
    PreparedPage page;
    page.size = QSizeF(400, 300);
    PreparedItem item;
    item.rect = QRectF(10, 10, 200, 20);
    item.text = "<script>alert(1)</script> & \"引号\"";
    // A font family containing a quote must not be able to close its attribute and add another
    // one.
    item.font = QFont("x\" onload=\"y");
    page.items.append(item);
    prepared.pages.append(page);
    QString error;
    const QString path = dir.filePath("t.html");
    ASSERT_TRUE(Report::exportReport(prepared, Report::Format::Html, path, &error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    // Markup characters in the item text and in the title must come out as entities, never as live
    // tags.
    EXPECT_FALSE(html.contains("<script>"));
    EXPECT_FALSE(html.contains("onload=\""));
    EXPECT_TRUE(html.contains("&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;引号&quot;"));
    EXPECT_TRUE(html.contains("<title>&lt;title&gt;</title>"));
}
