/*
 * Drives the order-entry tab through the whole main window the way a user would: clicks, typing
 * into the StringGrid2 cells, and reading back the stored rows. Each test writes its customers and
 * orders before the tab is opened, so the page reads them when it first shows. The fixture adds
 * lookups for the order list ListView1 and for the context-menu entries, which are triggered as
 * actions rather than clicked. Every test ends by checking that no unexpected message box
 * appeared.
 */
#include "../app/RecordTabJourney.h"
#include "TestSql.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QListWidget>
#include <QTreeView>

#include "StringGrid.h"
#include "ordermgr/core/OrderDataModule.h"

namespace {

class OrderEntryJourneyTest : public RecordTabJourneyTest {
protected:
    // The base opens the program on the order-entry page and finds its grid by the name
    // StringGrid2; cells() returns that grid.
    OrderEntryJourneyTest() : RecordTabJourneyTest(PageHost::OrderEntryPage, "StringGrid2") {}

    QTreeView* list() const { return sheet()->findChild<QTreeView*>("ListView1"); }

    // Triggers the entry directly, so no menu has to pop up, then settles so that whatever the
    // entry started is finished before the next check.
    void menu(const char* name) {
        auto* action = sheet()->findChild<QAction*>(name);
        ASSERT_TRUE(action) << name;
        action->trigger();
        settle();
    }
};

// The administrator opens the order-entry tab, enters an order for an existing customer, saves
// it, confirms and audits it from the list's menu, and enters a second order that is deleted
// again.
TEST_F(OrderEntryJourneyTest, EnterConfirmAuditAndDelete) {
    db::Statement customer(program->data()->IBTransaction3,
                           "insert into customertable(cstid, cstnane) values('C100', 'Zhang San')");
    customer.execute();
    // commitRetaining lets the page see the customer while the same transaction stays open for
    // later statements.
    program->data()->IBTransaction3.commitRetaining();
    program->messenger()->hide();
    clickTab(OrderMainWindow::OrderEntryPage);
    // After the click, the current module is 2 and the header's first label cell reads 订单编号：. The
    // list starts empty because no order exists yet.
    ASSERT_EQ(form->currentModule(), 2);
    ASSERT_TRUE(cells());
    EXPECT_EQ(cells()->cell(0, 0), "订单编号：");
    EXPECT_EQ(list()->model()->rowCount(), 0);

    // Column 0 of the header holds the labels and column 1 the values next to them: row 0 is the
    // number and row 1 the customer.
    click("SpeedButton9");
    type(1, 0, "D100");
    type(1, 1, "C100");
    type(5, 5, "gold plated");
    responder.onMessage("保存成功！", ui::Button::Ok);
    click("SpeedButton11");
    EXPECT_EQ(stored("select odddyq from ordertable where odid = 'D100'").toString(), "gold plated");
    // The salesman is never typed; the saved order takes the logged-in user's name.
    EXPECT_EQ(stored("select odywy from ordertable where odid = 'D100'").toString(), login.name);
    EXPECT_EQ(list()->model()->rowCount(), 1);

    click("SpeedButton10");
    // Both answers are registered before either entry runs. N59 stores 客户确认 and counts the
    // customer once; N56 audits and stores a name starting with "ADT ".
    responder.onMessage("是否确认订单？", ui::Button::Ok).onMessage("通过审核吗？", ui::Button::Yes);
    menu("N59");
    menu("N56");
    EXPECT_EQ(stored("select odqr from ordertable where odid = 'D100'").toString(), "客户确认");
    EXPECT_TRUE(stored("select odshname from ordertable where odid = 'D100'").toString().startsWith("ADT "));
    EXPECT_EQ(stored("select csljxdcs from customertable where cstid = 'C100'").toInt(), 1);
    EXPECT_EQ(sheet()->findChild<QAbstractButton*>("Button27")->text(), "取消审核");

    click("SpeedButton9");
    type(1, 0, "D200");
    type(1, 1, "C100");
    // No answer is registered again here; the 保存成功！ answer set for the first save still applies.
    click("SpeedButton11");
    EXPECT_EQ(stored("select count(*) from ordertable").toInt(), 2);
    // After SpeedButton15 and then SpeedButton16, the header must show D200, so the delete below
    // removes the second order and leaves D100.
    click("SpeedButton15");
    click("SpeedButton16");
    EXPECT_EQ(cells()->cell(1, 0), "D200");
    responder.onMessage("真的要删除这个订单资料吗？", ui::Button::Yes)
        .onMessage("删除成功。", ui::Button::Ok);
    click("SpeedButton12");
    EXPECT_EQ(stored("select count(*) from ordertable").toInt(), 1);
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

// The administrator shows every order from the list's menu, sorts them by number, learns a new
// currency through the header's pick list, makes the parts order of an order and shows it docked.
TEST_F(OrderEntryJourneyTest, ListSelectionsPickListAndPartsOrder) {
    auto& data = *program->data();
    const auto exec = [&](const QString& sql) {
        db::Statement statement(data.IBTransaction3, sql);
        statement.execute();
    };
    exec("insert into customertable(cstid, cstnane) values('C100', 'Zhang San')");
    // D2 and D1 differ only in date. D1 has product P1 with 4 in cpmc, and P1's part K1 takes 2
    // per piece at a price of 0.25.
    exec("insert into ordertable(odid, cstid, odywy, odzdrq) values('D2', 'C100', 'x', '2026-05-03')");
    exec("insert into ordertable(odid, cstid, odywy, odzdrq) values('D1', 'C100', 'x', '2026-05-02')");
    exec("insert into orderdtltable(id, cpid, cpmc) values('D1', 'P1', 4)");
    exec("insert into pjyyb(id, cpbh, pjbh, pjmc, shul, danjia) values(1, 'P1', 'K1', 'hook', 2, 0.25)");
    data.IBTransaction3.commitRetaining();
    program->messenger()->hide();
    clickTab(OrderMainWindow::OrderEntryPage);

    // N33 lists every order with D2 first, so the sort by the first column below has an order to
    // change.
    menu("N33");
    QTreeView* orders = list();
    ASSERT_EQ(orders->model()->rowCount(), 2);
    EXPECT_EQ(orders->model()->index(0, 0).data().toString(), "D2");
    QHeaderView* titles = orders->header();
    // Clicking the first section's title sorts by number and puts D1 first. Sorting alone leaves
    // D2 in the header until D1's row is clicked.
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(0) + 5, 5));
    settle();
    EXPECT_EQ(orders->model()->index(0, 0).data().toString(), "D1");
    EXPECT_EQ(orders->model()->index(0, 10).data().toString(), "1");
    EXPECT_EQ(cells()->cell(1, 0), "D2");
    const QModelIndex first = orders->model()->index(0, 0);
    QTest::mouseClick(orders->viewport(), Qt::LeftButton, {}, orders->visualRect(first).center());
    settle();
    EXPECT_EQ(cells()->cell(1, 0), "D1");

