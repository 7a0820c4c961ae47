/*
 * Checks where MessengerBus routes incoming codes, with the OrderDataModule left closed. SetUp
 * registers a recording receiver for every code from 2000 to 2999 under every module from 0 to 9,
 * so each arrival is logged as "code@module:payload" and a dropped event leaves no entry. Each
 * case sets the fake host's shown module and rights, delivers one text from another address and
 * compares the log, so the table shows which module's receiver, if any, a code reaches. The later
 * tests cover effects beyond a receiver: the messenger closing with a box for one's own user, the
 * private pane for production messages, and codes whose receivers are empty.
 */
#include <gtest/gtest.h>

#include "BusFixture.h"
#include "Responder.h"
#include "ordermgr/bus/BusCodes.h"

using namespace ordermgr;

// Which registered receiver each code reaches, by the module shown, the own id and the rights.

namespace {

// An order list row of another salesman ("li", field 9) and of this user.
const QString OtherRow = "D001^C01^2024-05-01^2024-06-01^是^生产中^美元^100^样品^li^";
// The salesman field holds "me", which is FakeHost's user, so rights are not needed for this row.
const QString OwnRow = "D002^C01^2024-05-01^2024-06-01^是^生产中^美元^100^样品^me^";
// A row with no salesman, coming from the process side, is taken by the order tab without rights
// but not on module 5.
const QString WorkflowRow = "D001^^^^来自工序^电镀^^^^^^";
// Written as "module/right", the form FakeHost::hasRight looks up.
const QString OrderRight = "订单录入/管理";
const QString CustomerRight = "客户管理/管理";

class BusDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int code = 2000; code < 3000; ++code)
            for (int module = 0; module <= 9; ++module)
                copy.bus.dispatcher().registerReceiver(code, module, [this, module](const BusEvent& event) {
                    // The logged module is the one the receiver was registered under, not the one
                    // shown; e.g. "2130@3" with module 5 shown means the transfer tab's receiver
                    // took the event.
                    reached.append(QStringLiteral("%1@%2:%3").arg(event.code).arg(module).arg(event.payload));
                });
    }

    OrderDataModule data;
    BusCopy copy{data};
    QStringList reached;
};

TEST_F(BusDispatchTest, EachCodeReachesItsReceiverOnlyUnderItsConditions) {
    const struct {
        int code;
        QString payload;
        int shown;
        QString right;
        QString receiver; // "" when dropped, else "code@module"
    } cases[] = {
        {BUS_CUSTOMER_SAVED, "me", 1, "", "2111@1"},
        {BUS_CUSTOMER_SAVED, "li", 1, "", ""},
        {BUS_CUSTOMER_SAVED, "li", 1, CustomerRight, "2111@1"},
        {BUS_CUSTOMER_SAVED, "me", 2, CustomerRight, ""},
        {BUS_CUSTOMER_LIST_CHANGED, "me", 1, "", "2110@1"},
        {BUS_CUSTOMER_DELETED, "li", 1, OrderRight, ""},
        {BUS_ORDER_ADDED, OwnRow, 2, "", "2120@2"},
        {BUS_ORDER_ADDED, OtherRow, 2, "", ""},
        {BUS_ORDER_ADDED, OtherRow, 2, OrderRight, "2120@2"},
        {BUS_ORDER_UPDATED, OtherRow, 2, CustomerRight, ""},
        {BUS_ORDER_UPDATED, OwnRow, 4, OrderRight, ""},
        {BUS_ORDER_DELETED, OwnRow + "li^", 2, "", "2122@2"},
        {BUS_ORDER_STATUS, WorkflowRow, 2, "", "2123@2"},
        {BUS_ORDER_STATUS, WorkflowRow, 4, "", "2123@4"},
        {BUS_ORDER_STATUS, OtherRow, 2, "", ""},
        {BUS_ORDER_STATUS, OtherRow, 2, OrderRight, "2123@2"},
        {BUS_ORDER_STATUS, OtherRow, 4, "", "2123@4"},
        {BUS_ORDER_STATUS, WorkflowRow, 5, OrderRight, ""},
        {BUS_ORDER_TRANSFERRED, "D001", 3, "", "2130@3"},
        {BUS_ORDER_TRANSFERRED, "D001", 5, "", "2130@3"},
        {BUS_TRANSFER_CANCELLED, "D001", 4, "", "2131@3"},
        {BUS_TRANSFER_CANCELLED, "D001", 2, "", "2131@2"},
        {BUS_ORDER_TRANSFERRED, "D001", 1, "", ""},
        // The transfer lists in view follow every order change; the order tab takes a delete
        // from the status tab, which names no salesman, but not another salesman's named one.
        {BUS_ORDER_STATUS, OtherRow, 3, "", "2123@3"},
        {BUS_ORDER_UPDATED, OtherRow, 3, "", "2121@3"},
        {BUS_ORDER_DELETED, "D003^^^^^^^^^^li^", 3, "", "2122@3"},
        {BUS_ORDER_DELETED, "D003^^^^^^^^^^li^", 2, "", "2122@2"},
        {BUS_ORDER_DELETED, OtherRow + "li^", 2, "", ""},
        {BUS_USER_ADDED, "zhao", 7, "", "2140@7"},
        {BUS_USER_ADDED, "zhao", 8, "", ""},
        {BUS_USER_CHANGED, "li", 7, "", "2141@7"},
        {BUS_USER_CHANGED, "li", 1, "", ""},
        {BUS_USER_DELETED, "li", 7, "", "2142@7"},
        {BUS_PROCESS_STARTED, "电镀^D001^P01", 4, "", "2501@5"},
        {BUS_PROCESS_COMPLETED, "电镀^D001^P01", 5, "", "2503@5"},
        {BUS_PAYMENT_DONE, "$结帐^D001", 5, "", "2507@5"},
        {BUS_SHIPPING_IN_PROGRESS, "$发货^D001", 3, "", ""},
        {BUS_PROCESS_DATA_DELETED, "工序资料删除", 5, "", "2508@5"},
        {BUS_PROCESS_DATA_DELETED, "工序资料删除", 4, "", ""},
        {BUS_PRODUCTION_MESSAGES_DELETED, "li", 9, "", "2601@9"},
        {BUS_PRODUCTION_MESSAGES_DELETED, "li", 2, "", ""},
        {BUS_FILE_OFFER, "*77*/home/li/图.jpg", 3, "", "2200@0"},
        {BUS_FILE_REPLY_OTHER, "*77*", 1, "", "2203@0"},
        // Codes outside the table.
        {2113, "me", 1, CustomerRight, ""},
        {2150, "x", 2, OrderRight, ""},
        {2509, "x", 5, "", ""},
        {2999, "x", 9, "", ""},
        {3000, "x", 9, "", ""},
        {1500, "x", 9, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.payload.toStdString() + " module " +
                     std::to_string(c.shown) + " " + c.right.toStdString());
        copy.host.module = c.shown;
        // Rights are replaced on every case, so no case inherits the previous one's rights.
        copy.host.rights = c.right.isEmpty() ? QSet<QString>() : QSet<QString>{c.right};
        reached.clear();
        copy.deliverFrom("10.0.0.3", c.code, c.payload);
        // Each case expects at most one receiver, and that receiver gets the payload unchanged.
        EXPECT_EQ(reached,
                  c.receiver.isEmpty() ? QStringList() : QStringList({c.receiver + ":" + c.payload}));
    }
    // None of the routed cases closes the messenger or writes to the public pane.
    EXPECT_EQ(copy.view.closed, 0);
    EXPECT_TRUE(copy.view.publicPane.isEmpty());
}

