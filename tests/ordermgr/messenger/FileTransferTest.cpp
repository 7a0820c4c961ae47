#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>
#include <cstdio>
#include <gtest/gtest.h>

#include "RandomBytes.h"
#include "ordermgr/messenger/FileOfferBook.h"
#include "ordermgr/messenger/FileReceiver.h"
#include "ordermgr/messenger/FileSendJob.h"

using namespace ordermgr;

// The file transfer between workstations on loopback: this test's receiver listens on
// 127.0.0.1, the sender's connections leave from 127.0.0.2 (the peer whose offer was accepted)
// and a stranger's from 127.0.0.3.

namespace {

const char* const HalfSenderVariable = "OMRANE_FILE_HALF_SENDER";

QByteArray sizePrefix(qint32 size) {
    const qint32 little = qToLittleEndian(size);
    return QByteArray(reinterpret_cast<const char*>(&little), 4);
}

int freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    return probe.serverPort();
}

// A connection from the address, writing the bytes as they are.
struct RawPeer {
    QTcpSocket socket;

    bool connect(const QString& from, int port) {
        socket.bind(QHostAddress(from));
        socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
        return socket.waitForConnected(3000);
    }
    void write(const QByteArray& bytes) {
        socket.write(bytes);
        socket.flush();
        QTest::qWait(50);
    }
    // Whether the other side closed the connection within the time.
    bool closedByPeer(int timeoutMs = 3000) {
        return QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; },
                               timeoutMs);
    }
};

// The one child that sends the first half of a file and is then ended from outside.
TEST(HalfSender, SendsHalfAndWaits) {
    const QString target = qEnvironmentVariable(HalfSenderVariable);
    if (target.isEmpty())
        GTEST_SKIP() << "started only by FileTransferTest.SenderThatDiesHalfWayLeavesNoFile";
    QTcpSocket socket;
    socket.bind(QHostAddress(QStringLiteral("127.0.0.2")));
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(target.toInt()));
    ASSERT_TRUE(socket.waitForConnected(3000));
    socket.write(sizePrefix(4 * 1024 * 1024));
    socket.write(randomBytes(2 * 1024 * 1024));
    while (socket.bytesToWrite() > 0)
        socket.waitForBytesWritten(1000);
    std::fprintf(stdout, "half\n");
    std::fflush(stdout);
    QThread::sleep(60);
}

class FileTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        port = freePort();
        receiver.setPort(port);
        receiver.setBindAddress(QStringLiteral("127.0.0.1"));
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    // Sends the file from 127.0.0.2 and waits for the receiver's word on it.
    bool send(const QString& from, const QString& to) {
        EXPECT_TRUE(receiver.accept(QStringLiteral("127.0.0.2"), to));
        FileSendJob job(QStringLiteral("127.0.0.1"), port, from, QStringLiteral("127.0.0.2"));
        QSignalSpy sent(&job, &FileSendJob::sent);
        QSignalSpy progress(&job, &FileSendJob::progress);
        job.start();
        const bool arrived = QTest::qWaitFor([&] { return received.size() + failed.size() > 0; }, 20000);
        EXPECT_TRUE(QTest::qWaitFor([&] { return job.isFinished(); }, 5000));
        QCoreApplication::processEvents();
        lastProgress = progress;
        return arrived && sent.size() == 1 && failed.isEmpty();
    }

    // The files of the folder, temporary ones included.
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir folder;
    int port = 0;
    FileReceiver receiver;
    QSignalSpy received{&receiver, &FileReceiver::received};
    QSignalSpy failed{&receiver, &FileReceiver::failed};
    QList<QList<QVariant>> lastProgress;
};

TEST_F(FileTransferTest, FilesArriveByteIdenticalAndTheListenerStops) {
    for (const qsizetype size : {qsizetype(0), qsizetype(4096), qsizetype(10 * 1024 * 1024)}) {
        SCOPED_TRACE(size);
        received.clear();
        const QByteArray bytes = randomBytes(size);
        const QString from = path("out.bin");
        const QString to = path(QString("in-%1.bin").arg(size));
        QFile out(from);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();

        ASSERT_TRUE(send(from, to));
        ASSERT_EQ(received.size(), 1);
        EXPECT_EQ(received.at(0).at(0).toString(), to);
        QFile in(to);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_TRUE(in.readAll() == bytes);
        // The last word on progress is the whole file, and the throttle kept the words few.
        ASSERT_FALSE(lastProgress.isEmpty());
        EXPECT_EQ(lastProgress.last().at(0).toLongLong(), size);
        EXPECT_LE(lastProgress.size(), 110);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !receiver.listening(); }, 2000));
    }
    EXPECT_EQ(files().size(), 4) << files().join(' ').toStdString();
}

