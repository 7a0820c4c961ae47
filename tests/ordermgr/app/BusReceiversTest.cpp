#include "MainWindowFixture.h"
#include "ordermgr/core/UserTable.h"

#include "ordermgr/bus/BusCodes.h"

namespace {

class BusReceiversTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        logIn("clerk", {"订单录入"});
        makeWindow();
        attachBus();
    }

    bool dispatch(int code, const QString& payload) {
        return messenger->bus().dispatcher().DispatchBusEvent({code, payload, "127.0.0.9"});
    }
};

// A notice naming the own user starts a new login only when the row really changed: another
// user's name, or a row as the login found it, changes nothing.
TEST_F(BusReceiversTest, OwnUserChangedOnlyWhenTheRowChanged) {
    EXPECT_FALSE(dispatch(BUS_USER_CHANGED, "clerk"));
    EXPECT_FALSE(dispatch(BUS_USER_DELETED, "clerk"));
    EXPECT_FALSE(dispatch(BUS_USER_CHANGED, "someone"));
    EXPECT_EQ(relogins, 0);
    EXPECT_TRUE(responder.shown().isEmpty());

    responder.onMessage("您的权限或密码已经被更改，需要重新登陆。", ui::Button::Ok);
    ordermgr::UserTable users(office.data.IBTransaction3);
    ASSERT_TRUE(
        users.changeRights("clerk", rightsText({"订单录入", "订单状态"}), users.shownRights("clerk")));
    EXPECT_TRUE(dispatch(BUS_USER_CHANGED, "clerk"));
    EXPECT_EQ(relogins, 1);

    // The re-login notes the row anew; a new password is a change again.
    ASSERT_TRUE(office.data.CheckLogin("clerk", "pw"));
    form->LoadPersonalSettings();
    EXPECT_FALSE(dispatch(BUS_USER_CHANGED, "clerk"));
    ASSERT_TRUE(ordermgr::UserTable(office.data.IBTransaction3).changePassword("clerk", "new"));
    EXPECT_TRUE(dispatch(BUS_USER_CHANGED, "clerk"));
    EXPECT_EQ(relogins, 2);

    responder.onMessage("您的当前用户名已经被删除，需要重新登陆。", ui::Button::Ok);
    ASSERT_TRUE(users.removeUser("clerk", users.shownRights("clerk")));
    EXPECT_TRUE(dispatch(BUS_USER_DELETED, "clerk"));
    EXPECT_EQ(relogins, 3);
    EXPECT_EQ(responder.shown().size(), 3);
}

// A row that still held an older password form is rewritten by the login; the rewritten row is
// the one the login found, so its first notice is no change.
TEST_F(BusReceiversTest, RowRewrittenByTheLoginIsNoChange) {
    office.exec("insert into musertable(userid, mpasswords, MCK) values('old', 'plainpw', '订单录入;')");
    ASSERT_TRUE(office.data.CheckLogin("old", "plainpw"));
    form->LoadPersonalSettings();
    EXPECT_FALSE(dispatch(BUS_USER_CHANGED, "old"));
    EXPECT_EQ(relogins, 0);
}

// An administrator's upgrade (its signature already checked) starts the updater only when the
// user agrees.
TEST_F(BusReceiversTest, RemoteUpgradeAsksFirst) {
    const BusEvent upgrade{BUS_REMOTE_UPGRADE, "", "127.0.0.9"};
    auto& dispatcher = messenger->bus().dispatcher();
    responder.onMessage("现在升级吗", ui::Button::No).once();
    dispatcher.callReceiver(BusDispatcher::ProgramModule, upgrade);
    EXPECT_EQ(upgrades, 0);
    responder.onMessage("现在升级吗", ui::Button::Yes);
    dispatcher.callReceiver(BusDispatcher::ProgramModule, upgrade);
    EXPECT_EQ(upgrades, 1);
}

} // namespace