    // A currency typed into the empty cell is learnt once another cell is chosen.
    activate();
    cells()->setFocus();
    // Choosing cell (1,3) shows the pick list ListBox6, whose last item is 编辑…….
    ASSERT_TRUE(cells()->selectCell(1, 3));
    settle();
    auto* pick = sheet()->findChild<QListWidget*>("ListBox6");
    ASSERT_TRUE(pick->isVisible());
    EXPECT_EQ(pick->item(pick->count() - 1)->text(), "编辑……");
    // F2 opens the cell's editor, and the keys then go to it one character at a time.
    QTest::keyClick(cells(), Qt::Key_F2);
    for (const QChar c : QString("EUR"))
        QTest::keyClicks(cellKeyTarget(cells()), QString(c));
    // Leaving the cell for (1,0) writes EUR as the only line of Velk_currency.txt.
    ASSERT_TRUE(cells()->selectCell(1, 0));
    settle();
    EXPECT_EQ(lines("Velk_currency.txt"), QStringList{"EUR"});

    responder.onMessage("配件订单生成成功", ui::Button::Ok);
    // N64 builds the parts order D1配件. K1's quantity is 4 pieces × 2 = 8, and cpxj is 8 × 0.25 =
    // 2.
    menu("N64");
    EXPECT_EQ(stored("select cpmc from orderdtltable where id = 'D1配件' and cpid = 'K1'").toDouble(), 8);
    EXPECT_EQ(stored("select cpxj from orderdtltable where id = 'D1配件' and cpid = 'K1'").toDouble(), 2);

