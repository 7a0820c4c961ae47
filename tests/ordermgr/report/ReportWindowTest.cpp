/*
 * Drives ReportWindow end to end against a test office database. Each test fills order or BOM
 * rows, writes a GBK template into a language folder under 打印模板, builds a window through the
 * fixture's window helper and then renders, prints, edits templates or follows links. Printing
 * goes to the PDF named by OMRANE_PRINT_TO_PDF, which SetUp sets and TearDown clears, and that PDF
 * is checked with the pdftotext and pdfimages tools. Message boxes and file dialogs are answered
 * by the fixture's Responder. Documents opened through the desktop are seen through its Recorder.
 */
#include "ordermgr/report/ReportWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinterInfo>
#include <QProcess>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

#include "HtmlView.h"
#include "Recorder.h"
#include "ReportOffice.h"
#include "Responder.h"
#include "WindowMessages.h"
#include "ordermgr/report/ReportKinds.h"

namespace {

const QString Line1 = "ABCDE1234567890"; // 15 characters: its own picture
const QString Line2 = "SHORTCODE12345";  // 14: the default picture
// Stored under order id 'D1X补' rather than 'D1', so kinds 2 and 402 leave it out of report D1
// while kind 403 shows it.
const QString Supplement = "SUPPL1234567890";

// Pumps the event loop in slices of up to 50 ms until done holds or the time runs out. It then
// asks done once more, so a condition met during the last slice still counts; a timeout returns
// false rather than failing the test.
bool waitFor(const std::function<bool()>& done, int milliseconds = 15000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

// Returns the tool's standard output as UTF-8. A tool that cannot start or runs past 30 seconds
// yields whatever output arrived, possibly none, so the checks that follow fail instead of
// hanging.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

class ReportWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(office.openMain()) << office.data.lastConnectionError().toStdString();
        // Every print in these tests lands in out.pdf unless a test unsets the variable; TearDown
        // clears it so it does not carry into later tests in the same process.
        qputenv("OMRANE_PRINT_TO_PDF", office.path("out.pdf").toUtf8());
    }
    void TearDown() override { qunsetenv("OMRANE_PRINT_TO_PDF"); }

    // Order D1 gets two detail lines, with a third line under order D1X补. Parts and processes are
    // keyed as 'D1:' plus the product code, and pictures are stored for Line1, Supplement and
    // PART-001. Line2 has no picture, so it falls back to default.jpg. Line1's CPMS holds HTML
    // special characters and a CR LF, which must come out as plain text on two lines.
    void orderRows() {
        office.exec("insert into ordertable (odid, cstid, cstnane, odddyq) values ('D1', 'C1', 'Buyer Lin', "
                    "'rush order')");
        office.exec("insert into ORDERDTLTABLE (ID, CPID, CPMC, CPMS) values ('D1', :c, 5, :d)",
                    {{"c", Line1}, {"d", "Ring <A&B>\r\nsecond line"}});
        office.exec("insert into ORDERDTLTABLE (ID, CPID, CPMC, CPMS) values ('D1', :c, 2, 'Chain')",
                    {{"c", Line2}});
        office.exec("insert into ORDERDTLTABLE (ID, CPID, CPMC, CPMS) values ('D1X补', :c, 1, 'Extra')",
                    {{"c", Supplement}});
        office.exec("insert into DDSSPJ (ddcph, pjbh, sl, shl) values (:k, 'PART-001', 2, 10)",
                    {{"k", "D1:" + Line1}});
        office.exec("insert into DDCPGXTABLE (ddcph, gxm) values (:k, 'PLATING')", {{"k", "D1:" + Line1}});
        office.exec("insert into DDCPGXTABLE (ddcph, gxm) values (:k, 'POLISH')",
                    {{"k", "D1:" + Supplement}});
        ASSERT_TRUE(office.storePicture(Line1, ReportOffice::jpeg(Qt::red)));
        ASSERT_TRUE(office.storePicture(Supplement, ReportOffice::jpeg(Qt::blue)));
        ASSERT_TRUE(office.storePicture("PART-001", ReportOffice::jpeg(Qt::yellow)));
    }
    // BOM B1 with part PJ-77 (3 pieces), process WELDING and a stored picture, used by kinds 202
    // and 203.
    void bomRows() {
        office.exec("insert into bombiao (id, cpbh, mingc) values (1, 'B1', 'Brooch')");
        office.exec("insert into pjyyb (id, cpbh, pjbh, shul, pjmc) values (1, 'B1', 'PJ-77', 3, 'pin')");
        office.exec("insert into gyyyb (id, cpbh, gymc) values (1, 'B1', 'WELDING')");
        ASSERT_TRUE(office.storePicture("B1", ReportOffice::jpeg(Qt::green)));
    }

