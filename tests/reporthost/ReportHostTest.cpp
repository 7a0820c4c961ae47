/*
 * Drives the report host window end to end against a test office whose main database holds two
 * small order tables, two procedures that write, and the order.fr3 template with a copy in
 * fr3_files/old. Each test opens a ReportHostDataModule from inf.ini, builds a ReportHostWindow on
 * it and calls serveStartRequest or ServeRequest, then checks what was rendered, which messages a
 * Responder answered, whether hostClosed or requestServed fired, and whether the database changed.
 * ModalCloser ends modal previews so those calls return, and the last test runs the host as its
 * own program and stops it with SIGTERM.
 */
#include "Attachment.h"
#include "Boxes.h"
#include "Dataset.h"
#include "DesignerDocument.h"
#include "InfIni.h"
#include "Recorder.h"
#include "ReportDesigner.h"
#include "ReportRequest.h"
#include "Responder.h"
#include "Script.h"
#include "Statement.h"
#include "TestOffice.h"
#include "Transaction.h"
#include "reporthost/ReportHostDataModule.h"
#include "reporthost/ReportHostWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPrinterInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>

using namespace reporthost;

namespace {

// One order with two lines, and a procedure that writes when selected from.
const char* OrderTables = R"(
create table rh_order (odid varchar(20), khmc varchar(40));
create table rh_line (odid varchar(20), cpbh varchar(20), sl integer);
commit;
insert into rh_order values ('D100', '明珠饰品');
insert into rh_line values ('D100', 'ER-1', 12);
insert into rh_line values ('D100', 'NK-2', 30);
set term ^ ;
create procedure rh_touch returns (n integer) as
begin
  insert into rh_order values ('X', 'written');
  n = 1;
  suspend;
end^
create procedure rh_touch_aside returns (n integer) as
begin
  in autonomous transaction do
    insert into rh_order values ('Y', 'written aside');
  n = 1;
  suspend;
end^
set term ; ^
commit;
)";

// The title memos read KHMC from 视图 and call getfirstint; the master band repeats once per row of
// 视图2, so two lines give two "款号 … 数量 …" texts. &#34; and &#39; are the XML escapes for the quotes
// inside the expressions.
const char* OrderTemplate = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.0">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxReportTitle Name="ReportTitle1" Left="0" Top="0" Width="718" Height="40">
      <TfrxMemoView Name="Memo1" Left="0" Top="0" Width="500" Height="24" Text="客户：[视图.&#34;KHMC&#34;]"/>
      <TfrxMemoView Name="Memo3" Left="520" Top="0" Width="190" Height="24" Text="行数 [getfirstint(&#39;select count(*) from rh_line&#39;)]"/>
    </TfrxReportTitle>
    <TfrxMasterData Name="MasterData1" Left="0" Top="60" Width="718" Height="22" DataSetName="视图2">
      <TfrxMemoView Name="Memo2" Left="0" Top="0" Width="500" Height="20" Text="款号 [视图2.&#34;CPBH&#34;] 数量 [视图2.&#34;SL&#34;]"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)";

// View 1 selects the one D100 order and view 2 its lines ordered by cpbh, so ER-1 renders before
// NK-2; callers differ only in the print type.
QString orderRequest(ReportRequest::PrintType type) {
    ReportRequest request("order.fr3", type);
    request.setView(1, "select * from rh_order where odid='D100'")
        .setView(2, "select * from rh_line where odid='D100' order by cpbh");
    return request.text();
}

// Closes each modal window (the preview) shortly after it opens.
class ModalCloser {
public:
    // Every 50 ms it closes whichever modal widget is active and counts it. The timer fires only
    // while an event loop runs, such as the one a modal preview spins; as a member it stops, and
    // its connection ends, when the closer goes out of scope.
    ModalCloser() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++closed_;
                modal->close();
            }
        });
        timer_.start(50);
    }
    int closed() const { return closed_; }

private:
    QTimer timer_;
    // Lets a test check that the preview opened, and was closed, exactly once.
    int closed_ = 0;
};

