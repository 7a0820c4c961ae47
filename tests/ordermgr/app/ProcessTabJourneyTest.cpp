/*
 * Drives the process tab through its widgets: rows are seeded straight into the database, the tab
 * is opened, a process is chosen by arrow keys, and each double click on the grid's first row
 * opens a modal ProcessStepDialog. A whenModal callback registered just before each click inspects
 * that dialog and closes it with one of its buttons. After each dialog the test reads the grid
 * back through row1 and the stored columns, so each step relies on the state the one before left
 * behind. Message boxes are answered by the fixture's responder.
 */
#include "JourneyFixture.h"
#include "TestSql.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>

#include "NotBuilt.h"
#include "StringGrid.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/process/ProcessStepDialog.h"
#include "ordermgr/process/SettleAndShipDialog.h"

namespace {

// The process tab on the administrator's road: line P1 of order W1 waits for 电镀; the tab lists
// it, a double click opens the process-step window on it, where 开始 and then 完成 are booked, and
// the grid follows each step; the finished line opens view only; on the stage $发货 the window
// offers the shipping window.
class ProcessTabJourneyTest : public OrderJourneyTest {
protected:
    grid::StringGrid* grid = nullptr;
    QComboBox* processes = nullptr;

    // Steps down from the current entry without pressing Home first, at most count() times, so
    // only entries at or below the current one can be reached; otherwise the assertion fails.
    void chooseByKeys(const QString& process) {
        processes->setFocus();
        for (int i = 0; i < processes->count() && processes->currentText() != process; ++i)
            QTest::keyClick(processes, Qt::Key_Down);
        ASSERT_EQ(processes->currentText(), process);
        settle();
    }

    // A single click first makes the row current, then the double click opens the process window
    // on it; settle lets the modal dialog and its callback run.
    void doubleClickRow(int row) {
        const QRect cell = grid->visualRect(grid->cellModel()->indexOf(1, row));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        settle();
    }

    // Joins columns 1, 2, 6 and 7 of row 1 as "a/b|c|d": "W1/P1||电镀;" means column 6 is empty and
    // column 7 holds 电镀;, and an empty row gives "/||".
    QString row1() const {
        return grid->cell(1, 1) + '/' + grid->cell(2, 1) + '|' + grid->cell(6, 1) + '|' + grid->cell(7, 1);
    }
};

TEST_F(ProcessTabJourneyTest, FromTheTabThroughTheProcessWindow) {
    // The failure handler turns each box it reports into a test failure, naming the box's text.
    responder.setFailureHandler([](const QString& box) { ADD_FAILURE() << box.toStdString(); });
    responder.onMessage("开始进入电镀工序", ui::Button::Yes)
        .onMessage("员工计件信息没有输入", ui::Button::Yes)
        .onMessage("工序已完成？", ui::Button::Yes)
        .onMessage(ui::NotBuiltText, ui::Button::Ok);
    OrderDataModule& data = form->data();
    // One process, one order in state 已转单 with line P1, and its m_gongxu row; commitRetaining
    // makes them visible to the tab's queries.
    testsql::exec(data.IBTransaction3, "insert into gxsdtable(gxm) values('电镀')");
    testsql::exec(data.IBTransaction3,
                  "insert into ordertable(odid, cstid, odywy, oddqzt) values('W1', 'C1', 'admin', '已转单')");
    testsql::exec(
        data.IBTransaction3,
        "insert into orderdtltable(id, cpid, cpmc, kuozhan9, cpdw) values('W1', 'P1', 50, 10, 'PC')");
    testsql::exec(data.IBTransaction3, "insert into m_gongxu(ddid, cpid) values('W1', 'P1')");
    data.IBTransaction3.commitRetaining();

    clickTab(OrderMainWindow::ProcessPage);
    EXPECT_EQ(form->currentModule(), 5);
    grid = form->pageSheet(PageHost::ProcessPage)->findChild<grid::StringGrid*>("StringGrid5");
    processes = form->pageSheet(PageHost::ProcessPage)->findChild<QComboBox*>("ComboBox1");
    ASSERT_TRUE(grid && processes);
    chooseByKeys("电镀");
    EXPECT_EQ(row1(), "W1/P1||");

    whenModal([](QWidget* modal) {
        auto* window = qobject_cast<ProcessStepDialog*>(modal);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->windowTitle(), "电镀");
        EXPECT_EQ(window->findChild<grid::StringGrid*>("StringGrid1")->cell(1, 6), "40");
        // Button5 books 开始, which the next checks see in column 7 and in the order's state.
        clickButton(window, "Button5");
    });
    doubleClickRow(1);
    EXPECT_EQ(row1(), "W1/P1||电镀;");
    EXPECT_EQ(stored("select oddqzt from ordertable where odid = 'W1'").toString().trimmed(), "电镀生产中");