// A connection from an address whose offer was not accepted is closed unread, and the accepted
// peer's file still comes; a second connection of that peer finds no offer left.
TEST_F(FileTransferTest, StrangersAreClosedUnreadAndEachOfferServesOneConnection) {
    const QString to = path("in.bin");
    ASSERT_TRUE(receiver.accept(QStringLiteral("127.0.0.2"), to));
    RawPeer stranger;
    ASSERT_TRUE(stranger.connect(QStringLiteral("127.0.0.3"), port));
    stranger.write(sizePrefix(3) + "bad");
    EXPECT_TRUE(stranger.closedByPeer());
    EXPECT_FALSE(QFile::exists(to));
    EXPECT_TRUE(receiver.listening());

    RawPeer peer;
    ASSERT_TRUE(peer.connect(QStringLiteral("127.0.0.2"), port));
    peer.write(sizePrefix(4) + "good");
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 1; }, 3000));
    QFile in(to);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), "good");
    EXPECT_TRUE(failed.isEmpty());

    ASSERT_TRUE(receiver.accept(QStringLiteral("127.0.0.2"), path("second.bin")));
    RawPeer again, more;
    ASSERT_TRUE(again.connect(QStringLiteral("127.0.0.2"), port));
    ASSERT_TRUE(more.connect(QStringLiteral("127.0.0.2"), port));
    EXPECT_TRUE(more.closedByPeer());
}

// An offer its sender took back after it was accepted is dropped by its id: the sender's next file
// is saved under the name chosen for its own offer, never under the dropped one's. Only the
// sender's address withdraws, and only an offer still waiting.
TEST_F(FileTransferTest, AWithdrawnOfferLeavesTheNextFileItsOwnName) {
    ASSERT_TRUE(receiver.accept(QStringLiteral("127.0.0.2"), path("late2.txt"), nullptr, "small"));
    EXPECT_EQ(receiver.withdraw(QStringLiteral("127.0.0.3"), "small"), "");
    EXPECT_EQ(receiver.withdraw(QStringLiteral("127.0.0.2"), "other"), "");
    ASSERT_TRUE(receiver.accept(QStringLiteral("127.0.0.2"), path("other.txt"), nullptr, "other"));
    EXPECT_EQ(receiver.withdraw(QStringLiteral("127.0.0.2"), "small"), path("late2.txt"));
    EXPECT_EQ(receiver.withdraw(QStringLiteral("127.0.0.2"), "small"), "");

    RawPeer sender;
    ASSERT_TRUE(sender.connect(QStringLiteral("127.0.0.2"), port));
    sender.write(sizePrefix(5) + "other");
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 1; }, 3000));
    EXPECT_EQ(received.at(0).at(0).toString(), path("other.txt"));
    EXPECT_FALSE(QFile::exists(path("late2.txt")));
    EXPECT_TRUE(failed.isEmpty());
    // Nothing is left waiting: the port is given up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !receiver.listening(); }, 2000));
}

// Every stream that does not match its size leaves neither the chosen file nor a temporary one,
// and the failure names the file.
TEST_F(FileTransferTest, BrokenStreamsLeaveNoFile) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool closeAfter;
    };
    const QList<Case> cases{
        {"negative size", sizePrefix(-5) + "abcde", false},
        {"more than announced", sizePrefix(3) + "abcdef", false},
        {"ends early", sizePrefix(10) + "abc", true},
        {"ends inside the size", QByteArray("\x02\x00", 2), true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        failed.clear();
        const QString to = path("broken.bin");
        ASSERT_TRUE(receiver.accept(QStringLiteral("127.0.0.2"), to));
        RawPeer peer;
        ASSERT_TRUE(peer.connect(QStringLiteral("127.0.0.2"), port));
        // One write: the receiver sees the extra bytes together with the announced ones.
        peer.socket.write(test.bytes);
        peer.socket.flush();
        if (test.closeAfter)
            peer.socket.disconnectFromHost();
        ASSERT_TRUE(QTest::qWaitFor([&] { return failed.size() == 1; }, 3000));
        EXPECT_EQ(failed.at(0).at(0).toString(), to);
        EXPECT_TRUE(received.isEmpty());
        EXPECT_TRUE(files().isEmpty()) << files().join(' ').toStdString();
    }
}

