/*
 * Drives the piece-rate tab end to end: a new row keyed in cell by cell gets its total and amount
 * filled in, and Button31 stores it in tb_jjgz. Button35 then lists the period, Button36 exports
 * it through a scripted file dialog, and Button32 deletes it after three scripted boxes. Each
 * stage works on the row left by the one before, so the steps must run in this order.
 */
#include "JourneyFixture.h"

#include <QCheckBox>
#include <QDir>

#include "CellTyping.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "StringGrid.h"

namespace {

// The administrator opens the tab 计件工资, types a worker's day by keys (the total and the amount
// fill themselves), enters it, lists the period, exports it as CSV and deletes it again.
TEST_F(OrderJourneyTest, PieceRateEnterListExportDelete) {
    clickTab(OrderMainWindow::PieceRatePage);
    ASSERT_EQ(form->activePageIndex(), OrderMainWindow::PieceRatePage);
    QWidget* tab = form->pageSheet(PageHost::PieceRatePage);
    auto* grid = tab->findChild<grid::StringGrid*>("StringGrid3");
    ASSERT_TRUE(grid);
    // Row 0 is the header, so row 1 is the first entry row and must already hold something.
    EXPECT_FALSE(grid->cell(1, 1).isEmpty()) << "the grid was prepared when the window was first shown";

    typeIntoCell(grid, 2, 1, "A07");
    typeIntoCell(grid, 3, 1, "抛光");
    typeIntoCell(grid, 4, 1, "1.5");
    typeIntoCell(grid, 5, 1, "10");
    typeIntoCell(grid, 6, 1, "1");
    // Neither value is typed: the test expects 11 and 15.00 to appear from the typed 10, 1 and
    // 1.5.
    EXPECT_EQ(grid->cell(8, 1), "11");
    EXPECT_EQ(grid->cell(10, 1), "15.00");
    // Row 2 already carries the process before anything is typed there.
    EXPECT_EQ(grid->cell(3, 2), "抛光") << "the process is copied down";
    clickButton(tab, "Button31");
    EXPECT_EQ(
        stored("select count(*) from tb_jjgz where fd_gh = 'A07' and fd_zs = 11 and fd_zj = 15").toInt(), 1);
    // Storing clears the entry row for the next worker.
    EXPECT_EQ(grid->cell(2, 1), "");

    clickButton(tab, "Button35");
    auto* result = tab->findChild<grid::DataGrid*>("DBGridEh2");
    ASSERT_TRUE(result->dataset() && result->dataset()->isOpen());
    ASSERT_EQ(result->dataset()->rowCount(), 1);
    EXPECT_EQ(result->dataset()->fieldText("fd_gx").trimmed(), "抛光");

    responder.onFile("导出数据", home() + "wages", 3).once();
    responder.onMessage("数据已导出到：", ui::Button::Ok).once();
    clickButton(tab, "Button36");
    // The dialog was answered without an extension, yet the box names the file with .csv added.
    EXPECT_TRUE(responder.wasShown("数据已导出到：" + QDir::toNativeSeparators(home() + "wages.csv")));
    const QStringList csv = lines("wages.csv");
    // A header line plus the single stored row.
    ASSERT_EQ(csv.size(), 2);
    EXPECT_TRUE(csv.at(1).contains(",A07,抛光,1.50,10,1,0,11,15.00,")) << csv.at(1).toStdString();

    responder.onMessage("是否删除？", ui::Button::Yes).once();
    responder.onMessage("本操作不可恢复", ui::Button::Yes).once();
    responder.onMessage("已删除1条记录。", ui::Button::Ok).once();
    clickButton(tab, "Button32");
    EXPECT_EQ(stored("select count(*) from tb_jjgz").toInt(), 0);
    // Any box not scripted above would be listed here.
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

} // namespace
