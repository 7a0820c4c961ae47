/*
 * Runs the bus end to end over UDP on loopback addresses. This process registers a Receiver
 * through configure and Set_dll_handle, and each Peer drives a lanpost_peer process through lines
 * on its standard input and output. Texts go out with GB_message or SD_message and arrive as
 * WM_BUS_INCOMING, with the code as wParam. The lParam reads as "<sender address>payload" and, as
 * an IncomingText, carries the own flag. Each test takes a fresh port in SetUp and releases the
 * registration in TearDown.
 */
#include "Lanpost.h"
#include "BusDatagram.h"
#include "Gbk.h"
#include "IncomingText.h"
#include "WindowMessages.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QUdpSocket>
#include <gtest/gtest.h>

// The bus between copies on loopback addresses: this test program is one copy (127.0.0.2), and
// lanpost_peer processes are the others.

namespace {

// Every copy binds the same port on its own loopback address, so the sender prefix of each text
// tells the copies apart.
const QString OwnAddress = QStringLiteral("127.0.0.2");
const QString PeerAddress = QStringLiteral("127.0.0.3");
const QString ThirdAddress = QStringLiteral("127.0.0.4");

struct Delivered {
    int code;
    QString text;
    bool own;
};

// The window that receives: records every WM_BUS_INCOMING.
class Receiver : public QObject {
public:
    Receiver() {
        ui::setMessageHandler(this, ui::WM_BUS_INCOMING, [this](qintptr code, const QVariant& lParam) {
            // The same lParam gives the delivered text as a string and the own flag as an
            // IncomingText.
            received.append({int(code), lParam.toString(), lParam.value<lanpost::IncomingText>().own});
            // Runs inside the handler, so a test can act in the middle of a delivery.
            if (onDelivery)
                onDelivery();
            return qintptr(0);
        });
    }
    // Keeps the event loop running until count texts have arrived, and returns false once the
    // timeout passes.
    bool waitFor(int count, int timeoutMs = 5000) {
        return QTest::qWaitFor([&] { return received.size() >= count; }, timeoutMs);
    }

    QList<Delivered> received;
    std::function<void()> onDelivery;
};

// A port no other test holds at the moment.
quint16 freePort() {
    // Port 0 lets the system choose one. The probe closes when the function returns, which leaves
    // the port free for the test to bind.
    QUdpSocket probe;
    probe.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    return probe.localPort();
}

// Another copy in a process of its own.
class Peer {
public:
    Peer(const QString& address, quint16 port) {
        // LANPOST_PEER is the path of the peer program, and its arguments are the bind address and
        // the port.
        process_.start(QStringLiteral(LANPOST_PEER), {address, QString::number(port)});
    }
    // A peer started by another program, which is given the peer's path and arguments.
    Peer(const QString& program, const QStringList& arguments) { process_.start(program, arguments); }
    // Asks the peer to quit, and kills it if it has not ended within three seconds.
    ~Peer() {
        command(QStringLiteral("quit"));
        if (!process_.waitForFinished(3000))
            process_.kill();
        process_.waitForFinished(1000);
    }

    void command(const QString& line) { process_.write((line + '\n').toUtf8()); }

    // The first line starting with the prefix, taken out of what the peer printed. Keeps this
    // copy's event loop running unless told not to.
    QString waitLine(const QString& prefix, int timeoutMs = 30000, bool runEvents = true) {
        QElapsedTimer timer;
        timer.start();
        // A matching line is taken out, so a second wait for the same prefix finds the next one.
        // An empty string means the timeout passed.
        while (true) {
            readLines();
            for (qsizetype i = 0; i < lines_.size(); ++i)
                if (lines_.at(i).startsWith(prefix))
                    return lines_.takeAt(i);
            if (timer.elapsed() > timeoutMs)
                return {};
            // With runEvents false only the peer's output is awaited, so datagrams sent to this
            // copy stay unread in its socket.
            if (runEvents)
                QTest::qWait(5);
            else
                process_.waitForReadyRead(20);
        }
    }

    // Every text the peer received so far, as "got <code> <own> <text>".
    QStringList received() {
        readLines();
        QStringList got;
        for (const QString& line : std::as_const(lines_))
            if (line.startsWith(QLatin1String("got ")))
                got.append(line);
        return got;
    }

private:
    // A partial line stays in pending_ until its newline arrives in a later read.
    void readLines() {
        pending_ += process_.readAllStandardOutput();
        qsizetype end;
        while ((end = pending_.indexOf('\n')) >= 0) {
            lines_.append(QString::fromUtf8(pending_.left(end)));
            pending_.remove(0, end + 1);
        }
    }

