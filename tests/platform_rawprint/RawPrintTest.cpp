#include "LoopbackPrinter.h"
#include "RawPrint.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QByteArray job("^XA\r\n^FD\xb2\xe2\xca\xd4 12.5^FS\r\n^XZ\r\n", 28);

TEST(RawPrintTest, TargetsNamingANetworkPrinter) {
    struct Case {
        const char* target;
        bool network;
        const char* host;
        quint16 port;
    };
    const Case cases[] = {
        {"127.0.0.1:9100", true, "127.0.0.1", 9100}, {"zebra-office:9100", true, "zebra-office", 9100},
        {"/dev/lp0", false, "", 0},                 {"/tmp/a:9100", false, "", 0},
        {"LPT1", false, "", 0},                     {"printer:0", false, "", 0},
        {"printer:70000", false, "", 0},            {"printer:", false, "", 0},
    };
    for (const Case& c : cases) {
        rawprint::NetworkTarget where;
        EXPECT_EQ(rawprint::parseNetworkTarget(QString::fromLatin1(c.target), &where), c.network) << c.target;
        if (c.network) {
            EXPECT_EQ(where.host, QString::fromLatin1(c.host));
            EXPECT_EQ(where.port, c.port);
        }
    }
}

TEST(RawPrintTest, FileTargetReceivesEachJobUnchangedOneAfterTheOther) {
    QTemporaryDir dir;
    const QString port = dir.filePath("lp0");
    QString error;
    ASSERT_TRUE(rawprint::send(port, job, &error)) << error.toStdString();
    ASSERT_TRUE(rawprint::send(port, "second", &error)) << error.toStdString();
    QFile file(port);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), job + "second");
}

TEST(RawPrintTest, NetworkPrinterReceivesTheBytes) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString target = QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
    QString error;
    ASSERT_TRUE(rawprint::send(target, job, &error)) << error.toStdString();
    EXPECT_EQ(receiveOne(server), job);
}

TEST(RawPrintTest, ErrorsNameTheTarget) {
    QTemporaryDir dir;
    QString error;
    const QString missing = dir.filePath("no/such/folder/lp0");
    EXPECT_FALSE(rawprint::send(missing, job, &error));
    EXPECT_TRUE(error.contains(missing)) << error.toStdString();

    // A port nobody listens on: the listener is closed before the job is sent.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString target = QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
    server.close();
    error.clear();
    EXPECT_FALSE(rawprint::send(target, job, &error, 2000));
    EXPECT_TRUE(error.contains(target)) << error.toStdString();

    error.clear();
    EXPECT_FALSE(rawprint::send(QString(), job, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
