#include "OrderEntryFixture.h"

#include "../LanpostPeer.h"
#include "Lanpost.h"
#include "ordermgr/bus/LanpostTransport.h"

// This copy saves an order on the order-entry tab at 127.0.0.2 with the real transport; a second
// workstation at 127.0.0.3, lanpost_peer of the transport's tests, prints what it hears.

namespace {

class OrderBusLoopbackTest : public OrderEntryTest {
protected:
    void TearDown() override {
        peer.stop();
        lanpost::Set_dll_handle(nullptr, 0, 0);
        OrderEntryTest::TearDown();
    }

    quint16 port = LanpostPeer::freePort();
    LanpostPeer peer;
    QObject window;
};

// A "^" typed into the supplement numbers and the total arrives whole in the 2121 text the other
// workstation receives, and so does every other field of the row.
TEST_F(OrderBusLoopbackTest, CaretsArriveWhole) {
    addCustomer("C1");
    addOrder("A^1");
    peer.start(QStringLiteral("127.0.0.3"), port);
    ASSERT_EQ(peer.waitLine("bound"), "bound 1");
    lanpost::configure({QStringLiteral("127.0.0.2"), {}});
    ASSERT_TRUE(lanpost::Set_dll_handle(&window, port, 0)) << lanpost::lastError().toStdString();
    openAs("li", SalesmanRights);
    LanpostTransport lan(port);
    BusSender bus(lan);
    page->attachBus(bus);

    ASSERT_EQ(cell(1, 0), "A^1");
    type(5, 1, "B1^B2");
    type(5, 4, "12^3 * 95% = 1");
    responder.onMessage("保存成功！", ui::Button::Ok);
    click("SpeedButton11");
    EXPECT_EQ(stored("A^1", "BODID").toString(), "B1^B2");

    const QString line = peer.waitLine("got 2121 0 <127.0.0.2>");
    ASSERT_FALSE(line.isEmpty()) << "nothing arrived";
    const QString payload = SplitSender(line.section(' ', 3)).payload;
    EXPECT_EQ(NthField(payload, 0), "A^1");
    EXPECT_EQ(NthField(payload, 1), "C1");
    EXPECT_EQ(NthField(payload, 6), "B1^B2");
    EXPECT_EQ(NthField(payload, 7), "12^3 * 95% = 1");
    EXPECT_EQ(NthField(payload, 9), "li");
    EXPECT_EQ(NthField(payload, 10), "0");
}

} // namespace
