/*
 * Checks the label printing path from file to printer. A GBK label file of quoted eight-field
 * lines becomes one job per line, built from the layout and written to a printer pipe. Malformed
 * lines are refused, and the error names the line number. A missing printer setting yields text
 * naming the settings file and the entry to add.
 */
#include "TagJob.h"
#include "Gbk.h"
#include "PrinterPipe.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(TagJobTest, OneJobPerLineOfATwoLineFile) {
    QTemporaryDir dir;
    const QString labels = dir.filePath("data.asc");
    QFile file(labels);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Fields 1, 2 and 8 fill %BH%, %MC% and %DJ% in the expected output; the other fields go
    // unused by this layout.
    file.write(
        gbk::encode(QStringLiteral("\"AB-00123\",\"手链\",\"A\",\"B\",\"红\",\"金\",\"亮\",\"12.5\"\r\n"
                                   "\"BA-00999\",\"耳环\",\"A\",\"B\",\"红\",\"金\",\"亮\",\"3.0\"\r\n")));
    file.close();
    // The "// remark" line is absent from the received job, and every kept line is sent ending in
    // CR LF.
    const QStringList layout = {"// remark", "CLS", "TEXT 1,1,\"%BH% %MC%\"", "TEXT 1,2,\"%DJ%\"",
                                "PRINT 1,1"};
    PrinterPipe printer(dir.filePath("tsc"));
    ASSERT_TRUE(printer.isOpen());
    QString error;
    ASSERT_TRUE(tagwriter::printLabelFile(labels, layout, printer.path(), &error)) << error.toStdString();
    EXPECT_EQ(gbk::decode(printer.received()),
              QStringLiteral("CLS\r\nTEXT 1,1,\"AB-00123 手链\"\r\nTEXT 1,2,\"12.5\"\r\nPRINT 1,1\r\n"
                             "CLS\r\nTEXT 1,1,\"BA-00999 耳环\"\r\nTEXT 1,2,\"3.0\"\r\nPRINT 1,1\r\n"));
}

TEST(TagJobTest, MalformedLinesAreRefusedNamingTheLine) {
    // Too few fields, unquoted fields and an unclosed final quote are each refused.
    for (const char* line :
         {"\"a\",\"b\"", "a,b,c,d,e,f,g,h", "\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h"})
        EXPECT_FALSE(tagwriter::parseLabelLine(QString::fromUtf8(line))) << line;
    QTemporaryDir dir;
    QFile file(dir.filePath("data.asc"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\"a\",\"b\"\r\n");
    file.close();
    QString error;
    EXPECT_FALSE(
        tagwriter::printLabelFile(file.fileName(), tagwriter::defaultLayout(), dir.filePath("tsc"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("第 1 行"))) << error.toStdString();
}

} // namespace

namespace {

// A new office has no settings file: the message names where it goes and what to write in it.
TEST(TagJobTest, AMissingPrinterSaysWhereAndWhatToSet) {
    QTemporaryDir office;
    qputenv("OMRANE_HOME", office.path().toUtf8());
    const QString text = tagwriter::missingPrinterText();
    qunsetenv("OMRANE_HOME");
    EXPECT_TRUE(text.contains(office.filePath("omrane.ini"))) << text.toStdString();
    EXPECT_TRUE(text.contains("[Printers]\nTSC=")) << text.toStdString();
}

} // namespace