    QProcess process_;
    QByteArray pending_;
    QStringList lines_;
};

class LanpostTest : public ::testing::Test {
protected:
    void SetUp() override { port = freePort(); }
    void TearDown() override { lanpost::Set_dll_handle(nullptr, 0, 0); }

    bool registerAt(const QString& address, Receiver& receiver) {
        lanpost::configure({address, {}});
        // The settings are given before the registration binds the port.
        return lanpost::Set_dll_handle(&receiver, port, 0);
    }

    quint16 port = 0;
};

TEST_F(LanpostTest, BroadcastReachesEveryCopyAndComesBackMarkedOwn) {
    Receiver own;
    ASSERT_TRUE(registerAt(OwnAddress, own)) << lanpost::lastError().toStdString();
    Peer peer(PeerAddress, port);
    ASSERT_EQ(peer.waitLine("bound"), "bound 1");

    ASSERT_TRUE(lanpost::GB_message(QStringLiteral("$2000$admin")));
    EXPECT_EQ(peer.waitLine("got "), "got 2000 0 <127.0.0.2>admin");
    ASSERT_TRUE(own.waitFor(1));
    peer.command(QStringLiteral("gb $2000$李明"));
    EXPECT_EQ(peer.waitLine("got "), "got 2000 1 <127.0.0.3>李明");
    ASSERT_TRUE(own.waitFor(2));
    // The extra wait lets a second delivery of either text arrive before the count is checked.
    QTest::qWait(100);

    // Each text exactly once; the own echo carries this copy's address, never 127.0.0.1.
    ASSERT_EQ(own.received.size(), 2);
    EXPECT_EQ(own.received[0].code, 2000);
    EXPECT_EQ(own.received[0].text, "<127.0.0.2>admin");
    EXPECT_TRUE(own.received[0].own);
    EXPECT_EQ(own.received[1].text, "<127.0.0.3>李明");
    EXPECT_FALSE(own.received[1].own);
    // Both of the peer's got lines were taken by waitLine, so an empty list means it heard nothing
    // more.
    EXPECT_TRUE(peer.received().isEmpty());
}

TEST_F(LanpostTest, UnicastReachesOnlyItsTarget) {
    Receiver own;
    ASSERT_TRUE(registerAt(OwnAddress, own));
    Peer target(PeerAddress, port);
    Peer other(ThirdAddress, port);
    ASSERT_EQ(target.waitLine("bound"), "bound 1");
    ASSERT_EQ(other.waitLine("bound"), "bound 1");

    ASSERT_TRUE(lanpost::SD_message(PeerAddress, port, QStringLiteral("$1012$只给你")));
    EXPECT_EQ(target.waitLine("got "), "got 1012 0 <127.0.0.2>只给你");
    // The third copy answers to its own address too.
    other.command(QStringLiteral("sd 127.0.0.3 %1 $1012$从四号").arg(port));
    EXPECT_EQ(target.waitLine("got "), "got 1012 0 <127.0.0.4>从四号");
    QTest::qWait(200);

    // Neither this copy nor the third heard the unicasts, and the target heard nothing beyond its
    // two texts.
    EXPECT_TRUE(own.received.isEmpty());
    EXPECT_TRUE(other.received().isEmpty());
    EXPECT_TRUE(target.received().isEmpty());
}

TEST_F(LanpostTest, ChinesePayloadOfOneDatagramArrivesIntact) {
    Receiver own;
    ASSERT_TRUE(registerAt(OwnAddress, own));
    Peer peer(PeerAddress, port);
    ASSERT_EQ(peer.waitLine("bound"), "bound 1");

    QString payload;
    // 950 characters from the CJK block, each two GBK bytes, give the 1900-byte payload asserted
    // next.
    for (int i = 0; payload.size() < 950; ++i)
        payload += QChar(0x4E00 + (i * 37) % 0x51A5);
    ASSERT_EQ(gbk::byteLength(payload), 1900);

    ASSERT_TRUE(lanpost::SD_message(PeerAddress, port, "$1012$" + payload));
    EXPECT_EQ(peer.waitLine("got "), "got 1012 0 <127.0.0.2>" + payload);
    peer.command("gb $1011$" + payload);
    ASSERT_TRUE(own.waitFor(1));
    EXPECT_EQ(own.received[0].text, "<127.0.0.3>" + payload);
}

TEST_F(LanpostTest, PortHeldWithoutSharingIsRefused) {
    // The port is held without sharing on this copy's address, on the loopback broadcast and on
    // every address, and each of these blocks the registration.
    for (const QString& held : {OwnAddress, QStringLiteral("127.255.255.255"), QStringLiteral("0.0.0.0")}) {
        SCOPED_TRACE(held.toStdString());
        Receiver own;
        QUdpSocket holder;
        ASSERT_TRUE(holder.bind(QHostAddress(held), port, QUdpSocket::DontShareAddress));
        EXPECT_FALSE(registerAt(OwnAddress, own));
        EXPECT_FALSE(lanpost::lastError().isEmpty());
        // A refused registration leaves nothing to send with.
        EXPECT_FALSE(lanpost::GB_message(QStringLiteral("$2000$admin")));

        holder.close();
        ASSERT_TRUE(registerAt(OwnAddress, own)) << lanpost::lastError().toStdString();
        ASSERT_TRUE(lanpost::GB_message(QStringLiteral("$2000$admin")));
        ASSERT_TRUE(own.waitFor(1));
        // Released so the next round binds again after its own holder has taken the port.
        lanpost::Set_dll_handle(nullptr, 0, 0);
    }
}

TEST_F(LanpostTest, NothingIsDeliveredAfterTheRelease) {
    Receiver own;
    ASSERT_TRUE(registerAt(OwnAddress, own));
    Peer peer(PeerAddress, port);
    ASSERT_EQ(peer.waitLine("bound"), "bound 1");

    // Texts that arrived but were not yet handed to the window when the copy releases.
    for (int i = 0; i < 5; ++i) {
        peer.command(QStringLiteral("sd %1 %2 $1012$%3").arg(OwnAddress).arg(port).arg(i));
        // With runEvents false this copy's event loop stays still, so the five texts sit unread
        // when the release comes.
        ASSERT_EQ(peer.waitLine("sent", 30000, false), "sent 1");
    }
    QThread::msleep(200);
    // The release returns true and drops what arrived before it. Neither the five texts nor the
    // late one is delivered, and sending is refused afterwards.
    EXPECT_TRUE(lanpost::Set_dll_handle(nullptr, 0, 0));
    peer.command(QStringLiteral("sd %1 %2 $1012$late").arg(OwnAddress).arg(port));
    peer.waitLine("sent");
    QTest::qWait(300);
    EXPECT_TRUE(own.received.isEmpty());
    EXPECT_FALSE(lanpost::GB_message(QStringLiteral("$2002$")));

    // Bound again, the copy hears the bus; a release from inside a delivery ends it at once.
    ASSERT_TRUE(registerAt(OwnAddress, own));
    // The release runs from inside the first delivery, so of five queued texts only again0 reaches
    // the window.
    own.onDelivery = [] { lanpost::Set_dll_handle(nullptr, 0, 0); };
    for (int i = 0; i < 5; ++i) {
        peer.command(QStringLiteral("sd %1 %2 $1012$again%3").arg(OwnAddress).arg(port).arg(i));
        ASSERT_EQ(peer.waitLine("sent", 30000, false), "sent 1");
    }
    QThread::msleep(200);
    ASSERT_TRUE(own.waitFor(1));
    QTest::qWait(300);
    ASSERT_EQ(own.received.size(), 1);
    EXPECT_EQ(own.received[0].text, "<127.0.0.3>again0");
}

TEST_F(LanpostTest, MalformedAndRepeatedDatagramsAreDropped) {
    Receiver own;
    ASSERT_TRUE(registerAt(OwnAddress, own));

    const quint64 otherRun = 0x1234567890ABCDEFull;
    // Each bad datagram breaks one rule: the magic at byte 0, the version at byte 4, a size one
    // byte over MaxSize, or letters in place of the code digits after the first dollar.
    QByteArray wrongMagic = lanpost::BusDatagram::write(otherRun, 1, "$1011$magic");
    wrongMagic[0] = 'X';
    QByteArray wrongVersion = lanpost::BusDatagram::write(otherRun, 2, "$1011$version");
    wrongVersion[4] = 2;
    QByteArray oversized = lanpost::BusDatagram::write(otherRun, 3, "$1011$");
    oversized.append(lanpost::BusDatagram::MaxSize - oversized.size() + 1, 'x');
    QByteArray wordCode = lanpost::BusDatagram::write(otherRun, 4, "$1011$x");
    wordCode.replace(lanpost::BusDatagram::HeaderSize + 1, 4, "abcd");
    // Sent twice with the same run id and sequence, so the second copy is dropped as a repeat.
    const QByteArray good = lanpost::BusDatagram::write(otherRun, 5, "$1011$ok");

    QUdpSocket sender;
    ASSERT_TRUE(sender.bind(QHostAddress(QStringLiteral("127.0.0.5")), 0));
    for (const QByteArray& datagram :
         {QByteArray("$1011$no header"), wrongMagic, wrongVersion, oversized, wordCode, good, good})
        ASSERT_EQ(sender.writeDatagram(datagram, QHostAddress(OwnAddress), port), datagram.size());

    ASSERT_TRUE(own.waitFor(1));
    QTest::qWait(200);
    ASSERT_EQ(own.received.size(), 1);
    EXPECT_EQ(own.received[0].code, 1011);
    // The sender socket's bound address becomes the text prefix.
    EXPECT_EQ(own.received[0].text, "<127.0.0.5>ok");
    EXPECT_FALSE(own.received[0].own);
}

// A datagram far beyond the largest text (up to what UDP carries) is refused whole: neither its
// first part nor anything after it in the same read is taken for a text.
TEST_F(LanpostTest, DatagramsFarBeyondTheLargestTextAreDroppedWhole) {
    Receiver own;
    ASSERT_TRUE(registerAt(OwnAddress, own));

    const quint64 otherRun = 0x0FEDCBA987654321ull;
    QUdpSocket sender;
    ASSERT_TRUE(sender.bind(QHostAddress(QStringLiteral("127.0.0.5")), 0));
    // Sizes of twice MaxSize and 65000 bytes. Each size doubles as its sequence number, so neither
    // matches the good datagram's 1.
    for (const int size : {lanpost::BusDatagram::MaxSize * 2, 65000}) {
        QByteArray huge = lanpost::BusDatagram::write(otherRun, quint32(size), "$1011$huge");
        huge.append(size - huge.size(), 'x');
        ASSERT_EQ(sender.writeDatagram(huge, QHostAddress(OwnAddress), port), huge.size());
    }
    const QByteArray good = lanpost::BusDatagram::write(otherRun, 1, "$1011$ok");
    ASSERT_EQ(sender.writeDatagram(good, QHostAddress(OwnAddress), port), good.size());

    ASSERT_TRUE(own.waitFor(1));
    QTest::qWait(200);
    // Neither huge datagram yields a text, and the good one sent after them is still read.
    ASSERT_EQ(own.received.size(), 1);
    EXPECT_EQ(own.received[0].text, "<127.0.0.5>ok");
}

TEST_F(LanpostTest, TextsThatCannotGoAreRefusedNotCut) {
    Receiver own;
    EXPECT_FALSE(lanpost::GB_message(QStringLiteral("$2000$admin"))); // not registered
    ASSERT_TRUE(registerAt(OwnAddress, own));

    const QString prefix = QStringLiteral("$1011$");
    const int room = lanpost::BusDatagram::MaxTextSize - int(prefix.size());
    // Each 0x5B57 character counts two GBK bytes. For an odd room of, say, 7 this gives three
    // characters and one 'a', filling the room exactly.
    const QString fits = prefix + QString(room / 2, QChar(0x5B57)) + QString(room % 2, 'a');
    const QString tooLong = fits + 'a';
    ASSERT_EQ(gbk::byteLength(fits), lanpost::BusDatagram::MaxTextSize);

    // Each of these is refused before anything is sent: one byte too many, a text without a code,
    // a code with a letter, a host name, and a port above 65535.
    EXPECT_FALSE(lanpost::GB_message(tooLong));
    EXPECT_FALSE(lanpost::SD_message(OwnAddress, port, tooLong));
    EXPECT_FALSE(lanpost::GB_message(QStringLiteral("no code")));
    EXPECT_FALSE(lanpost::GB_message(QStringLiteral("$12a$x")));
    EXPECT_FALSE(lanpost::SD_message(QStringLiteral("workstation-3"), port, QStringLiteral("$1012$x")));
    EXPECT_FALSE(lanpost::SD_message(PeerAddress, 70000, QStringLiteral("$1012$x")));

    ASSERT_TRUE(lanpost::GB_message(fits)) << lanpost::lastError().toStdString();
    ASSERT_TRUE(own.waitFor(1));
    QTest::qWait(100);
    ASSERT_EQ(own.received.size(), 1);
    // The received text loses the $1011$ prefix and gains the sender prefix.
    EXPECT_EQ(own.received[0].text, "<127.0.0.2>" + fits.mid(prefix.size()));
}

TEST_F(LanpostTest, BoundToEveryAddressTheCopyHearsBroadcastsAndItsOwnAddresses) {
    Receiver own;
    // An empty bind address binds every address, with the loopback broadcast named as the only
    // target.
    lanpost::configure({{}, QStringLiteral("127.255.255.255")});
    ASSERT_TRUE(lanpost::Set_dll_handle(&own, port, 0)) << lanpost::lastError().toStdString();
    Peer peer(PeerAddress, port);
    ASSERT_EQ(peer.waitLine("bound"), "bound 1");

    ASSERT_TRUE(lanpost::GB_message(QStringLiteral("$2000$admin")));
    EXPECT_EQ(peer.waitLine("got "), "got 2000 0 <127.0.0.1>admin");
    peer.command(QStringLiteral("sd 127.0.0.1 %1 $1012$hi").arg(port));
    ASSERT_TRUE(own.waitFor(2));
    QTest::qWait(100);
    ASSERT_EQ(own.received.size(), 2);
    EXPECT_EQ(own.received[0].text, "<127.0.0.1>admin");
    EXPECT_TRUE(own.received[0].own);
    EXPECT_EQ(own.received[1].text, "<127.0.0.3>hi");
    EXPECT_FALSE(own.received[1].own);
}

// A copy with the default settings on a machine with two networks: its broadcast goes out on
// both and comes back from both, and the copy hears it once, from a network address. The
// machine is a network namespace of the test's own with two virtual interfaces.
TEST_F(LanpostTest, OwnBroadcastOnTwoNetworksComesBackOnce) {
    // Only system folders are searched for the tools, and without them the test is skipped.
    const QStringList systemFolders{"/usr/sbin", "/sbin", "/usr/bin", "/bin"};
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"), systemFolders);
    const QString ip = QStandardPaths::findExecutable(QStringLiteral("ip"), systemFolders);
    if (unshare.isEmpty() || ip.isEmpty())
        GTEST_SKIP() << "needs unshare and ip";
    const QString setUp = QStringLiteral("set -e; ip=%1; $ip link set lo up; "
                                         "$ip link add a1 type veth peer name b1; "
                                         "$ip link add a2 type veth peer name b2; "
                                         "$ip addr add 10.1.0.1/24 brd + dev a1; "
                                         "$ip addr add 10.2.0.1/24 brd + dev a2; "
                                         "for link in a1 b1 a2 b2; do $ip link set $link up; done; "
                                         "exec \"$0\" \"\" \"$1\"")
                              .arg(ip);
    // unshare -rn runs the script in new user and network namespaces.
    Peer peer(unshare, {"-rn", "sh", "-c", setUp, QStringLiteral(LANPOST_PEER), QString::number(port)});
    const QString bound = peer.waitLine("bound");
    // No bound line within the wait means the namespace could not be set up.
    if (bound.isEmpty())
        GTEST_SKIP() << "cannot make a network namespace here";
    ASSERT_EQ(bound, "bound 1");
    // The virtual links need a moment before they carry traffic.
    QTest::qWait(300);

    peer.command(QStringLiteral("gb $2000$admin"));
    const QString echo = peer.waitLine("got ");
    // The echo may come back from either network address.
    EXPECT_TRUE(echo == "got 2000 1 <10.1.0.1>admin" || echo == "got 2000 1 <10.2.0.1>admin")
        << echo.toStdString();
    QTest::qWait(300);
    // A second echo from the other network would show up here.
    EXPECT_TRUE(peer.received().isEmpty()) << peer.received().join('\n').toStdString();
}

} // namespace
