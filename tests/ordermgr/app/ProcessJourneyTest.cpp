/*
 * Walks one order line through the process window: 电镀 is started and completed, then the stage $发货
 * ships the line through the nested settle-and-ship dialog. openProcess fills the reused process
 * window as the process tab would and runs a callback once the window blocks in exec, so each
 * interaction happens inside that callback. Scripted box answers, the WM_WORKFLOW_STEP messages
 * caught on the main window and queries against the tables confirm each step. The three calls
 * share the same order, line and window and must run in sequence.
 */
#include "JourneyFixture.h"
#include "TestSql.h"

#include <QAbstractButton>
#include <QComboBox>

#include "StringGrid.h"
#include "WindowMessages.h"
#include "ordermgr/core/ColumnTexts.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/process/ProcessStepDialog.h"
#include "ordermgr/process/SettleAndShipDialog.h"

namespace {

class ProcessJourneyTest : public OrderJourneyTest {
protected:
    // This test's box answers and failure handler are set on this member.
    ui::Responder responder;
    // Step arguments of every WM_WORKFLOW_STEP message the main window receives, in arrival order.
    QList<qintptr> steps;

    static void click(QWidget* parent, const char* name) {
        auto* button = parent->findChild<QAbstractButton*>(name);
        ASSERT_TRUE(button) << name;
        // A click on a disabled button does nothing in Qt, so the check makes such a step fail
        // visibly.
        ASSERT_TRUE(button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Opens the process window on a process of line P1 of order W1, as the process tab does, and
    // runs the step once it waits for the user.
    void openProcess(const QString& process, const QString& previous, bool started,
                     std::function<void(ProcessStepDialog*)> step) {
        // The main window's single process window is reused, so every setter is called again on
        // each open.
        ProcessStepDialog& window = form->processWindow();
        window.SetOrderId("W1");
        window.SetProductId("P1");
        window.SetProcessName(process);
        window.SetPreviousProcess(previous);
        window.SetViewOnly(false);
        window.SetStarted(started);
        // With previous "电镀" the completed list becomes "电镀;"; with no previous it is empty.
        window.SetCompletedList(previous.isEmpty() ? QString() : previous + ';');
        window.SetCurrentList(started ? process + ';' : QString());
        window.SetSkippedList({});
        // Must be registered before exec, which blocks until the step closes the window.
        whenModal([step, &window](QWidget*) { step(&window); });
        window.exec();
        // Lets the work queued by the window's buttons reach the database before the caller
        // queries it.
        settle();
    }
};

// The administrator starts 电镀 on a line and completes it with the quantities it shows; then,
// on the stage $发货 of the same line, 发货与结帐…… opens the shipping window, where a
// Ctrl + double click fills every line's shipment and 发货进行中 books it. Each step reaches the
// main window and the database.
TEST_F(ProcessJourneyTest, StartCompleteAndShip) {
    responder.setFailureHandler([](const QString& box) { ADD_FAILURE() << box.toStdString(); });
    // The four answers follow the order in which the boxes appear across the three steps.
    responder.onMessage("开始进入电镀工序", ui::Button::Yes)
        .onMessage("员工计件信息没有输入", ui::Button::Yes)
        .onMessage("工序已完成？", ui::Button::Yes)
        .onMessage("订单开始发货", ui::Button::Yes);
    // Returns 0 so the message counts as handled and is only recorded.
    ui::setMessageHandler(form, ui::WM_WORKFLOW_STEP, [this](qintptr step, const QVariant&) {
        steps << step;
        return 0;
    });
    OrderDataModule& data = form->data();
    testsql::exec(data.IBTransaction3,
                  "insert into ordertable(odid, cstid, odywy, oddqzt) values('W1', 'C1', 'admin', '已转单')");
    testsql::exec(
        data.IBTransaction3,
        "insert into orderdtltable(id, cpid, cpmc, kuozhan9, cpdw) values('W1', 'P1', 50, 10, 'PC')");
    testsql::exec(data.IBTransaction3, "insert into m_gongxu(ddid, cpid) values('W1', 'P1')");
    testsql::exec(data.IBTransaction3, "insert into gxsdtable(gxm, scxh, sfll) values('抛光', 0, 0)");
    data.IBTransaction3.commitRetaining();
    QStringList processes;
    // Names beginning with '$' are stages, so the expected offer keeps only the processes.
    for (const QString& name : orders::ColumnTexts(data.IBTransaction3, "select gxm from gxsdtable"))
        if (!name.startsWith('$'))
            processes << name;
    ASSERT_TRUE(processes.contains("抛光"));

    openProcess("电镀", {}, false, [&processes](ProcessStepDialog* window) {
        EXPECT_EQ(window->windowTitle(), "电镀");
        // The next process offered is a process, never one of the stages.
        auto* next = window->findChild<QComboBox*>("ComboBox1");
        QStringList offered;
        for (int i = 0; i < next->count(); ++i)
            offered << next->itemText(i);
        // The offer must match the table's processes exactly and in the same order.
        EXPECT_EQ(offered, processes);
        // The quantity shown here, 40, is the amount later expected in wcsl and fhsl.
        EXPECT_EQ(window->findChild<grid::StringGrid*>("StringGrid1")->cell(1, 6), "40");
        click(window, "Button5");
    });
    EXPECT_EQ(stored("select oddqzt from ordertable where odid = 'W1'").toString().trimmed(), "电镀生产中");
    // Reopened as started, the start button is disabled and Button1 completes the process.
    openProcess("电镀", {}, true, [](ProcessStepDialog* window) {
        EXPECT_FALSE(window->findChild<QAbstractButton*>("Button5")->isEnabled());
        click(window, "Button1");
    });
    EXPECT_EQ(stored("select oddqzt from ordertable where odid = 'W1'").toString().trimmed(), "电镀已完成");
    EXPECT_EQ(stored("select wcgx from m_gongxu where ddid = 'W1'").toString().trimmed(), "电镀;");
    EXPECT_DOUBLE_EQ(stored("select wcsl from orderdtltable where id = 'W1'").toDouble(), 40);

    openProcess("$发货", "电镀", false, [](ProcessStepDialog* window) {
        EXPECT_TRUE(window->findChild<QAbstractButton*>("Button6")->isVisible());
        // Registered inside the step because Button6 opens a second modal dialog over the process
        // window.
        whenModal([](QWidget* modal) {
            auto* stages = qobject_cast<SettleAndShipDialog*>(modal);
            ASSERT_TRUE(stages);
            grid::StringGrid* grid = stages->findChild<grid::StringGrid*>("StringGrid1");
            const QRect cell = grid->visualRect(grid->cellModel()->indexOf(8, 1));
            // Holding Ctrl while double-clicking fills every line's shipment, not just the clicked
            // cell.
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
            EXPECT_EQ(grid->cell(8, 1), "40");
            click(stages, "Button1");
        });
        click(window, "Button6");
        // Accepted shows that Button1 of the shipping dialog booked the shipment.
        EXPECT_EQ(window->settleAndShipDialog()->result(), QDialog::Accepted);
        click(window, "Button2"); // 关闭
    });
    EXPECT_DOUBLE_EQ(stored("select fhsl from orderdtltable where id = 'W1'").toDouble(), 40);
    EXPECT_EQ(stored("select dqgx from m_gongxu where ddid = 'W1'").toString().trimmed(), "$发货;");
    EXPECT_EQ(stored("select oddqzt from ordertable where odid = 'W1'").toString().trimmed(), "发货进行中");
    // Processes any messages still queued before the recorded steps are compared.
    settle();
    // One message is expected from each of the three openings.
    EXPECT_EQ(steps, (QList<qintptr>{1, 3, 4}));
}

} // namespace
