/*
 * Checks the reader for the warehouse layout file. ParseColumnSpec turns one column value into a
 * ColumnSpec holding a shown flag, an order, a width and an optional caption. LoadWarehouseLayout
 * reads a GBK file of key=value lines, applies it to a WarehousePage and returns one problem text
 * for each line it could not use. The fixture writes that file into a fresh temporary directory,
 * and the tests read the result back from the page's buttons, its label and the DBGridEh12 grid.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "ConversionError.h"
#include "DataGrid.h"
#include "Gbk.h"
#include "PageControls.h"
#include "picture/warehouse/WarehouseLayout.h"
#include "picture/warehouse/WarehousePage.h"

using namespace picture;

namespace {

using warehouselayout::ColumnSpec;

// A field after the flag counts only once a comma closes it: "是,3" keeps order 1 while "是,3," sets
// 3, and a bare "名称" after the width is dropped. The table also expects "旧,名称" to give 名称 and
// "a,b,c" to give "b,c".
TEST(ParseColumnSpec, FieldsCountOnlyWhenClosedByAComma) {
    struct Case {
        const char* value;
        ColumnSpec expected;
    };
    const QString longCaption = QString::fromUtf8("一二三四五六七八九十"); // 20 GBK bytes
    const Case cases[] = {
        {"", {false, 1, 0, {}}},
        {"是", {false, 1, 0, {}}},
        {"是,", {true, 1, 0, {}}},
        {"是,3", {true, 1, 0, {}}},
        {"是,3,", {true, 3, 0, {}}},
        {"否,3,40,", {false, 3, 40, {}}},
        {"是,3,40,名称", {true, 3, 40, {}}},
        {"是,3,40,名称,", {true, 3, 40, QString::fromUtf8("名称")}},
        {"是,3,40,旧,名称", {true, 3, 40, QString::fromUtf8("名称")}},
        {"是,3,40,,", {true, 3, 40, {}}},
        {"是,3,40,a,b,c", {true, 3, 40, QString("b,c")}},
        {"是, 2 ,0,", {true, 2, 0, {}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(warehouselayout::ParseColumnSpec(QString::fromUtf8(c.value)), c.expected) << c.value;

    // The caption is held to 18 GBK bytes. Each of these ten characters takes two bytes, so 18
    // bytes keep nine whole characters.
    const ColumnSpec cut = warehouselayout::ParseColumnSpec(QString::fromUtf8("是,1,1,") + longCaption + ",");
    ASSERT_TRUE(cut.caption);
    EXPECT_EQ(*cut.caption, longCaption.left(9)) << "18 bytes, no half character";

    // A non-number in the order or width field throws. So does an empty order that a comma closes,
    // unlike an unclosed field, which keeps its default.
    for (const char* bad : {"是,x,", "是,2,wide,", "是,,40,"})
        EXPECT_THROW(warehouselayout::ParseColumnSpec(QString::fromUtf8(bad)), ConversionError) << bad;
}

// Each test gets its own temporary directory and a freshly built page, so nothing one layout
// changes carries over to the next test.
class LoadWarehouseLayoutTest : public ::testing::Test {
protected:
    QStringList load(const QString& text) {
        QFile file(dir.filePath("layout.txt"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(gbk::encode(text));
        file.close();
        return warehouselayout::LoadWarehouseLayout(file.fileName(), page);
    }
    // Titles are read in the grid's current column order, so tests see both the captions and the
    // order a layout set.
    QStringList titles() const {
        QStringList result;
        for (int i = 0; i < control<grid::DataGrid>(page, "DBGridEh12")->columnCount(); ++i)
            result << control<grid::DataGrid>(page, "DBGridEh12")->column(i)->title();
        return result;
    }

    QTemporaryDir dir;
    WarehousePage page;
};

// A missing file reports no problem and leaves the designed captions and column order as they
// were.
TEST_F(LoadWarehouseLayoutTest, MissingFileChangesNothing) {
    const QStringList before = titles();
    EXPECT_TRUE(warehouselayout::LoadWarehouseLayout(dir.filePath("none.txt"), page).isEmpty());
    EXPECT_EQ(titles(), before);
    EXPECT_EQ(control<QPushButton>(page, "Button5")->text(), QString::fromUtf8("配件入库"));
}

// 图片=否 has no closing comma, so it keeps order 1 and is only hidden; it stays ahead of 品名 (order
// 1, width 120 as both minimum and maximum), and 单价 (order 3) comes third.
TEST_F(LoadWarehouseLayoutTest, ButtonsLabelRowHeightAndColumns) {
    const QStringList problems = load(QString::fromUtf8("毛胚入库显示=否\r\n"
                                                        "配件入库显示=是\r\n"
                                                        "配件入库按钮=收货\r\n"
                                                        "毛胚出库显示=是\r\n"
                                                        "规格标签=\r\n"
                                                        "列高=30\r\n"
                                                        "名称=是,1,120,品名,\r\n"
                                                        "图片=否\r\n"
                                                        "单价=是,3,0,\r\n"));
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    EXPECT_TRUE(control<QPushButton>(page, "Button11")->isHidden());
    EXPECT_FALSE(control<QPushButton>(page, "Button5")->isHidden());
    EXPECT_EQ(control<QPushButton>(page, "Button5")->text(), QString::fromUtf8("收货"));
    EXPECT_TRUE(control<QPushButton>(page, "Button6")->isHidden()) << "absent key hides";
    EXPECT_EQ(control<QPushButton>(page, "Button6")->text(), QString())
        << "absent key gives an empty caption";
    EXPECT_EQ(control<QLabel>(page, "Label53")->text(), QString::fromUtf8("规格："))
        << "empty value keeps the label";
    EXPECT_EQ(control<grid::DataGrid>(page, "DBGridEh12")->rowHeight(), 30);

    const QStringList order = titles();
    EXPECT_EQ(order.value(0), QString::fromUtf8("图片"));
    EXPECT_EQ(order.value(1), QString::fromUtf8("品名"));
    EXPECT_EQ(order.value(2), QString::fromUtf8("单价"));
    grid::DataGridColumn* name =
        control<grid::DataGrid>(page, "DBGridEh12")->columnByTitle(QString::fromUtf8("品名"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->fieldName(), "pjpm");
    EXPECT_EQ(name->minimumWidth(), 120);
    EXPECT_EQ(name->maximumWidth(), 120);
    EXPECT_FALSE(
        control<grid::DataGrid>(page, "DBGridEh12")->columnByTitle(QString::fromUtf8("图片"))->isVisible());
}

// 列高=高 and the x in 名称's order field make the two problems. 单价=否,1, still applies, becoming the
// first column and hidden, while the whole 名称 line is skipped.
TEST_F(LoadWarehouseLayoutTest, BadValuesAreReportedAndTheRestStillApplies) {
    const QStringList problems = load(QString::fromUtf8("列高=高\n"
                                                        "名称=是,x,50,\n"
                                                        "单价=否,1,\n"));
    EXPECT_EQ(problems.size(), 2) << problems.join('\n').toStdString();
    EXPECT_NE(control<grid::DataGrid>(page, "DBGridEh12")->rowHeight(), 0);
    EXPECT_EQ(titles().value(0), QString::fromUtf8("单价"));
    EXPECT_FALSE(control<grid::DataGrid>(page, "DBGridEh12")->column(0)->isVisible());
    EXPECT_TRUE(
        control<grid::DataGrid>(page, "DBGridEh12")->columnByTitle(QString::fromUtf8("名称"))->isVisible())
        << "kept as designed";
}

} // namespace
