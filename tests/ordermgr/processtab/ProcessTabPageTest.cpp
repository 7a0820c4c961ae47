#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QUrl>

#include "../OtherConnection.h"
#include "../app/MainWindowFixture.h"
#include "Gbk.h"
#include "StringGrid.h"
#include "ordermgr/common/TabPage.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/core/UserTable.h"
#include "ordermgr/processtab/ProcessTabPage.h"
#include "ordermgr/settings/SettingsPage.h"
#include "ordermgr/transfer/TransferPage.h"

namespace {

// The tab 工序管理 in the main window over a test office with the processes 电镀, 二次电镀 and 组装,
// order O1 in production and order O2 paused, shown for a user who may browse every process, see
// the finished lines ($结帐) and manage 工序管理.
class ProcessTabPageTest : public MainWindowTest {
protected:
    ProcessTabPage* page = nullptr;
    grid::StringGrid* grid = nullptr;

    void SetUp() override {
        MainWindowTest::SetUp();
        responder.setFailureHandler([](const QString& box) { ADD_FAILURE() << box.toStdString(); });
        for (const char* process : {"电镀", "二次电镀", "组装"})
            office.exec("insert into gxsdtable(gxm) values(:g)", {{"g", QString::fromUtf8(process)}});
        office.exec("insert into ordertable(odid, cstid, oddqzt) values('O1', 'C1', '电镀生产中')");
        office.exec("insert into ordertable(odid, cstid, oddqzt) values('O2', 'C1', '停止')");
        ASSERT_NO_FATAL_FAILURE(logIn("wang", {"工序管理", "全部工序", "$结帐"}, {"工序管理"}));
        makeWindow();
        page = installTabPage<ProcessTabPage>(*form);
        attachBus();
        page->attachBus(messenger->bus().dispatcher(), *sender);
        grid = page->findChild<grid::StringGrid*>("StringGrid5");
        form->show();
        form->ActivatePageNumber(OrderMainWindow::ProcessPage + 1);
        form->RefreshActivePage();
        settle();
    }

    void TearDown() override {
        EXPECT_TRUE(responder.unexpected().isEmpty()) << "a box nobody expected";
        MainWindowTest::TearDown();
    }

    // A tracking row; hoursAgo sets when its tracking started.
    void line(const QString& order, const QString& product, const QString& completed = {},
              const QString& current = {}, const QString& skipped = {}, int hoursAgo = 24) {
        office.exec("insert into m_gongxu(ddid, cpid, kssj, wcgx, dqgx, tg_gongxu, scbyq) "
                    "values(:o, :p, dateadd(:d hour to current_timestamp), :w, :c, :s, 'R')",
                    {{"o", order},
                     {"p", product},
                     {"d", -hoursAgo},
                     {"w", completed},
                     {"c", current},
                     {"s", skipped}});
    }

    void choose(const QString& process) {
        const int index = page->findChild<QComboBox*>("ComboBox1")->findText(process);
        ASSERT_GT(index, 0) << process.toStdString();
        page->findChild<QComboBox*>("ComboBox1")->setCurrentIndex(index);
        emit page->findChild<QComboBox*>("ComboBox1")->activated(index);
    }

    // The rows shown, "order/product", the emptied ones left out.
    QStringList rows() const {
        QStringList shown;
        for (int row = 1; row < grid->rowCount(); ++row)
            if (!grid->cell(ProcessTabPage::Order, row).isEmpty())
                shown << grid->cell(ProcessTabPage::Order, row) + '/' +
                             grid->cell(ProcessTabPage::Product, row);
        return shown;
    }

    int rowOf(const QString& order, const QString& product) const {
        for (int row = 1; row < grid->rowCount(); ++row)
            if (grid->cell(ProcessTabPage::Order, row) == order &&
                grid->cell(ProcessTabPage::Product, row) == product)
                return row;
        return -1;
    }

    QString lists(const QString& order, const QString& product) const {
        const int row = rowOf(order, product);
        if (row < 0)
            return "<gone>";
        return grid->cell(ProcessTabPage::Completed, row) + '|' + grid->cell(ProcessTabPage::Current, row) +
               '|' + grid->cell(ProcessTabPage::Skipped, row);
    }