    // Kind, id and auto-print are set before the window is shown. With autoPrint true, showing the
    // window is enough to render and print, which KindsRenderAndPrintToPdf waits for through
    // lastPrintedTo.
    std::unique_ptr<ReportWindow> window(int kind, const QString& id, bool autoPrint = false) {
        auto form = std::make_unique<ReportWindow>(office.data);
        form->SetReportKind(kind);
        form->SetReportId(id);
        form->SetAutoPrint(autoPrint);
        return form;
    }
    // Widgets are found by object name: a renamed widget makes view return null and makes click
    // fail its assertion.
    static htmlview::HtmlView* view(ReportWindow& form) {
        return form.findChild<htmlview::HtmlView*>("WebBrowser1");
    }
    static void click(ReportWindow& form, const char* button) {
        QToolButton* tool = form.findChild<QToolButton*>(button);
        ASSERT_TRUE(tool) << button;
        tool->click();
    }

    ReportOffice office;
    ui::Responder responder;
    ui::Recorder recorder;
};

struct KindCase {
    int kind;
    const char* id;
    const char* file;
    QString text;
    QStringList shown;  // in the page and in the PDF's text
    QStringList hidden; // nowhere
    int pictures;       // at least this many pictures in the PDF
};

// Kinds of both renderers against the database: shown on screen, printed to a PDF whose text
// holds the values and which carries the pictures.
TEST_F(ReportWindowTest, KindsRenderAndPrintToPdf) {
    orderRows();
    bomRows();
    // The part between the two '^' marks repeats once per detail line, giving one table row each.
    // {images} becomes that line's picture file, either its cached picture or default.jpg.
    const QString lines =
        "<table border=1>^<tr><td>{CPID}</td><td>{CPMS}</td><td><img src=\"{images}\" width=30 "
        "height=30></td></tr>^</table>";
    // Kinds with {images} expect at least two pictures (Line1's and the default), 203 one for
    // {BOMPIC}, and 403 none. In 402 and 403, blocks between '~' marks repeat for a line's parts
    // or processes, as '[PART-001 2]', '(PLATING)' and 'POLISH;' show.
    const KindCase cases[] = {
        {2,
         "D1",
         "订单.htm",
         "<h1>Order {ODID} {CSTNANE}</h1>" + lines,
         {"Order D1 Buyer Lin", Line1, "Ring <A&B>", "second line", Line2, "Chain"},
         {Supplement},
         2},
        {99,
         "D1",
         "图片订单.htm",
         "<p>Pictures of {ODID}</p>" + lines,
         {"Pictures of D1", Line1, Line2},
         {},
         2},
        {203,
         "B1",
         "转单bom.htm",
         "<h1>BOM {BomId} {MINGC}</h1><img src=\"{BOMPIC}\" width=30 height=30><table "
         "border=1>^<tr><td>{PJBH} "
         "x{SHUL}</td></tr>^</table><table border=1>^<tr><td>{GYMC}</td></tr>^</table>",
         {"BOM B1 Brooch", "PJ-77 x3", "WELDING"},
         {},
         1},
        {402,
         "D1",
         "已转单订单.htm",
         "<h1>Transferred {ODID}</h1><table border=1>^<tr><td>{CPID}</td><td>~[{PJBH} "
         "{SL}]~</td><td>~({GXM})~"
         "</td><td><img src=\"{images}\" width=30 height=30></td></tr>^</table>",
         {"Transferred D1", Line1, "[PART-001 2]", "(PLATING)", Line2},
         {Supplement},
         2},
        {403,
         "D1",
         "生产中订单.htm",
         "<h1>In production {ODID}</h1><table "
         "border=1>^<tr><td>{CPID}</td><td>{CPMS}</td><td>~{GXM};~</td></tr>^"
         "</table>",
         {"In production D1", Line1, Line2, Supplement, "Extra", "PLATING;", "POLISH;"},
         {},
         0},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.kind);
        office.writeText(QString("打印模板/中文/") + c.file, c.text);
        // Removing the previous kind's PDF keeps its text and images from passing this kind's
        // checks.
        QFile::remove(office.path("out.pdf"));
        auto form = window(c.kind, c.id, true);
        form->show();
        // lastPrintedTo stays empty until the auto-print has finished, so it is the signal to stop
        // waiting.
        ASSERT_TRUE(waitFor([&] { return !form->lastPrintedTo().isEmpty(); }));
        EXPECT_EQ(form->lastPrintedTo(), office.path("out.pdf"));

        const QString page = view(*form)->toPlainText();
        const QString pdf = run("pdftotext", {"-layout", office.path("out.pdf"), "-"});
        for (const QString& value : c.shown) {
            EXPECT_TRUE(page.contains(value)) << value.toStdString() << "\n" << page.toStdString();
            EXPECT_TRUE(pdf.contains(value)) << value.toStdString() << "\n" << pdf.toStdString();
        }
        for (const QString& value : c.hidden)
            EXPECT_FALSE(page.contains(value)) << value.toStdString();
        // pdfimages -list prints two header lines before one line per image, hence mid(2).
        const QStringList images =
            run("pdfimages", {"-list", office.path("out.pdf")}).split('\n', Qt::SkipEmptyParts).mid(2);
        EXPECT_GE(images.size(), c.pictures)
            << run("pdfimages", {"-list", office.path("out.pdf")}).toStdString();
        form->close();
    }
    // Rendering Line1's picture left a copy in the temp cache folder.
    EXPECT_TRUE(QFile::exists(office.path("temp/" + Line1 + ".jpg")));
    // No message box appeared that the responder had not been set up to answer.
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// 中文 and 英文 render from their language folders; WM_REPORT_ACTION 1 renders in Chinese.
TEST_F(ReportWindowTest, LanguagesAndTheRenderMessage) {
    orderRows();
    office.writeText("打印模板/中文/订单.htm", "<p>中文 {ODID}</p>");
    QDir(office.path("打印模板")).rename("英文", "ENGLISH-old");
    QDir(office.path("打印模板")).mkdir("英文");
    office.writeText("打印模板/英文/订单.htm", "<p>English {ODID}</p>");
    auto form = window(2, "D1");
    // ToolButton2 renders from 英文 and ToolButton1 from 中文, as the expected texts show.
    click(*form, "ToolButton2");
    EXPECT_EQ(view(*form)->toPlainText().trimmed(), "English D1");
    click(*form, "ToolButton1");
    EXPECT_EQ(view(*form)->toPlainText().trimmed(), "中文 D1");
    click(*form, "ToolButton2");
    // Even after switching to English, action 1 renders the Chinese template; action 2 prints,
    // here to out.pdf.
    ui::sendMessage(form.get(), ui::WM_REPORT_ACTION, 1);
    EXPECT_EQ(view(*form)->toPlainText().trimmed(), "中文 D1");
    ui::sendMessage(form.get(), ui::WM_REPORT_ACTION, 2);
    EXPECT_EQ(form->lastPrintedTo(), office.path("out.pdf"));
}

