/*
 * Exercises the label job functions of labels:: directly, without the form: parsing template lines
 * into cols, space and command lines, building one row's barcode and bytes, and sending them to a
 * device path or a host:port target. zebraPort reads the target from the [Printers] section of an
 * omrane.ini and printZebraRow builds and sends in one call, while buildZebraJob alone returns the
 * job or an error text. The last test checks the template installOfficeFiles ships with a new
 * office and that it never overwrites one already there.
 */
#include "ZebraJob.h"
#include "../platform_rawprint/LoopbackPrinter.h"
#include "OfficeSetup.h"
#include "PrinterPipe.h"
#include "RawPrint.h"
#include "WorkstationSettings.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Two // setting lines come before the commands; %BH% takes the code, %TM% the barcode and %QTY%
// the row count.
const QStringList Layout = {QStringLiteral("//cols=3"), QStringLiteral("//space=3"), QStringLiteral("^XA"),
                            QStringLiteral("^FO20,10^FD%BH%^FS"), QStringLiteral("^FO20,40^BEN,50^FD%TM%^FS"),
                            QStringLiteral("^PQ%QTY%"), QStringLiteral("^XZ")};

// The job the printer must receive for AB-00123 at 12.5, quantity 10, compensation 2.
const QByteArray Expected = "^XA\r\n"
                            "^FO20,10^FDAB -00123^FS\r\n"
                            "^FO20,40^BEN,50^FD0020012301254^FS\r\n"
                            "^PQ4\r\n"
                            "^XZ\r\n";

// ^PQ4 in Expected is 10 × 1.02 = 10.2 rounded to 10 labels, three a row, ceil(10 ÷ 3) = 4; with
// //space=3 the code prints as "AB -00123", and the setting lines themselves are not sent.
TEST(ZebraJobTest, ExactBytesToADeviceAndToANetworkPrinter) {
    const labels::ZebraTemplate layout = labels::ZebraTemplate::parse(Layout);
    QTemporaryDir dir;
    const QString ini = dir.filePath("omrane.ini");
    QString error;

    // LPT1 as a device.
    PrinterPipe printer(dir.filePath("lp0"));
    ASSERT_TRUE(printer.isOpen());
    const QString port = printer.path();
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Printers]\nLPT1=" + port.toUtf8() + "\n");
    }
    EXPECT_EQ(labels::zebraPort(WorkstationSettings(ini)), port);
    // The trailing 1 is the row number error texts name, as the 7 does in the next test.
    ASSERT_TRUE(labels::printZebraRow(layout, labels::zebraPort(WorkstationSettings(ini)), "AB-00123", "12.5", 10,
                                      2, 1, &error))
        << error.toStdString();
    EXPECT_EQ(printer.received(), Expected);

    // LPT1 as a network printer on the loopback.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString target = QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
    // A host:port target makes printZebraRow send over TCP, and the listening server must receive
    // the same bytes the device did.
    ASSERT_TRUE(labels::printZebraRow(layout, target, "AB-00123", "12.5", 10, 2, 1, &error)) << error.toStdString();
    EXPECT_EQ(receiveOne(server), Expected);

    // Unset, the port is the first parallel port.
    EXPECT_EQ(labels::zebraPort(WorkstationSettings(dir.filePath("none.ini"))), QStringLiteral("/dev/lp0"));
}

// The barcode's twelve digits before the check digit are three from the code's letters (000 when
// it does not start with two capitals, as for 1B and aB), the code's five digits, then the price
// in tenths over four digits, cut rather than rounded: 12.56 gives 0125, 7 gives 0070, 999.9 gives
// 9999, and 1000 is refused.
TEST(ZebraJobTest, PricesCodesAndQuantities) {
    const labels::ZebraTemplate layout = labels::ZebraTemplate::parse({QStringLiteral("%TM%|%QTY%")});
    struct Case {
        const char* code;
        const char* price;
        int quantity;
        int compensation;
        const char* barcodeStart; // without the check digit; empty when refused
        int rows;
        const char* message;
    };
    const Case cases[] = {
        {"AB-00123", "999.9", 1, 0, "002001239999", 1, ""},
        {"AB-00123", "1000", 1, 0, "", 0, "价格异常，单个价格不能 > 999 元。"},
        {"AB-00123", "12.56", 1, 0, "002001230125", 1, ""},
        {"AB-00123", "7", 1, 0, "002001230070", 1, ""},
        {"1B-00123", "1.0", 1, 0, "000001230010", 1, ""},
        {"aB-00123", "1.0", 1, 0, "000001230010", 1, ""},
        {"ZZ-99999", "1.0", 1, 0, "976999990010", 1, ""},
        {"AB-00123", "12.5", 3, 0, "002001230125", 1, ""},
        {"AB-00123", "12.5", 4, 0, "002001230125", 2, ""},
        {"AB-00123", "12.5", 0, 2, "", 0, "打印数量不能为零。"},
        {"AB-0012X", "12.5", 1, 0, "", 0, "第：7 行的条码“0020012X0125”含有非数字字符，无法打印。"},
        {"AB-00123", "1a.5", 1, 0, "", 0, "第：7 行的条码"},
    };
    for (const Case& c : cases) {
        QString error;
        const auto job = labels::buildZebraJob(layout, QString::fromUtf8(c.code), QString::fromUtf8(c.price),
                                               c.quantity, c.compensation, 7, &error);
        const QString start = QString::fromUtf8(c.barcodeStart);
        SCOPED_TRACE(std::string(c.code) + " " + c.price);
        if (start.isEmpty()) {
            EXPECT_FALSE(job);
            EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.message))) << error.toStdString();
            continue;
        }
        ASSERT_TRUE(job) << error.toStdString();
        // Under the EAN-13 rule, for 400638133393 the digits in odd places add to 20 and those in
        // even places to 23, 20 + 3 × 23 = 89, so the check digit is 1, as expected below.
        EXPECT_EQ(job->barcode, start + QString::number(labels::MygetEAN(start)));
        // rows is the labels spread three a row: quantity 3 gives 1 row, 4 gives 2; quantity 0 is
        // refused outright.
        EXPECT_EQ(job->rows, c.rows);
    }
    // A two-letter code, "-" and five digits gives an EAN-13 whose check digit a scanner accepts.
    EXPECT_EQ(labels::MygetEAN("400638133393"), 1);
}

