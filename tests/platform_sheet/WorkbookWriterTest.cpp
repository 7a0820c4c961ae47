/*
 * Writes one small workbook through the writer and checks it two ways: the cell values through the
 * template reader, and the layout by reading the raw worksheet, workbook and styles XML out of the
 * zip package. The writer calls build a merged and styled title, bold italic headings, a wrapped
 * body row with a number format, repeated title rows, and a header and footer. close must succeed
 * before either reader opens the file. Every file lives in the temporary folder, which is removed
 * when the test ends.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TemplateWorkbook.h"
#include "WorkbookWriter.h"
#include "ZipPackage.h"

namespace {

// A list as the programs print one: a merged title in a font of its own over a taller row, bold
// column titles repeated on every printed page, numbers with their decimals, and a header and
// footer. Read back through the sheet library: the cells by the template reader, the layout from
// the workbook's parts.
TEST(WorkbookWriter, FontsMergesRowHeightsTitleRowsHeaderAndFooter) {
    QTemporaryDir dir;
    const QString path = dir.filePath("list.xlsx");
    sheet::WorkbookWriter writer(path);
    ASSERT_TRUE(writer.isOpen());
    sheet::CellFont title;
    title.family = QStringLiteral("宋体");
    title.points = 16;
    title.bold = true;
    title.alignment = Qt::AlignHCenter;
    // The arguments run first row, first column, last row, last column, so this merges row 1 over
    // columns 1 to 3, which the sheet must store as the range A1:C1.
    writer.mergeCells(1, 1, 1, 3, QStringLiteral("成品库存表"), title);
    writer.setRowHeight(1, 30);
    sheet::CellFont heading;
    heading.bold = true;
    heading.italic = true;
    writer.writeText(2, 1, QStringLiteral("产品编号"), heading);
    writer.writeText(2, 2, QStringLiteral("数量"), heading);
    writer.writeText(2, 3, QStringLiteral("单价"), heading);
    writer.repeatTitleRows(1, 2);
    sheet::CellFont plain;
    plain.points = 9;
    plain.wrapped = true;
    // The text is written with a carriage return and a line feed, and the reader is expected to
    // give back only the line feed.
    writer.writeText(3, 1, QStringLiteral("P1\r\n第二行"), plain);
    // With an empty format the number still reads back as plain "4", not as "4.00" or "4.0".
    writer.writeNumber(3, 2, 4, {}, plain);
    writer.writeNumber(3, 3, 2.5, QStringLiteral("0.00"), plain);
    writer.setHeaderFooter(QStringLiteral("&C成品仓"), QStringLiteral("&C&P/&N"));
    writer.setHeaderFooter(QString(256, QLatin1Char('x')), {}); // too long: the header stays
    QString error;
    // The file is read only after close has succeeded; on failure its error text is printed with
    // the assertion.
    ASSERT_TRUE(writer.close(&error)) << error.toStdString();

    sheet::TemplateWorkbook cells;
    ASSERT_TRUE(cells.open(path, dir.filePath("copy.xlsx"))) << cells.error().toStdString();
    EXPECT_EQ(cells.cellText(1, 1), QStringLiteral("成品库存表"));
    // Only the first cell of the merge holds the title, so B1 reads as empty.
    EXPECT_EQ(cells.cellText(1, 2), QString());
    EXPECT_EQ(cells.cellText(2, 2), QStringLiteral("数量"));
    EXPECT_EQ(cells.cellText(3, 1), QStringLiteral("P1\n第二行"));
    EXPECT_EQ(cells.cellText(3, 2), QStringLiteral("4"));
    EXPECT_EQ(cells.cellText(3, 3), QStringLiteral("2.5"));

    sheet::ZipPackage package;
    ASSERT_TRUE(package.open(path)) << package.error().toStdString();
    // The parts are searched as raw text, so the attribute order and escaping must match the
    // writer's output exactly.
    const QString sheetXml = QString::fromUtf8(package.read(QStringLiteral("xl/worksheets/sheet1.xml")));
    EXPECT_TRUE(sheetXml.contains(QStringLiteral("<mergeCell ref=\"A1:C1\"/>"))) << sheetXml.toStdString();
    EXPECT_TRUE(sheetXml.contains(QStringLiteral("ht=\"30\" customHeight=\"1\""))) << sheetXml.toStdString();
    // The header and footer codes begin with &, which the XML must escape as &amp;.
    EXPECT_TRUE(sheetXml.contains(QStringLiteral("<oddHeader>&amp;C成品仓</oddHeader>")))
        << sheetXml.toStdString();
    EXPECT_TRUE(sheetXml.contains(QStringLiteral("<oddFooter>&amp;C&amp;P/&amp;N</oddFooter>")));
    const QString workbookXml = QString::fromUtf8(package.read(QStringLiteral("xl/workbook.xml")));
    // The repeated title rows must appear as the built-in Print_Titles name over rows 1 to 2.
    EXPECT_TRUE(workbookXml.contains(QStringLiteral("_xlnm.Print_Titles"))) << workbookXml.toStdString();
    EXPECT_TRUE(workbookXml.contains(QStringLiteral("$1:$2"))) << workbookXml.toStdString();
    const QString styles = QString::fromUtf8(package.read(QStringLiteral("xl/styles.xml")));
    // Each font and format used above must land in the styles part: the title's size, family and
    // centring, the heading's italic, the body's wrapping and the 0.00 number format.
    EXPECT_TRUE(styles.contains(QStringLiteral("<sz val=\"16\"/>"))) << styles.toStdString();
    EXPECT_TRUE(styles.contains(QStringLiteral("<name val=\"宋体\"/>")));
    EXPECT_TRUE(styles.contains(QStringLiteral("<i/>")));
    EXPECT_TRUE(styles.contains(QStringLiteral("wrapText=\"1\"")));
    EXPECT_TRUE(styles.contains(QStringLiteral("horizontal=\"center\"")));
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"0.00\"")));
}

} // namespace
