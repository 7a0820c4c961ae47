#include "OrderEntryFixture.h"
#include "ordermgr/core/UserTable.h"

#include <QHeaderView>

#include "ordermgr/bus/BusDispatcher.h"
#include "ordermgr/common/TabPage.h"
#include "ordermgr/messenger/MessengerWindow.h"

// The order list of the order-entry tab: the selections of its menu over a test office's orders,
// the line counts, sorting by a column, and the receivers of the order codes of the bus as the
// program's dispatcher hands them the texts of other copies.

namespace {

class OrderListTest : public OrderEntryTest {
protected:
    // An order of the salesman made on the day, with its confirmation state (null: none).
    void orderOn(const QString& id, const QDate& made, const QString& salesman = "li",
                 const QVariant& confirmation = QString("未确认")) {
        office.exec("insert into ordertable(odid, cstid, odywy, odzdrq, odqr, odbdjy) "
                    "values(:id, 'C1', :y, :d, :q, '0')",
                    {{"id", id}, {"y", salesman}, {"d", made}, {"q", confirmation}});
    }
    void line(const QString& order, const QString& product) {
        office.exec("insert into orderdtltable(id, cpid, cpmc) values(:id, :p, 1)",
                    {{"id", order}, {"p", product}});
    }

    // The captions of the list, in its order.
    QStringList shownOrders() const {
        QStringList ids;
        for (int row = 0; row < rows().rowCount(); ++row)
            ids << listed(row, 0);
        return ids;
    }
    QStringList sortedShown() const {
        QStringList ids = shownOrders();
        ids.sort();
        return ids;
    }

    // The list's rights with 客户管理 浏览 as well, for the customer's orders.
    void openWithCustomers(const QString& user, const QStringList& rights) {
        messenger.reset();
        form.reset();
        QString text;
        for (const QString& right : UserRights::rightNames())
            text += QString(rights.contains(right) ? "订单录入;" : "") +
                    (right == "浏览" ? "客户管理;" : "") + "!!";
        ASSERT_TRUE(ordermgr::UserTable(office.data.IBTransaction3).addUser(user, "pw", text));
        ASSERT_TRUE(office.data.CheckLogin(user, "pw"));
        makeWindow();
        page = installTabPage<OrderEntryPage>(*form);
        attachBus();
        page->attachBus(messenger->bus().dispatcher(), *sender);
        cells = page->findChild<grid::StringGrid*>("StringGrid2");
        list = page->findChild<QTreeView*>("ListView1");
        form->show();
        form->ActivatePageNumber(OrderMainWindow::OrderEntryPage + 1);
        form->RefreshActivePage();
        settle();
        messenger->hide();
        activate();
    }

