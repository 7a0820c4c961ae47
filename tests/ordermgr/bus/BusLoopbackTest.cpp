#include <QTest>
#include <gtest/gtest.h>

#include "../LanpostPeer.h"
#include "BusFixture.h"
#include "Lanpost.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/LanpostTransport.h"

using namespace ordermgr;

// Two copies on loopback: this test program is the messenger at 127.0.0.2 with the real
// transport, lanpost_peer at 127.0.0.3 is another workstation that sends what the test tells it.

namespace {

const QString OwnAddress = QStringLiteral("127.0.0.2");
const QString PeerAddress = QStringLiteral("127.0.0.3");

class BusLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        lanpost::configure({OwnAddress, {}});
        ASSERT_TRUE(lanpost::Set_dll_handle(&copy.window, port, 0)) << lanpost::lastError().toStdString();
        ASSERT_EQ(peer.waitLine("bound"), "bound 1");
    }
    void TearDown() override { lanpost::Set_dll_handle(nullptr, 0, 0); }

    // Lets the texts on their way arrive and be handled.
    static void settle() { QTest::qWait(300); }

    quint16 port = LanpostPeer::freePort();
    OrderDataModule data;
    LanpostTransport transport{port};
    BusCopy copy{data, &transport};
    BusSender& sender = copy.sender;
    LanpostPeer peer{PeerAddress, port};
};

// Only the transport's own echo teaches the own address. The same user logged in at another
// address is another workstation: listed and answered, before and after the own address is known.
TEST_F(BusLoopbackTest, OwnEchoSetsTheOwnAddressAndTheSameUserElsewhereIsListed) {
    peer.command("gb $2000$me");
    EXPECT_EQ(peer.waitLine("got 2000"), "got 2000 1 <127.0.0.3>me");
    EXPECT_EQ(peer.waitLine("got 2001"), "got 2001 0 <127.0.0.2>me");
    EXPECT_EQ(copy.bus.ownAddress(), "");
    EXPECT_EQ(copy.online.entries(), QStringList({"所有人", "me<127.0.0.3>"}));

    ASSERT_TRUE(sender.broadcast(BUS_ONLINE, "me"));
    EXPECT_EQ(peer.waitLine("got "), "got 2000 0 <127.0.0.2>me");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !copy.bus.ownAddress().isEmpty(); }, 5000));
    EXPECT_EQ(copy.bus.ownAddress(), OwnAddress);

    peer.command("gb $2000$me");
    EXPECT_EQ(peer.waitLine("got 2000"), "got 2000 1 <127.0.0.3>me");
    EXPECT_EQ(peer.waitLine("got 2001"), "got 2001 0 <127.0.0.2>me");
    // The own echo of a chat text is dropped like every later text from the own address; the
    // other workstation's chat is shown under the user's name.
    ASSERT_TRUE(sender.broadcast(BUS_PUBLIC_CHAT, "自己说的"));
    EXPECT_EQ(peer.waitLine("got 1011"), "got 1011 0 <127.0.0.2>自己说的");
    peer.command("gb $1011$另一台说的");
    EXPECT_EQ(peer.waitLine("got 1011"), "got 1011 1 <127.0.0.3>另一台说的");
    settle();

    EXPECT_EQ(copy.bus.ownAddress(), OwnAddress);
    EXPECT_EQ(copy.online.entries(), QStringList({"所有人", "me<127.0.0.3>"}));
    EXPECT_EQ(copy.view.publicPane, QStringList({"me：另一台说的"}));
}

TEST_F(BusLoopbackTest, OnlineListAcrossTwoCopies) {
    peer.command("gb $2000$李明");
    EXPECT_EQ(peer.waitLine("got 2000"), "got 2000 1 <127.0.0.3>李明");
    EXPECT_EQ(peer.waitLine("got 2001"), "got 2001 0 <127.0.0.2>me");
    EXPECT_EQ(copy.online.entries(), QStringList({"所有人", "李明<127.0.0.3>"}));

    copy.online.select(1);
    peer.command(QStringLiteral("sd %1 %2 $2002$").arg(OwnAddress).arg(port));
    ASSERT_TRUE(QTest::qWaitFor([&] { return copy.online.count() == 1; }, 5000));
    EXPECT_EQ(copy.online.selected(), 0);
    EXPECT_EQ(copy.view.privatePane, QStringList({"{宋体,1,12,[Bold],[clBlack]}李明 已下线。"}));

    // Unknown again: its chat is shown as from an unknown user, who is asked and answers.
    peer.command("gb $1011$还在吗");
    EXPECT_EQ(peer.waitLine("got 2003"), "got 2003 0 <127.0.0.2>");
    EXPECT_EQ(copy.view.publicPane, QStringList({"未知用户：还在吗"}));
    peer.command(QStringLiteral("sd %1 %2 $2004$李明").arg(OwnAddress).arg(port));
    ASSERT_TRUE(QTest::qWaitFor([&] { return copy.online.count() == 2; }, 5000));
    EXPECT_EQ(copy.online.entries(), QStringList({"所有人", "李明<127.0.0.3>"}));
}

} // namespace