// 打印 on a workstation without a printer keeps the page as a PDF named after the template in the
// office's pdf folder and says where it is.
TEST_F(ReportWindowTest, PrintWithoutAPrinterSaysWhereThePdfIs) {
    // Needs a workstation with no default printer. OMRANE_PRINT_TO_PDF is unset so that the
    // window's own no-printer path is taken.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this workstation has a printer";
    qunsetenv("OMRANE_PRINT_TO_PDF");
    orderRows();
    office.writeText("打印模板/中文/订单.htm", "<p>订单 {ODID}</p>");
    auto form = window(2, "D1");
    click(*form, "ToolButton1");
    ui::Responder answers;
    // The expected message contains the native-separator path of the pdf folder, followed by the
    // template name and a dash.
    answers.onMessage(QDir::toNativeSeparators(office.path("pdf/订单-")), ui::Button::Ok);
    click(*form, "ToolButton5");
    EXPECT_TRUE(answers.unexpected().isEmpty()) << answers.unexpected().join('\n').toStdString();
    // The kept PDF sits in the office's pdf folder, and its text holds the rendered page.
    EXPECT_EQ(QFileInfo(form->lastPrintedTo()).absolutePath(),
              QFileInfo(office.path("pdf")).absoluteFilePath());
    EXPECT_TRUE(run("pdftotext", {form->lastPrintedTo(), "-"}).contains("订单 D1"));
}

