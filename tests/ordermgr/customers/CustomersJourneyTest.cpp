#include "../OtherConnection.h"
#include "../app/RecordTabJourney.h"

#include <QLabel>

#include "Dataset.h"
#include "StringGrid.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusDispatcher.h"
#include "ordermgr/bus/MessengerBus.h"
#include "ordermgr/common/TabPage.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/customers/CustomersPage.h"
#include "ordermgr/messenger/MessengerWindow.h"

namespace {

class CustomersJourneyTest : public RecordTabJourneyTest {
protected:
    CustomersJourneyTest() : RecordTabJourneyTest(PageHost::CustomersPage, "StringGrid1") {}
};

// The administrator starts on the customers tab, enters a customer, saves it, walks the list,
// asks for the search and the memos (not there yet), and deletes the customer again.
TEST_F(CustomersJourneyTest, EnterWalkAndDeleteACustomer) {
    ASSERT_EQ(form->activePageIndex(), OrderMainWindow::CustomersPage);
    ASSERT_TRUE(cells());
    EXPECT_EQ(cells()->cell(0, 1), "客户编号：");
    EXPECT_EQ(tabPageOf<CustomersPage>(*form)->customerList().rowCount(), 0);

    program->messenger()->hide();
    click("SpeedButton1");
    type(1, 1, "C100");
    type(1, 2, "Zhang San");
    type(3, 1, "Pearl & Co");
    responder.onMessage("保存成功！", ui::Button::Ok);
    click("SpeedButton3");
    EXPECT_TRUE(responder.wasShown("保存成功！"));
    EXPECT_EQ(stored("select cstnane from customertable where cstid = 'C100'").toString(), "Zhang San");
    EXPECT_EQ(stored("select cstywy from customertable where cstid = 'C100'").toString(), login.name);

    click("SpeedButton1");
    type(1, 1, "C200");
    click("SpeedButton3");
    EXPECT_EQ(stored("select count(*) from customertable").toInt(), 2);

    click("SpeedButton7");
    click("SpeedButton8");
    const QString current = cells()->cell(1, 1);
    EXPECT_EQ(current, tabPageOf<CustomersPage>(*form)->customerList().fieldText("cstid"));

    responder.onMessage("该功能尚未提供。", ui::Button::Ok);
    click("BitBtn1");
    activate();
    QTest::keySequence(cells(), QKeySequence(QStringLiteral("Ctrl+F")));
    settle();
    activate();
    const QPoint memo = cells()->viewport()->mapFrom(cells(), cells()->cellRect(3, 6).center());
    QTest::mouseClick(cells()->viewport(), Qt::LeftButton, {}, memo);
    settle();
    int notices = 0;
    for (const auto& shown : responder.shown())
        notices += shown.request.text == "该功能尚未提供。";
    EXPECT_EQ(notices, 0) << "查找……, Ctrl+F and the memo cell open their windows";
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "TForm10" || window->objectName() == "TForm2")
            window->close();

    responder.onMessage("真的要删除这个客户资料吗？", ui::Button::Yes)
        .onMessage("删除成功。", ui::Button::Ok);
    click("SpeedButton4");
    EXPECT_EQ(stored("select count(*) from customertable where cstid = '" + current + "'").toInt(), 0);
    EXPECT_EQ(stored("select count(*) from customertable").toInt(), 1);
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

// 新建 while a customer is shown, then that customer's number typed and 保存: the new customer
// meets the refusal of a number that exists; the shown customer keeps everything it had.
TEST_F(CustomersJourneyTest, NewCustomerWithTheShownNumberIsRefused) {
    program->messenger()->hide();
    click("SpeedButton1");
    type(1, 1, "C100");
    type(1, 2, "Zhang San");
    type(3, 1, "Pearl & Co");
    type(5, 1, "555-0100");
    responder.onMessage("保存成功！", ui::Button::Ok);
    click("SpeedButton3");
    ASSERT_EQ(cells()->cell(1, 1), "C100");

    click("SpeedButton1");
    type(1, 1, "C100");
    type(1, 2, "Li Si");
    responder.onMessage("该编号已存在，请检查后再试。", ui::Button::Ok);
    const qsizetype saved = responder.shown().size();
    click("SpeedButton3");
    EXPECT_TRUE(responder.wasShown("该编号已存在，请检查后再试。"));
    int savedAgain = 0;
    for (qsizetype i = saved; i < responder.shown().size(); ++i)
        savedAgain += responder.shown().at(i).request.text == "保存成功！";
    EXPECT_EQ(savedAgain, 0);
    EXPECT_EQ(stored("select count(*) from customertable").toInt(), 1);
    EXPECT_EQ(stored("select cstnane from customertable where cstid = 'C100'").toString(), "Zhang San");
    EXPECT_EQ(stored("select cstcom from customertable where cstid = 'C100'").toString(), "Pearl & Co");
    EXPECT_EQ(stored("select csttel from customertable where cstid = 'C100'").toString(), "555-0100");
    EXPECT_EQ(cells()->cell(1, 2), "Li Si") << "the form keeps what was typed";
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

// Two workstations on one customer: the other one saves a company name while this one shows the
// customer. This one's bus text arrives while its user types a mobile number: the typing stays and
// the tab says the customer changed. The save is then refused with the question; "否" keeps the
// typing, and nothing of it reaches the database.
TEST_F(CustomersJourneyTest, ChangeElsewhereNeitherReplacesTypingNorIsOverwritten) {
    program->messenger()->hide();
    click("SpeedButton1");
    type(1, 1, "PRC01");
    type(3, 1, "Old company");
    responder.onMessage("保存成功！", ui::Button::Ok);
    click("SpeedButton3");
    ASSERT_EQ(stored("select cstcom from customertable where cstid = 'PRC01'").toString(), "Old company");

    OtherConnection other(mainDatabase());
    type(1, 3, "13900000000");
    other.exec("update customertable set cstcom = 'Acomp' where cstid = 'PRC01'");
    program->messenger()->bus().dispatcher().DispatchBusEvent({BUS_CUSTOMER_SAVED, login.name, "127.0.0.9"});
    settle();
    EXPECT_EQ(cells()->cell(1, 3), "13900000000");
    EXPECT_EQ(cells()->cell(3, 1), "Old company");
    auto* notice = sheet()->findChild<QLabel*>("ChangedElsewhereNotice");
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().startsWith("客户 PRC01 已被其他工作站修改。"));

    responder.onMessage("是否重新读取？", ui::Button::No);
    const qsizetype before = responder.shown().size();
    click("SpeedButton3");
    EXPECT_TRUE(responder.wasShown("客户 PRC01 已被其他工作站修改。本次保存没有写入任何数据。"));
    for (qsizetype i = before; i < responder.shown().size(); ++i)
        EXPECT_NE(responder.shown().at(i).request.text, "保存成功！");
    EXPECT_EQ(stored("select cstcom from customertable where cstid = 'PRC01'").toString(), "Acomp");
    EXPECT_TRUE(stored("select cstcellp from customertable where cstid = 'PRC01'").toString().isEmpty());
    EXPECT_EQ(cells()->cell(1, 3), "13900000000");
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

} // namespace
