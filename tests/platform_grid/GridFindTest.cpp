/*
 * Tests the grid's find and replace in two ways: a GridFinder run straight over the cell model,
 * and the find and replace dialogs the grid opens, driven through their buttons and methods. A
 * shared five-column, four-row fixture holds the searched text, and its row 0 and column 0 are
 * fixed and never searched. In the dialog tests each find starts from the grid's current cell, so
 * the order of the calls matters. Responder is primed with the expected message and button before
 * each call that shows a message.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "GridFindDialog.h"
#include "GridFinder.h"
#include "OrderLinesGrid.h"
#include "Responder.h"

namespace {

class GridFindTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid.setColumnCount(5);
        grid.setRowCount(4);
        // column 0 and row 0 are fixed: never searched
        const QStringList rows[] = {{"金", "金", "title", "金", ""},
                                    {"金", "镀金 Gold", "", "gold", ""},
                                    {"3", "", "GOLD", "银", "玫瑰金"},
                                    {"金", "", "", "", "金"}};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 5; ++column)
                grid.setCell(column, row, rows[row][column]);
        grid.show();
    }

    grid::OrderLinesGrid grid;
    ui::Responder responder;
};

TEST_F(GridFindTest, FindingGoesRowByRowAndWrapsAroundPastTheFixedCells) {
    grid::GridFinder finder(*grid.cellModel());
    using Cell = grid::GridRect::Cell;
    struct Case {
        QString text;
        grid::GridFinder::Options options;
        Cell from;
        std::optional<Cell> found;
    };
    // Only columns 1–4 of rows 1–3 are searched, row by row, starting after the from cell. For
    // example, 金 from (1,1) passes the cells up to (3,2) and stops at (4,2), which holds 玫瑰金. With
    // the first option set, gold matches neither Gold at (1,1) nor GOLD at (2,2), so the search
    // wraps back to (3,1). With the second option set, GOLD at (2,2) still matches because it is
    // the whole cell and case is ignored.
    const std::vector<Case> cases{
        {"金", {}, {1, 1}, Cell{4, 2}},
        {"金", {}, {4, 2}, Cell{4, 3}},
        {"金", {}, {4, 3}, Cell{1, 1}},              // past the last row it goes on from the top
        {"金", {}, {-1, -1}, Cell{1, 1}},            // without a current cell from the first
        {"gold", {}, {1, 1}, Cell{3, 1}},            // case ignored
        {"gold", {true, false}, {3, 1}, Cell{3, 1}}, // the start cell comes last
        {"GOLD", {true, false}, {3, 1}, Cell{2, 2}},
        {"gold", {false, true}, {3, 1}, Cell{2, 2}}, // the whole cell
        {"title", {}, {1, 1}, std::nullopt},         // the title row is not searched
        {"3", {}, {1, 1}, std::nullopt},             // nor the fixed column
        {"", {}, {1, 1}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto found = finder.findNext(c.text, c.from.column, c.from.row, c.options);
        EXPECT_EQ(found.has_value(), c.found.has_value()) << c.text.toStdString();
        // Cells are compared only when both sides found one, so a mismatch in whether anything was
        // found is reported once, by the line above.
        if (found && c.found)
            EXPECT_EQ(*found, *c.found)
                << c.text.toStdString() << " from " << c.from.column << "," << c.from.row;
    }
}

TEST_F(GridFindTest, TheDialogsFindReplaceOneAndReplaceAll) {
    ASSERT_TRUE(grid.selectCell(1, 1));
    QSignalSpy replaced(&grid, &grid::OrderLinesGrid::cellReplaced);

    grid::GridFindDialog* find = grid.showFindDialog(false);
    // Opened without replacing, the dialog has no replace button, and its find runs from the
    // selected (1,1) to (4,2).
    EXPECT_EQ(find->findChild<QPushButton*>("replace"), nullptr);
    find->setFindText("金");
    find->findChild<QPushButton*>("findNext")->click();
    EXPECT_EQ(grid.currentColumn(), 4);
    EXPECT_EQ(grid.currentRow(), 2);

    grid::GridFindDialog* replace = grid.showFindDialog(true);
    EXPECT_EQ(grid.showFindDialog(true), replace) << "one dialog per grid";
    replace->setFindText("金");
    replace->setReplaceText("银");
    // Replace changes the current cell (4,2) before moving on to (4,3), the next cell holding the
    // text. The signal's third argument carries the old text.
    replace->findChild<QPushButton*>("replace")->click();
    EXPECT_EQ(grid.cell(4, 2), "玫瑰银");
    EXPECT_EQ(grid.currentColumn(), 4) << "then the next cell holding it";
    EXPECT_EQ(grid.currentRow(), 3);
    ASSERT_EQ(replaced.size(), 1);
    EXPECT_EQ(replaced.at(0).at(2).toString(), "玫瑰金");

    responder.onMessage("共替换了 2 处", ui::Button::Ok);
    // After the single replace, only (1,1) and (4,3) still hold 金 inside the searched area, hence
    // the count of 2. The primed message answers the total that replace-all then shows.
    EXPECT_EQ(replace->replaceAll(), 2);
    EXPECT_EQ(grid.cell(1, 1), "镀银 Gold");
    EXPECT_EQ(grid.cell(4, 3), "银");
    EXPECT_EQ(grid.cell(1, 0), "金") << "titles are left alone";
    EXPECT_EQ(grid.cell(0, 3), "金") << "so is the fixed column";
    EXPECT_EQ(replaced.size(), 3);

    responder.onMessage("找不到“金”", ui::Button::Ok);
    EXPECT_FALSE(find->findNext());
    EXPECT_EQ(replace->replaceAll(), 0);
    // That makes three messages in all: the replace-all total and one from each of the two calls
    // that found nothing.
    EXPECT_EQ(responder.shown().size(), 3);
}

TEST_F(GridFindTest, AFoundCellThePageRefusesIsNotSelected) {
    ASSERT_TRUE(grid.selectCell(1, 1));
    // The handler refuses row 2, where the first hit (4,2) lies. findNext then reports failure
    // instead of going on to (4,3), and the cursor stays on row 1.
    grid.setSelectCellHandler([](int, int row) { return row != 2; });
    grid::GridFindDialog* find = grid.showFindDialog(false);
    find->setFindText("金");
    EXPECT_FALSE(find->findNext());
    EXPECT_EQ(grid.currentRow(), 1);
}

} // namespace
