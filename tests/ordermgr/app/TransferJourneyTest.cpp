/*
 * Drives the transfer tab end to end through the main window of the OrderJourneyTest fixture. An
 * audited order is written straight into the form's main transaction, picked in the waiting grid
 * with a real mouse click, planned and transferred in the TransferDialog, and then checked by
 * reading the tables back. Message boxes are answered in advance through the fixture's responder,
 * and each test ends by requiring that no box came up unanswered. The second test also writes GBK
 * print templates under home() and reads back the one document the recorder caught.
 */
#include "JourneyFixture.h"
#include "TestSql.h"

#include <QAbstractButton>
#include <QDir>
#include <QListWidget>

#include "StringGrid.h"
#include "ordermgr/common/TabPage.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/transfer/TransferDialog.h"
#include "ordermgr/transfer/TransferPage.h"

namespace {

class TransferJourneyTest : public OrderJourneyTest {
protected:
    // Reads one value through IBTransaction3 and turns it into text, so any comparison against it
    // is a string comparison.
    QVariant value(const QString& sql) { return testsql::value(form->data().IBTransaction3, sql).toString(); }
    // The audited order J1 of one line, whose product has a part and a process in the catalogue.
    void addAuditedOrderJ1() {
        // The rows go through the form's own IBTransaction3, the same transaction the assertions
        // later read back.
        db::Transaction& main = form->data().IBTransaction3;
        // One part row for product AB1234567890123; this is the single row the transfer is
        // expected to copy into ddsspj.
        testsql::exec(main,
                      "insert into pjyyb(id, cpbh, pjbh, pjmc, shul, danwei) values(1, 'AB1234567890123', "
                      "'J1', '扣', 2, 'PC')");
        // One process row for the same product, which becomes the single ddcpgxtable row and the
        // 抛光 in the printed work order.
        testsql::exec(main,
                      "insert into gyyyb(id, cpbh, gymc, gxsj) values(1, 'AB1234567890123', '抛光', 1)");
        testsql::exec(main,
                      "insert into ordertable(odid, cstid, odywy, odzdrq, odjhrq, odshname) values('J1', "
                      "'C1', 'admin', current_date, current_date, 'ADT:admin')");
        // The single order line; later checks key on 'J1:AB1234567890123', which is the order id
        // joined by ':' to this cpid.
        testsql::exec(main, "insert into orderdtltable(id, cpid, cpmc, cpdw, cpms) values('J1', "
                            "'AB1234567890123', 10, 'PC', '说明')");
    }
};

// The administrator opens the tab 转单, chooses the audited order in the waiting list with a
// click and "一个定单转单", takes the plans from the catalogue, saves and confirms both, and
// transfers the order: it is listed as transferred, production has its tracking row and the
// other copies are told.
TEST_F(TransferJourneyTest, PlanAndTransferAnOrder) {
    OrderDataModule& data = form->data();
    addAuditedOrderJ1();

    clickTab(OrderMainWindow::TransferPage);
    // The transfer page is module 3 of the main window.
    EXPECT_EQ(form->currentModule(), 3);
    auto* waiting = form->pageSheet(PageHost::TransferPage)->findChild<grid::StringGrid*>("StringGrid11");
    ASSERT_TRUE(waiting);
    // The click below aims at the centre of cell (1, 1), so J1 has to be listed there first.
    ASSERT_EQ(waiting->cell(1, 1), "J1");
    const QRect cell = waiting->visualRect(waiting->cellModel()->indexOf(1, 1));
    QTest::mouseClick(waiting->viewport(), Qt::LeftButton, {}, cell.center());
    // Lets the selection change run before the page button reads which order is chosen.
    settle();
    clickButton(form->pageSheet(PageHost::TransferPage), "SpeedButton17");

    TransferDialog* planning = tabPageOf<TransferPage>(*form)->transferDialog();
    ASSERT_TRUE(planning && planning->isVisible());
    // SpeedButton2 to SpeedButton5 are clicked before any answer is queued, so a box raised by any
    // of them would land in responder.unexpected(), which the last assertion requires to be empty.
    clickButton(planning, "SpeedButton2");
    clickButton(planning, "SpeedButton3");
    clickButton(planning, "SpeedButton4");
    clickButton(planning, "SpeedButton5");
    // The answers are chained in the order the boxes come up: parts confirmed, processes
    // confirmed, then the transfer-done notice.
    responder.onMessage("确定这些配件对于此产品都是正确的吗？", ui::Button::Yes)
        .onMessage("确定上列工序对于此产品都是正确的吗？", ui::Button::Yes)
        .onMessage("转单完成。", ui::Button::Ok);
    clickButton(planning, "SpeedButton15");
    clickButton(planning, "SpeedButton1");
    clickButton(planning, "SpeedButton17");

    // A finished transfer closes the planning dialog.
    EXPECT_FALSE(planning->isVisible());
    EXPECT_EQ(
        testsql::value(data.IBTransaction3, "select oddqzt from ordertable where odid = 'J1'").toString(),
        "已转单");
    EXPECT_EQ(testsql::value(data.IBTransaction3, "select cpsh from orderdtltable where id = 'J1'").toInt(),
              11);
    EXPECT_EQ(
        testsql::value(data.IBTransaction3, "select count(*) from ddsspj where ddcph = 'J1:AB1234567890123'")
            .toInt(),
        1);
    EXPECT_EQ(testsql::value(data.IBTransaction3,
                             "select count(*) from ddcpgxtable where ddcph = 'J1:AB1234567890123'")
                  .toInt(),
              1);
    EXPECT_EQ(testsql::value(data.IBTransaction3, "select count(*) from M_gongxu where ddid = 'J1'").toInt(),
              1);
    // J1 moves to the page's transferred list, StringGrid12.
    EXPECT_EQ(
        form->pageSheet(PageHost::TransferPage)->findChild<grid::StringGrid*>("StringGrid12")->cell(1, 1),
        "J1");
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// From the planning form of an order, "工单" opens the work-order form on that order: "提取"
// lists its line, "整单综合列表" writes the work order of the catalogue's parts and processes and
// the desktop opens it.
TEST_F(TransferJourneyTest, WorkOrdersOfAnOrder) {
    addAuditedOrderJ1();
    // Worked trace of the template: {ODID} becomes J1, {CPID} becomes AB1234567890123, and
    // [~{PJBH}~] and [~{GYMC}~] become [J1] and [抛光]; the ^ marks do not appear in the expected
    // page.
    QDir(home()).mkpath("打印模板/中文");
    ASSERT_TRUE(gbktextfile::replace(home() + "打印模板/中文/工艺单.htm",
                                     gbk::encode("<h1>{ODID}</h1>^<p>{CPID}[~{PJBH}~][~{GYMC}~]</p>^")));
    // Both list files are written empty before the work-order form opens.
    ASSERT_TRUE(gbktextfile::replace(home() + "打印模板/list.txt", QByteArray()));
    ASSERT_TRUE(gbktextfile::replace(home() + "打印模板/listbom.txt", QByteArray()));

    clickTab(OrderMainWindow::TransferPage);
    auto* waiting = form->pageSheet(PageHost::TransferPage)->findChild<grid::StringGrid*>("StringGrid11");
    ASSERT_TRUE(waiting);
    const QRect cell = waiting->visualRect(waiting->cellModel()->indexOf(1, 1));
    QTest::mouseClick(waiting->viewport(), Qt::LeftButton, {}, cell.center());
    settle();
    clickButton(form->pageSheet(PageHost::TransferPage), "SpeedButton17");
    TransferDialog* planning = tabPageOf<TransferPage>(*form)->transferDialog();
    ASSERT_TRUE(planning && planning->isVisible());

    QStringList listed;
    QString windowName;
    responder.onMessage("工艺单已保存到：", ui::Button::Ok);
    // The callback runs once the modal work-order form is up: Button2 (提取) fills ListBox1, the
    // lines are copied, and Button5 (整单综合列表) writes the work order before the window is closed.
    whenModal([&](QWidget* window) {
        windowName = window->objectName();
        QTest::mouseClick(window->findChild<QAbstractButton*>("Button2"), Qt::LeftButton);
        auto* lines = window->findChild<QListWidget*>("ListBox1");
        for (int row = 0; lines && row < lines->count(); ++row)
            listed << lines->item(row)->text();
        QTest::mouseClick(window->findChild<QAbstractButton*>("Button5"), Qt::LeftButton);
        window->close();
    });
    // Button2 of the planning dialog is 工单, which opens the modal form handled above.
    clickButton(planning, "Button2");

    EXPECT_EQ(windowName, "TForm21");
    EXPECT_EQ(listed, QStringList{"J1 > AB1234567890123"});
    // Exactly one document reached the recorder, the file that the desktop was asked to open.
    ASSERT_EQ(recorder.documents().size(), 1);
    QFile document(recorder.documents().first().toLocalFile());
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));
    const QString page = gbk::decode(document.readAll());
    EXPECT_TRUE(page.contains("<h1>J1</h1><p>AB1234567890123[J1][抛光]</p>")) << page.toStdString();
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

} // namespace
