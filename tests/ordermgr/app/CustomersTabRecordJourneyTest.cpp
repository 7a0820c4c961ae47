#include "RecordTabJourney.h"

#include "Dataset.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusDispatcher.h"
#include "ordermgr/bus/MessengerBus.h"
#include "ordermgr/common/TabPage.h"
#include "ordermgr/customers/CustomersPage.h"
#include "ordermgr/messenger/MessengerWindow.h"

namespace {

// The customers tab over three customers, the second of them shown (C2, by 下). Another
// workstation writes on a connection of its own; its notices reach the program's bus.
class CustomersTabRecordJourneyTest : public RecordTabJourneyTest {
protected:
    CustomersTabRecordJourneyTest() : RecordTabJourneyTest(PageHost::CustomersPage, "StringGrid1") {}

    void SetUp() override {
        RecordTabJourneyTest::SetUp();
        if (HasFatalFailure())
            return;
        program->messenger()->hide();
        responder.setFailureHandler([](const QString& box) { ADD_FAILURE() << box.toStdString(); });
        for (const char* id : {"C1", "C2", "C3"})
            writeElsewhere(
                QStringLiteral("insert into customertable(cstid, cstnane, cstdate, cstupdate) values('%1', "
                               "'name %1', current_date, current_date)")
                    .arg(id));
        clickTab(OrderMainWindow::CustomersPage);
        click("SpeedButton2");
        for (int step = 0; step < 3 && cells()->cell(1, 1) != "C2"; ++step)
            click("SpeedButton8");
        ASSERT_EQ(cells()->cell(1, 1), "C2");
        ASSERT_GT(page()->customerList().currentRow(), 0);
    }

    CustomersPage* page() const { return ordermgr::tabPageOf<CustomersPage>(*form); }
    // The name the list shows for a customer.
    QString listedName(const QString& id) const {
        const db::Dataset& list = page()->customerList();
        for (int row = 0; row < list.rowCount(); ++row)
            if (list.value(row, "cstid").toString().trimmed() == id)
                return list.value(row, "cstnane").toString().trimmed();
        return "<not listed>";
    }
    bool saveOn() const { return sheet()->findChild<QAbstractButton*>("SpeedButton3")->isEnabled(); }
};

// C3 renamed on another workstation while C2's 公司名 holds typing: the notice brings the new
// name into the list, and C2's typing stays on C2, unsaved.
TEST_F(CustomersTabRecordJourneyTest, ListFollowsARenameElsewhereWhileTypingStays) {
    type(3, 1, "Typed Co");
    ASSERT_TRUE(saveOn());
    writeElsewhere("update customertable set cstnane = 'new name' where cstid = 'C3'");
    EXPECT_TRUE(program->messenger()->bus().dispatcher().DispatchBusEvent(
        {BUS_CUSTOMER_SAVED, "someone", "127.0.0.9"}));
    settle();
    EXPECT_EQ(listedName("C3"), "new name");
    EXPECT_EQ(cells()->cell(1, 1), "C2");
    EXPECT_EQ(cells()->cell(3, 1), "Typed Co");
    EXPECT_TRUE(saveOn());
    EXPECT_EQ(page()->customerList().value(page()->customerList().currentRow(), "cstid").toString().trimmed(),
              "C2");
}

// Shown again, the tab is back on C2 as stored now; typing survives a change of tabs.
TEST_F(CustomersTabRecordJourneyTest, TabShownAgainReturnsToItsCustomer) {
    writeElsewhere("update customertable set cstcom = 'Their Co' where cstid = 'C2'");
    clickTab(OrderMainWindow::OrderEntryPage);
    clickTab(OrderMainWindow::CustomersPage);
    EXPECT_EQ(cells()->cell(1, 1), "C2");
    EXPECT_EQ(cells()->cell(3, 1), "Their Co");

    type(3, 1, "Mine");
    clickTab(OrderMainWindow::OrderEntryPage);
    clickTab(OrderMainWindow::CustomersPage);
    EXPECT_EQ(cells()->cell(1, 1), "C2");
    EXPECT_EQ(cells()->cell(3, 1), "Mine");
    EXPECT_TRUE(saveOn());
}

} // namespace
