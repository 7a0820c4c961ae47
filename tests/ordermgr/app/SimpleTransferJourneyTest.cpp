/*
 * Drives the transfer tab of the main window as a user would. It seeds two audited orders that
 * share a product in two colours, ticks both in the untransferred list and transfers them through
 * the modal dialog. It then takes them back from the transferred list and ends one of them. The
 * helpers find a tab grid by object name, locate an order's row by its number, and click a cell's
 * centre, settling after each click so the page reacts before the next step. Each message box a
 * click raises must first be registered on the responder, and the final check proves none went
 * unanswered.
 */
#include "JourneyFixture.h"
#include "TestSql.h"

#include <QAbstractButton>
#include <QFile>

#include "Gbk.h"
#include "StringGrid.h"
#include "StringGridModel.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/transfer/SimpleTransferDialog.h"
#include "ordermgr/transfer/TransferPage.h"

namespace {

class SimpleTransferJourneyTest : public OrderJourneyTest {
protected:
    grid::StringGrid* list(const char* name) const {
        return form->pageSheet(PageHost::TransferPage)->findChild<grid::StringGrid*>(name);
    }
    // Searches column 1 from row 1 for the order number and returns -1 when it is absent; the test
    // uses -1 to prove an order has left a list.
    int rowOf(const char* name, const QString& order) const {
        grid::StringGrid* grid = list(name);
        for (int row = 1; row < grid->rowCount(); ++row)
            if (grid->cell(1, row) == order)
                return row;
        return -1;
    }
    // A click on a cell of the list as a user makes it.
    void clickCell(const char* name, int column, int row) {
        grid::StringGrid* grid = list(name);
        // An order missing from the list gives -1, so this assertion returns from the helper
        // before any click, with the grid's name in the message.
        ASSERT_GE(row, 1) << name;
        // Maps column and row through the cell model to the viewport rectangle, so the click
        // reaches the grid's own mouse handling at the cell's centre.
        const QRect cell = grid->visualRect(grid->cellModel()->indexOf(column, row));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        settle();
    }
    QString value(const QString& sql) { return testsql::value(form->data().IBTransaction3, sql).toString(); }
};

// The administrator ticks two audited orders holding one product in two colours on the tab
// 转单 and presses "多个订单转单": the window shows one merged line, prints the production sheet
// and transfers both orders. Ticked in the transferred list they are taken back the same way,
// and "结束订单" ends one of them.
TEST_F(SimpleTransferJourneyTest, TransferSeveralOrdersAndEndOne) {
    OrderDataModule& data = form->data();
    for (const char* order : {"J1", "J2"})
        testsql::exec(
            data.IBTransaction3,
            "insert into ordertable(odid, cstid, cstnane, odywy, odzdrq, odjhrq, odshname) values(:id, 'C1', "
            "'客户一', 'admin', current_date, current_date, 'ADT:admin')",
            {{"id", order}});
    // Both lines hold product P1 with quantity 10, in two colours; the merged line below shows
    // their sum, 10 + 10 = 20.
    testsql::exec(data.IBTransaction3,
                  "insert into orderdtltable(id, cpid, cpid2, cpmc, cpdw, cpms) values('J1', 'P1', '红', 10, "
                  "'PC', '')");
    testsql::exec(data.IBTransaction3,
                  "insert into orderdtltable(id, cpid, cpid2, cpmc, cpdw, cpms) values('J2', 'P1', '蓝', 10, "
                  "'PC', '')");
    // Commits but keeps the transaction open, before the tab is opened and lists the orders.
    data.IBTransaction3.commitRetaining();

    clickTab(OrderMainWindow::TransferPage);
    // Column 0 is the tick column; a click there marks the order with √, as checked below.
    clickCell("StringGrid11", 0, rowOf("StringGrid11", "J1"));
    clickCell("StringGrid11", 0, rowOf("StringGrid11", "J2"));
    EXPECT_EQ(list("StringGrid11")->cell(0, rowOf("StringGrid11", "J2")), "√");

    QStringList shown;
    responder.onMessage("是否转单？", ui::Button::Yes);
    // Runs when the transfer dialog waits modally, recording columns 0, 5, 6 and 12 of every row
    // before pressing its two buttons.
    whenModal([&](QWidget* window) {
        auto* grid = window->findChild<grid::StringGrid*>("StringGrid1");
        for (int row = 1; grid && row < grid->rowCount(); ++row)
            shown << grid->cell(0, row) + '|' + grid->cell(5, row) + '|' + grid->cell(6, row) + '|' +
                         grid->cell(12, row);
        QTest::mouseClick(window->findChild<QAbstractButton*>("Button1"), Qt::LeftButton);
        QTest::mouseClick(window->findChild<QAbstractButton*>("Button2"), Qt::LeftButton);
    });
    clickButton(form->pageSheet(PageHost::TransferPage), "Button46");

    // A single row means the two colours were merged; its column 12 matches the kuozhan10 value
    // stored for J1, checked below.
    EXPECT_EQ(shown, QStringList{"合并|P1|20|22"});
    ASSERT_EQ(recorder.documents().size(), 1);
    QFile sheet(recorder.documents().first().toLocalFile());
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    // The printed sheet is written in GBK, so it is decoded before the text is searched.
    EXPECT_TRUE(gbk::decode(sheet.readAll()).contains("订单号：J1 ; 客户名：客户一"));
    EXPECT_EQ(value("select oddqzt from ordertable where odid = 'J1'"), "已转单");
    EXPECT_EQ(value("select oddqzt from ordertable where odid = 'J2'"), "已转单");
    EXPECT_EQ(testsql::value(data.IBTransaction3, "select count(*) from m_gongxu where ddid in ('J1', 'J2')")
                  .toInt(),
              2);
    EXPECT_EQ(
        testsql::value(data.IBTransaction3, "select kuozhan10 from orderdtltable where id = 'J1'").toInt(),
        22);
    // J1 is gone from the untransferred list, and J2 now appears in the transferred one.
    EXPECT_EQ(rowOf("StringGrid11", "J1"), -1);
    ASSERT_GE(rowOf("StringGrid12", "J2"), 1);

    // The desktop gives the main window back when the window closes.
    QApplication::setActiveWindow(form);
    settle();
    clickCell("StringGrid12", 0, rowOf("StringGrid12", "J1"));
    clickCell("StringGrid12", 0, rowOf("StringGrid12", "J2"));
    responder.onMessage("真的要取消转单？", ui::Button::Yes);
    whenModal([](QWidget* window) {
        QTest::mouseClick(window->findChild<QAbstractButton*>("Button3"), Qt::LeftButton);
    });
    clickButton(form->pageSheet(PageHost::TransferPage), "Button46");
    EXPECT_EQ(value("select oddqzt from ordertable where odid = 'J2'"), "未转单");
    // Taking the orders back removes every m_gongxu row that the transfer had added for them.
    EXPECT_EQ(testsql::value(data.IBTransaction3, "select count(*) from m_gongxu where ddid in ('J1', 'J2')")
                  .toInt(),
              0);
    QApplication::setActiveWindow(form);
    settle();

    // A click on column 1 picks J2 without ticking it; 结束订单 then acts on that order alone.
    clickCell("StringGrid11", 1, rowOf("StringGrid11", "J2"));
    responder.onMessage("是否结束订单：J2", ui::Button::Yes);
    clickButton(form->pageSheet(PageHost::TransferPage), "Button47");
    EXPECT_EQ(value("select oddqzt from ordertable where odid = 'J2'"), "结束");
    EXPECT_EQ(rowOf("StringGrid11", "J2"), -1);
    // Every box the steps raised matched an answer registered on the responder.
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

} // namespace