    bool dispatch(int code, const QString& payload) {
        return messenger->bus().dispatcher().DispatchBusEvent({code, payload, "127.0.0.9"});
    }
    // A row as another copy sends it: the order, its nine columns, "^" after each.
    static QString rowText(const QStringList& fields) {
        QString text;
        for (const QString& field : fields)
            text += EscapeField(field) + BusFieldSeparator;
        return text;
    }
};

// Each selection of the menu against one set of orders, as the salesman li (own orders only) and as
// a manager (every salesman's). The week starts on Sunday, so on a Sunday the week is that day
// alone; on the first of a month the month is that day alone. A null confirmation counts as not
// confirmed.
TEST_F(OrderListTest, SelectionsByWeekMonthStateAndSalesman) {
    const QDate sunday(2026, 3, 8), saturday(2026, 3, 7), first(2026, 3, 1), lastOfFebruary(2026, 2, 28);
    ASSERT_EQ(sunday.dayOfWeek(), 7);
    orderOn("SUN", sunday, "li", QVariant());
    orderOn("SAT", saturday, "li", "客户确认");
    orderOn("FIRST", first, "li", "强制确认");
    orderOn("FEB", lastOfFebruary, "li");
    orderOn("OTHER", sunday, "wang");
    orderOn("OTHERFEB", lastOfFebruary, "wang", "客户确认");

    struct Case {
        const char* menu;
        QDate today;
        QStringList own;
        QStringList all;
    };
    const Case cases[] = {
        {"N31", sunday, {"SUN"}, {"OTHER", "SUN"}},
        {"N31", QDate(2026, 3, 14), {"SUN"}, {"OTHER", "SUN"}},
        {"N18", sunday, {"SUN"}, {"OTHER", "SUN"}},
        {"N27", saturday, {"FIRST", "SAT"}, {"FIRST", "SAT"}},
        {"N32", first, {"FIRST", "SAT", "SUN"}, {"FIRST", "OTHER", "SAT", "SUN"}},
        {"N32",
         lastOfFebruary,
         {"FEB", "FIRST", "SAT", "SUN"},
         {"FEB", "FIRST", "OTHER", "OTHERFEB", "SAT", "SUN"}},
        {"N24", first, {"SUN"}, {"OTHER", "SUN"}},
        {"N28", first, {"FIRST", "SAT"}, {"FIRST", "SAT"}},
        {"N25", sunday, {"FEB", "SUN"}, {"FEB", "OTHER", "SUN"}},
        {"N29", sunday, {"FIRST", "SAT"}, {"FIRST", "OTHERFEB", "SAT"}},
        {"N33", sunday, {"FEB", "FIRST", "SAT", "SUN"}, {"FEB", "FIRST", "OTHER", "OTHERFEB", "SAT", "SUN"}},
    };
    for (const bool manager : {false, true}) {
        openAs(manager ? "boss" : "li", manager ? AllRights : SalesmanRights);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.menu) + " " + c.today.toString(Qt::ISODate).toStdString() +
                         (manager ? " manager" : " own"));
            const QDate today = c.today;
            page->sheet().setToday([today] { return today; });
            menu(c.menu);
            EXPECT_EQ(sortedShown(), manager ? c.all : c.own);
        }
    }
    // Newest first; the first row is selected and shown.
    menu("N33");
    EXPECT_EQ(shownOrders().first(), "SUN");
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_EQ(cell(1, 0), listed(0, 0));
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// The count of a row is the number of its lines, an order without lines shows 0; the count box
// tells the selected row and the rows shown.
TEST_F(OrderListTest, LineCountsComeWithTheRows) {
    orderOn("A", QDate(2026, 1, 3));
    orderOn("B", QDate(2026, 1, 2));
    line("A", "P1");
    line("A", "P2");
    line("A", "P3");
    openAs("li", SalesmanRights);
    menu("N33");
    ASSERT_EQ(shownOrders(), QStringList({"A", "B"}));
    EXPECT_EQ(listed(0, 10), "3");
    EXPECT_EQ(listed(1, 10), "0");

    clickRow(1);
    responder.onMessage("当前选中了第2个订单，总共显示了2个订单。", ui::Button::Ok);
    menu("N44");
    ASSERT_EQ(responder.shown().size(), 1);
    EXPECT_EQ(responder.shown().first().request.caption, "已加载的订单");
}