class ReportHostTest : public ::testing::Test {
protected:
    // Writes inf.ini naming the office's two databases for openFromInfIni to read later, creates
    // the order tables through the test's own attachment, and writes the template plus a copy in
    // old/, so the template list holds two entries.
    void SetUp() override {
        ASSERT_TRUE(InfIni::write(office.path("inf.ini"), {{"svname", office.path("main.fdb")},
                                                           {"svnamepic", office.path("picture.fdb")}}));
        main.open(office.mainParams());
        db::Transaction transaction(main);
        db::Script(transaction).run(QString::fromUtf8(OrderTables));
        QDir().mkpath(office.path("fr3_files/old"));
        QFile file(office.path("fr3_files/order.fr3"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(OrderTemplate);
        file.close();
        QFile::copy(office.path("fr3_files/order.fr3"), office.path("fr3_files/old/order2.fr3"));
    }

    // Reads rh_order as "odid:khmc" sorted by odid, so a before-and-after comparison shows any row
    // added or changed.
    QStringList orderRows() {
        db::Transaction transaction(main);
        db::Dataset rows(transaction);
        rows.setSql("select odid || ':' || khmc from rh_order order by odid");
        rows.open();
        QStringList result;
        for (int row = 0; row < rows.rowCount(); ++row)
            result << rows.value(row, 0).toString();
        return result;
    }

    // Queues a request the way a calling program does, as a reportinfoh row naming order.fr3, both
    // views, the combination and the print type; the commit makes it visible to the host's own
    // transactions.
    void addPendingRequest(int combination, int printType) {
        db::Transaction transaction(main);
        db::Statement insert(transaction,
                             "insert into reportinfoh (sfdy, zdbbm, sttj, sttj2, djzh, dylx, dydjlsh) "
                             "values (0, 'order.fr3', :a, :b, :c, :d, 1)");
        insert.setParam("a", "select * from rh_order where odid='D100'");
        insert.setParam("b", "select * from rh_line where odid='D100' order by cpbh");
        insert.setParam("c", combination);
        insert.setParam("d", printType);
        insert.execute();
        transaction.commit();
    }

    // Joins the texts of every prepared page, one per line, so a test can search the rendered
    // report with contains.
    static QString reportTexts(ReportHostWindow& form) {
        QStringList texts;
        for (const report::PreparedPage& page : form.report().prepared().pages)
            texts << page.texts();
        return texts.join('\n');
    }

    TestOffice office;
    // The test's own attachment to the main database, used for setup and for reading rows back.
    db::Attachment main;
};

} // namespace

TEST_F(ReportHostTest, PreviewRendersTheRowsOfBothDatasets) {
    ReportHostDataModule data;
    data.openFromInfIni();
    ReportHostWindow form(data);
    QSignalSpy closed(&form, &ReportHostWindow::hostClosed);
    ModalCloser closer;

    // The preview runs modally; ModalCloser's timer ends it so the call returns.
    form.serveStartRequest({orderRequest(ReportRequest::PrintType::Preview)});

    EXPECT_EQ(closer.closed(), 1);
    EXPECT_EQ(closed.count(), 1);
    const QString texts = reportTexts(form);
    EXPECT_TRUE(texts.contains("客户：明珠饰品")) << texts.toStdString();
    EXPECT_TRUE(texts.contains("款号 ER-1 数量 12")) << texts.toStdString();
    EXPECT_TRUE(texts.contains("款号 NK-2 数量 30")) << texts.toStdString();
    // The host answers getfirstint with 0 and runs no SQL.
    EXPECT_TRUE(texts.contains("行数 0")) << texts.toStdString();
    // Only views 1 and 2 are requested, so the third dataset stays closed and its report name
    // disabled.
    EXPECT_FALSE(data.viewData3.isOpen());
    EXPECT_FALSE(form.report().dataSets().isEnabled("视图3"));
}

// Without a printer the pages go to the office's pdf folder, and before the host ends the user is
// told that there is no printer and where the file is; then the viewer is asked to open it.
TEST_F(ReportHostTest, PrintWithoutPrinterWritesAndOpensAPdf) {
    // Skipped where a default printer exists, since the PDF route is taken only without one.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a printer is installed here; the PDF stand-in is not used";
    ReportHostDataModule data;
    data.openFromInfIni();
    ReportHostWindow form(data);
    ui::Recorder recorder;
    ui::Responder responder;
    // Only the no-printer notice is expected; any other message would show up in unexpected() and
    // fail the check below.
    responder.onMessage(QStringLiteral("没有安装打印机"), ui::Button::Ok);
    QSignalSpy closed(&form, &ReportHostWindow::hostClosed);

    form.serveStartRequest({orderRequest(ReportRequest::PrintType::Print)});

    EXPECT_EQ(closed.count(), 1);
    ASSERT_FALSE(form.lastPdf().isEmpty());
    // The PDF's folder, made absolute, must be the office's pdf folder, so relative and absolute
    // spellings still agree.
    EXPECT_EQ(QFileInfo(form.lastPdf()).absolutePath(), QFileInfo(office.path("pdf")).absoluteFilePath());
    EXPECT_TRUE(responder.wasShown(QDir::toNativeSeparators(form.lastPdf()))) << "the notice names the file";
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
    // The recorder holds each document the host asked to open; there must be one, the PDF just
    // written.
    ASSERT_EQ(recorder.documents().size(), 1);
    EXPECT_EQ(recorder.documents().first().toLocalFile(), form.lastPdf());
    QProcess pdftotext;
    // Extracts the PDF's text as UTF-8 with the pdftotext tool, waiting up to 30 s, to show that
    // the customer and both product codes were printed.
    pdftotext.start("pdftotext", {"-enc", "UTF-8", form.lastPdf(), "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(text.contains("明珠饰品")) << text.toStdString();
    EXPECT_TRUE(text.contains("ER-1")) << text.toStdString();
    EXPECT_TRUE(text.contains("NK-2")) << text.toStdString();
}

TEST_F(ReportHostTest, WithoutRequestWaitsForAPendingRowThenListsTemplates) {
    ReportHostDataModule data;
    data.openFromInfIni();
    ReportHostWindow form(data);
    QSignalSpy served(&form, &ReportHostWindow::requestServed);
    QElapsedTimer clock;
    clock.start();

    // With no argument the host polls reportinfoh instead of serving at once.
    form.serveStartRequest({});
    EXPECT_FALSE(form.isVisible()); // nothing shown while waiting
    ASSERT_TRUE(served.wait(10000));

    // No row arrives, so the wait runs its whole course, pinned here to 31 table reads and at
    // least 3000 ms; afterwards the list shows both templates, the sub-folder's first.
    EXPECT_EQ(form.tableReads(), 31);
    EXPECT_GE(clock.elapsed(), 3000);
    EXPECT_TRUE(form.isVisible());
    QStringList listed;
    for (int i = 0; i < form.findChild<QListWidget*>("CheckListBox1")->count(); ++i)
        listed << form.findChild<QListWidget*>("CheckListBox1")->item(i)->text();
    EXPECT_EQ(listed, (QStringList{"order2.fr3", "order.fr3"}));
}

TEST_F(ReportHostTest, PendingRowArrivingDuringTheWaitIsServed) {
    ReportHostDataModule data;
    data.openFromInfIni();
    ReportHostWindow form(data);
    QSignalSpy served(&form, &ReportHostWindow::requestServed);
    // 打印类型 5: the datasets are opened and the window stays. The row arrives once the host has
    // read the table twice and found nothing, however slowly a loaded machine gets there.
    QTimer arrival;
    // Checked every 5 ms, the row is added once the host has made two reads, and the timer stops
    // so only one row is ever inserted.
    QObject::connect(&arrival, &QTimer::timeout, [&] {
        if (form.tableReads() < 2)
            return;
        arrival.stop();
        addPendingRequest(7, 5);
    });
    arrival.start(5);

    // An empty-string argument counts as no request, so the host starts waiting.
    form.serveStartRequest({""});
    ASSERT_TRUE(served.wait(10000));

    // More than 2 reads shows the row was found on a later read, and fewer than the 31 of a full
    // wait shows the wait ended early; view 1 then holds the order and view 2 both lines.
    EXPECT_GT(form.tableReads(), 2);
    EXPECT_LT(form.tableReads(), 31);
    EXPECT_EQ(form.request().templateName, "order.fr3");
    EXPECT_EQ(form.request().combination, 7);
    EXPECT_EQ(data.viewData.rowCount(), 1);
    EXPECT_EQ(data.viewData2.rowCount(), 2);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(ReportHostTest, RequestThatTriesToWriteChangesNothing) {
    // Three ways to write through a view: a plain update; a select from rh_touch, whose insert
    // runs in the host's transaction; and a select from rh_touch_aside, whose insert runs in an
    // autonomous transaction that commits on its own. Each must be refused with a read-only
    // message and leave rh_order as it was.
    const QString attempts[] = {
        "update rh_order set khmc='changed'",
        "select * from rh_touch",
        "select * from rh_touch_aside",
    };
    const QStringList before = orderRows();
    for (const QString& select : attempts) {
        SCOPED_TRACE(select.toStdString());
        // A fresh module and window for each attempt, so one refusal has no effect on the next.
        ReportHostDataModule data;
        data.openFromInfIni();
        ReportHostWindow form(data);
        ui::Responder responder;
        responder.onMessage("read-only", ui::Button::Ok);
        ReportRequest request("order.fr3", ReportRequest::PrintType::Preview);
        request.setView(1, select);

        form.serveStartRequest({request.text()});

        EXPECT_TRUE(responder.wasShown("read-only"));
        EXPECT_TRUE(form.isVisible()); // nothing printed, the window stays
        form.hide();
    }
    EXPECT_EQ(orderRows(), before);
}

TEST_F(ReportHostTest, MissingTemplateIsReportedNotPrinted) {
    ReportHostDataModule data;
    data.openFromInfIni();
    ReportHostWindow form(data);
    ui::Responder responder;
    responder.onMessage("报表文件不存在", ui::Button::Ok);
    QSignalSpy closed(&form, &ReportHostWindow::hostClosed);
    ReportRequest request("gone.fr3", ReportRequest::PrintType::Preview);
    request.setView(1, "select * from rh_order");

    form.serveStartRequest({request.text()});

    // The message must name the missing file, and the host neither ends nor hides.
    EXPECT_TRUE(responder.wasShown("gone.fr3"));
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(ReportHostTest, ListButtonsAskForATemplateFirst) {
    ReportHostDataModule data;
    data.openFromInfIni();
    ReportHostWindow form(data);
    ui::Responder responder;
    responder.onMessage("请先选择报表", ui::Button::Ok);
    // Empty request fields make the window list templates: order.fr3 and the copy in old/.
    form.ServeRequest(ReportRequestFields());
    ASSERT_EQ(form.findChild<QListWidget*>("CheckListBox1")->count(), 2);

    // With nothing ticked, preview is refused with a prompt, while design needs no selection and
    // opens the designer with its menu bar.
    form.previewSelected();

    EXPECT_TRUE(responder.wasShown("请先选择报表，目前没有选中报表文件"));
    form.designSelected();
    EXPECT_TRUE(form.showsDesigner());
    EXPECT_TRUE(form.menuBar()->isVisible());
}

TEST_F(ReportHostTest, UnreachableDatabaseIsReportedAndTheWindowStays) {
    // inf.ini now names a main database in a folder that does not exist, so opening it fails
    // before any request is served.
    ASSERT_TRUE(InfIni::write(office.path("inf.ini"), {{"svname", office.path("gone/main.fdb")},
                                                       {"svnamepic", office.path("picture.fdb")}}));
    ui::Responder responder;
    responder.onMessage("数据库连接出错,请重新连接!", ui::Button::Ok)
        .onMessage("没有连接到报表数据库", ui::Button::Ok);
    ReportHostDataModule data;
    data.openFromInfIni();
    ReportHostWindow form(data);
    QSignalSpy closed(&form, &ReportHostWindow::hostClosed);

    form.serveStartRequest({orderRequest(ReportRequest::PrintType::Print)});

    // Two messages, in order: the connection error captioned 注意, then the notice that the report
    // database is not connected; the host neither ends nor hides.
    ASSERT_EQ(responder.shown().size(), 2);
    EXPECT_EQ(responder.shown()[0].request.caption, "注意");
    // Said in the user's words, without the engine's text about a statement and its SQL.
    EXPECT_FALSE(responder.shown()[1].request.text.contains("select"));
    EXPECT_FALSE(responder.unexpected().size());
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(ReportHostTest, DesignRequestOpensTheTemplateInTheDesigner) {
    ReportHostDataModule data;
    data.openFromInfIni();
    ReportHostWindow form(data);

    form.serveStartRequest({orderRequest(ReportRequest::PrintType::Design)});

    EXPECT_TRUE(form.showsDesigner());
    QStringList menuActions;
    // Collects the actions of every top-level menu; caption() maps each designer command name to
    // the text its menu shows.
    for (QAction* menu : form.menuBar()->actions())
        for (QAction* action : menu->menu() ? menu->menu()->actions() : QList<QAction*>())
            menuActions << action->text();
    for (const char* name : {"Save", "Preview", "Undo", "Bring to Front", "Data Tree"})
        EXPECT_TRUE(menuActions.contains(report::ReportDesigner::caption(name))) << name;
    EXPECT_TRUE(menuActions.contains(QStringLiteral("退出")));
    // The template of the request is the one being designed, and Save writes back to it.
    EXPECT_EQ(form.designedFile(), office.path("fr3_files/order.fr3"));
}

namespace {

// The list names templates of sub-folders by their bare names; choosing one previews that file.
TEST_F(ReportHostTest, TemplateOfASubFolderChosenFromTheListIsPreviewed) {
    // Only the sub-folder's copy shows the sub-folder's mark.
    QFile marked(office.path("fr3_files/old/order2.fr3"));
    ASSERT_TRUE(marked.open(QIODevice::WriteOnly));
    // Only the copy carries the changed title, so seeing it in the rendered texts proves the
    // sub-folder's file, not order.fr3, was loaded.
    marked.write(QByteArray(OrderTemplate).replace("客户：", "旧单客户："));
    marked.close();
    ReportHostDataModule data;
    data.openFromInfIni();
    ReportHostWindow form(data);
    ModalCloser closer;
    ui::Responder responder;
    responder.onMessage("没有调用程序提供的数据", ui::Button::Ok);
    form.ServeRequest(ReportRequestFields());
    const QList<QListWidgetItem*> items =
        form.findChild<QListWidget*>("CheckListBox1")->findItems("order2.fr3", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    // The entry is found under its bare name; ticking it selects it for previewSelected.
    items.first()->setCheckState(Qt::Checked);

    form.previewSelected();

    EXPECT_EQ(closer.closed(), 1);
    const QString texts = reportTexts(form);
    EXPECT_TRUE(texts.contains("旧单客户：")) << texts.toStdString();
    // A preview by hand has no data: the fields stay empty and the user reads why, in a box
    // rather than on the page.
    EXPECT_FALSE(texts.contains("no such")) << texts.toStdString();
    ASSERT_EQ(responder.shown().size(), 1);
    EXPECT_TRUE(responder.shown()[0].request.text.contains("报表数据“视图”不存在"))
        << responder.shown()[0].request.text.toStdString();
}

// A requested name that would lead out of fr3_files is refused before any file is read, though a
// template of that name lies there; one that stays inside is served.
TEST_F(ReportHostTest, RequestedTemplateNamesStayInsideTheTemplateFolder) {
    // A real template outside fr3_files, so a refused name fails because of where it leads and not
    // because the file is missing.
    QFile::copy(office.path("fr3_files/order.fr3"), office.path("outside.fr3"));
    struct Case {
        const char* name;
        bool served;
    };
    // Refused: a climb out through "..", with either separator, after first entering old/, or
    // after a leading slash. Served: a backslash inside old, different letter case, and a leading
    // slash alone.
    const Case cases[] = {
        {"../outside.fr3", false},  {"..\\outside.fr3", false}, {"old/../../outside.fr3", false},
        {"/../outside.fr3", false}, {"old\\order2.fr3", true},  {"OLD/Order2.FR3", true},
        {"/order.fr3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportHostDataModule data;
        data.openFromInfIni();
        ReportHostWindow form(data);
        ui::Responder responder;
        responder.onMessage("fr3_files", ui::Button::Ok);
        QSignalSpy closed(&form, &ReportHostWindow::hostClosed);
        ModalCloser closer;
        ReportRequest request(QString::fromUtf8(c.name), ReportRequest::PrintType::Preview);
        request.setView(1, "select * from rh_order where odid='D100'");

        form.serveStartRequest({request.text()});

        // A served name previews and ends the host with no message; a refused one shows one
        // message, matched by the responder on "fr3_files", and renders nothing.
        EXPECT_EQ(closed.count(), c.served ? 1 : 0);
        EXPECT_EQ(responder.shown().size(), c.served ? 0 : 1);
        EXPECT_EQ(reportTexts(form).contains("客户：明珠饰品"), c.served);
        EXPECT_TRUE(responder.unexpected().isEmpty());
    }
}

} // namespace

namespace {

// The host as its own program, showing a served request with both databases open, ends on
// SIGTERM without a question and leaves the databases to others.
TEST_F(ReportHostTest, TheProgramEndsOnSigtermWithItsDatabasesOpen) {
    // Print type 3 shows the window and stays: nothing is printed or previewed.
    ReportRequest request("order.fr3", ReportRequest::PrintType(3));
    request.setView(1, "select * from rh_order");
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The host finds the office through this home, and the offscreen platform lets it run without
    // a display.
    environment.insert("OMRANE_HOME", office.home());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    host.setProcessEnvironment(environment);
    host.start(QString(OMRANE_BIN_DIR) + "/reporthost", {request.text()});
    ASSERT_TRUE(host.waitForStarted());

    // Ready once both of its attachments show in the monitoring tables.
    auto attachmentsOfHost = [&] {
        db::Transaction transaction(main);
        // Counts the attachments whose server process id is the host's pid, read through the
        // test's own attachment.
        db::Statement count(transaction, "select count(*) from mon$attachments where mon$server_pid = :pid");
        count.setParam("pid", qint64(host.processId()));
        count.execute();
        return count.next() ? count.value(0).toInt() : 0;
    };
    QElapsedTimer starting;
    starting.start();
    // Polls every 200 ms for up to 30 s; waitForFinished returns early if the host exits, and the
    // state check then ends the loop.
    while (attachmentsOfHost() == 0 && host.state() == QProcess::Running && starting.elapsed() < 30000)
        host.waitForFinished(200);
    // A host that ended early fails here, with its standard error shown.
    ASSERT_EQ(host.state(), QProcess::Running) << host.readAllStandardError().toStdString();
    ASSERT_GT(attachmentsOfHost(), 0);

    ASSERT_EQ(::kill(pid_t(host.processId()), SIGTERM), 0);
    // A host still running after 5 s is killed, so no process outlives the test, and the check
    // that follows then fails.
    const bool gone = host.waitForFinished(5000);
    if (!gone) {
        host.kill();
        host.waitForFinished();
    }
    ASSERT_TRUE(gone) << "reporthost still runs 5 s after SIGTERM";
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    // 128 + SIGTERM is the shell convention for an end by that signal, 143 where SIGTERM is 15;
    // with a normal exit status, the host handled the signal and exited by itself.
    EXPECT_EQ(host.exitCode(), 128 + SIGTERM);
    // The test's own attachment still reads the single D100 row, so the host added nothing.
    EXPECT_EQ(orderRows().size(), 1);
}

} // namespace