// Template names are found without regard to letter case; kind 100 takes the caller's template.
TEST_F(ReportWindowTest, TemplatesFoundWithoutRegardToCase) {
    orderRows();
    bomRows();
    // The extension and part of the name are upper case, yet kind 202 still finds the template.
    office.writeText("打印模板/中文/订单BOM.HTM", "<p>bom {BomId}</p>");
    auto bom = window(202, "B1");
    bom->RenderReport("中文");
    EXPECT_EQ(view(*bom)->toPlainText().trimmed(), "bom B1");

    office.writeText("打印模板/自定义/Mine.htm", "<p>custom {ODID}</p>");
    EXPECT_EQ(customTemplateFolder(), office.path("打印模板/自定义"));
    // Kind 100 is given a relative path with backslashes and the wrong case, or the absolute path.
    // Both reach Mine.htm and render, even though 英文 is asked for.
    for (const QString& given :
         {QString("打印模板\\自定义\\mine.HTM"), office.path("打印模板/自定义/Mine.htm")}) {
        auto custom = window(100, "D1");
        custom->SetTemplatePath(given);
        custom->RenderReport("英文");
        EXPECT_EQ(view(*custom)->toPlainText().trimmed(), "custom D1") << given.toStdString();
    }
}

// A missing template is created from new.htm in design mode and saved under its name.
TEST_F(ReportWindowTest, MissingTemplateStartsFromNewPage) {
    office.writeText("打印模板/new.htm", "<p>NEWPAGE 新模板</p>");
    auto form = window(1, "C1");
    // Answering No once leaves the view outside design mode with nothing from new.htm. Answering
    // Yes loads new.htm into design mode.
    responder.onMessage("打印模板不存在，是否创建？", ui::Button::No).once();
    form->RenderReport("中文");
    EXPECT_FALSE(view(*form)->designMode());
    EXPECT_FALSE(view(*form)->toPlainText().contains("NEWPAGE"));

    responder.onMessage("打印模板不存在，是否创建？", ui::Button::Yes);
    form->RenderReport("中文");
    EXPECT_TRUE(view(*form)->designMode());
    EXPECT_TRUE(view(*form)->toPlainText().contains("NEWPAGE"));

    const QString target = office.path("打印模板/中文/客户.htm");
    // ToolButton8 asks for a file under the 保存模板 title with the template's own path preset, and
    // writes GBK that declares charset=gbk.
    responder.onFile("保存模板", target);
    click(*form, "ToolButton8");
    const QByteArray saved = office.readFile("打印模板/中文/客户.htm");
    EXPECT_TRUE(saved.contains("charset=gbk"));
    EXPECT_TRUE(gbk::decode(saved).contains("NEWPAGE 新模板"));
    EXPECT_EQ(responder.shown().last().request.preset, target);

    // Closing leaves design mode.
    form->close();
    EXPECT_FALSE(view(*form)->designMode());
}

