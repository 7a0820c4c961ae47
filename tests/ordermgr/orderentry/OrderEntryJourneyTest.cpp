#include "../app/JourneyFixture.h"

#include <QAbstractButton>
#include <QTreeView>

#include "../app/CellTyping.h"
#include "StringGrid.h"
#include "TDataModule7.h"

namespace {

class OrderEntryJourneyTest : public OrderJourneyTest {
protected:
    QWidget* sheet() const { return form->TabSheet2; }
    grid::StringGrid* cells() const { return sheet()->findChild<grid::StringGrid*>("StringGrid2"); }
    QTreeView* list() const { return sheet()->findChild<QTreeView*>("ListView1"); }

    void click(const char* name) {
        auto* button = sheet()->findChild<QAbstractButton*>(name);
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    void menu(const char* name) {
        auto* action = sheet()->findChild<QAction*>(name);
        ASSERT_TRUE(action) << name;
        action->trigger();
        settle();
    }

    void activate() {
        QApplication::setActiveWindow(form);
        form->activateWindow();
        settle();
    }

    void type(int column, int row, const QString& text) {
        activate();
        typeIntoCell(cells(), column, row, text);
    }
};

// The administrator opens the order-entry tab, enters an order for an existing customer, saves
// it, confirms and audits it from the list's menu, and enters a second order that is deleted
// again.
TEST_F(OrderEntryJourneyTest, EnterConfirmAuditAndDelete) {
    db::Statement customer(program->data()->IBTransaction3,
                           "insert into customertable(cstid, cstnane) values('C100', 'Zhang San')");
    customer.execute();
    program->data()->IBTransaction3.commitRetaining();
    program->messenger()->hide();
    clickTab(TForm1::OrderEntryPage);
    ASSERT_EQ(form->FCurrentModule, 2);
    ASSERT_TRUE(cells());
    EXPECT_EQ(cells()->cell(0, 0), "订单编号：");
    EXPECT_EQ(list()->model()->rowCount(), 0);

    click("SpeedButton9");
    type(1, 0, "D100");
    type(1, 1, "C100");
    type(5, 5, "gold plated");
    responder.onMessage("保存成功！", ui::Button::Ok);
    click("SpeedButton11");
    EXPECT_EQ(stored("select odddyq from ordertable where odid = 'D100'").toString(), "gold plated");
    EXPECT_EQ(stored("select odywy from ordertable where odid = 'D100'").toString(), login.name);
    EXPECT_EQ(list()->model()->rowCount(), 1);

    click("SpeedButton10");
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
    click("SpeedButton11");
    EXPECT_EQ(stored("select count(*) from ordertable").toInt(), 2);
    click("SpeedButton15");
    click("SpeedButton16");
    EXPECT_EQ(cells()->cell(1, 0), "D200");
    responder.onMessage("真的要删除这个订单资料吗？", ui::Button::Yes)
        .onMessage("删除成功。", ui::Button::Ok);
    click("SpeedButton12");
    EXPECT_EQ(stored("select count(*) from ordertable").toInt(), 1);
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

} // namespace
