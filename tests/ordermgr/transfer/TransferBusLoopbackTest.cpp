#include "TransferFixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QUdpSocket>

#include "Lanpost.h"

// This copy shows the tab 转单 at 127.0.0.2 with the real transport; another workstation at
// 127.0.0.3, lanpost_peer of the transport's tests, tells it of a transfer and its cancelling.

namespace {

quint16 freePort() {
    QUdpSocket probe;
    probe.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    return probe.localPort();
}

class TransferBusLoopbackTest : public TransferTest {
protected:
    void TearDown() override {
        peer.write("quit\n");
        if (!peer.waitForFinished(3000))
            peer.kill();
        peer.waitForFinished(1000);
        lanpost::Set_dll_handle(nullptr, 0, 0);
        TransferTest::TearDown();
    }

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

    quint16 port = freePort();
    QProcess peer;
    QByteArray pending;
};

TEST_F(TransferBusLoopbackTest, AnotherCopysTransferMovesTheOrder) {
    addOrder("A1", {{"P1", "", "1"}});
    peer.start(QStringLiteral(LANPOST_PEER), {QStringLiteral("127.0.0.3"), QString::number(port)});
    ASSERT_EQ(peerLine("bound"), "bound 1");
    openAs("li");
    lanpost::configure({QStringLiteral("127.0.0.2"), {}});
    ASSERT_TRUE(lanpost::Set_dll_handle(messenger.get(), port, 0)) << lanpost::lastError().toStdString();
    ASSERT_GE(rowOf("StringGrid11", "A1"), 1);

    peer.write(("sd 127.0.0.2 " + QString::number(port) + " " + FormatMessageCode(BUS_ORDER_TRANSFERRED) + "A1\n")
                   .toUtf8());
    ASSERT_EQ(peerLine("sent"), "sent 1");
    ASSERT_TRUE(waitForRow("StringGrid12", "A1")) << "2130 did not move the order";
    EXPECT_EQ(rowOf("StringGrid11", "A1"), -1);

    peer.write(("sd 127.0.0.2 " + QString::number(port) + " " + FormatMessageCode(BUS_TRANSFER_CANCELLED) + "A1\n")
                   .toUtf8());
    ASSERT_EQ(peerLine("sent"), "sent 1");
    ASSERT_TRUE(waitForRow("StringGrid11", "A1")) << "2131 did not move the order back";
    EXPECT_EQ(rowOf("StringGrid12", "A1"), -1);
}

} // namespace
