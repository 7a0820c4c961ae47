#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include "BusCodes.h"
#include "BusFixture.h"
#include "Lanpost.h"
#include "LanpostTransport.h"

using namespace ordermgr;

// Two copies on loopback: this test program is the messenger at 127.0.0.2 with the real
// transport, lanpost_peer at 127.0.0.3 is another workstation that sends what the test tells it.

namespace {

const QString OwnAddress = QStringLiteral("127.0.0.2");
const QString PeerAddress = QStringLiteral("127.0.0.3");

quint16 freePort() {
    QUdpSocket probe;
    probe.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    return probe.localPort();
}

// The other workstation: prints "bound 1", then "got <code> <own> <text>" per text received.
class Peer {
public:
    Peer(const QString& address, quint16 port) {
        process_.start(QStringLiteral(LANPOST_PEER), {address, QString::number(port)});
    }
    ~Peer() {
        command(QStringLiteral("quit"));
        if (!process_.waitForFinished(3000))
            process_.kill();
        process_.waitForFinished(1000);
    }

    void command(const QString& line) { process_.write((line + '\n').toUtf8()); }

    // The first line starting with the prefix, this copy's events running meanwhile.
    QString waitLine(const QString& prefix, int timeoutMs = 5000) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            pending_ += process_.readAllStandardOutput();
            qsizetype end;
            while ((end = pending_.indexOf('\n')) >= 0) {
                lines_.append(QString::fromUtf8(pending_.left(end)));
                pending_.remove(0, end + 1);
            }
            for (qsizetype i = 0; i < lines_.size(); ++i)
                if (lines_.at(i).startsWith(prefix))
                    return lines_.takeAt(i);
            QTest::qWait(5);
        }
        return {};
    }

private:
    QProcess process_;
    QByteArray pending_;
    QStringList lines_;
};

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

    quint16 port = freePort();
    TDataModule7 data;
    LanpostTransport transport{port};
    BusCopy copy{data, &transport};
    BusSender& sender = copy.sender;
    Peer peer{PeerAddress, port};
};

TEST_F(BusLoopbackTest, OwnEchoSetsTheOwnAddressAndAForgedOnlineChangesNothing) {
    // The other workstation claims this copy's user before this copy announced itself.
    peer.command("gb $2000$me");
    EXPECT_EQ(peer.waitLine("got "), "got 2000 1 <127.0.0.3>me");
    settle();
    EXPECT_EQ(copy.bus.ownAddress(), "");

    ASSERT_TRUE(sender.broadcast(BUS_ONLINE, "me"));
    EXPECT_EQ(peer.waitLine("got "), "got 2000 0 <127.0.0.2>me");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !copy.bus.ownAddress().isEmpty(); }, 5000));
    EXPECT_EQ(copy.bus.ownAddress(), OwnAddress);

    peer.command("gb $2000$me");
    EXPECT_EQ(peer.waitLine("got "), "got 2000 1 <127.0.0.3>me");
    // The own echo of a chat text is dropped like every later text from the own address.
    ASSERT_TRUE(sender.broadcast(BUS_PUBLIC_CHAT, "自己说的"));
    EXPECT_EQ(peer.waitLine("got "), "got 1011 0 <127.0.0.2>自己说的");
    settle();

    EXPECT_EQ(copy.bus.ownAddress(), OwnAddress);
    EXPECT_EQ(copy.online.entries(), QStringList({"所有人"}));
    EXPECT_TRUE(copy.view.publicPane.isEmpty());
    EXPECT_EQ(peer.waitLine("got", 300), ""); // no answer went to the forger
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
