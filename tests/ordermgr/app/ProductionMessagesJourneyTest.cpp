/*
 * Walks one production message from creation to deletion. An order C1 is seeded, 订单状态 lists it and
 * a click selects it; Button25 then opens the modal message manager, where the callback types into
 * Memo2 and adds the message with SpeedButton2. The callback copies the title and the first grid
 * row out, and they are checked after the window closes. The 生产消息 tab then lists that message, and
 * Button16 deletes it once the confirmation is answered Yes.
 */
#include "JourneyFixture.h"
#include "TestSql.h"

#include <QListView>
#include <QPlainTextEdit>

#include "StringGrid.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/prodmsg/ProductionMessageDialog.h"

namespace {

// The administrator opens an order's messages with "消息" on the tab 订单状态, adds one in the
// message manager, finds it on the tab 生产消息 and deletes it there.
TEST_F(OrderJourneyTest, ProductionMessageAddedListedDeleted) {
    responder.setFailureHandler([](const QString& box) { ADD_FAILURE() << box.toStdString(); });
    responder.onMessage("是否删除当前的一条生产消息？", ui::Button::Yes);
    OrderDataModule& data = form->data();
    testsql::exec(data.IBTransaction3, "insert into ordertable(odid, odqr) values('C1', '客户确认')");
    data.IBTransaction3.commitRetaining();

    clickTab(OrderMainWindow::OrderStatusPage);
    clickButton(form->pageSheet(PageHost::OrderStatusPage), "Button7");
    auto* grid = form->pageSheet(PageHost::OrderStatusPage)->findChild<grid::StringGrid*>("StringGrid4");
    ASSERT_EQ(grid->cell(1, 1), "C1");
    // Selecting C1 makes Button25 open the messages of that order.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->cellModel()->indexOf(1, 1)).center());
    settle();
    QString title, row;
    whenModal([&](QWidget* modal) {
        auto* manager = qobject_cast<ProductionMessageDialog*>(modal);
        ASSERT_TRUE(manager);
        title = manager->windowTitle();
        manager->findChild<QPlainTextEdit*>("Memo2")->setFocus();
        manager->findChild<QPlainTextEdit*>("Memo2")->insertPlainText("明天发货");
        clickButton(manager, "SpeedButton2");
        // Columns 1, 2 and 4 of the first row, for example "C1|来自主管|明天发货".
        row = manager->findChild<grid::StringGrid*>("StringGrid1")->cell(1, 1) + '|' +
              manager->findChild<grid::StringGrid*>("StringGrid1")->cell(2, 1) + '|' +
              manager->findChild<grid::StringGrid*>("StringGrid1")->cell(4, 1);
        manager->close();
    });
    clickButton(form->pageSheet(PageHost::OrderStatusPage), "Button25");
    EXPECT_EQ(title, "生产消息查看器");
    EXPECT_EQ(row, "C1|来自主管|明天发货");
    // Exactly one stored row shows that the add was written once.
    EXPECT_EQ(
        stored("select count(*) from scinfo where scddh = 'C1' and sccp = '来自主管' and sci = '明天发货'")
            .toInt(),
        1);

    clickTab(OrderMainWindow::ProductionMessagesPage);
    EXPECT_EQ(form->currentModule(), 9);
    auto* list = form->pageSheet(PageHost::ProductionMessagesPage)->findChild<QListView*>("ListBox2");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->model()->rowCount(), 1);
    // Only the end of the entry is compared; the sender is the logged-in user's name.
    EXPECT_TRUE(list->model()->index(0, 0).data().toString().endsWith(
        "订单号：C1  产品编号：来自主管  工序：  发送：" + login.name + "  消息：明天发货"))
        << list->model()->index(0, 0).data().toString().toStdString();
    // The click selects the only entry so that Button16 deletes it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    settle();
    clickButton(form->pageSheet(PageHost::ProductionMessagesPage), "Button16");
    EXPECT_EQ(list->model()->rowCount(), 0);
    // The count over the whole table shows that no message is left.
    EXPECT_EQ(stored("select count(*) from scinfo").toInt(), 0);
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

} // namespace
