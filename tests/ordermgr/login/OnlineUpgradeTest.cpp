/*
 * Checks StartOnlineUpgrade: the address in the office's update row is written into the second
 * line of update.ini and the updater is started with no arguments. Recorder captures program
 * starts instead of running them, and Responder answers boxes, so failures show up as boxes shown
 * with no start recorded.
 */
#include <gtest/gtest.h>

#include "LoginOffice.h"
#include "Recorder.h"
#include "Responder.h"
#include "ordermgr/login/OnlineUpgrade.h"

using namespace ordermgr;

class OnlineUpgrade : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test starts with this address in the rcinfo row keyed update with rcinteger 1.
        office.o.exec("update rcinfo set rctext = :t where rckey = 'update' and rcinteger = 1",
                      {{"t", "http://升级.example/velk"}});
    }

    bool upgrade() { return StartOnlineUpgrade(office.o.data.IBTransaction3); }

    LoginOffice office;
    ui::Recorder recorder;
    ui::Responder responder;
};

TEST_F(OnlineUpgrade, SecondLineTakesTheAddressAndTheUpdaterStarts) {
    office.writeFile("update.ini", "[update]\r\nURL=old\r\nname=订单\r\n");
    ASSERT_TRUE(upgrade());
    EXPECT_EQ(office.lines("update.ini"),
              QStringList({"[update]", "URL=http://升级.example/velk", "name=订单"}));
    ASSERT_EQ(recorder.programs().size(), 1);
    EXPECT_EQ(recorder.programs().first().path, UpdaterPath());
    EXPECT_TRUE(recorder.programs().first().arguments.isEmpty());
}

TEST_F(OnlineUpgrade, NoUpdaterStartWithoutAUsableUpdateIni) {
    // One Ok answer covers both failures below, each expected to show a box naming update.ini,
    // hence two boxes.
    responder.onMessage("update.ini", ui::Button::Ok);
    EXPECT_FALSE(upgrade()); // missing
    office.writeFile("update.ini", "[update]\r\n");
    EXPECT_FALSE(upgrade()); // one line
    EXPECT_EQ(office.lines("update.ini"), QStringList({"[update]"}));
    EXPECT_TRUE(recorder.programs().isEmpty());
    EXPECT_EQ(responder.shown().size(), 2);
}

TEST_F(OnlineUpgrade, MissingUpdaterIsReported) {
    office.writeFile("update.ini", "[update]\r\nURL=old\r\n");
    recorder.setStartsSucceed(false);
    responder.onMessage("无法启动升级程序", ui::Button::Ok);
    EXPECT_FALSE(upgrade());
    EXPECT_TRUE(responder.wasShown("无法启动升级程序"));
}
