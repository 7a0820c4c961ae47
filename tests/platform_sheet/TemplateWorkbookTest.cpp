/*
 * Checks TemplateWorkbook, which opens a template into a separate output path and then reads and
 * writes cell texts, reports column widths, places pictures and saves. Results are checked by
 * reading parts of the saved package, or by opening the saved file again as a second
 * TemplateWorkbook. Other tests cover refused templates and handing the result to the desktop's
 * program through a Recorder.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include "Recorder.h"
#include "SheetTemplates.h"
#include "TemplateWorkbook.h"

using sheet::TemplateWorkbook;

namespace {

class TemplateWorkbookTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    // A template of the fixture's cells, opened into a copy.
    void openTemplate(const sheettemplates::Template& contents, bool asTemplate = false) {
        // The extension follows asTemplate, because make only turns an .xlsx into an .xltx through
        // its content type.
        sheettemplates::Template made = contents;
        made.asTemplate = asTemplate;
        templatePath = path(asTemplate ? "form.xltx" : "form.xlsx");
        ASSERT_TRUE(sheettemplates::make(templatePath, made));
        // Every later edit goes into filled.xlsx, while the file at templatePath is not touched.
        ASSERT_TRUE(workbook.open(templatePath, path("filled.xlsx"))) << workbook.error().toStdString();
    }

    QTemporaryDir dir;
    QString templatePath;
    TemplateWorkbook workbook;
};

TEST_F(TemplateWorkbookTest, CellTextsAreReadWrittenAndReadBackWithTheirFormat) {
    openTemplate(
        {{{1, 1, "标题"}, {2, 2, "{产品编号}"}, {2, 3, "12.5"}, {3, 1, "{材料明细}", true}, {4, 4, "不动"}}});
    EXPECT_EQ(workbook.cellText(1, 1), QStringLiteral("标题"));
    EXPECT_EQ(workbook.cellText(2, 2), QStringLiteral("{产品编号}"));
    EXPECT_EQ(workbook.cellText(2, 3), QStringLiteral("12.5"));
    EXPECT_EQ(workbook.cellText(2, 1), QString());
    // An empty cell in an existing row and a row past the sheet's end both read as an empty
    // string.
    EXPECT_EQ(workbook.cellText(60, 1), QString());

    // The quotes, ampersand and angle brackets must be escaped when saving, or the wellFormed
    // check below fails.
    workbook.setCellText(2, 2, QStringLiteral("A&B<1>\"x\""));
    workbook.setCellText(3, 1, QStringLiteral("第一行\n第二行"));
    workbook.setCellText(2, 3, QString());
    workbook.setCellText(2, 9, QStringLiteral("新单元")); // a new cell in a row that exists
    workbook.setCellText(30, 2, QStringLiteral("新行"));  // a new row
    ASSERT_TRUE(workbook.save()) << workbook.error().toStdString();

    const QByteArray sheetXml = sheettemplates::part(path("filled.xlsx"), "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(sheettemplates::wellFormed(sheetXml));
    // The wrapped cell keeps its format.
    EXPECT_TRUE(
        QString::fromUtf8(sheetXml).contains(QRegularExpression("<c r=\"A3\" s=\"\\d+\" t=\"inlineStr\">")))
        << sheetXml.toStdString();

    TemplateWorkbook again;
    // Reading back through a second workbook checks the saved file, not what the first object
    // holds in memory.
    ASSERT_TRUE(again.open(path("filled.xlsx"), path("again.xlsx"))) << again.error().toStdString();
    const struct {
        int row, column;
        QString text;
    } expected[] = {{1, 1, "标题"}, {2, 2, "A&B<1>\"x\""}, {3, 1, "第一行\n第二行"},
                    {2, 3, ""},     {2, 9, "新单元"},      {30, 2, "新行"},
                    {4, 4, "不动"}};
    for (const auto& cell : expected)
        EXPECT_EQ(again.cellText(cell.row, cell.column), cell.text)
            << TemplateWorkbook::columnName(cell.column).toStdString() << cell.row;
}

TEST_F(TemplateWorkbookTest, AWorkbookMadeFromAnXltxIsAWorkbook) {
    openTemplate({{{1, 1, "{数量}"}}}, true);
    EXPECT_EQ(workbook.cellText(1, 1), QStringLiteral("{数量}"));
    workbook.setCellText(1, 1, QStringLiteral("1"));
    ASSERT_TRUE(workbook.save());
    const QString types = QString::fromUtf8(sheettemplates::part(path("filled.xlsx"), "[Content_Types].xml"));
    EXPECT_TRUE(types.contains("spreadsheetml.sheet.main+xml")) << types.toStdString();
    // Neither the template's content type nor any other template.main+xml type may be left in the
    // result.
    EXPECT_FALSE(types.contains("template.main+xml"));
    // The template itself is left as it was.
    EXPECT_TRUE(QString::fromUtf8(sheettemplates::part(templatePath, "[Content_Types].xml"))
                    .contains("template.main+xml"));
}

TEST_F(TemplateWorkbookTest, ColumnWidthsInPixels) {
    openTemplate({{{1, 1, "x"}}, {{2, 20}, {3, 8.43}}});
    // 20 characters reads as 145 pixels; 8.43 reads as 64, the same as a column with no entry.
    EXPECT_EQ(workbook.columnWidth(2), 145);
    EXPECT_EQ(workbook.columnWidth(3), 64);
    EXPECT_EQ(workbook.columnWidth(7), 64); // no entry: the default
}

TEST_F(TemplateWorkbookTest, PicturesAreAnchoredAtTheirCellAndScaledToTheWidth) {
    openTemplate({{{1, 1, "{图片}"}}, {{2, 20}}});
    // The row and column count from 1, and the last argument is the width in pixels; the height
    // follows the picture's proportions.
    ASSERT_TRUE(workbook.placePicture(5, 2, sheettemplates::pngBytes(40, 20), 145));
    ASSERT_TRUE(workbook.placePicture(1, 1, sheettemplates::pngBytes(10, 30), 30));
    // Bytes that are not a picture are refused with false, and no anchor is added.
    EXPECT_FALSE(workbook.placePicture(1, 1, QByteArray("no picture"), 30));
    ASSERT_TRUE(workbook.save()) << workbook.error().toStdString();

    const QString filled = path("filled.xlsx");
    const QByteArray drawing = sheettemplates::part(filled, "xl/drawings/drawing1.xml");
    ASSERT_TRUE(sheettemplates::wellFormed(drawing)) << drawing.toStdString();
    const auto anchors = sheettemplates::anchors(drawing);
    ASSERT_EQ(anchors.size(), 2);
    // Drawing anchors count from 0, so row 5 and column 2 become 4 and 1.
    EXPECT_EQ(anchors[0].column, 1);
    EXPECT_EQ(anchors[0].row, 4);
    EXPECT_EQ(anchors[0].cx, 145 * 9525);
    EXPECT_EQ(anchors[0].cy, 73 * 9525); // 145 × 20 / 40, rounded
    EXPECT_EQ(anchors[1].cx, 30 * 9525);
    // A 10×30 picture at width 30 gets height 90; sizes in EMU are the pixel counts times 9525.
    EXPECT_EQ(anchors[1].cy, 90 * 9525);
    // The sheet names its drawing, which names its pictures, which are in the package.
    const QString sheetRels =
        QString::fromUtf8(sheettemplates::part(filled, "xl/worksheets/_rels/sheet1.xml.rels"));
    EXPECT_TRUE(sheetRels.contains("../drawings/drawing1.xml"));
    EXPECT_TRUE(sheettemplates::wellFormed(sheettemplates::part(filled, "xl/worksheets/sheet1.xml")));
    EXPECT_TRUE(
        QString::fromUtf8(sheettemplates::part(filled, "xl/worksheets/sheet1.xml")).contains("<drawing "));
    const QString drawingRels =
        QString::fromUtf8(sheettemplates::part(filled, "xl/drawings/_rels/drawing1.xml.rels"));
    // The first anchor's embed id has to be defined as a relationship Id in the drawing's .rels
    // file.
    EXPECT_TRUE(drawingRels.contains("Id=\"" + anchors[0].embed + "\"")) << drawingRels.toStdString();
    EXPECT_FALSE(sheettemplates::part(filled, "xl/media/image1.png").isEmpty());
    EXPECT_FALSE(sheettemplates::part(filled, "xl/media/image2.png").isEmpty());
    const QString types = QString::fromUtf8(sheettemplates::part(filled, "[Content_Types].xml"));
    EXPECT_TRUE(types.contains("Extension=\"png\""));
    EXPECT_TRUE(types.contains("/xl/drawings/drawing1.xml"));
}

// The proportions of every kind of picture a document places, read from its header: JPEGs as
// saved plainly, progressively and with a comment segment before the frame, and PNGs; a picture
// cut off before its size, and no picture at all, are refused.
TEST_F(TemplateWorkbookTest, EachKindOfPictureKeepsItsProportions) {
    // Makes a green JPEG in memory, optionally progressive and optionally with a text comment.
    const auto jpeg = [](QSize size, bool progressive, const QString& comment) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::green);
        if (!comment.isEmpty())
            image.setText(QStringLiteral("Description"), comment);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(progressive);
        writer.write(image);
        return buffer.data();
    };
    const QByteArray plain = jpeg({30, 60}, false, {});
    const struct {
        const char* what;
        QByteArray bytes;
        int width;
        // Expected heights: 50×10 at width 100 gives 20, 40×20 at 80 gives 40, and 30×60 at 30
        // gives 60.
        int height; // 0: refused
    } cases[] = {
        {"baseline JPEG", plain, 30, 60},
        {"progressive JPEG with a comment", jpeg({50, 10}, true, QStringLiteral("样品")), 100, 20},
        {"PNG", sheettemplates::pngBytes(40, 20), 80, 40},
        {"JPEG cut off before its frame", plain.left(20), 30, 0},
        {"no picture", QByteArray("no picture at all"), 30, 0},
    };
    openTemplate({{{1, 1, "{图片}"}}});
    int placed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(workbook.placePicture(1, 1, c.bytes, c.width), c.height > 0);
        if (c.height == 0)
            continue;
        const auto pictures = workbook.pictures();
        // Refused pictures add nothing, so the count grows only for accepted ones.
        ASSERT_EQ(pictures.size(), ++placed);
        EXPECT_EQ(pictures.last().width, c.width);
        EXPECT_EQ(pictures.last().height, c.height);
    }
}

TEST_F(TemplateWorkbookTest, APictureJoinsTheDrawingTheSheetHasAlready) {
    const QString logo = path("logo.png");
    QFile file(logo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(sheettemplates::pngBytes(16, 16, Qt::blue));
    file.close();
    // The template's own logo already gives the sheet drawing1, so the new picture must join it.
    openTemplate({{{3, 1, "x"}}, {}, logo});
    ASSERT_TRUE(workbook.placePicture(3, 1, sheettemplates::pngBytes(20, 20), 64));
    ASSERT_TRUE(workbook.save());
    const QString filled = path("filled.xlsx");
    const auto anchors = sheettemplates::anchors(sheettemplates::part(filled, "xl/drawings/drawing1.xml"));
    ASSERT_EQ(anchors.size(), 2);
    // Each picture gets its own relationship id, and no second drawing part is made.
    EXPECT_NE(anchors[0].embed, anchors[1].embed);
    EXPECT_EQ(anchors[1].row, 2);
    EXPECT_TRUE(sheettemplates::part(filled, "xl/drawings/drawing2.xml").isEmpty());
}

TEST_F(TemplateWorkbookTest, MissingOrBrokenTemplatesAreRefusedWithTheirPath) {
    EXPECT_FALSE(workbook.open(path("none.xlsx"), path("out.xlsx")));
    // A missing template gives an error that names the template path.
    EXPECT_TRUE(workbook.error().contains("none.xlsx"));
    QFile broken(path("broken.xlsx"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a zip");
    broken.close();
    EXPECT_FALSE(workbook.open(path("broken.xlsx"), path("out.xlsx")));
    // A file that is not a zip gives an error that names the output path.
    EXPECT_TRUE(workbook.error().contains("out.xlsx")) << workbook.error().toStdString();
}

TEST_F(TemplateWorkbookTest, TheResultIsOpenedWithTheDesktopsProgram) {
    ui::Recorder recorder;
    // The recorder collects what is handed to the desktop instead of starting a program.
    EXPECT_TRUE(sheet::openInSpreadsheetProgram(path("filled.xlsx")));
    ASSERT_EQ(recorder.documents().size(), 1);
    EXPECT_EQ(recorder.documents().first().toLocalFile(), path("filled.xlsx"));
    // When starting the program is made to fail, openInSpreadsheetProgram reports false.
    recorder.setStartsSucceed(false);
    EXPECT_FALSE(sheet::openInSpreadsheetProgram(path("filled.xlsx")));
}

} // namespace
