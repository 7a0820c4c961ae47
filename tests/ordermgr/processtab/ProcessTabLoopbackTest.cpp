#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "../LoopbackCopies.h"
#include "Responder.h"
#include "StringGrid.h"
#include "ordermgr/app/OrderMainWindow.h"
#include "ordermgr/app/OrderProgram.h"
#include "ordermgr/messenger/MessengerWindow.h"
#include "ordermgr/process/ProcessStepDialog.h"

using namespace ordermgr;

// Two copies of the order program on loopback: this test program is the administrator's copy at
// 127.0.0.2, which books process steps; the same test program started again runs the planner's
// copy at 127.0.0.3 over the same database (SecondCopy below), which shows the process tab with
// 电镀 chosen and reports its grid on its standard output each time it changes.

namespace {

using SecondCopy = SecondCopyTest;

// The planner's copy: logs in, shows the process tab on 电镀, reports "ready", then "grid " and
// its rows ("order/product|completed|current", joined by ";") whenever they change.
TEST_F(SecondCopy, ShowsItsProcessGrid) {
    QWidget* sheet = logInShowing("planner", OrderMainWindow::ProcessPage);
    ASSERT_TRUE(sheet);
    auto* processes = sheet->findChild<QComboBox*>("ComboBox1");
    auto* grid = sheet->findChild<grid::StringGrid*>("StringGrid5");
    ASSERT_TRUE(processes && grid);
    const int index = processes->findText("电镀");
    ASSERT_GT(index, 0);
    processes->setCurrentIndex(index);
    emit processes->activated(index);

    watchUntilTheEnd([&] {
        QStringList rows;
        for (int row = 1; row < grid->rowCount(); ++row)
            if (!grid->cell(1, row).isEmpty())
                rows << grid->cell(1, row) + '/' + grid->cell(2, row) + '|' + grid->cell(6, row) + '|' +
                            grid->cell(7, row);
        reportChange("grid", rows.join(';'));
    });
}

class ProcessTabLoopbackTest : public LoopbackCopiesTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(addBossAndWorker());
        office.addUser("planner", "pw", LoginOffice::AllPages + QStringLiteral("全部工序;"));
        for (const char* process : {"电镀", "组装"})
            office.o.exec("insert into gxsdtable(gxm) values(:g)", {{"g", QString::fromUtf8(process)}});
        office.o.exec("insert into ordertable(odid, cstid, oddqzt) values('W1', 'C1', '已转单')");
        for (const char* product : {"P1", "P2"})
            office.o.exec(
                "insert into orderdtltable(id, cpid, cpmc, kuozhan9, cpdw) values('W1', :p, 50, 0, 'PC')",
                {{"p", QString::fromLatin1(product)}});
        office.o.exec("insert into m_gongxu(ddid, cpid, kssj, dqgx) values('W1', 'P1', current_timestamp - "
                      "1, '电镀;')");
        office.o.exec("insert into m_gongxu(ddid, cpid, dqgx) values('W1', 'P2', '组装;')");
        ASSERT_NO_FATAL_FAILURE(startSecondCopy("SecondCopy.ShowsItsProcessGrid"));

        ASSERT_NO_FATAL_FAILURE(logInBoss());
    }

    // Completes the process of the line in the process window, as its opener on the tab would.
    void complete(const QString& process, const QString& product) {
        ProcessStepDialog& window = form->processWindow();
        window.SetOrderId("W1");
        window.SetProductId(product);
        window.SetProcessName(process);
        window.SetPreviousProcess({});
        window.SetViewOnly(false);
        window.SetStarted(true);
        window.SetCompletedList({});
        window.SetCurrentList(process + ';');
        window.SetSkippedList({});
        window.show();
        QCoreApplication::processEvents();
        window.completeProcess();
        window.hide();
    }
};

// Completing 电镀 in this copy takes the line off the other copy's 电镀 list; completing 组装 on the
// other line moves 组装 there from the current to the completed list.
TEST_F(ProcessTabLoopbackTest, AProcessCompletedChangesTheOtherCopysGrid) {
    EXPECT_EQ(secondOut.waitLine("grid"), "grid W1/P1||电镀;;W1/P2||组装;");
    responder.onMessage("员工计件信息没有输入", ui::Button::Yes).onMessage("已完成？", ui::Button::Yes);
    complete("电镀", "P1");
    EXPECT_EQ(secondOut.waitLine("grid"), "grid W1/P2||组装;");
    complete("组装", "P2");
    EXPECT_EQ(secondOut.waitLine("grid"), "grid W1/P2|组装;|");
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

} // namespace
