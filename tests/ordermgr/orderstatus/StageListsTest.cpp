#include "OrderStatusFixture.h"

#include "ordermgr/bus/BusDispatcher.h"
#include "ordermgr/common/TabPage.h"
#include "ordermgr/processtab/ProcessTabPage.h"
#include "ordermgr/transfer/TransferPage.h"

namespace {

class StageListsTest : public OrderStatusTest {
protected:
    // One order in each state the lists tell apart.
    void addOrdersOfEveryState() {
        addOrder("N1", {{"odqr", "未确认"}});
        addOrder("C1", {{"odqr", "客户确认"},
                        {"odywy", "li"},
                        {"odzdrq", QDate(2026, 3, 1)},
                        {"odjhrq", QDate(2026, 4, 1)},
                        {"odbdjy", "1200"},
                        {"odddyq", "加急"}});
        addOrder("C2", {{"odqr", "强制确认"}, {"oddqzt", "未转单"}});
        addOrder("T1", {{"odqr", "客户确认"}, {"oddqzt", "已转单"}});
        addOrder("P1", {{"oddqzt", "电镀生产中"},
                        {"odywy", "li"},
                        {"odsxrq", QDate(2026, 5, 2)},
                        {"odxxrq", QDate(2026, 5, 9)},
                        {"oddqxx", "缺料"}});
        addOrder("P2", {{"oddqzt", "停止"}, {"odsxrq", QDate(2026, 5, 3)}, {"odxxrq", QDate(2026, 6, 1)}});
        addOrder("P3", {{"oddqzt", "组装已完成"}, {"odxxrq", QDate(2026, 6, 2)}});
        addOrder("S1", {{"oddqzt", "发货进行中"},
                        {"odxxrq", QDate(2026, 6, 3)},
                        {"odfyfs", "快递"},
                        {"odshdz", "广州"}});
        addOrder("S2", {{"oddqzt", "结帐完成"}});
        addOrder("M1", {{"oddqzt", "等待结帐"},
                        {"odbdjy", "880"},
                        {"odzk", 95.5},
                        {"odhblx", "USD"},
                        {"odkdg", "王先生"}});
        addOrder("M2", {{"oddqzt", "发货完成"}});
        addOrder("E1", {{"oddqzt", "结束"},
                        {"odbdjy", "50"},
                        {"odzk", 100},
                        {"odhblx", "RMB"},
                        {"odxxrq", QDate(2026, 7, 1)},
                        {"odjhrq", QDate(2026, 7, 5)}});
    }
};

// Each list holds the orders of its states, with its own caption, headers and cells; the marker
// stands over its button with the list's number.
TEST_F(StageListsTest, EachStateInItsList) {
    addOrdersOfEveryState();
    openAs("boss");
    EXPECT_EQ(groupCaption(), "查看（无）") << "no list chosen yet";
    EXPECT_FALSE(marker()->isVisible());
    EXPECT_EQ(headers(), QStringList({"序号", "订单号", "生产进度", "开始日期", "预计结束日期",
                                      "最新消息（双击查看历史消息）"}));

    struct Case {
        const char* button;
        int tag;
        QString caption;
        QStringList headers; // columns 2 to 5
        QStringList orders;
        QStringList firstRow; // the row of the first order, all six cells
    };
    const QList<Case> cases = {
        {"Button7",
         1,
         "查看（已确认订单）",
         {"业务员", "订货日期", "交货日期", "订单要求"},
         {"C1", "C2"},
         {"1", "C1", "li", "2026-03-01", "2026-04-01", "1200-加急"}},
        {"Button8",
         2,
         "查看（已转单订单）",
         {"业务员", "订货日期", "交货日期", "订单要求"},
         {"T1"},
         {"1", "T1", "", "", "", "-"}},
        // In production the start date; paused or done the completion date.
        {"Button10",
         3,
         "查看（生产中订单）",
         {"业务员", "上下线日期", "当前工序", "消息"},
         {"P1", "P2", "P3"},
         {"1", "P1", "li", "2026-05-02", "电镀生产中", "缺料"}},
        {"Button12",
         4,
         "查看（待发货订单）",
         {"业务员", "完工日期", "发货方式", "收货地址"},
         {"S1", "S2"},
         {"1", "S1", "", "2026-06-03", "快递", "广州"}},
        {"Button13",
         5,
         "查看（待结帐订单）",
         {"业务员", "本单交易额", "折扣和货币", "开单给"},
         {"M1", "M2"},
         {"1", "M1", "", "880", "95.5%:USD", "王先生"}},
        {"Button14",
         6,
         "查看（历史订单）",
         {"业务员", "本单交易额", "折扣和货币", "完工日期和约定交货日期"},
         {"E1"},
         {"1", "E1", "", "50", "100%:RMB", "完工日期：2026-07-01； 交货日期：2026-07-05"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        QTest::mouseClick(button(c.button), Qt::LeftButton);
        settle();
        EXPECT_EQ(groupCaption(), c.caption);
        EXPECT_EQ(headers(), QStringList({"序号", "订单号"}) + c.headers);
        QStringList orders = listed();
        orders.sort();
        EXPECT_EQ(orders, c.orders);
        EXPECT_EQ(rowOf(c.firstRow.at(1)).mid(1), c.firstRow.mid(1));
        EXPECT_EQ(page->shownList(), c.tag);
        EXPECT_TRUE(marker()->isVisible());
        const QAbstractButton* under = button(c.button);
        EXPECT_LE(std::abs(marker()->mapToGlobal(marker()->rect().center()).x() -
                           under->mapToGlobal(under->rect().center()).x()),
                  2);
    }
    // The paused order with its completion date.
    page->showOrdersInProduction();
    EXPECT_EQ(rowOf("P2").mid(3, 2), QStringList({"2026-06-01", "停止"}));
}

// 历史订单 lists the latest 100 ended orders, newest first; with Ctrl held all of them. The grid
// grows for the longer list and keeps its rows, emptied, for a shorter one.
TEST_F(StageListsTest, HistoryLatestHundredOrAllAndTheGridNeverShrinks) {
    for (int i = 1; i <= 101; ++i)
        addOrder(QString("H%1").arg(i, 3, 10, QChar('0')),
                 {{"oddqzt", "结束"}, {"odxxrq", QDate(2026, 1, 1).addDays(i)}});
    addOrder("T1", {{"oddqzt", "已转单"}});
    openAs("boss");
    ASSERT_EQ(grid()->rowCount(), OrderStatusPage::StartRows);

    page->showEndedOrders();
    EXPECT_EQ(listed().size(), 100);
    EXPECT_EQ(grid()->cell(1, 1), "H101");
    EXPECT_EQ(grid()->cell(1, 100), "H002");
    EXPECT_EQ(grid()->rowCount(), 101);

    page->showEndedOrders(Qt::ControlModifier);
    EXPECT_EQ(listed().size(), 101);
    EXPECT_EQ(grid()->cell(1, 101), "H001");
    EXPECT_EQ(grid()->cell(0, 101), "101");
    EXPECT_EQ(grid()->rowCount(), 102);

    page->showTransferredOrders();
    EXPECT_EQ(listed(), QStringList{"T1"});
    EXPECT_EQ(grid()->rowCount(), 102);
    for (int row = 2; row < grid()->rowCount(); ++row)
        for (int column = 0; column < grid()->columnCount(); ++column)
            ASSERT_TRUE(grid()->cell(column, row).isEmpty()) << column << "," << row;
}

// Without 管理 the lists 5 and 6 leave an empty grid and the caption and the marker as they were;
// their buttons are disabled when the tab shows, as are 决策报表 and 删除订单.
TEST_F(StageListsTest, ListsWithoutTheirRightsLeaveAnEmptyGrid) {
    addOrdersOfEveryState();
    openAs("clerk", {{QStringLiteral("订单状态"), {QStringLiteral("浏览"), QStringLiteral("审核")}}});
    EXPECT_FALSE(button("Button13")->isEnabled());
    EXPECT_FALSE(button("Button14")->isEnabled());
    EXPECT_FALSE(button("Button29")->isEnabled());
    EXPECT_FALSE(button("Button26")->isEnabled());
    EXPECT_TRUE(button("Button7")->isEnabled());

    page->showConfirmedOrders();
    ASSERT_EQ(listed().size(), 2);
    page->showOrdersToSettle();
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(groupCaption(), "查看（已确认订单）");
    EXPECT_EQ(page->shownList(), 1);
    page->showEndedOrders(Qt::ControlModifier);
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(page->shownList(), 1);

    // 管理 alone opens 待结帐订单, not 历史订单 (which also needs 审核).
    openAs("keeper", {{QStringLiteral("订单状态"), {QStringLiteral("浏览"), QStringLiteral("管理")}}});
    EXPECT_TRUE(button("Button13")->isEnabled());
    EXPECT_FALSE(button("Button14")->isEnabled());
    page->showOrdersToSettle();
    EXPECT_EQ(listed().size(), 2);
}

// A double click previews the report of the list shown for the row's order; an empty row, no list
// chosen yet, or no right to print gives no report.
TEST_F(StageListsTest, DoubleClickPreviewsTheStageReport) {
    responder.onMessage("打印模板不存在", ui::Button::No).onMessage("模板文件不存在", ui::Button::Ok);
    addOrdersOfEveryState();
    openAs("boss");
    grid()->setCell(1, 1, "C1"); // a number in a row before any list was chosen
    grid()->selectCell(1, 1);
    EXPECT_TRUE(reportsOpenedBy([&] { page->openRowReport(); }).isEmpty());

    page->showOrdersInProduction();
    grid()->selectCell(1, 5);
    EXPECT_TRUE(reportsOpenedBy([&] { page->openRowReport(); }).isEmpty());
    selectOrder("P2");
    EXPECT_EQ(reportsOpenedBy([&] { page->openRowReport(); }), QList<int>{403});
    page->showOrdersToSettle();
    selectOrder("M1");
    EXPECT_EQ(reportsOpenedBy([&] { page->openRowReport(); }), QList<int>{405});

    openAs("viewer", {{QStringLiteral("订单状态"), {QStringLiteral("浏览")}}});
    responder.onMessage("权限不足，不能打印预览。", ui::Button::Ok);
    page->showConfirmedOrders();
    selectOrder("C1");
    EXPECT_TRUE(reportsOpenedBy([&] { page->openRowReport(); }).isEmpty());
    EXPECT_TRUE(shownTexts().contains("权限不足，不能打印预览。"));
}

// A workflow step re-runs the list shown when the step changes it, and no other.
TEST_F(StageListsTest, WorkflowStepReRunsTheListShown) {
    openAs("boss");
    // The lists each step changes, as the workflow moves orders between them.
    const QMap<int, QList<int>> changes = {{0, {}},        {1, {2, 3}}, {2, {2, 3}}, {3, {2, 3}}, {4, {3, 4}},
                                           {5, {3, 4, 5}}, {6, {4, 5}}, {7, {5, 6}}, {8, {}}};
    const QStringList stateOfList = {"未转单", "已转单", "电镀生产中", "发货进行中", "等待结帐", "结束"};
    int serial = 0;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        for (int tag = 1; tag <= 6; ++tag) {
            SCOPED_TRACE(QString("step %1, list %2").arg(it.key()).arg(tag).toStdString());
            page->FillStageList(tag, true);
            const QString order = QString("W%1").arg(++serial);
            addOrder(order, {{"odqr", "客户确认"}, {"oddqzt", stateOfList.at(tag - 1)}});
            page->RefreshStageListForStep(it.key());
            EXPECT_EQ(listed().contains(order), it.value().contains(tag));
            EXPECT_EQ(page->shownList(), tag);
        }
    }
}

// A status change told over the bus re-runs 已确认订单 when it is shown; a transfer or its
// cancelling re-runs 已确认订单 or 已转单订单 when shown.
TEST_F(StageListsTest, BusAndTransfersReRunTheListShown) {
    addOrder("C1", {{"odqr", "客户确认"}});
    openAs("boss");
    TransferPage* transfer = installTabPage<TransferPage>(*form);
    BusDispatcher& dispatcher = messenger->bus().dispatcher();

    page->showConfirmedOrders();
    addOrder("C2", {{"odqr", "客户确认"}});
    EXPECT_TRUE(dispatcher.DispatchBusEvent({BUS_ORDER_STATUS, "C2^^^^^^^^^^", "127.0.0.9"}));
    EXPECT_EQ(listed(), QStringList({"C1", "C2"}));

    office.exec("update ordertable set oddqzt = '已转单' where odid = 'C1'");
    transfer->MoveTransferListRow("C1", true);
    EXPECT_EQ(listed(), QStringList{"C2"});
    page->showTransferredOrders();
    office.exec("update ordertable set oddqzt = '未转单' where odid = 'C1'");
    transfer->MoveTransferListRow("C1", false);
    EXPECT_TRUE(listed().isEmpty());

    // Another list shown: a status change leaves it alone; a process completed at another
    // workstation runs it again through the process tab's view of the step.
    page->showOrdersInProduction();
    addOrder("P1", {{"oddqzt", "电镀生产中"}});
    dispatcher.DispatchBusEvent({BUS_ORDER_STATUS, "P1^^^^来自工序^电镀生产中^^^^^^", "127.0.0.9"});
    EXPECT_TRUE(listed().isEmpty());
    installTabPage<ProcessTabPage>(*form)->attachBus(dispatcher, *sender);
    EXPECT_TRUE(dispatcher.DispatchBusEvent({BUS_PROCESS_COMPLETED, "电镀^P1^X1", "127.0.0.9"}));
    EXPECT_EQ(listed(), QStringList{"P1"});
}

} // namespace
