#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "SheetTemplates.h"
#include "TemplateWorkbook.h"

using sheet::TemplateWorkbook;

namespace {

// Rows inserted into a filled template and the column widths a filler lays text and pictures out
// by, read back through a second workbook made from the result.
class TemplateRowsTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    void openTemplate(const sheettemplates::Template& contents) {
        ASSERT_TRUE(sheettemplates::make(path("form.xlsx"), contents));
        ASSERT_TRUE(workbook.open(path("form.xlsx"), path("filled.xlsx"))) << workbook.error().toStdString();
    }
    void reopen(TemplateWorkbook& again) {
        ASSERT_TRUE(workbook.save()) << workbook.error().toStdString();
        ASSERT_TRUE(sheettemplates::wellFormed(
            sheettemplates::part(path("filled.xlsx"), "xl/worksheets/sheet1.xml")));
        ASSERT_TRUE(again.open(path("filled.xlsx"), path("again.xlsx"))) << again.error().toStdString();
    }

    QTemporaryDir dir;
    TemplateWorkbook workbook;
};

TEST_F(TemplateRowsTest, InsertedRowsMoveLaterCellsMergedRangesPicturesAndFormulaReferences) {
    const QString logo = path("logo.png");
    QFile file(logo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(sheettemplates::pngBytes(16, 16, Qt::blue));
    file.close();
    sheettemplates::Template form;
    form.cells = {{1, 1, "标题"}, {3, 2, "5"}, {4, 2, "7"}, {6, 1, "合计"}};
    form.formulas = {{6, 2, "=SUM(B3:B4)"}, {1, 3, "=B3*2"}, {7, 2, "=$B$4+Sheet2!B4"}};
    form.merged = {{"A8:C9", "页脚"}};
    form.pictureFile = logo; // anchored at A1: above the place, it stays
    openTemplate(form);
    ASSERT_TRUE(workbook.placePicture(5, 2, sheettemplates::pngBytes(20, 10), 40));
    EXPECT_EQ(workbook.cellFormula(6, 2), "SUM(B3:B4)");
    EXPECT_EQ(workbook.cellFormula(3, 2), QString());

    workbook.insertRows(4, 3);
    workbook.setCellText(4, 1, "新行");
    EXPECT_EQ(workbook.cellText(7, 2), "7");
    EXPECT_EQ(workbook.cellText(4, 2), QString());

    TemplateWorkbook again;
    reopen(again);
    const struct {
        int row, column;
        QString text;
    } texts[] = {{1, 1, "标题"}, {3, 2, "5"}, {4, 1, "新行"}, {7, 2, "7"}, {9, 1, "合计"}, {11, 1, "页脚"}};
    for (const auto& cell : texts)
        EXPECT_EQ(again.cellText(cell.row, cell.column), cell.text)
            << TemplateWorkbook::columnName(cell.column).toStdString() << cell.row;
    // A range across the place grows; references above it stay; other sheets are not this one.
    EXPECT_EQ(again.cellFormula(9, 2), "SUM(B3:B7)");
    EXPECT_EQ(again.cellFormula(1, 3), "B3*2");
    EXPECT_EQ(again.cellFormula(10, 2), "$B$7+Sheet2!B4");
    const QString sheetXml =
        QString::fromUtf8(sheettemplates::part(path("filled.xlsx"), "xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheetXml.contains("<mergeCell ref=\"A11:C12\"/>")) << sheetXml.toStdString();
    const auto pictures = again.pictures();
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(pictures[0].row, 1);
    EXPECT_EQ(pictures[1].row, 8);
    EXPECT_EQ(pictures[1].column, 2);
    EXPECT_EQ(pictures[1].width, 40);
    EXPECT_EQ(pictures[1].height, 20);
    // The stored results are worked out again when the workbook is opened.
    EXPECT_TRUE(QString::fromUtf8(sheettemplates::part(path("filled.xlsx"), "xl/workbook.xml"))
                    .contains("fullCalcOnLoad=\"1\""));
}

TEST_F(TemplateRowsTest, ColumnWidthsInPixelsCharactersAndPoints) {
    openTemplate({{{1, 1, "x"}}, {{2, 20}, {3, 8.43}}});
    const struct {
        int column;
        int pixels;
        double characters, points;
    } widths[] = {{2, 145, 20, 108.75}, {3, 64, 8.42, 48}, {9, 64, 8.42, 48}};
    for (const auto& width : widths) {
        SCOPED_TRACE(width.column);
        EXPECT_EQ(workbook.columnWidth(width.column), width.pixels);
        EXPECT_DOUBLE_EQ(workbook.columnCharacters(width.column), width.characters);
        EXPECT_DOUBLE_EQ(workbook.columnPoints(width.column), width.points);
    }
}

// Insertions one after another, some below everything, one after the workbook was saved: the
// formula as read between them and the merged range as written follow every one of them once.
TEST_F(TemplateRowsTest, FormulasAndRangesFollowEveryInsertionAcrossSaves) {
    sheettemplates::Template form;
    form.cells = {{2, 2, "1"}, {9, 2, "8"}};
    form.formulas = {{10, 2, "=SUM(B2:B9)"}};
    form.merged = {{"A12:B12", "页脚"}};
    openTemplate(form);

    workbook.insertRows(5, 1);
    EXPECT_EQ(workbook.cellFormula(11, 2), "SUM(B2:B10)");
    workbook.insertRows(20, 2); // below every cell and range: nothing moves
    workbook.insertRows(2, 1);
    EXPECT_EQ(workbook.cellFormula(12, 2), "SUM(B3:B11)");
    ASSERT_TRUE(workbook.save()) << workbook.error().toStdString();
    workbook.insertRows(1, 1);
    EXPECT_EQ(workbook.cellFormula(13, 2), "SUM(B4:B12)");

    TemplateWorkbook again;
    reopen(again);
    EXPECT_EQ(again.cellFormula(13, 2), "SUM(B4:B12)");
    EXPECT_EQ(again.cellText(15, 1), "页脚");
    const QString sheetXml =
        QString::fromUtf8(sheettemplates::part(path("filled.xlsx"), "xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheetXml.contains("<mergeCell ref=\"A15:B15\"/>")) << sheetXml.toStdString();
}

} // namespace