TEST_F(FileTransferTest, UnusedOffersLapseAndStalledConnectionsFail) {
    QSignalSpy lapsed(&receiver, &FileReceiver::lapsed);
    receiver.setTimeouts(300, 400);
    ASSERT_TRUE(receiver.accept(QStringLiteral("127.0.0.2"), path("never.bin")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lapsed.size() == 1; }, 3000));
    EXPECT_EQ(lapsed.at(0).at(0).toString(), path("never.bin"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !receiver.listening(); }, 2000));

    ASSERT_TRUE(receiver.accept(QStringLiteral("127.0.0.2"), path("stalled.bin")));
    RawPeer peer;
    ASSERT_TRUE(peer.connect(QStringLiteral("127.0.0.2"), port));
    peer.write(sizePrefix(100) + "just a little");
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.size() == 1; }, 3000));
    EXPECT_TRUE(peer.closedByPeer());
    EXPECT_TRUE(files().isEmpty()) << files().join(' ').toStdString();
}

TEST_F(FileTransferTest, SenderWithoutListenerReportsTheConnectionFailure) {
    QFile out(path("out.bin"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("x");
    out.close();
    FileSendJob job(QStringLiteral("127.0.0.1"), port, path("out.bin"));
    job.setTimeouts(2000, 2000);
    QSignalSpy connectFailed(&job, &FileSendJob::connectFailed);
    QSignalSpy sent(&job, &FileSendJob::sent);
    job.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return job.isFinished(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(connectFailed.size(), 1);
    EXPECT_TRUE(sent.isEmpty());
}

// A cancelled job (its window closed) and a sending process that ends half way both leave the
// receiver without the file and saying so.
TEST_F(FileTransferTest, TransfersCutHalfWayLeaveNoFile) {
    const QString to = path("in.bin");
    ASSERT_TRUE(receiver.accept(QStringLiteral("127.0.0.2"), to));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(HalfSenderVariable, QString::number(port));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=HalfSender.SendsHalfAndWaits"});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return child.readAllStandardOutput().contains("half"); }, 10000));
    EXPECT_TRUE(failed.isEmpty());
    child.kill();
    child.waitForFinished(3000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.size() == 1; }, 3000));
    EXPECT_EQ(failed.at(0).at(0).toString(), to);
    EXPECT_TRUE(files().isEmpty()) << files().join(' ').toStdString();

    failed.clear();
    const QString big = path("big.bin");
    QFile out(big);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(randomBytes(64 * 1024 * 1024));
    out.close();
    ASSERT_TRUE(receiver.accept(QStringLiteral("127.0.0.2"), to));
    FileSendJob job(QStringLiteral("127.0.0.1"), port, big, QStringLiteral("127.0.0.2"));
    QSignalSpy progress(&job, &FileSendJob::progress);
    QSignalSpy sent(&job, &FileSendJob::sent);
    job.start();
    ASSERT_TRUE(progress.wait(5000));
    job.cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.size() == 1; }, 5000));
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(files(), QStringList{"big.bin"});
}

TEST(FileOfferBookTest, AnswersCountOnlyFromTheOfferedAddressAndOnce) {
    FileOfferBook book;
    QObject window;
    const QString id = book.add(&window, QStringLiteral("127.0.0.3"));
    EXPECT_EQ(id.size(), 16);
    EXPECT_NE(book.add(&window, QStringLiteral("127.0.0.3")), id);
    EXPECT_EQ(book.take(id, QStringLiteral("127.0.0.4")), nullptr);
    EXPECT_EQ(book.take(QStringLiteral("12345"), QStringLiteral("127.0.0.3")), nullptr);
    EXPECT_EQ(book.take(id, QStringLiteral("127.0.0.3")), &window);
    EXPECT_EQ(book.take(id, QStringLiteral("127.0.0.3")), nullptr);
}

TEST(FileOfferBookTest, PayloadFields) {
    struct Case {
        QString payload, id, path;
    };
    const QList<Case> cases{
        {"*ab12*/home/a/b.jpg", "ab12", "/home/a/b.jpg"},
        {"*ab12*C:\\x\\y*z.txt", "ab12", "C:\\x\\y*z.txt"},
        {"*ab12*", "ab12", ""},
        {"ab12", "", ""},
        {"*" + QString("9") + "*" + QString(300, 'p'), "9", QString(255, 'p')},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(FileOfferBook::idOf(test.payload), test.id) << test.payload.toStdString();
        EXPECT_EQ(FileOfferBook::pathOf(test.payload), test.path) << test.payload.toStdString();
    }
    EXPECT_EQ(FileOfferBook::idField("ab12"), "*ab12*");
}

} // namespace
