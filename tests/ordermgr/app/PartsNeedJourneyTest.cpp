/*
 * Runs the purchased-parts page on one transferred order and checks the comparison file it writes.
 * The file holds the order's parts against their stock and is written to temp.txt in the program
 * folder. The test also checks that the recorder received that file as the only document opened.
 */
#include "JourneyFixture.h"
#include "TestSql.h"

#include <QAbstractButton>
#include <QListWidget>

#include "ordermgr/core/OrderDataModule.h"

namespace {

// The administrator opens the tab 外购件备料, chooses the transferred order in the list and
// "列配件请购单": temp.txt in the office folder lists the order's parts against their stock and
// is opened with the desktop's viewer.
TEST_F(OrderJourneyTest, PurchasedPartsComparison) {
    OrderDataModule& data = form->data();
    // Links product AB1 to part J1 with quantity 2 and unit PC.
    testsql::exec(data.IBTransaction3,
                  "insert into pjyyb(id, cpbh, pjbh, shul, danwei) values(1, 'AB1', 'J1', 2, 'PC')");
    // The only order in ordertable, so ListBox4 is expected to hold exactly one entry.
    testsql::exec(data.IBTransaction3,
                  "insert into ordertable(odid, cstid, oddqzt) values('K1', 'C1', '已转单')");
    // The order line for AB1, whose cpmc and kuozhan9 values feed the expected need for J1.
    testsql::exec(
        data.IBTransaction3,
        "insert into orderdtltable(id, cpid, cpmc, kuozhan9, cpms) values('K1', 'AB1', 100, 30, '说明')");
    // 200 of J1 in stock; the expected last line shows 200 against a need of 140, a difference of
    // 60.
    testsql::exec(data.IBTransaction3, "insert into ljckb(pjbh, blgdd, shul) values('J1', '', 200)");
    data.IBTransaction3.commitRetaining();

    clickTab(OrderMainWindow::PurchasedPartsPage);
    EXPECT_EQ(form->currentModule(), 6);
    auto* orders = form->pageSheet(PageHost::PurchasedPartsPage)->findChild<QListWidget*>("ListBox4");
    ASSERT_TRUE(orders);
    ASSERT_EQ(orders->count(), 1);
    QTest::mouseClick(orders->viewport(), Qt::LeftButton, {},
                      orders->visualItemRect(orders->item(0)).center());
    settle();
    auto* button = form->pageSheet(PageHost::PurchasedPartsPage)->findChild<QAbstractButton*>("Button9");
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
    settle();

    // Spacing between columns is collapsed so only the words and numbers are compared.
    QStringList written = lines("temp.txt");
    for (QString& line : written)
        line = line.simplified();
    EXPECT_EQ(written, (QStringList{"订单与库存对照表", "K1", "配件编号 需求数 单位 库存数 差数",
                                    "--产品：$DD$K1", "--描述：", "--配件列表：", "--产品：AB1",
                                    "--描述：说明", "--配件列表：", "J1 140 PC 200 60"}));
    // Exactly one document is opened, and it is the file just written.
    ASSERT_EQ(recorder.documents().size(), 1);
    EXPECT_EQ(recorder.documents().first().toLocalFile(), home() + "temp.txt");
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

} // namespace