    void tickFinished() {
        page->findChild<QCheckBox*>("CheckBox9")->setChecked(true);
        page->showCompletedToggled();
    }

    QString stored(const QString& sql) {
        const QString value = office.value(sql).toString().trimmed();
        office.data.IBTransaction3.commitRetaining();
        return value;
    }
};

// The chooser offers the workshop processes, then, set apart, the two stages an order ends with;
// the piece-wage right is no process.
TEST_F(ProcessTabPageTest, ShowingTheTabListsTheProcessesTheUserMayBrowse) {
    EXPECT_EQ(form->currentModule(), 5);
    auto* chooser = page->findChild<QComboBox*>("ComboBox1");
    EXPECT_EQ(chooser->currentText(), "请选择工序");
    QStringList offered;
    for (int i = 0; i < chooser->count(); ++i)
        offered << chooser->itemText(i);
    EXPECT_EQ(offered, (QStringList{"请选择工序", "电镀", "二次电镀", "组装", "", "$发货", "$结帐"}));
    EXPECT_FALSE(chooser->model()->flags(chooser->model()->index(4, 0)) & Qt::ItemIsSelectable);
    EXPECT_EQ(grid->cell(0, 0), "日期时间");
    EXPECT_EQ(grid->cell(7, 0), "进行中工序");
    EXPECT_TRUE(page->findChild<QCheckBox*>("CheckBox9")->isEnabled());
    EXPECT_TRUE(page->findChild<QAbstractButton*>("Button20")->isEnabled());
    EXPECT_TRUE(rows().isEmpty());
}

// One query gives the open lines: not completed and not skipped by the process (names compared
// whole), of no paused order, and without the lines of a month ago while "隐藏一月前订单" is ticked.
TEST_F(ProcessTabPageTest, OpenLinesOfTheChosenProcess) {
    line("O1", "P1");
    line("O1", "P2", "二次电镀;", {}, {}, 23);
    line("O1", "P3", "电镀;");
    line("O1", "P4", {}, {}, "电镀;");
    line("O1", "P5", {}, {}, "二次电镀;", 48);
    line("O1", "OLD", {}, {}, {}, 40 * 24);
    line("O2", "P1");
    choose("电镀");
    EXPECT_EQ(rows(), (QStringList{"O1/P5", "O1/P1", "O1/P2"}));

    page->findChild<QCheckBox*>("CheckBox14")->setChecked(false);
    page->processChosen();
    EXPECT_EQ(rows(), (QStringList{"O1/OLD", "O1/P5", "O1/P1", "O1/P2"}));
    page->findChild<QRadioButton*>("RadioButton9")->setChecked(true);
    page->processChosen();
    EXPECT_EQ(rows().first(), "O1/P2");
    EXPECT_EQ(rows().last(), "O1/OLD");

    // The paused order is listed for no process until it is continued.
    choose("组装");
    EXPECT_FALSE(rows().contains("O2/P1"));
    office.exec("update ordertable set oddqzt = '继续生产中' where odid = 'O2'");
    choose("电镀");
    EXPECT_TRUE(rows().contains("O2/P1"));

    // The finished lines: those that completed or skipped 电镀 itself.
    tickFinished();
    EXPECT_EQ(rows(), (QStringList{"O1/P3", "O1/P4"}));
    page->findChild<QCheckBox*>("CheckBox9")->setChecked(false);
    page->showCompletedToggled();
    EXPECT_EQ(rows().size(), 5);
}

TEST_F(ProcessTabPageTest, AProcessWithoutTheBrowseRightIsRefused) {
    office.exec("insert into gxsdtable(gxm) values('抛光')");
    ASSERT_TRUE(ordermgr::UserTable(office.data.IBTransaction3)
                    .addUser("li", "pw", rightsText({"工序管理", "电镀"})));
    ASSERT_TRUE(office.data.CheckLogin("li", "pw"));
    form->RefreshActivePage();
    EXPECT_EQ(page->findChild<QComboBox*>("ComboBox1")->count(), 2); // 请选择工序, 电镀
    EXPECT_FALSE(page->findChild<QCheckBox*>("CheckBox9")->isEnabled());
    EXPECT_FALSE(page->findChild<QAbstractButton*>("Button20")->isEnabled());
    // A list filled before the rights changed.
    page->findChild<QComboBox*>("ComboBox1")->addItem("抛光");
    responder.onMessage("权限不足！不能浏览此工序。", ui::Button::Ok);
    choose("抛光");
    EXPECT_TRUE(responder.wasShown("权限不足！不能浏览此工序。"));
    EXPECT_EQ(page->findChild<QComboBox*>("ComboBox1")->currentIndex(), 0);
}

// The workflow steps of this workstation (WM_WORKFLOW_STEP) and of others (the bus) change the
// rows in place.
TEST_F(ProcessTabPageTest, WorkflowStepsChangeTheRows) {
    line("O1", "P1");
    line("O1", "P2", {}, "组装;");
    line("O1", "P3");
    choose("电镀");
    ASSERT_EQ(rows().size(), 3);

    struct Case {
        const char* what;
        QString data;
        int step;
        QString product, expected;
    };
    const QList<Case> cases{
        {"started", "电镀^O1^P1", 1, "P1", "|电镀;|"},
        {"started again", "电镀^O1^P1", 1, "P1", "|电镀;|"},
        {"another process completed", "组装^O1^P2", 3, "P2", "组装;||"},
        {"skipped: stays visible", "电镀^O1^P3", 2, "P3", "||电镀;"},
        {"the chosen process completed", "电镀^O1^P1", 3, "P1", "<gone>"},
        {"an order not shown", "电镀^O9^P1", 1, "P2", "组装;||"},
    };
    for (const Case& c : cases) {
        page->UpdateProcessView(c.data, c.step);
        EXPECT_EQ(lists("O1", c.product), c.expected) << c.what;
    }

    // The skipped line offers the restart: the skipped list loses the process, the row goes.
    office.exec("update m_gongxu set tg_gongxu = '二次电镀;电镀;' where ddid = 'O1' and cpid = 'P3'");
    grid->setCell(ProcessTabPage::Skipped, rowOf("O1", "P3"), "二次电镀;电镀;");
    grid->selectCell(1, rowOf("O1", "P3"));
    responder.onMessage("是否重新开始此工序？", ui::Button::Yes);
    page->openCurrentLine();
    EXPECT_EQ(stored("select tg_gongxu from m_gongxu where ddid = 'O1' and cpid = 'P3'"), "二次电镀;");
    EXPECT_EQ(lists("O1", "P3"), "<gone>");

    // Over the bus: 2503 of 组装 for P2 again changes nothing more; 2505 moves the stage.
    auto& dispatcher = messenger->bus().dispatcher();
    EXPECT_TRUE(dispatcher.DispatchBusEvent({2501, "组装^O1^P2", "127.0.0.9"}));
    EXPECT_EQ(lists("O1", "P2"), "组装;|组装;|");
    EXPECT_TRUE(dispatcher.DispatchBusEvent({2505, "$发货^O1", "127.0.0.9"}));
    EXPECT_EQ(lists("O1", "P2"), "组装;$发货;|组装;|");
    EXPECT_TRUE(dispatcher.DispatchBusEvent({2503, "电镀^O1^P2", "127.0.0.9"}));
    EXPECT_EQ(lists("O1", "P2"), "<gone>");

    // The posted step of the window names the chosen process and the current row.
    line("O1", "P4");
    page->processChosen();
    grid->selectCell(1, rowOf("O1", "P4"));
    ui::postMessage(form.get(), ui::WM_WORKFLOW_STEP, 1);
    settle();
    EXPECT_EQ(lists("O1", "P4"), "|电镀;|");
}

// Taking a skipped process up again works on the line's stored lists, not the row shown: a skip
// made elsewhere since stays, and a process another workstation took up or started meanwhile is
// refused by name, nothing written, the list read again.
TEST_F(ProcessTabPageTest, ARestartedSkipKeepsWhatAnotherWorkstationStored) {
    line("O1", "P1", {}, {}, "电镀;");
    line("O1", "P2", {}, {}, "电镀;");
    choose("电镀");
    tickFinished();
    ASSERT_GE(rowOf("O1", "P1"), 1);
    ASSERT_GE(rowOf("O1", "P2"), 1);
    OtherConnection other(office.office.mainParams());
    other.exec("update m_gongxu set tg_gongxu = '电镀;组装;' where ddid = 'O1' and cpid = 'P1'");
    other.exec("update m_gongxu set tg_gongxu = '', dqgx = '电镀;' where ddid = 'O1' and cpid = 'P2'");

    grid->selectCell(1, rowOf("O1", "P1"));
    responder.onMessage("是否重新开始此工序？", ui::Button::Yes);
    page->openProcessManager();
    EXPECT_EQ(stored("select tg_gongxu from m_gongxu where ddid = 'O1' and cpid = 'P1'"), "组装;");

    grid->selectCell(1, rowOf("O1", "P2"));
    responder.onMessage("是否重新开始此工序？", ui::Button::Yes);
    responder.onMessage("已被另一工作站改为“生产中”", ui::Button::Ok);
    page->openProcessManager();
    EXPECT_EQ(stored("select dqgx from m_gongxu where ddid = 'O1' and cpid = 'P2'"), "电镀;");
    EXPECT_EQ(stored("select tg_gongxu from m_gongxu where ddid = 'O1' and cpid = 'P2'"), "");
    EXPECT_EQ(lists("O1", "P2"), "|电镀;|") << "the list is read again";
}

// While module 4 is shown a step goes to the order-status tab's stage list.
TEST_F(ProcessTabPageTest, OnTheStatusTabAStepGoesToItsStageList) {
    QList<int> refreshed;
    form->setStageListRefresher([&](int step) { refreshed << step; });
    form->SetCurrentModule(4);
    page->UpdateProcessView("电镀^O1^P1", 3);
    page->UpdateProcessView("$发货^O1", 5);
    EXPECT_EQ(refreshed, (QList<int>{3, 5}));
}

// Shipping in progress re-runs the list when the order is listed.
TEST_F(ProcessTabPageTest, ShippingInProgressRerunsTheList) {
    line("O1", "P1");
    choose("电镀");
    line("O1", "P2");
    page->UpdateProcessView("$发货^O9", 4);
    EXPECT_EQ(rows().size(), 1);
    page->UpdateProcessView("$发货^O1", 4);
    EXPECT_EQ(rows().size(), 2);
}

TEST_F(ProcessTabPageTest, DeletingFinishedTracking) {
    line("O1", "P1", "电镀;");
    line("O1", "P2", "电镀;");
    line("O1", "P3");
    line("O2", "P1", "电镀;");
    choose("电镀");
    grid->selectCell(1, 1);
    responder.onMessage("请先点选“显示已完成工序”。", ui::Button::Ok);
    page->deleteCompletedProcesses(false);
    EXPECT_TRUE(responder.wasShown("请先点选“显示已完成工序”。"));
    office.exec("update ordertable set oddqzt = '继续' where odid = 'O2'");

    // Ctrl: only the current product's row.
    tickFinished();
    grid->selectCell(1, rowOf("O1", "P2"));
    transport.sent.clear();
    page->deleteCompletedProcesses(true);
    EXPECT_EQ(stored("select list(cpid) from m_gongxu where ddid = 'O1'"), "P1,P3");
    EXPECT_FALSE(page->findChild<QCheckBox*>("CheckBox9")->isChecked());
    EXPECT_EQ(transport.sent, (QStringList{"* $2508$工序资料删除"}));

    // Without Ctrl: every line of the order, the other order kept.
    tickFinished();
    grid->selectCell(1, rowOf("O1", "P1"));
    page->deleteCompletedProcesses(false);
    EXPECT_EQ(stored("select count(*) from m_gongxu where ddid = 'O1'"), "0");
    EXPECT_EQ(stored("select count(*) from m_gongxu where ddid = 'O2'"), "1");
}

// The summary: 电镀,组装 with 100 taken over by 电镀 and 95 qualified in 组装 loses 5.00%; the end day
// is included, a key finished before the start day is not, and a text that is no date is refused.
TEST_F(ProcessTabPageTest, SummaryPage) {
    responder.onInput("请输入开始日期", "3月1日").once().onMessage("不是日期", ui::Button::Ok);
    page->openSummary();
    EXPECT_TRUE(responder.wasShown("不是日期"));
    responder.onMessage("工序排序不存在", ui::Button::Ok);
    responder.onInput("请输入开始日期", "2026-03-01").onInput("请输入截止日期", "2026-03-31");
    page->openSummary();
    EXPECT_TRUE(responder.wasShown("工序排序不存在"));
    office.exec("insert into fuzuxinxi(name, text) values('gx_paixu', '电镀,组装')");

    const auto record = [this](const QString& key, const QString& process, int csd, int hgs,
                               const QString& day) {
        office.exec(
            "insert into ddcpgxtable(ddcph, gxm, csd, hgs, xxrq) values(:k, :g, :c, :h, :d)",
            {{"k", key}, {"g", process}, {"c", csd}, {"h", hgs}, {"d", QDate::fromString(day, Qt::ISODate)}});
    };
    record("A1:P1", "电镀", 100, 98, "2026-03-10");
    record("A1:P1", "组装", 98, 95, "2026-03-31");
    record("A0:P1", "电镀", 10, 10, "2026-02-27");
    page->openSummary();
    ASSERT_EQ(recorder.documents().size(), 1);
    QFile file(recorder.documents().first().toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = gbk::decode(file.readAll());
    EXPECT_TRUE(html.contains("<title>生产总结表2026-03-01 至 2026-03-31</title>"));
    EXPECT_TRUE(html.contains(
        "<tr><th>订单号</th><th>产品编号</th><th>起始数</th><th>电镀</th><th>组装</th><th>损耗率</th></tr>"));
    EXPECT_TRUE(
        html.contains("<tr><td>A1</td><td>P1</td><td>100</td><td>98</td><td>95</td><td>5.00%</td></tr>"));
    EXPECT_FALSE(html.contains("A0"));
}

// 保存工序排序 on the settings tab stores what Edit8 holds, once, over the order it loaded. An order
// another workstation stored since is not written over: the user is asked, and 是 shows it.
TEST_F(ProcessTabPageTest, SavingTheProcessOrder) {
    SettingsPage* settings = installTabPage<SettingsPage>(*form);
    settings->pageShown();
    auto* edit = settings->findChild<QLineEdit*>("Edit8");
    const auto save = [&](const QString& text) {
        edit->setText(text);
        settings->findChild<QAbstractButton*>("Button54")->click();
    };
    responder.onMessage("不能用中文逗号", ui::Button::Ok).onMessage("保存完成。", ui::Button::Ok);
    save("电镀，组装");
    EXPECT_EQ(stored("select count(*) from fuzuxinxi where name = 'gx_paixu'"), "0");
    save("电镀,组装");
    save("抛光,电镀,组装");
    EXPECT_EQ(stored("select count(*) from fuzuxinxi where name = 'gx_paixu'"), "1");
    EXPECT_EQ(stored("select text from fuzuxinxi where name = 'gx_paixu'"), "抛光,电镀,组装");

    OtherConnection other(office.data.IBDatabase3ord.params());
    other.exec("update fuzuxinxi set text = '组装' where name = 'gx_paixu'");
    responder.onMessage("工序排序 已被其他工作站修改。本次保存没有写入任何数据。", ui::Button::Yes).once();
    save("电镀,包装");
    EXPECT_TRUE(responder.wasShown("工序排序 已被其他工作站修改。"));
    EXPECT_EQ(stored("select text from fuzuxinxi where name = 'gx_paixu'"), "组装");
    EXPECT_EQ(edit->text(), "组装");
    save("电镀,组装,包装");
    EXPECT_EQ(stored("select text from fuzuxinxi where name = 'gx_paixu'"), "电镀,组装,包装");

    // Added elsewhere while this page showed none: refused too.
    office.exec("delete from fuzuxinxi where name = 'gx_paixu'");
    settings->pageShown();
    other.exec("insert into fuzuxinxi(name, text) values('gx_paixu', '抛光')");
    responder.onMessage("工序排序 已被其他工作站修改。本次保存没有写入任何数据。", ui::Button::No).once();
    save("电镀");
    EXPECT_EQ(stored("select list(text) from fuzuxinxi where name = 'gx_paixu'"), "抛光");
    EXPECT_EQ(edit->text(), "电镀");
}

// A finished line changed or deleted elsewhere since the list showed it: 删除已完成工序 deletes
// nothing (not the other lines of the order either), names the line and its stored lists, and
// the list is read again.
TEST_F(ProcessTabPageTest, DeletingTrackingChangedElsewhereDeletesNothing) {
    const struct {
        const char* elsewhere;
        bool ctrl;
        const char* named;
        const char* p2After; // the other line as the list shows it again
    } cases[] = {
        {"update m_gongxu set wcgx = '电镀;组装;' where ddid = 'O1' and cpid = 'P2'", false,
         "订单 O1 产品 P2 的工序资料在本工作站显示之后已被另一工作站修改（已完成工序：电镀;组装;",
         "电镀;组装;||"},
        {"update m_gongxu set wcgx = '', dqgx = '电镀;' where ddid = 'O1' and cpid = 'P1'", true,
         "订单 O1 产品 P1 的工序资料在本工作站显示之后已被另一工作站修改（已完成工序：；当前工序：电镀;",
         "电镀;||"},
        {"delete from m_gongxu where ddid = 'O1' and cpid = 'P1'", true,
         "订单 O1 产品 P1 的工序资料已被另一工作站删除", "电镀;||"},
    };
    OtherConnection other(office.data.IBDatabase3ord.params());
    choose("电镀");
    transport.sent.clear();
    for (const auto& change : cases) {
        SCOPED_TRACE(change.elsewhere);
        office.exec("delete from m_gongxu");
        line("O1", "P1", "电镀;");
        line("O1", "P2", "电镀;");
        tickFinished();
        grid->selectCell(1, rowOf("O1", "P1"));
        other.exec(change.elsewhere);
        responder.onMessage("删除失败：", ui::Button::Ok).once();
        page->deleteCompletedProcesses(change.ctrl);
        EXPECT_TRUE(responder.wasShown(QString::fromUtf8(change.named)));
        EXPECT_EQ(stored("select count(*) from m_gongxu where ddid = 'O1' and cpid = 'P2'"), "1");
        EXPECT_EQ(stored("select count(*) from m_gongxu where ddid = 'O1'"),
                  std::string(change.elsewhere).starts_with("delete") ? "1" : "2");
        // The list shows what is stored now.
        EXPECT_TRUE(page->findChild<QCheckBox*>("CheckBox9")->isChecked());
        EXPECT_EQ(lists("O1", "P2"), QString::fromUtf8(change.p2After));
    }
    EXPECT_TRUE(transport.sent.isEmpty());
}

TEST_F(ProcessTabPageTest, Search) {
    line("O1", "P1");
    line("O1", "P2");
    choose("电镀");
    responder.onInput("输入关键字", "P2").once();
    page->findFirst();
    EXPECT_EQ(grid->currentRow(), rowOf("O1", "P2"));
    EXPECT_EQ(grid->currentColumn(), 2);

    responder.onMessage("P2 没有找到。", ui::Button::Ok);
    page->findNext();
    EXPECT_TRUE(responder.wasShown("P2 没有找到。", ui::Responder::Match::Exact));

    responder.onInput("输入关键字", "XYZ");
    responder.onMessage("XYZ 没有找到。", ui::Button::Ok);
    page->findFirst();
    EXPECT_TRUE(responder.wasShown("XYZ 没有找到。", ui::Responder::Match::Exact));
}

// A transfer heard while the program is in the background marks the grid stale; it is re-run
// when the program becomes active again.
TEST_F(ProcessTabPageTest, StaleWhileInTheBackground) {
    line("O1", "P1");
    choose("电镀");
    line("O1", "P2");
    page->TransferListChanged(false);
    EXPECT_EQ(page->findChild<QComboBox*>("ComboBox1")->property("Tag").toInt(), 1);
    EXPECT_EQ(rows().size(), 1);
    page->WMActivateApp();
    EXPECT_EQ(page->findChild<QComboBox*>("ComboBox1")->property("Tag").toInt(), 0);
    EXPECT_EQ(rows().size(), 2);
    // A transfer told to the transfer tab while this tab shows and the program is active.
    TransferPage* transfer = installTabPage<TransferPage>(*form);
    line("O1", "P3");
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(form->isActiveWindow());
    transfer->MoveTransferListRow("O7", true);
    EXPECT_EQ(rows().size(), 3);
}

} // namespace