TEST_F(BusDispatchTest, OwnUserChangedElsewhereClosesTheMessengerWarnsAndLogsInAgain) {
    ui::Responder responder;
    responder.onMessage("您的权限或密码已经被更改，需要重新登陆。", ui::Button::Ok)
        .onMessage("您的当前用户名已经被删除，需要重新登陆。", ui::Button::Ok);
    // With the users tab (7) shown, events about the own id go to module 0's receiver instead of
    // 2141@7 or 2142@7.
    copy.host.module = 7;
    copy.deliverFrom("10.0.0.3", BUS_USER_CHANGED, "me");
    copy.deliverFrom("10.0.0.3", BUS_USER_DELETED, "me");
    EXPECT_EQ(reached, QStringList({"2141@0:me", "2142@0:me"}));
    // Each of the two events closes the messenger once and shows its own box.
    EXPECT_EQ(copy.view.closed, 2);
    ASSERT_EQ(responder.shown().size(), 2);
    EXPECT_EQ(responder.shown().at(1).request.text, "您的当前用户名已经被删除，需要重新登陆。");
}

TEST_F(BusDispatchTest, ProductionMessageReachesThePrivatePaneEverywhereAndTheListOnItsTab) {
    copy.host.module = 1;
    copy.deliverFrom("10.0.0.3", BUS_PRODUCTION_MESSAGE, "D001 电镀完成");
    copy.host.module = 9;
    copy.deliverFrom("10.0.0.3", BUS_PRODUCTION_MESSAGE, "D002 抛光完成");
    // The private pane gets every production message whatever module is shown.
    EXPECT_EQ(copy.view.privatePane, QStringList({"生产消息：D001 电镀完成", "生产消息：D002 抛光完成"}));
    // Only the one delivered while module 9 is shown reaches a receiver.
    EXPECT_EQ(reached, QStringList({"2600@9:D002 抛光完成"}));
}

TEST_F(BusDispatchTest, CodeWithoutRegisteredReceiverIsDropped) {
    for (int code : {BUS_CUSTOMER_SAVED, BUS_USER_CHANGED, BUS_FILE_OFFER})
        for (int module = 0; module <= 9; ++module)
            copy.bus.dispatcher().registerReceiver(code, module, {});
    // The customer right is given so that a missing receiver is the only reason left for a drop.
    copy.host.rights = {CustomerRight};
    for (int module : {1, 7}) {
        copy.host.module = module;
        copy.deliverFrom("10.0.0.3", BUS_CUSTOMER_SAVED, "me");
        // Without the program's log-in receiver there is no warning and the messenger stays.
        copy.deliverFrom("10.0.0.3", BUS_USER_CHANGED, "me");
        copy.deliverFrom("10.0.0.3", BUS_USER_CHANGED, "li");
        copy.deliverFrom("10.0.0.3", BUS_FILE_OFFER, "*1*/tmp/a");
    }
    EXPECT_TRUE(reached.isEmpty());
    // With module 0's receiver empty, the own-id change does not close the messenger.
    EXPECT_EQ(copy.view.closed, 0);
}

} // namespace