// A header click sorts by the column: the first click ascending, the same column again
// descending, another column ascending again. 款数 and 本单交易额 sort as numbers ("9" before "10").
// More than 500 rows ask first, and No leaves the list as it was.
TEST_F(OrderListTest, ColumnClicksSort) {
    orderOn("A", QDate(2026, 1, 3));
    orderOn("B", QDate(2026, 1, 1));
    orderOn("C", QDate(2026, 1, 2));
    for (int i = 0; i < 10; ++i)
        line("A", QString("P%1").arg(i));
    for (int i = 0; i < 9; ++i)
        line("B", QString("P%1").arg(i));
    office.exec("update ordertable set odbdjy = '100.5' where odid = 'C'");
    office.exec("update ordertable set odbdjy = '20' where odid = 'A'");
    openAs("li", SalesmanRights);
    menu("N33");
    clickRow(2);
    const QString selected = listed(2, 0);
    QHeaderView* header = list->header();
    const auto clickTitle = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
        settle();
    };
    struct Step {
        int column;
        QStringList order;
    };
    const Step steps[] = {
        {2, {"B", "C", "A"}},                        // 制单日期, a new column: ascending
        {2, {"A", "C", "B"}},                        // again: descending
        {10, {"C", "B", "A"}},                       // 款数 0, 9, 10
        {10, {"A", "B", "C"}}, {7, {"B", "A", "C"}}, // 本单交易额 0, 20, 100.5
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.column);
        clickTitle(step.column);
        EXPECT_EQ(shownOrders(), step.order);
        // The selected order stays selected and shown.
        EXPECT_EQ(listed(selectedRow(), 0), selected);
        EXPECT_EQ(cell(1, 0), selected);
    }

    QList<OrderListEntry> many;
    for (int i = 0; i < 501; ++i)
        many.append({QString::number(600 - i), QStringList(10)});
    rows().setOrders(many);
    responder.onMessage("数据量比较大，排序会比较慢，是否确定重新排序？", ui::Button::No).once();
    clickTitle(0);
    EXPECT_EQ(listed(0, 0), "600");
    responder.onMessage("数据量比较大，排序会比较慢，是否确定重新排序？", ui::Button::Yes);
    clickTitle(0);
    EXPECT_EQ(listed(0, 0), "100");
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// The orders of the header's customer: every one of them for a manager, the own ten newest for a
// salesman, from the header's menu and from a double click on the label "客户姓名：".
TEST_F(OrderListTest, CustomerOrders) {
    for (int i = 0; i < 12; ++i)
        orderOn(QString("L%1").arg(i, 2, 10, QChar('0')), QDate(2026, 1, 1).addDays(i));
    orderOn("W", QDate(2026, 2, 1), "wang");
    office.exec("insert into ordertable(odid, cstid, odywy, odzdrq) values('X', 'C2', 'li', '2027-01-01')");
    openWithCustomers("li", SalesmanRights);
    clickOrder("L11");
    ASSERT_EQ(cell(1, 1), "C1");
    menu("N61");
    EXPECT_EQ(rows().rowCount(), 10);
    EXPECT_EQ(listed(0, 0), "L11");

    openWithCustomers("boss", AllRights);
    clickOrder("W");
    cells->cellDoubleClicked(0, 2);
    settle();
    EXPECT_EQ(rows().rowCount(), 13);
    EXPECT_EQ(rows().find("X"), -1);
}

