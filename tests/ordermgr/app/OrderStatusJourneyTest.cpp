/*
 * Drives the order status tab through one journey against the form's database. Rows are inserted
 * on IBTransaction3 and committed; then button clicks and a row click change the grid, and the
 * test checks both the grid cells and the stored rows. The responder answers the two confirmation
 * boxes the journey raises, and any other box fails the test.
 */
#include "JourneyFixture.h"
#include "TestSql.h"

#include <QAbstractButton>
#include <QGroupBox>

#include "StringGrid.h"
#include "ordermgr/core/OrderDataModule.h"

namespace {

// The administrator opens the tab 订单状态, lists the orders in production, pauses one with a
// click on its row and "暂停", lists the confirmed orders, then deletes the paused order from the
// list in production: each step reaches the grid and the database.
TEST_F(OrderJourneyTest, OrderStatusPauseAndDelete) {
    // Any box without a prepared answer is reported as a failure with its text.
    responder.setFailureHandler([](const QString& box) { ADD_FAILURE() << box.toStdString(); });
    responder.onMessage("确定要更改P1的生产状态？", ui::Button::Yes)
        .onMessage("真的要删除此订单？这是一个不可恢复的操作。是否删除？", ui::Button::Yes);
    OrderDataModule& data = form->data();
    // P1 is in production with a date and C1 is only confirmed, so each list button shows a
    // different single order.
    testsql::exec(data.IBTransaction3,
                  "insert into ordertable(odid, oddqzt, odsxrq) values('P1', '电镀生产中', '2026-05-02')");
    testsql::exec(data.IBTransaction3, "insert into ordertable(odid, odqr) values('C1', '客户确认')");
    // A process row for P1, checked at the end to be deleted together with the order.
    testsql::exec(data.IBTransaction3, "insert into M_gongxu(ddid, cpid) values('P1', 'X1')");
    // Commits while keeping the transaction open, so the page's queries see the rows.
    data.IBTransaction3.commitRetaining();

    clickTab(OrderMainWindow::OrderStatusPage);
    EXPECT_EQ(form->currentModule(), 4);
    auto* box = form->pageSheet(PageHost::OrderStatusPage)->findChild<QGroupBox*>("GroupBox7");
    auto* grid = form->pageSheet(PageHost::OrderStatusPage)->findChild<grid::StringGrid*>("StringGrid4");
    ASSERT_TRUE(box && grid);
    EXPECT_EQ(box->title(), "查看（无）") << "no list chosen yet";

    clickButton(form->pageSheet(PageHost::OrderStatusPage), "Button10");
    EXPECT_EQ(box->title(), "查看（生产中订单）");
    ASSERT_EQ(grid->cell(1, 1), "P1");
    EXPECT_EQ(grid->cell(3, 1), "2026-05-02");
    // Selects P1's row, since the pause and delete buttons act on the clicked row.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->cellModel()->indexOf(1, 1)).center());
    settle();
    clickButton(form->pageSheet(PageHost::OrderStatusPage), "Button28");
    EXPECT_EQ(grid->cell(4, 1), "停止");
    EXPECT_EQ(form->pageSheet(PageHost::OrderStatusPage)->findChild<QAbstractButton*>("Button28")->text(),
              "继续");
    EXPECT_EQ(stored("select oddqzt from ordertable where odid = 'P1'").toString(), "停止");

    clickButton(form->pageSheet(PageHost::OrderStatusPage), "Button7");
    EXPECT_EQ(grid->cell(1, 1), "C1");
    // The confirmed list replaces the grid rows rather than adding to them.
    EXPECT_EQ(grid->cell(1, 2), "");

    clickButton(form->pageSheet(PageHost::OrderStatusPage), "Button10");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->cellModel()->indexOf(1, 1)).center());
    settle();
    clickButton(form->pageSheet(PageHost::OrderStatusPage), "Button26");
    EXPECT_EQ(grid->cell(1, 1), "");
    EXPECT_EQ(stored("select count(*) from ordertable where odid = 'P1'").toInt(), 0);
    EXPECT_EQ(stored("select count(*) from M_gongxu where ddid = 'P1'").toInt(), 0);
    EXPECT_EQ(stored("select count(*) from ordertable where odid = 'C1'").toInt(), 1);
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

} // namespace
