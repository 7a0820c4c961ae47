#include "OrderEntryFixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QUdpSocket>

#include "Lanpost.h"
#include "LanpostTransport.h"

// This copy saves an order on the order-entry tab at 127.0.0.2 with the real transport; a second
// workstation at 127.0.0.3, lanpost_peer of the transport's tests, prints what it hears.

namespace {

quint16 freePort() {
    QUdpSocket probe;
    probe.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    return probe.localPort();
}

class OrderBusLoopbackTest : public OrderEntryTest {
protected:
    void TearDown() override {
        peer.write("quit\n");
        if (!peer.waitForFinished(3000))
            peer.kill();
        peer.waitForFinished(1000);
        lanpost::Set_dll_handle(nullptr, 0, 0);
        OrderEntryTest::TearDown();
    }

    // The peer's first line starting with the prefix.
    QString peerLine(const QString& prefix, int timeoutMs = 5000) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            pending += peer.readAllStandardOutput();
            qsizetype end;
            while ((end = pending.indexOf('\n')) >= 0) {
                const QString line = QString::fromUtf8(pending.left(end));
                pending.remove(0, end + 1);
                if (line.startsWith(prefix))
                    return line;
            }
            QTest::qWait(5);
        }
        return {};
    }

    quint16 port = freePort();
    QProcess peer;
    QByteArray pending;
    QObject window;
};

// A "^" typed into the supplement numbers and the total arrives whole in the 2121 text the other
// workstation receives, and so does every other field of the row.
TEST_F(OrderBusLoopbackTest, CaretsArriveWhole) {
    addCustomer("C1");
    addOrder("A^1");
    peer.start(QStringLiteral(LANPOST_PEER), {QStringLiteral("127.0.0.3"), QString::number(port)});
    ASSERT_EQ(peerLine("bound"), "bound 1");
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

    const QString line = peerLine("got 2121 0 <127.0.0.2>");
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
