/*
 * Tests the preview window and printing on a report of 90 lines in three categories, with a
 * page-over-total footer. The preview checks cover page navigation that clamps at the ends, zoom,
 * forward-only search, and the outline tree with its fallback to a page list. They also cover
 * saving and reopening prepared reports, PDF export, and preparing again for a new page layout.
 * The print checks run where no printer is configured. The dialog route must leave one PDF in the
 * office pdf folder, while a forced PDF target and a page range decide what is written. PDF page
 * counts are read back with the external pdfinfo tool.
 */
#include "PreviewWindow.h"
#include "Report.h"
#include "ReportPrinter.h"
#include "Responder.h"
#include "TemplateBuilder.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace report;
using namespace testtemplate;

namespace {

// Returns -1 when pdfinfo gives no Pages line, for example when it cannot run, so a missing tool
// shows up as a count mismatch.
int pdfPages(const QString& path) {
    QProcess process;
    process.start("pdfinfo", {path});
    process.waitForFinished(60000);
    const auto match =
        QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromUtf8(process.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// 90 lines grouped by category, each group in the outline.
Report makeReport() {
    Report report;
    QList<QVariantList> rows;
    for (int i = 0; i < 90; ++i)
        rows.append({QStringLiteral("类别%1").arg(i / 30 + 1), QStringLiteral("款式%1").arg(i + 1)});
    report.dataSets().add("视图", table({"lb", "ks"}, rows));
    report.setReportTemplate(withPage({
        withChildren(band("TfrxGroupHeader", "GroupHeader1", 0, 24,
                          {{"Condition", "视图.\"lb\""}, {"OutlineText", "<视图.\"lb\">"}}),
                     {memo("G", 0, 0, 300, 24, "[视图.\"lb\"]")}),
        withChildren(band("TfrxMasterData", "MasterData1", 30, 20, {{"DataSetName", "视图"}}),
                     {memo("K", 0, 0, 300, 20, "[视图.\"ks\"]")}),
        withChildren(band("TfrxPageFooter", "PageFooter1", 80, 20),
                     {memo("P", 0, 0, 300, 20, "[Page#]/[TotalPages#]")}),
    }));
    // The report is prepared once here, so every test starts from laid-out pages.
    report.prepare();
    return report;
}

} // namespace

TEST(Preview, NavigatesFindsAndShowsTheOutline) {
    Report report = makeReport();
    const int pages = report.prepared().pageCount();
    ASSERT_GE(pages, 2);
    PreviewWindow window(report.prepared());
    window.show();
    EXPECT_EQ(window.currentPage(), 0);
    // Page numbers past either end clamp to the last or first page instead of failing.
    window.goToPage(pages + 5);
    EXPECT_EQ(window.currentPage(), pages - 1);
    window.goToPage(-3);
    EXPECT_EQ(window.currentPage(), 0);
    window.setZoom(2.0);
    EXPECT_DOUBLE_EQ(window.zoom(), 2.0);
    window.fitWidth();
    // Only a lower bound is checked, because the fitted zoom depends on the window's width.
    EXPECT_GT(window.zoom(), 0.1);

    // Find walks forward through the pages, then says there is nothing further.
    EXPECT_TRUE(window.findNext("款式1"));
    EXPECT_EQ(window.currentPage(), 0);
    // The search continues after the previous match and reaches the last page. Searching the same
    // text again then finds nothing, so search does not wrap to the start.
    EXPECT_TRUE(window.findNext("款式90"));
    EXPECT_EQ(window.currentPage(), pages - 1);
    EXPECT_FALSE(window.findNext("款式90"));
    EXPECT_FALSE(window.findNext("不存在"));

    // Each group header named an outline entry.
    QTreeWidget* outline = window.outlineTree();
    ASSERT_EQ(outline->topLevelItemCount(), 3);
    EXPECT_EQ(outline->topLevelItem(2)->text(0), "类别3");
    // Each outline item keeps its target page in Qt::UserRole, equal to the page of the matching
    // entry in the prepared report's outline.
    EXPECT_EQ(outline->topLevelItem(2)->data(0, Qt::UserRole).toInt(), report.prepared().outline.at(2).page);

    // Without an outline the tree lists the pages.
    PreparedReport plain = report.prepared();
    // With the outline cleared, setReport fills the same tree with one entry per page instead.
    plain.outline.clear();
    window.setReport(plain);
    EXPECT_EQ(outline->topLevelItemCount(), pages);
    EXPECT_EQ(outline->topLevelItem(1)->text(0), "第 2 页");
}

TEST(Preview, SavesOpensExportsAndLaysOutAgain) {
    QTemporaryDir dir;
    Report report = makeReport();
    PreviewWindow window(report.prepared());
    QString error;
    ASSERT_TRUE(window.savePrepared(dir.filePath("a.omrp"), &error)) << error.toStdString();
    ASSERT_TRUE(window.exportTo(dir.filePath("a.pdf"), &error)) << error.toStdString();
    EXPECT_EQ(pdfPages(dir.filePath("a.pdf")), report.prepared().pageCount());

    PreviewWindow other(PreparedReport{});
    // A PDF is refused as not being a prepared report, while the saved prepared file opens with
    // the same page count.
    EXPECT_FALSE(other.openPrepared(dir.filePath("a.pdf"), &error));
    ASSERT_TRUE(other.openPrepared(dir.filePath("a.omrp"), &error)) << error.toStdString();
    EXPECT_EQ(other.report().pageCount(), report.prepared().pageCount());

    // Landscape A4 with wide margins: fewer lines a page, so more pages, each 297 mm wide.
    other.setReprepare([&](const QPageLayout& layout) -> std::optional<PreparedReport> {
        report.applyPageLayout(layout);
        return report.prepare();
    });
    const int portraitPages = other.report().pageCount();
    ASSERT_TRUE(other.applyPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                                  QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter)));
    EXPECT_GT(other.report().pageCount(), portraitPages);
    // Landscape A4 is 297 mm wide, converted into report units. The last page's footer must show
    // n/n with the new count, so page totals are recomputed after relayout.
    EXPECT_NEAR(other.report().pages.at(0).size.width(), PreparedReport::millimetresToUnits(297), 0.01);
    const QStringList lastTexts = other.report().pages.last().texts();
    EXPECT_TRUE(lastTexts.contains(QStringLiteral("%1/%1").arg(other.report().pageCount())));
}