// The receivers of the order codes, as the dispatcher hands them what another copy sent while the
// tab shows.
TEST_F(OrderListTest, ReceiversKeepTheListInStep) {
    orderOn("A", QDate(2026, 1, 3));
    orderOn("B", QDate(2026, 1, 2));
    openAs("li", SalesmanRights);
    page->attachBus(messenger->bus().dispatcher(), *sender);
    menu("N33");
    clickOrder("A");
    ASSERT_EQ(form->currentModule(), 2);

    // An added order comes last with the default icon; the selection stays.
    orderOn("N", QDate(2026, 1, 5));
    EXPECT_TRUE(dispatch(BUS_ORDER_ADDED,
                         rowText({"N", "C9", "2026-01-05", "2026-01-09", "", "", "", "5", "USD", "li"})));
    ASSERT_EQ(rows().rowCount(), 3);
    EXPECT_EQ(listed(2, 0), "N");
    EXPECT_EQ(listed(2, 8), "USD");
    EXPECT_EQ(rows().icon(2), 0);
    EXPECT_EQ(selectedRow(), 0);
    // Another salesman's order is not this user's business.
    dispatch(BUS_ORDER_ADDED, rowText({"M", "C9", "", "", "", "", "", "", "", "wang"}));
    EXPECT_EQ(rows().rowCount(), 3);

    // An update of an order not shown changes nothing; of a shown one its columns; of the selected
    // one the user is told and the header is read again from the database.
    dispatch(BUS_ORDER_UPDATED, rowText({"Z", "C9", "", "", "", "", "", "", "", "li"}));
    EXPECT_EQ(rows().rowCount(), 3);
    EXPECT_TRUE(responder.shown().isEmpty());
    dispatch(BUS_ORDER_UPDATED, rowText({"B", "C7", "", "", "", "", "", "77", "", "li"}));
    EXPECT_EQ(listed(rows().find("B"), 1), "C7");
    EXPECT_TRUE(responder.shown().isEmpty());
    office.exec("update ordertable set odddyq = 'changed elsewhere' where odid = 'A'");
    responder.onMessage("您当前查看的订单已经更新。", ui::Button::Ok);
    dispatch(BUS_ORDER_UPDATED, rowText({"A", "C1", "", "", "", "", "", "88", "", "li"}));
    ASSERT_EQ(responder.shown().size(), 1);
    EXPECT_EQ(responder.shown().last().request.caption, "订单已更新");
    EXPECT_EQ(cell(5, 5), "changed elsewhere");
    EXPECT_EQ(listed(0, 7), "88");

    // A status from production changes 当前状态 alone; another one 确认 and 业务员 as well, and the
    // header of the selected order shows them.
    dispatch(BUS_ORDER_STATUS, rowText({"A", "", "", "", "来自工序", "生产中", "", "", "", "li"}));
    EXPECT_EQ(listed(0, 4), "");
    EXPECT_EQ(listed(0, 5), "生产中");
    EXPECT_EQ(listed(0, 9), "li");
    EXPECT_EQ(cell(3, 6), "生产中");
    dispatch(BUS_ORDER_STATUS, rowText({"A", "", "", "", "客户确认", "已转单", "", "", "", "li"}));
    EXPECT_EQ(listed(0, 4), "客户确认");
    EXPECT_EQ(cell(3, 7), "客户确认");
    EXPECT_EQ(cell(3, 6), "已转单");

    // A delete names the deleting user: the last field that holds something, after the 11 fields
    // of a row filled from the database or the 10 of a row added by a save or the bus.
    responder.onMessage("删除。", ui::Button::Ok);
    const QString filled = rows().ListRowText(rows().find("A"));
    ASSERT_EQ(SplitFields(filled).size(), 12);
    dispatch(BUS_ORDER_DELETED, filled + "zhao^");
    EXPECT_EQ(responder.shown().last().request.text, "您当前查看的订单已经被zhao删除。");
    EXPECT_EQ(responder.shown().last().request.caption, "订单已删除");
    EXPECT_EQ(rows().find("A"), -1);
    // A row not selected just goes.
    clickOrder("N");
    ASSERT_EQ(cell(1, 0), "N");
    const qsizetype boxes = responder.shown().size();
    dispatch(BUS_ORDER_DELETED, rows().ListRowText(rows().find("B")) + "qian^");
    EXPECT_EQ(rows().find("B"), -1);
    EXPECT_EQ(responder.shown().size(), boxes);
    EXPECT_EQ(cell(1, 0), "N");
    const QString added = rows().ListRowText(rows().find("N"));
    ASSERT_EQ(SplitFields(added).size(), 11);
    dispatch(BUS_ORDER_DELETED, added + "qian^");
    EXPECT_EQ(responder.shown().last().request.text, "您当前查看的订单已经被qian删除。");
    EXPECT_EQ(rows().rowCount(), 0);
    EXPECT_EQ(cell(1, 0), "");
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// The own list follows what other tabs and workstations do to its orders while it is in view: a
// transfer and its cancelling give the order its state, and a delete on the status tab (whose
// message names no salesman) takes it away.
TEST_F(OrderListTest, OwnListFollowsTransfersAndDeletesFromTheStatusTab) {
    orderOn("A", QDate(2026, 1, 3));
    orderOn("B", QDate(2026, 1, 2));
    openAs("li", SalesmanRights);
    page->attachBus(messenger->bus().dispatcher(), *sender);
    menu("N33");
    clickOrder("A");
    ASSERT_EQ(form->currentModule(), 2);

    EXPECT_TRUE(dispatch(BUS_ORDER_TRANSFERRED, "B"));
    EXPECT_EQ(listed(rows().find("B"), 5), "已转单");
    EXPECT_TRUE(dispatch(BUS_TRANSFER_CANCELLED, "B"));
    EXPECT_EQ(listed(rows().find("B"), 5), "未转单");

    EXPECT_TRUE(dispatch(BUS_ORDER_DELETED, "B" + QString("^").repeated(10) + "zhao^"));
    EXPECT_EQ(rows().find("B"), -1);
    EXPECT_EQ(cell(1, 0), "A");
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

} // namespace
