#include "ProcessFixture.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLineEdit>

#include "DisplayFormat.h"
#include "Recorder.h"
#include "ordermgr/process/ProcessLists.h"
#include "ordermgr/process/ProcessSheet.h"

using namespace ordermgr;

namespace {

// A first process starts from the line's quantity less what was taken from stock; a later one
// from what the previous process handed over, with start now and expected end 0.08 day later,
// also when transfer planning wrote its row with the line's whole quantity; starting it stores
// what was shown.
TEST_F(ProcessTest, OpeningShowsTheQuantityToWorkOn) {
    open("抛光");
    for (auto [column, row] : {std::pair{1, 6}, {1, 8}, {3, 1}, {3, 3}})
        EXPECT_EQ(cell(column, row), "80") << column << ',' << row;
    EXPECT_EQ(cell(3, 4), "0%");
    EXPECT_EQ(cell(3, 0), "$开始$");
    EXPECT_EQ(cell(3, 6), "R1");
    EXPECT_EQ(cell(3, 7), "S1");
    EXPECT_EQ(cell(1, 0), "O1");
    EXPECT_EQ(form->windowTitle(), "抛光");
    form->hide();

    addRecord("抛光", 95);
    office.exec("insert into ddcpgxtable(ddcph, gxm, nyd, gj, bdcps, dw, scbyq) "
                "values('O1:P1', '电镀', 'CC', 0, 100, '个', '')");
    const QDateTime before = QDateTime::currentDateTime();
    open("电镀", "抛光");
    for (auto [column, row] : {std::pair{1, 6}, {1, 8}, {3, 1}, {3, 3}})
        EXPECT_EQ(cell(column, row), "95") << column << ',' << row;
    EXPECT_EQ(cell(3, 0), "抛光");
    EXPECT_EQ(cell(0, 9), "反镀数：");
    const QDateTime start = QDateTime::fromString(cell(1, 3), "yyyy-MM-dd hh:mm:ss");
    const QDateTime end = QDateTime::fromString(cell(1, 4), "yyyy-MM-dd hh:mm:ss");
    EXPECT_LE(std::abs(start.secsTo(before)), 2);
    EXPECT_EQ(start.secsTo(end), qint64(0.08 * 86400));

    ui::Responder answers;
    answers.onMessage("开始进入电镀工序", ui::Button::Yes);
    form->startProcess();
    EXPECT_DOUBLE_EQ(stored("select bdcps from ddcpgxtable where ddcph='O1:P1' and gxm='电镀'").toDouble(),
                     95);
    EXPECT_EQ(trimmed("select csm from ddcpgxtable where ddcph='O1:P1' and gxm='电镀'"), "抛光");
    EXPECT_EQ(stored("select count(*) from ddcpgxtable where ddcph='O1:P1' and gxm='电镀'").toInt(), 1);
    form->hide();

    // Once started, the row is what the window shows.
    office.exec("update ddcpgxtable set bdcps=90 where ddcph='O1:P1' and gxm='电镀'");
    open("电镀", "抛光");
    EXPECT_EQ(cell(1, 6), "90");
}

// The checks of a completion, each on a fresh window over 100 pieces: what is typed and which
// box refuses it, or "" when it is booked.
TEST_F(ProcessTest, CompletionChecks) {
    struct Case {
        QString qualified, defects, scrap, handedOver, note;
        bool defectsQualify;
        QString refusal;
    };
    const QList<Case> cases{
        {"95", "3", "2", "95", "", false, ""},
        {"95", "3", "2", "95", "", true, "合格数加次品数加报废数应等于当前总数"},
        {"99.95", "0", "0", "99.95", "", true, ""},
        {"95", "0", "5", "90", "", true, "交下工序数少于合格数"},
        {"95", "0", "5", "90", "返工", true, ""},
        {"95", "0", "5", "101", "", true, "交下工序数不能多于当前总数"},
        {"9x", "0", "5", "95", "", true, "“合格数：”不是数字"},
    };
    int line = 0;
    for (const Case& c : cases) {
        const QString product = QStringLiteral("L%1").arg(++line);
        addLine(product, 100, 0);
        open("组装", {}, product);
        form->findChild<QCheckBox*>("CheckBox2")->setChecked(c.defectsQualify);
        type(1, 9, c.defects);
        type(1, 10, c.scrap);
        type(1, 8, c.qualified);
        type(3, 3, c.handedOver);
        form->findChild<QLineEdit*>("Edit1")->setText(c.note);
        ui::Responder answers;
        answers.onMessage("员工计件信息没有输入", ui::Button::Yes).onMessage("已完成？", ui::Button::Yes);
        if (!c.refusal.isEmpty())
            answers.onMessage(c.refusal, ui::Button::Ok);
        form->completeProcess();
        EXPECT_TRUE(answers.unexpected().isEmpty()) << product.toStdString();
        const QString completed =
            trimmed("select wcgx from m_gongxu where ddid='O1' and cpid='" + product + "'");
        EXPECT_EQ(completed, c.refusal.isEmpty() ? "组装;" : "") << product.toStdString();
        if (c.refusal.isEmpty())
            EXPECT_DOUBLE_EQ(
                stored("select wcsl from orderdtltable where id='O1' and cpid='" + product + "'").toDouble(),
                c.handedOver.toDouble());
        form->hide();
    }
}

// Piecework: a qualified column summing 0 books the step without rows; a rate of 0 names itself
// and then the mismatch, and books nothing; rows whose total is 0 are not stored.
TEST_F(ProcessTest, Piecework) {
    open("组装");
    type(1, 8, "80");
    worker(1, "张三", "0.5", "0", "0", "0");
    {
        ui::Responder answers;
        answers.onMessage("已完成？", ui::Button::Yes);
        form->completeProcess();
        EXPECT_TRUE(answers.unexpected().isEmpty());
    }
    EXPECT_EQ(stored("select count(*) from tb_jjgz").toInt(), 0);
    EXPECT_EQ(trimmed("select wcgx from m_gongxu where cpid='P1'"), "组装;");
    form->hide();

    addLine("P2", 10, 0);
    open("组装", {}, "P2");
    // A rate that is no number ("nan", "inf") counts as none, as 0 does.
    for (const char* rate : {"0", "nan", "inf"}) {
        SCOPED_TRACE(rate);
        worker(1, "张三", rate, "10", "0", "0");
        ui::Responder answers;
        answers.onMessage("工价不能为零", ui::Button::Ok)
            .onMessage("本次录入的数量和当前工序的实际数量不符", ui::Button::Ok);
        form->completeProcess();
        EXPECT_TRUE(answers.unexpected().isEmpty());
        ASSERT_EQ(answers.shown().size(), 2);
        EXPECT_EQ(answers.shown().at(0).request.caption, "错误");
        EXPECT_EQ(trimmed("select wcgx from m_gongxu where cpid='P2'"), "");
        EXPECT_EQ(stored("select count(*) from tb_jjgz").toInt(), 0);
    }

    worker(1, "张三", "0.5", "10", "0", "0");
    worker(2, "李四", "0.5", "0", "0", "0");
    {
        ui::Responder answers;
        answers.onMessage("已完成？", ui::Button::Yes);
        form->completeProcess();
        EXPECT_TRUE(answers.unexpected().isEmpty());
    }
    EXPECT_EQ(stored("select count(*) from tb_jjgz").toInt(), 1);
    EXPECT_EQ(trimmed("select fd_gh from tb_jjgz"), "张三");
    EXPECT_DOUBLE_EQ(stored("select fd_zj from tb_jjgz").toDouble(), 5.0);
    EXPECT_EQ(trimmed("select fd_llr from tb_jjgz"), "wang");
    EXPECT_TRUE(stored("select fd_sj from tb_jjgz").isValid());
    EXPECT_FALSE(stored("select fd_llsj from tb_jjgz").isNull());
}

// Start and completion write the status of the process name cut to six bytes, tell the main
// window and the bus; a start sets the production start date while nothing is completed.
TEST_F(ProcessTest, StartAndCompleteTellTheStatus) {
    open("电镀");
    {
        ui::Responder answers;
        answers.onMessage("开始进入电镀工序", ui::Button::Yes);
        form->startProcess();
    }
    EXPECT_EQ(trimmed("select oddqzt from ordertable where odid='O1'"), "电镀生产中");
    EXPECT_FALSE(stored("select odsxrq from ordertable where odid='O1'").isNull());
    EXPECT_EQ(trimmed("select dqgx from m_gongxu where cpid='P1'"), "电镀;");
    EXPECT_EQ(postedSteps(), (QList<qintptr>{1}));
    EXPECT_EQ(transport.sent, (QStringList{"$2501$电镀^O1^P1", "$2123$O1^^^^来自工序^电镀生产中^^^^^^"}));
    EXPECT_EQ(form->result(), QDialog::Accepted);
    form->hide();

    open("电镀");
    {
        ui::Responder answers;
        answers.onMessage("员工计件信息没有输入", ui::Button::Yes).onMessage("已完成？", ui::Button::Yes);
        form->completeProcess();
    }
    EXPECT_EQ(trimmed("select oddqzt from ordertable where odid='O1'"), "电镀已完成");
    EXPECT_EQ(trimmed("select dqgx from m_gongxu where cpid='P1'"), "");
    EXPECT_EQ(trimmed("select wcgx from m_gongxu where cpid='P1'"), "电镀;");
    EXPECT_EQ(postedSteps(), (QList<qintptr>{1, 3}));
    EXPECT_EQ(transport.sent.mid(2),
              (QStringList{"$2503$电镀^O1^P1", "$2123$O1^^^^来自工序^电镀已完成^^^^^^"}));

    for (auto [name, status] :
         {std::pair{"抛光打磨组", "抛光打生产中"}, {"AB电镀组", "AB电镀生产中"}, {"A电镀组", "A电镀生产中"}})
        EXPECT_EQ(processlists::statusText(name, "生产中"), status) << name;
}

// A skip adds the process to the skipped list only, and is told as step 2.
TEST_F(ProcessTest, Skip) {
    open("抛光");
    ui::Responder answers;
    answers.onMessage("跳过抛光工序", ui::Button::Yes);
    form->skipProcess();
    EXPECT_EQ(trimmed("select tg_gongxu from m_gongxu where cpid='P1'"), "抛光;");
    EXPECT_TRUE(stored("select oddqzt from ordertable where odid='O1'").isNull());
    EXPECT_EQ(postedSteps(), (QList<qintptr>{2}));
    EXPECT_EQ(transport.sent, (QStringList{"$2502$抛光^O1^P1"}));
    EXPECT_EQ(form->result(), QDialog::Rejected);
}

// The supplement of a line's first process follows no process: its completed list is empty,
// never the start mark.
TEST_F(ProcessTest, SupplementOfTheFirstProcessHasCompletedNothing) {
    open("电镀");
    EXPECT_EQ(form->findChild<grid::StringGrid*>("StringGrid1")->cell(3, 0), "$开始$");
    type(1, 11, "5");
    ui::Responder answers;
    answers.onMessage("员工计件信息没有输入", ui::Button::Yes).onMessage("已完成？", ui::Button::Yes);
    form->completeProcess();
    EXPECT_TRUE(answers.unexpected().isEmpty());
    EXPECT_EQ(trimmed("select dqgx from m_gongxu where cpid='P1补'"), "电镀;");
    EXPECT_EQ(trimmed("select coalesce(wcgx, '') from m_gongxu where cpid='P1补'"), "");
    EXPECT_DOUBLE_EQ(stored("select cpmc from orderdtltable where id='O1X补' and cpid='P1补'").toDouble(), 5);
}

// A supplement of 5 makes a tracking line product + "补" in the current process, after the
// process handed over from, and an order line of 5; its process sheet is the product's.
TEST_F(ProcessTest, SupplementAndItsProcessSheet) {
    addRecord("抛光", 80);
    office.exec("update m_gongxu set wcgx='抛光;' where cpid='P1'");
    open("电镀", "抛光");
    type(1, 11, "5");
    ui::Responder answers;
    answers.onMessage("员工计件信息没有输入", ui::Button::Yes).onMessage("已完成？", ui::Button::Yes);
    form->completeProcess();
    EXPECT_TRUE(answers.unexpected().isEmpty());
    EXPECT_EQ(trimmed("select dqgx from m_gongxu where cpid='P1补'"), "电镀;");
    EXPECT_EQ(trimmed("select wcgx from m_gongxu where cpid='P1补'"), "抛光;");
    EXPECT_DOUBLE_EQ(stored("select cpmc from orderdtltable where id='O1X补' and cpid='P1补'").toDouble(), 5);
    EXPECT_EQ(trimmed("select csm from ddcpgxtable where ddcph='O1:P1补' and gxm='电镀'"), "电镀补数");
    form->hide();

    // Opened again, the supplement line works on its own 5 pieces: no process before handed it any.
    ui::Recorder recorder;
    open("电镀", "抛光", "P1补");
    EXPECT_EQ(cell(1, 6), "5");
    EXPECT_EQ(cell(3, 1), "5");
    form->showProcessDetails();
    ASSERT_EQ(recorder.programs().size(), 1);
    const QString request = recorder.programs().first().arguments.value(0);
    EXPECT_TRUE(
        request.startsWith("指定报表名=liuchengdan.fr3;视图条件=select * from ordertable where odid='O1';"
                           "视图条件2=select * from orderdtltable where id='O1' and cpid='P1';"))
        << request.toStdString();
    EXPECT_TRUE(request.contains("图片=select * from tupianb where bianh='P1';"));
}

// A completion whose process record cannot be written leaves lists, piecework, status and the
// completed quantity as they were, and tells nobody.
TEST_F(ProcessTest, FailedCompletionWritesNothing) {
    office.exec("create exception e_process_test 'refused by test'");
    office.exec("create trigger t_process_test for ddcpgxtable before insert as begin "
                "if (new.gxm = '组装') then exception e_process_test; end");
    office.data.IBTransaction3.commit();
    open("组装");
    type(1, 8, "80");
    worker(1, "张三", "1", "80", "0", "0");
    ui::Responder answers;
    answers.onMessage("已完成？", ui::Button::Yes).onMessage("完成工序没有保存", ui::Button::Ok);
    form->completeProcess();
    EXPECT_TRUE(answers.unexpected().isEmpty());
    EXPECT_EQ(trimmed("select wcgx from m_gongxu where cpid='P1'"), "");
    EXPECT_EQ(stored("select count(*) from tb_jjgz").toInt(), 0);
    EXPECT_TRUE(stored("select oddqzt from ordertable where odid='O1'").isNull());
    EXPECT_DOUBLE_EQ(stored("select wcsl from orderdtltable where cpid='P1'").toDouble(), 0);
    EXPECT_TRUE(postedSteps().isEmpty());
    EXPECT_TRUE(transport.sent.isEmpty());
    EXPECT_TRUE(form->isVisible());
}

// A start booked on another workstation while the window is open survives the completion.
TEST_F(ProcessTest, StepBookedElsewhereIsKept) {
    open("组装");
    OtherWorkstation other(office.data);
    other.exec("update m_gongxu set dqgx='电镀;' where cpid='P1'");
    ui::Responder answers;
    answers.onMessage("员工计件信息没有输入", ui::Button::Yes).onMessage("已完成？", ui::Button::Yes);
    form->completeProcess();
    EXPECT_EQ(trimmed("select dqgx from m_gongxu where cpid='P1'"), "电镀;");
    EXPECT_EQ(trimmed("select wcgx from m_gongxu where cpid='P1'"), "组装;");
}

// A process in the line's completed list opens view only: its record as stored, no step
// offered; a skipped one without a record says so.
TEST_F(ProcessTest, ViewOnlyShowsTheRecord) {
    office.exec("insert into ddcpgxtable(ddcph, gxm, csd, jsd, hgs, bdcps) values('O1:P1', '电镀', 100, 95, "
                "95, 100)");
    const auto openViewOnly = [this](const QString& process) {
        form->SetOrderId("O1");
        form->SetProductId("P1");
        form->SetProcessName(process);
        form->SetPreviousProcess("电镀");
        form->SetViewOnly(true);
        form->SetStarted(false);
        form->SetCompletedList("电镀;");
        form->SetCurrentList({});
        form->SetSkippedList("组装;");
        form->show();
        QApplication::processEvents();
    };
    openViewOnly("电镀");
    EXPECT_EQ(cell(3, 1), "100");
    EXPECT_EQ(cell(3, 4), "5%");
    EXPECT_FALSE(form->findChild<QPushButton*>("Button1")->isEnabled());
    EXPECT_FALSE(form->findChild<QPushButton*>("Button4")->isEnabled());
    EXPECT_FALSE(form->findChild<QPushButton*>("Button5")->isEnabled());
    form->hide();

    openViewOnly("组装");
    EXPECT_EQ(form->findChild<QLabel*>("Label1")->text(), "此工序被跳过。");
    EXPECT_FALSE(form->findChild<QPushButton*>("Button1")->isEnabled());
}

// "补数添加到总数" adds the supplement to the current total and takes it off again; while it is
// ticked the total is the quantity taken over plus the supplement.
TEST_F(ProcessTest, SupplementAddedToTheTotal) {
    open("抛光");
    type(1, 11, "5");
    EXPECT_EQ(cell(1, 6), "80");
    form->findChild<QCheckBox*>("CheckBox3")->click();
    EXPECT_EQ(cell(1, 6), "85");
    EXPECT_EQ(cell(1, 8), "85");
    EXPECT_EQ(cell(3, 3), "85");
    type(1, 10, "2");
    EXPECT_EQ(cell(1, 6), "85");
    EXPECT_EQ(cell(1, 8), "83");
    form->findChild<QCheckBox*>("CheckBox3")->click();
    EXPECT_EQ(cell(1, 6), "80");
    EXPECT_EQ(cell(1, 8), "78");
    EXPECT_EQ(cell(3, 4), "2.5%");
}

// Names are compared whole.
TEST(ProcessLists, WholeNames) {
    EXPECT_FALSE(processlists::contains("二次电镀;", "电镀"));
    EXPECT_TRUE(processlists::contains("抛光;电镀;", "电镀"));
    EXPECT_EQ(processlists::removed("二次电镀;电镀;组装;", "电镀"), "二次电镀;组装;");
    EXPECT_EQ(processlists::removed("二次电镀;", "电镀"), "二次电镀;");
    EXPECT_EQ(processlists::added("二次电镀;", "电镀"), "二次电镀;电镀;");
    EXPECT_EQ(processlists::added("电镀;", "电镀"), "电镀;");
    EXPECT_EQ(processlists::last("抛光;电镀;"), "电镀");
}

// The worker list stays a file inside chat whatever the process is called.
TEST(ProcessLists, WorkerListPath) {
    EXPECT_EQ(WorkerListPath("/p", "电镀"), "/p/chat/电镀.txt");
    EXPECT_EQ(WorkerListPath("/p", "../x/y"), "/p/chat/_._x_y.txt");
    EXPECT_EQ(WorkerListPath("/p", ".."), "/p/chat/_..txt");
}

} // namespace