// Printing through the dialog on a workstation without a printer writes a new file named after
// the report into the office's pdf folder (not a file of the dialog's choosing) and says where.
TEST(Print, WithoutAPrinterTheDialogRouteKeepsThePdfInTheOfficesFolder) {
    // The route under test is the one taken without a default printer, so the test is skipped
    // anywhere else.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this workstation has a printer";
    QTemporaryDir office;
    // The home variable points at a temporary office directory. It is unset right after printing
    // so that later tests do not see it.
    qputenv("OMRANE_HOME", office.path().toUtf8());
    Report report = makeReport();
    PreparedReport prepared = report.prepared();
    prepared.title = QStringLiteral("客户清单");
    ui::Responder answers;
    // The one expected message names the pdf folder and is answered with Ok. The check below
    // requires that no other message was raised.
    answers.onMessage(QDir::toNativeSeparators(office.filePath("pdf/")), ui::Button::Ok);
    QString error;
    EXPECT_TRUE(ReportPrinter::printWithDialog(prepared, nullptr, &error)) << error.toStdString();
    qunsetenv("OMRANE_HOME");
    EXPECT_TRUE(answers.unexpected().isEmpty()) << answers.unexpected().join('\n').toStdString();
    // The file name starts with the report title, so exactly one match shows that a single new PDF
    // was written.
    const QStringList pdfs = QDir(office.filePath("pdf")).entryList({"客户清单-*.pdf"}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_EQ(pdfPages(office.filePath("pdf/" + pdfs.first())), prepared.pageCount());
}

TEST(Print, GoesToAPdfFileWhenNoPrinterIsThereAndHonoursPageRanges) {
    QTemporaryDir dir;
    Report report = makeReport();
    const int pages = report.prepared().pageCount();
    const QString forced = dir.filePath("printed.pdf");
    // The forced-PDF variable sends the print into the given file, and printedTo must report that
    // same path.
    qputenv("OMRANE_PRINT_TO_PDF", forced.toLocal8Bit());
    QString printedTo, error;
    ASSERT_TRUE(report.printToDefault({}, &printedTo, &error)) << error.toStdString();
    qunsetenv("OMRANE_PRINT_TO_PDF");
    EXPECT_EQ(printedTo, forced);
    EXPECT_EQ(pdfPages(forced), pages);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("range.pdf"));
    printer.setPrintRange(QPrinter::PageRange);
    // An end of 99 lies past the last page, yet printing still runs from page 2 to the end, giving
    // pages - 1 pages.
    printer.setFromTo(2, 99);
    ASSERT_TRUE(ReportPrinter::print(report.prepared(), printer, &error)) << error.toStdString();
    EXPECT_EQ(pdfPages(dir.filePath("range.pdf")), pages - 1);

    EXPECT_FALSE(ReportPrinter::print(PreparedReport{}, printer, &error));
    EXPECT_TRUE(error.contains("no pages"));
}
