#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "../LoopbackCopies.h"
#include "Responder.h"
#include "StringGrid.h"
#include "ordermgr/app/OrderMainWindow.h"
#include "ordermgr/app/OrderProgram.h"
#include "ordermgr/common/TabPage.h"
#include "ordermgr/messenger/MessengerWindow.h"
#include "ordermgr/orderstatus/OrderStatusPage.h"

using namespace ordermgr;

// Two copies of the order program on loopback over one database: this test program is the
// administrator's copy at 127.0.0.2 showing the tab 订单状态; the same test program started again
// runs the worker's copy at 127.0.0.3 (SecondCopy below) showing the list 已确认订单, which reports
// the orders of its grid on its standard output each time they change.

namespace {

QStringList listedIn(const grid::StringGrid& grid) {
    QStringList orders;
    for (int row = 1; row < grid.rowCount(); ++row)
        if (!grid.cell(1, row).isEmpty())
            orders << grid.cell(1, row);
    return orders;
}

using SecondCopy = SecondCopyTest;

// The worker's copy: logs in, shows 已确认订单, reports "ready", then "list " and its order
// numbers (joined by ";") whenever they change.
TEST_F(SecondCopy, ShowsConfirmedOrders) {
    QWidget* sheet = logInShowing("worker", OrderMainWindow::OrderStatusPage);
    ASSERT_TRUE(sheet);
    auto* page = sheet->findChild<OrderStatusPage*>();
    ASSERT_TRUE(page);
    page->showConfirmedOrders();
    auto* grid = page->findChild<grid::StringGrid*>("StringGrid4");
    watchUntilTheEnd([&] { reportChange("list", listedIn(*grid).join(';')); });
}

class StatusLoopbackTest : public LoopbackCopiesTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(addBossAndWorker());
        office.o.exec("insert into ordertable(odid, odqr) values('C1', '客户确认')");
        office.o.exec("insert into ordertable(odid, oddqzt) values('P1', '电镀生产中')");
        ASSERT_NO_FATAL_FAILURE(startSecondCopy("SecondCopy.ShowsConfirmedOrders"));
        ASSERT_EQ(secondOut.waitLine("list"), "list C1");

        ASSERT_NO_FATAL_FAILURE(logInBoss(OrderMainWindow::OrderStatusPage));
        page = tabPageOf<OrderStatusPage>(*form);
        ASSERT_TRUE(page);
    }

    OrderStatusPage* page = nullptr;
};

// The administrator pauses an order in production: the worker's copy, showing 已确认订单, runs the
// list again and now holds the order confirmed meanwhile.
TEST_F(StatusLoopbackTest, StatusChangeReRunsTheOtherCopysConfirmedOrders) {
    office.o.exec("insert into ordertable(odid, odqr) values('C2', '强制确认')");
    EXPECT_TRUE(secondOut.waitLine("list", 300).isEmpty()) << "the list ran again by itself";

    page->showOrdersInProduction();
    auto* grid = page->findChild<grid::StringGrid*>("StringGrid4");
    ASSERT_EQ(grid->cell(1, 1), "P1");
    grid->selectCell(1, 1);
    responder.onMessage("确定要更改P1的生产状态？", ui::Button::Yes);
    page->pauseOrContinue();
    ASSERT_EQ(office.o.value("select oddqzt from ordertable where odid = 'P1'").toString(), "停止");

    EXPECT_EQ(secondOut.waitLine("list"), "list C1;C2");
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

} // namespace
