/*
 * Renders every report kind from the templates a newly completed office ships with, in Chinese and
 * in English, over a small real database. SetUp opens the main database and completes the office
 * with the setup tool's key map and templates. It sends printing to out.pdf through
 * OMRANE_PRINT_TO_PDF and inserts one customer, one order with a line, a part and a process, and
 * one bill of materials with a part and a process. Each case opens a ReportWindow for one kind and
 * record, waits for the page, then checks the page text and, through pdftotext, the printed PDF.
 */
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

#include "HtmlView.h"
#include "OfficeSetup.h"
#include "Recorder.h"
#include "ReportOffice.h"
#include "Responder.h"
#include "ordermgr/report/ReportKinds.h"
#include "ordermgr/report/ReportWindow.h"

namespace {

// The event loop runs in 50 ms slices until done holds or time runs out. done is checked once more
// at the end, so a condition met in the last slice still counts.
bool waitUntil(const std::function<bool()>& done, int milliseconds = 15000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

// pdftotext -layout writes the text to standard output ("-"). If the tool is absent or fails, the
// result is empty, so the contains checks fail instead of passing.
QString pdfText(const QString& path) {
    QProcess process;
    process.start("pdftotext", {"-layout", path, "-"});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The report window over the print templates a new office gets: every kind the window prints
// finds its template and prints its data, the company's name on top and no placeholder left.
class OfficeReportTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(office.openMain()) << office.data.lastConnectionError().toStdString();
        // Made complete by the office tool, with its key map, not the test office's empty one.
        QFile::remove(office.path("打印模板/list.txt"));
        officesetup::completeOffice(office.office.home(), office.office.mainParams());
        qputenv("OMRANE_PRINT_TO_PDF", office.path("out.pdf").toUtf8());
        // The main rows 1 and 9 of rcinfo hold the company names the Chinese and English pages
        // must show.
        office.exec("update rcinfo set rctext = '甲饰品有限公司' where rckey = 'main' and rcinteger = 1");
        office.exec("update rcinfo set rctext = 'Jia Jewellery Co.' where rckey = 'main' and rcinteger = 9");
        office.exec("insert into customertable (cstid, cstnane, csttel) values ('C1', '林小姐', '0579-88')");
        // oddj is 0 while odbdjy is 1234.5, and the pages must show 订单金额：1234.5.
        office.exec("insert into ordertable (odid, cstid, cstnane, odywy, odddyq, odjhrq, odbdjy, oddj) "
                    "values ('D1', "
                    "'C1', '林小姐', '张三', '加急', '2026-12-20', '1234.5', 0)");
        office.exec("insert into ORDERDTLTABLE (ID, CPID, CPMC, CPDW, CPDJ, CPXJ, CPMS) values ('D1', "
                    "'RG-00101', 5, '个', 2, 10, '玫瑰金戒指')");
        // ddcph joins order id and product id with ':', the same key shape the template
        // sub-sections query.
        office.exec(
            "insert into DDSSPJ (ddcph, pjbh, pjmc, sl, shl) values ('D1:RG-00101', 'PJ-77', '针', 2, 0)");
        office.exec("insert into DDCPGXTABLE (ddcph, gxm) values ('D1:RG-00101', '电镀')");
        office.exec("insert into bombiao (id, cpbh, mingc, zong, qtft) values (1, 'B1', '胸针', 3, 1)");
        office.exec(
            "insert into pjyyb (lineid, id, cpbh, pjbh, shul, pjmc) values (1, 1, 'B1', 'PJ-78', 3, '扣')");
        office.exec("insert into gyyyb (lineid, id, cpbh, gymc) values (1, 1, 'B1', '焊接')");
    }
    void TearDown() override { qunsetenv("OMRANE_PRINT_TO_PDF"); }

    ReportOffice office;
    ui::Responder responder;
    ui::Recorder recorder;
};

// Each kind of report with the record it shows and what its Chinese and its English page show.
struct ShippedReportCase {
    // kind is the number given to SetReportKind; id is the record shown; chinese and english are
    // texts each page must contain.
    int kind;
    const char* id;
    QStringList chinese;
    QStringList english;
};

const ShippedReportCase ShippedReportCases[] = {
    {1,
     "C1",
     {"客户资料", "C1", "林小姐", "0579-88"},
     {"Customer Sheet", "Customer No.: C1", "林小姐", "0579-88"}},
    {2,
     "D1",
     {"订", "D1", "林小姐", "RG-00101", "玫瑰金戒指", "张三", "2026-12-20", "订单金额：1234.5"},
     {"ORDER", "Order No.: D1", "林小姐", "RG-00101", "玫瑰金戒指", "张三", "2026-12-20",
      "Order Amount: 1234.5"}},
    {99, "D1", {"图片订单", "RG-00101"}, {"Order with Pictures", "RG-00101"}},
    {202, "B1", {"产品资料", "B1", "胸针"}, {"Product Sheet", "Item No.: B1", "胸针"}},
    {203, "B1", {"B1", "PJ-78", "焊接"}, {"Bill of Materials (Transfer)", "B1", "PJ-78", "焊接"}},
    {204, "B1", {"B1", "PJ-78", "焊接"}, {"Bill of Materials (Order Status)", "B1", "PJ-78", "焊接"}},
    {205, "B1", {"B1", "胸针"}, {"Product Sheet (Processes)", "胸针"}},
    {401, "D1", {"已确认订单", "D1", "RG-00101"}, {"Confirmed Order", "D1", "RG-00101"}},
    {402,
     "D1",
     {"已转单订单", "RG-00101", "PJ-77", "电镀"},
     {"Transferred Order", "RG-00101", "PJ-77", "电镀"}},
    {403, "D1", {"生产中订单", "RG-00101", "电镀"}, {"Order in Production", "RG-00101", "电镀"}},
    {404, "D1", {"待发货订单", "RG-00101"}, {"Order Ready to Ship", "RG-00101"}},
    {405, "D1", {"待结帐订单", "RG-00101", "订单金额：1234.5"}, {"Order Awaiting Settlement", "RG-00101"}},
    {406, "D1", {"历史订单", "RG-00101"}, {"Order History", "RG-00101"}},
};

TEST_F(OfficeReportTemplatesTest, EveryKindPrintsItsDataFromTheShippedTemplate) {
    for (const ShippedReportCase& c : ShippedReportCases) {
        SCOPED_TRACE(c.kind);
        // The old PDF is removed so one kind's check cannot read the previous kind's output.
        QFile::remove(office.path("out.pdf"));
        ReportWindow form(office.data);
        form.SetReportKind(c.kind);
        form.SetReportId(c.id);
        form.SetAutoPrint(true);
        form.show();
        // With auto print on, the window prints by itself; a non-empty lastPrintedTo marks the
        // print as done.
        ASSERT_TRUE(waitUntil([&] { return !form.lastPrintedTo().isEmpty(); }));
        const QString page = form.findChild<htmlview::HtmlView*>("WebBrowser1")->toPlainText();
        const QString pdf = pdfText(office.path("out.pdf"));
        for (const QString& value : c.chinese + QStringList{"甲饰品有限公司"}) {
            EXPECT_TRUE(page.contains(value)) << value.toStdString() << "\n" << page.toStdString();
            EXPECT_TRUE(pdf.contains(value)) << value.toStdString();
        }
        // A '{' left on the page would mean a placeholder stayed unresolved.
        EXPECT_FALSE(page.contains('{')) << page.toStdString();
        form.close();
    }
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// 英文 renders every kind from the English templates a new office gets: English captions, the
// company's English name, the same data, and the page prints.
TEST_F(OfficeReportTemplatesTest, EveryKindRendersInEnglishFromTheShippedTemplate) {
    for (const ShippedReportCase& c : ShippedReportCases) {
        SCOPED_TRACE(c.kind);
        QFile::remove(office.path("out.pdf"));
        ReportWindow form(office.data);
        form.SetReportKind(c.kind);
        form.SetReportId(c.id);
        form.show();
        const auto* view = form.findChild<htmlview::HtmlView*>("WebBrowser1");
        // Without auto print, the test waits until the Chinese page shows the record id. It then
        // switches to English with ToolButton2 and only afterwards prints with ToolButton5.
        ASSERT_TRUE(waitUntil([&] { return view->toPlainText().contains(c.id); }));
        form.findChild<QToolButton*>("ToolButton2")->click();
        const QString page = view->toPlainText();
        for (const QString& value : c.english + QStringList{"Jia Jewellery Co."})
            EXPECT_TRUE(page.contains(value)) << value.toStdString() << "\n" << page.toStdString();
        EXPECT_FALSE(page.contains('{')) << page.toStdString();
        EXPECT_FALSE(page.contains("甲饰品有限公司")) << "the Chinese name on an English page";
        form.findChild<QToolButton*>("ToolButton5")->click();
        ASSERT_TRUE(waitUntil([&] { return !form.lastPrintedTo().isEmpty(); }));
        // The PDF's text may space a title's words apart and join letters in ligatures.
        const QString pdf = pdfText(office.path("out.pdf"))
                                .normalized(QString::NormalizationForm_KC)
                                .simplified()
                                .remove(' ');
        // Only the first English text, the title, is checked in the PDF, with spaces removed on
        // both sides after NFKC has split ligatures back into letters.
        EXPECT_TRUE(pdf.contains(QString(c.english.first()).remove(' '))) << pdf.toStdString();
        form.close();
    }
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
}

} // namespace