    whenModal([](QWidget* modal) {
        auto* window = qobject_cast<ProcessStepDialog*>(modal);
        ASSERT_TRUE(window);
        // Once started, 开始 is disabled and Button1 books 完成.
        EXPECT_FALSE(window->findChild<QAbstractButton*>("Button5")->isEnabled());
        clickButton(window, "Button1");
    });
    doubleClickRow(1);
    // A finished line leaves the list, so row 1 reads empty.
    EXPECT_EQ(row1(), "/||");
    EXPECT_EQ(stored("select wcgx from m_gongxu where ddid = 'W1'").toString().trimmed(), "电镀;");

    // The finished line: a double click asks for the report, 工序管理器 opens it view only.
    QTest::mouseClick(form->pageSheet(PageHost::ProcessPage)->findChild<QCheckBox*>("CheckBox9"),
                      Qt::LeftButton);
    // CheckBox9 brings the finished line back, now with 电镀; in column 6.
    settle();
    EXPECT_EQ(row1(), "W1/P1|电镀;|");
    doubleClickRow(1);
    EXPECT_FALSE(responder.wasShown(ui::NotBuiltText));
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "TGX_report_form") {
            EXPECT_TRUE(window->isVisible()) << "the piece-rate report of the finished line";
            window->close();
        }
    // This callback is for the window that Button21 opens, not for the double click above.
    whenModal([](QWidget* modal) {
        auto* window = qobject_cast<ProcessStepDialog*>(modal);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->findChild<grid::StringGrid*>("StringGrid1")->cell(3, 1), "40");
        EXPECT_FALSE(window->findChild<QAbstractButton*>("Button1")->isEnabled());
        EXPECT_FALSE(window->findChild<QAbstractButton*>("Button4")->isEnabled());
        EXPECT_FALSE(window->findChild<QAbstractButton*>("Button5")->isEnabled());
        clickButton(window, "Button2");
    });
    clickButton(form->pageSheet(PageHost::ProcessPage), "Button21");

    // The stage $发货 opens the shipping window through the process window.
    clickTab(OrderMainWindow::OrderEntryPage);
    clickTab(OrderMainWindow::ProcessPage);
    chooseByKeys("$发货");
    EXPECT_EQ(row1(), "W1/P1|电镀;|");
    bool shippingOpened = false;
    // The inner whenModal is registered inside the outer callback so that it catches the window
    // Button6 opens; it rejects that window, so Button2 can then close the process window.
    whenModal([&shippingOpened](QWidget* modal) {
        auto* window = qobject_cast<ProcessStepDialog*>(modal);
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->findChild<QAbstractButton*>("Button6")->isVisible());
        whenModal([&shippingOpened](QWidget* stages) {
            shippingOpened = qobject_cast<SettleAndShipDialog*>(stages) != nullptr;
            qobject_cast<QDialog*>(stages)->reject();
        });
        clickButton(window, "Button6");
        clickButton(window, "Button2");
    });
    doubleClickRow(1);
    EXPECT_TRUE(shippingOpened);
}

} // namespace