    auto* docked = sheet()->findChild<QCheckBox*>("CheckBox12");
    // Checking CheckBox12 shows GroupBox20, and clearing it hides the group again.
    QTest::mouseClick(docked, Qt::LeftButton);
    settle();
    EXPECT_TRUE(sheet()->findChild<QGroupBox*>("GroupBox20")->isVisible());
    QTest::mouseClick(docked, Qt::LeftButton);
    settle();
    EXPECT_FALSE(sheet()->findChild<QGroupBox*>("GroupBox20")->isVisible());
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

// 新建 while an order is selected, then that order's number typed and 保存: the new order meets
// the refusal of a number that exists, and the selected order keeps its header.
TEST_F(OrderEntryJourneyTest, NewOrderWithTheSelectedNumberIsRefused) {
    auto& data = *program->data();
    testsql::exec(data.IBTransaction3,
                  "insert into customertable(cstid, cstnane) values('C100', 'Zhang San')");
    testsql::exec(data.IBTransaction3, "insert into customertable(cstid, cstnane) values('C200', 'Li Si')");
    // The salesman is bound to the logged-in name so that this user's list shows A1.
    testsql::exec(
        data.IBTransaction3,
        "insert into ordertable(odid, cstid, cstnane, odywy, odzdrq, odjhrq, odzk, oddj, odhblx, "
        "odfyfs, odddyq) values('A1', 'C100', 'Zhang San', :y, current_date, current_date, 85, 0, 'USD', "
        "'air', 'gold plated')",
        {{"y", login.name}});
    program->messenger()->hide();
    clickTab(OrderMainWindow::OrderEntryPage);
    // SpeedButton10 fills the list, so A1 can be clicked and shown in the header.
    click("SpeedButton10");
    clickOrder("A1");
    ASSERT_EQ(cells()->cell(1, 0), "A1");

    // 新建 is pressed while A1 is still selected, then A1's number is typed with a different
    // customer.
    click("SpeedButton9");
    type(1, 0, "A1");
    type(1, 1, "C200");
    responder.onMessage("该编号已存在，请检查后再试。", ui::Button::Ok);
    click("SpeedButton11");
    EXPECT_TRUE(responder.wasShown("该编号已存在，请检查后再试。"));
    EXPECT_FALSE(responder.wasShown("保存成功！"));
    const QString header = " from ordertable where odid = 'A1'";
    EXPECT_EQ(stored("select count(*) from ordertable").toInt(), 1);
    // Every column of A1 keeps its stored value, so the refused save wrote nothing over the
    // selected order. trimmed drops any padding that a fixed-width column returns.
    EXPECT_EQ(stored("select cstid" + header).toString().trimmed(), "C100");
    EXPECT_DOUBLE_EQ(stored("select odzk" + header).toDouble(), 85);
    EXPECT_EQ(stored("select odhblx" + header).toString().trimmed(), "USD");
    EXPECT_EQ(stored("select odfyfs" + header).toString().trimmed(), "air");
    EXPECT_EQ(stored("select odddyq" + header).toString(), "gold plated");
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

} // namespace
