#include "TransferFixture.h"

#include <QElapsedTimer>

#include "../LanpostPeer.h"
#include "Lanpost.h"

// This copy shows the tab 转单 at 127.0.0.2 with the real transport; another workstation at
// 127.0.0.3, lanpost_peer of the transport's tests, tells it of a transfer and its cancelling.

namespace {

class TransferBusLoopbackTest : public TransferTest {
protected:
    void TearDown() override {
        peer.stop();
        lanpost::Set_dll_handle(nullptr, 0, 0);
        TransferTest::TearDown();
    }

    // Waits until the order is listed in the list.
    bool waitForRow(const char* listName, const QString& order) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 5000) {
            if (rowOf(listName, order) >= 1)
                return true;
            QTest::qWait(10);
        }
        return false;
    }

    quint16 port = LanpostPeer::freePort();
    LanpostPeer peer;
};

TEST_F(TransferBusLoopbackTest, AnotherCopysTransferMovesTheOrder) {
    addOrder("A1", {{"P1", "", "1"}});
    peer.start(QStringLiteral("127.0.0.3"), port);
    ASSERT_EQ(peer.waitLine("bound"), "bound 1");
    openAs("li");
    lanpost::configure({QStringLiteral("127.0.0.2"), {}});
    ASSERT_TRUE(lanpost::Set_dll_handle(messenger.get(), port, 0)) << lanpost::lastError().toStdString();
    ASSERT_GE(rowOf("StringGrid11", "A1"), 1);

    peer.command("sd 127.0.0.2 " + QString::number(port) + " " + FormatMessageCode(BUS_ORDER_TRANSFERRED) + "A1");
    ASSERT_EQ(peer.waitLine("sent"), "sent 1");
    ASSERT_TRUE(waitForRow("StringGrid12", "A1")) << "2130 did not move the order";
    EXPECT_EQ(rowOf("StringGrid11", "A1"), -1);

    peer.command("sd 127.0.0.2 " + QString::number(port) + " " + FormatMessageCode(BUS_TRANSFER_CANCELLED) + "A1");
    ASSERT_EQ(peer.waitLine("sent"), "sent 1");
    ASSERT_TRUE(waitForRow("StringGrid11", "A1")) << "2131 did not move the order back";
    EXPECT_EQ(rowOf("StringGrid12", "A1"), -1);
}

} // namespace