// A missing, zero, negative, non-numeric or bare //cols falls back to 3 columns, space defaults to
// 0, and only the non-setting lines remain in commands.
TEST(ZebraJobTest, TemplateSettings) {
    struct Case {
        QStringList lines;
        int cols;
        int space;
    };
    const Case cases[] = {
        {{}, 3, 0},
        {{"//cols=4", "//space=2"}, 4, 2},
        {{"//cols=0"}, 3, 0},
        {{"//cols=-2"}, 3, 0},
        {{"//cols=abc"}, 3, 0},
        {{"//cols"}, 3, 0},
    };
    for (const Case& c : cases) {
        const labels::ZebraTemplate layout = labels::ZebraTemplate::parse(c.lines + QStringList{"^XA"});
        EXPECT_EQ(layout.cols, c.cols) << c.lines.join('|').toStdString();
        EXPECT_EQ(layout.space, c.space);
        EXPECT_EQ(layout.commands, QStringList{"^XA"});
    }
    // Compensation: halves to even over the exact product.
    EXPECT_EQ(labels::compensatedCount(10, 2), 10);
    // compensatedCount(n, 2) is n × 1.02 rounded half to even, so 76.5 goes down to 76 and 127.5
    // up to 128.
    EXPECT_EQ(labels::compensatedCount(25, 2), 26);  // 25.5
    EXPECT_EQ(labels::compensatedCount(75, 2), 76);  // 76.5
    EXPECT_EQ(labels::compensatedCount(125, 2), 128); // 127.5
    EXPECT_EQ(labels::compensatedCount(100, 0), 100);
}

// A new office gets a Zebra template the label form can open: GBK, CR LF, three labels a row, every
// placeholder filled; the office's own template is never replaced.
TEST(ZebraJobTest, ANewOfficeGetsTheShippedTemplate) {
    QTemporaryDir dir;
    EXPECT_TRUE(officesetup::installOfficeFiles(dir.path()).contains("codemob.mob"));
    QFile shipped(dir.filePath("codemob.mob"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray bytes = shipped.readAll();
    shipped.close();
    EXPECT_TRUE(bytes.endsWith("^XZ\r\n"));
    // Each \n must belong to a \r\n for the two counts to match.
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
    EXPECT_TRUE(bytes.contains("\xb0\xdf\xc2\xed")) << "the remark is GBK (斑马)";

    QString error;
    // Loading must give the same defaults as parse: three columns, no space, and every placeholder
    // filled by buildZebraJob.
    const std::optional<labels::ZebraTemplate> layout = labels::ZebraTemplate::load(shipped.fileName(), &error);
    ASSERT_TRUE(layout) << error.toStdString();
    EXPECT_EQ(layout->cols, 3);
    EXPECT_EQ(layout->space, 0);
    const std::optional<labels::ZebraJob> job =
        labels::buildZebraJob(*layout, "AB-00123", "12.5", 10, 2, 1, &error);
    ASSERT_TRUE(job) << error.toStdString();
    EXPECT_TRUE(job->bytes.contains("^FDAB-00123^FS")) << job->bytes.constData();
    EXPECT_TRUE(job->bytes.contains("^FD0020012301254^FS"));
    EXPECT_TRUE(job->bytes.contains("^PQ4\r\n"));
    EXPECT_FALSE(job->bytes.contains('%'));
    EXPECT_FALSE(job->bytes.contains("//"));

    ASSERT_TRUE(shipped.open(QIODevice::WriteOnly));
    shipped.write("//cols=2\r\n^XA\r\n");
    shipped.close();
    // With the office's own template present, a second install leaves codemob.mob out of its list
    // and the bytes as the office wrote them.
    EXPECT_FALSE(officesetup::installOfficeFiles(dir.path()).contains("codemob.mob"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_EQ(shipped.readAll(), "//cols=2\r\n^XA\r\n");
}

} // namespace