TEST_F(ReportWindowTest, EditTemplateNeedsARenderedTemplate) {
    orderRows();
    auto form = window(2, "D1");
    // Before any render, ToolButton7 has no template to edit and only reports that the file is
    // missing. After a render, it opens the raw template in design mode with its placeholders
    // intact.
    responder.onMessage("模板文件不存在。", ui::Button::Ok).once();
    click(*form, "ToolButton7");
    EXPECT_TRUE(responder.wasShown("模板文件不存在。"));

    office.writeText("打印模板/中文/订单.htm", "<p>Order {ODID}</p>");
    form->RenderReport("中文");
    click(*form, "ToolButton7");
    EXPECT_TRUE(view(*form)->designMode());
    EXPECT_EQ(view(*form)->toPlainText().trimmed(), "Order {ODID}");
}

// The engine moves a "^" standing between two table rows into a cell. A detail block across
// rows, edited and saved in design mode, still gives one table row per detail line.
TEST_F(ReportWindowTest, DetailRowsSurviveDesignModeSave) {
    orderRows();
    const QString name = "打印模板/中文/订单.htm";
    // A header row, a '^' block standing on its own lines between rows, and a closing row. After
    // editing and saving, a render must give four rows: header, Line1, Line2 and end.
    office.writeText(
        name, "<table border=1><tr><th>Code</th><th>Text</th><th>Pic</th></tr>\n^<tr><td>{CPID}</td>"
              "<td>{CPMS}</td><td><img src=\"{images}\" width=20 height=20></td></tr>^\n<tr><td>end</td>"
              "<td>-</td><td></td></tr></table>");
    auto form = window(2, "D1");
    form->RenderReport("中文");
    click(*form, "ToolButton7");
    ASSERT_TRUE(view(*form)->designMode());
    responder.onFile("保存模板", office.path(name));
    click(*form, "ToolButton8");
    form->RenderReport("中文");

    // Takes the first table among the root frame's children.
    QTextTable* table = nullptr;
    for (QTextFrame* frame : view(*form)->document()->rootFrame()->childFrames())
        if ((table = qobject_cast<QTextTable*>(frame)))
            break;
    ASSERT_TRUE(table) << gbk::decode(office.readFile(name)).toStdString();
    ASSERT_EQ(table->rows(), 4) << view(*form)->toHtml().toStdString();
    const auto cell = [&](int row, int column) {
        QTextTableCell c = table->cellAt(row, column);
        QTextCursor cursor = c.firstCursorPosition();
        cursor.setPosition(c.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        // Cell text with paragraph and line separators removed and spaces trimmed.
        return cursor.selectedText().remove(QChar::ParagraphSeparator).remove(QChar::LineSeparator).trimmed();
    };
    EXPECT_EQ(cell(0, 0), "Code");
    EXPECT_EQ(cell(1, 0), Line1);
    EXPECT_EQ(cell(2, 0), Line2);
    EXPECT_EQ(cell(2, 1), "Chain");
    // A cell's last block must hold its text, so saving added no trailing empty paragraph to these
    // cells.
    EXPECT_EQ(table->cellAt(2, 1).lastCursorPosition().block().text(), "Chain") << "no empty line after it";
    EXPECT_EQ(table->cellAt(0, 1).lastCursorPosition().block().text(), "Text");
    EXPECT_EQ(table->cellAt(0, 2).lastCursorPosition().block().text(), "Pic");
    // The placeholder of a picture's address survives the editor too.
    const QString page = view(*form)->toHtml();
    EXPECT_TRUE(page.contains(office.path("temp/" + Line1 + ".jpg"))) << page.toStdString();
    // Line2 has no picture, so its row points at default.jpg.
    EXPECT_TRUE(page.contains(office.path("打印模板/default.jpg")));
    EXPECT_EQ(cell(3, 0), "end");
    // No '^' mark is left over as visible text.
    EXPECT_FALSE(view(*form)->toPlainText().contains('^'));
}

// A "pic:" link opens a picture of temp or 打印模板 with the desktop and is never followed.
TEST_F(ReportWindowTest, PictureLinks) {
    // temp gets a picture and a text file, a picture is placed outside both folders, and temp gets
    // a symbolic link pointing out to it.
    office.writeFile("temp/P1.jpg", ReportOffice::jpeg(Qt::red));
    office.writeFile("temp/notes.txt", "text");
    office.writeFile("secret.jpg", ReportOffice::jpeg(Qt::red));
    QFile::link(office.path("secret.jpg"), office.path("temp/link.jpg"));
    auto form = window(2, "D1");
    struct Case {
        QString address;
        QString opened; // empty: nothing opened
    } cases[] = {
        {"pic:" + office.path("temp/P1.jpg"), office.path("temp/P1.jpg")},
        {"pic:temp\\P1.jpg", office.path("temp/P1.jpg")},
        {"pic:打印模板/default.jpg", office.path("打印模板/default.jpg")},
        {"pic:temp/notes.txt", ""},
        {"pic:temp/../secret.jpg", ""},
        {"pic:" + office.path("secret.jpg"), ""},
        {"pic:temp/link.jpg", ""},
        {"pic:/etc/passwd", ""},
        {"pic:temp/none.jpg", ""},
    };
    // allowNavigation refuses every pic: link. It opens one document through the desktop only for
    // an existing picture inside temp or 打印模板, given as a relative path with either separator or
    // as an absolute path. It opens nothing for a text file, a '..' or absolute path leading
    // outside those folders, a link leading out of them, or a missing file.
    for (const Case& c : cases) {
        const qsizetype before = recorder.documents().size();
        EXPECT_FALSE(form->allowNavigation(QUrl(c.address))) << c.address.toStdString();
        if (c.opened.isEmpty()) {
            EXPECT_EQ(recorder.documents().size(), before) << c.address.toStdString();
        } else {
            ASSERT_EQ(recorder.documents().size(), before + 1) << c.address.toStdString();
            EXPECT_EQ(recorder.documents().last().toLocalFile(), c.opened);
        }
    }
    // Any address without the pic: prefix is allowed to load.
    EXPECT_TRUE(form->allowNavigation(QUrl("other.htm")));
}

// The routine the pages call shows the window modally with the report rendered.
TEST_F(ReportWindowTest, ShowReportRendersModally) {
    orderRows();
    office.writeText("打印模板/中文/订单.htm", "<p>Modal {ODID}</p>");
    QString shown;
    // A timer event, not a posted one: posted events wait while a posted call runs.
    QTimer::singleShot(20, [&] {
        // ShowReport blocks the test until the window closes, so this callback waits for the modal
        // window to show the rendered page before reading it.
        waitFor([&] {
            auto* form = qobject_cast<ReportWindow*>(QApplication::activeModalWidget());
            return form && view(*form)->toPlainText().contains("Modal");
        });
        if (auto* form = qobject_cast<ReportWindow*>(QApplication::activeModalWidget())) {
            shown = view(*form)->toPlainText().trimmed();
            // Appends |max when the window was shown maximized.
            form->isMaximized() ? shown += "|max" : shown;
            form->close();
        }
    });
    // Returns only after the timer callback has closed the modal window.
    ShowReport(office.data, 2, "D1");
    EXPECT_EQ(shown, "Modal D1|max");
}

} // namespace
