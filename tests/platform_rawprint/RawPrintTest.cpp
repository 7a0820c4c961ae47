/*
 * Tests the raw-print sender. It checks how a target string is sorted into a host:port network
 * printer or a device path, and that a device receives each job's bytes unchanged and in order. It
 * also checks that paths which are no printer are refused without being created or altered, and
 * that a loopback TCP listener receives a job whole. Every error text must name its target. Each
 * send finishes before the receiving side's bytes are compared, so comparisons see complete jobs.
 */
#include "LoopbackPrinter.h"
#include "PrinterPipe.h"
#include "RawPrint.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The length is passed explicitly, so the array holds exactly that many bytes of the literal,
// whatever they are. Every send below is compared against it byte for byte.
const QByteArray job("^XA\r\n^FD\xb2\xe2\xca\xd4 12.5^FS\r\n^XZ\r\n", 28);

TEST(RawPrintTest, TargetsNamingANetworkPrinter) {
    struct Case {
        const char* target;
        bool network;
        const char* host;
        quint16 port;
    };
    // Only name:port forms count as network printers. A path that contains a colon, a port of 0,
    // an out-of-range 70000 and an empty port all fall back to non-network.
    const Case cases[] = {
        {"127.0.0.1:9100", true, "127.0.0.1", 9100}, {"zebra-office:9100", true, "zebra-office", 9100},
        {"/dev/lp0", false, "", 0},                 {"/tmp/a:9100", false, "", 0},
        {"LPT1", false, "", 0},                     {"printer:0", false, "", 0},
        {"printer:70000", false, "", 0},            {"printer:", false, "", 0},
    };
    for (const Case& c : cases) {
        rawprint::NetworkTarget where;
        EXPECT_EQ(rawprint::parseNetworkTarget(QString::fromLatin1(c.target), &where), c.network) << c.target;
        // Host and port are checked only for network targets; for the others the filled-in struct
        // is not inspected.
        if (c.network) {
            EXPECT_EQ(where.host, QString::fromLatin1(c.host));
            EXPECT_EQ(where.port, c.port);
        }
    }
}

TEST(RawPrintTest, DeviceReceivesEachJobUnchangedOneAfterTheOther) {
    QTemporaryDir dir;
    PrinterPipe printer(dir.filePath("lp0"));
    ASSERT_TRUE(printer.isOpen());
    QString error;
    ASSERT_TRUE(rawprint::send(printer.path(), job, &error)) << error.toStdString();
    ASSERT_TRUE(rawprint::send(printer.path(), "second", &error)) << error.toStdString();
    // The two jobs must arrive concatenated, with nothing inserted between them and nothing
    // changed.
    EXPECT_EQ(printer.received(), job + "second");
    // /dev/null is a character device, so it is accepted as a printer port even though nothing
    // reads the bytes.
    ASSERT_TRUE(rawprint::send(QStringLiteral("/dev/null"), job, &error)) << error.toStdString();
}

// A path that is not a printer device is refused with its name, and nothing is created or
// written there: before, a missing /dev/lp0 became a plain file holding the "printed" labels.
TEST(RawPrintTest, PathsThatAreNoPrinterAreRefusedUntouched) {
    QTemporaryDir dir;
    const QString plainFile = dir.filePath("labels.txt");
    {
        QFile file(plainFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    QDir().mkpath(dir.filePath("folder"));
    const QString pipeWithoutReader = dir.filePath("idle");
    // No process opens this fifo for reading, so a send to it must fail with its own message.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipeWithoutReader).constData(), 0600), 0);
    struct Case {
        QString target;
        const char* says;
    };
    // Each path is paired with a fragment its error must contain. The paths are two missing ones
    // (one under missing folders), a plain file, a directory and the reader-less fifo.
    const Case cases[] = {
        {dir.filePath("lp0"), "不存在"}, {dir.filePath("no/such/folder/lp0"), "不存在"},
        {plainFile, "不是打印机设备"},   {dir.filePath("folder"), "不是打印机设备"},
        {pipeWithoutReader, "没有接收"},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(rawprint::send(c.target, job, &error)) << c.target.toStdString();
        EXPECT_TRUE(error.contains(c.target)) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << error.toStdString();
    }
    // After all refusals the missing port path still does not exist, and the plain file still
    // holds its original content.
    EXPECT_FALSE(QFile::exists(dir.filePath("lp0"))) << "a missing port is never created";
    QFile file(plainFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("kept"));
}

TEST(RawPrintTest, NetworkPrinterReceivesTheBytes) {
    QTcpServer server;
    // Listening on a port the system picks avoids clashing with a real printer port, and the
    // target string is built from that port.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString target = QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
    QString error;
    ASSERT_TRUE(rawprint::send(target, job, &error)) << error.toStdString();
    // receiveOne accepts the connection the send left queued and reads until the sender closes, so
    // the comparison sees the full job.
    EXPECT_EQ(receiveOne(server), job);
}

TEST(RawPrintTest, ErrorsNameTheTarget) {
    QString error;
    // A port nobody listens on: the listener is closed before the job is sent.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString target = QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
    server.close();
    error.clear();
    EXPECT_FALSE(rawprint::send(target, job, &error, 2000));
    EXPECT_TRUE(error.contains(target)) << error.toStdString();

    error.clear();
    // An empty target has no name to quote, so only a non-empty error is required.
    EXPECT_FALSE(rawprint::send(QString(), job, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
