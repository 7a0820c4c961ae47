/*
 * Tests a data grid over rows handed to its dataset by the program instead of read by a query. It
 * covers editing through the model with type checks, sorting by a title click with its marker, and
 * frozen columns that stay in place while the rest scrolls and open their own editors. It also
 * covers the navigator's buttons and the print margins. The fixture makes five columns, the first
 * hidden and the last three editable at 300 pixels each, attaches the dataset, opens three rows in
 * it and shows the window so that geometry and mouse clicks are real.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "DataGrid.h"
#include "DataNavigator.h"
#include "Dataset.h"
#include "DbError.h"
#include "GridPrinter.h"
#include "PreparedReport.h"

namespace {

// A grid over rows the program gives (no database): a hidden key, a code, a rate, a count and a
// remark, wide enough to scroll sideways.
class DataGridRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hidden key column is skipped when frozen columns are counted.
        grid.addColumn("id", "键")->setVisible(false);
        grid.addColumn("code", "编号", 90);
        for (const char* field : {"rate", "count", "note"})
            grid.addColumn(field, field, 300)->setEditable(true);
        grid.setDataset(&rows);
        // Row C has a null rate and row A a null remark; counts are qlonglong, so the count column
        // takes only whole numbers.
        rows.openRows({"id", "code", "rate", "count", "note"},
                      {{1, "B", 2.5, qlonglong(7), "x"},
                       {2, "A", 0.5, qlonglong(9), QVariant()},
                       {3, "C", QVariant(), qlonglong(1), "z"}});
        grid.resize(500, 300);
        grid.show();
        // Header positions, visual rectangles and editors need the window to be exposed first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    // Codes in the dataset's present row order, which a sort rearranges.
    QStringList codes() const {
        QStringList result;
        for (int r = 0; r < rows.rowCount(); ++r)
            result << rows.value(r, "code").toString();
        return result;
    }

    void clickTitle(QHeaderView* header, int section) {
        // Clicks 5 pixels into the section at the header's mid-height, so the section must be
        // scrolled into view.
        const QPoint at(header->sectionViewportPosition(section) + 5, header->height() / 2);
        // Apart enough not to make a double click of two title clicks.
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, at, 1000);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, at, 10);
    }

    // The frozen part is the first QTableView found among the grid's direct children, whatever its
    // name.
    QTableView* frozenPart() const { return grid.findChild<QTableView*>(QString(), Qt::FindDirectChildrenOnly); }

    db::Dataset rows;
    grid::DataGrid grid;
};

TEST_F(DataGridRowsTest, GivenRowsAreShownAndEditedWithoutAQuery) {
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(grid.model()->index(0, 1).data().toString(), "B");
    // Model column 3 is the count; the typed text "12" is converted and stored as a whole number.
    EXPECT_TRUE(grid.model()->setData(grid.model()->index(1, 3), "12"));
    EXPECT_EQ(rows.value(1, "count").toLongLong(), 12);
    // A fraction is refused for a whole-number field and the stored 12 stays.
    EXPECT_FALSE(grid.model()->setData(grid.model()->index(1, 3), "1.5")) << "a count stays whole";
    // Rows given by the program have no transaction or query behind them, so asking for either
    // throws.
    EXPECT_THROW(rows.transaction(), db::UsageError);
    EXPECT_THROW(rows.open(), db::UsageError);
}

TEST_F(DataGridRowsTest, ATitleClickSortsAndShowsItsMarker) {
    // Row B is made current so the test can check that it stays current through the sort.
    rows.moveTo(0); // B
    QHeaderView* header = grid.horizontalHeader();
    // Section 2 is the rate; this click comes before sorting by title is switched on.
    clickTitle(header, 2);
    EXPECT_EQ(codes(), QStringList({"B", "A", "C"})) << "titles sort only when asked to";
    grid.setSortByTitle(true);
    clickTitle(header, 2);
    // By rate ascending: C (null) before A (0.5) before B (2.5).
    EXPECT_EQ(codes(), QStringList({"C", "A", "B"})) << "ascending, an empty rate first";
    EXPECT_EQ(grid.sortColumn(), grid.column(2));
    EXPECT_EQ(header->sortIndicatorSection(), 2);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    // B is now the third row, and the dataset's current row and the grid's current row both moved
    // with it.
    EXPECT_EQ(rows.value(rows.currentRow(), "code").toString(), "B") << "the current record stays";
    EXPECT_EQ(grid.currentIndex().row(), rows.currentRow());

    // A second click on the same title reverses the order and the marker.
    clickTitle(header, 2);
    EXPECT_EQ(codes(), QStringList({"B", "A", "C"}));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

    // Another title starts ascending again; texts sort as texts.
    grid.horizontalScrollBar()->setValue(0);
    clickTitle(header, 1);
    EXPECT_EQ(codes(), QStringList({"A", "B", "C"}));
    EXPECT_EQ(header->sortIndicatorSection(), 1);

    // Rows read again come in their own order, without a marker.
    rows.openRows({"id", "code", "rate", "count", "note"}, {{4, "Z", 1.0, qlonglong(1), "a"}});
    EXPECT_EQ(grid.sortColumn(), nullptr);
    EXPECT_EQ(header->sortIndicatorSection(), -1);
}

TEST_F(DataGridRowsTest, FrozenColumnsStayAndTheirCellsAreEditedThere) {
    // Two visible columns, code and rate, are frozen; the hidden key does not count among them.
    grid.setFrozenColumns(2);
    QTableView* frozen = frozenPart();
    ASSERT_TRUE(frozen);
    EXPECT_TRUE(frozen->isVisible());
    EXPECT_TRUE(frozen->isColumnHidden(0)) << "the hidden key is not counted";
    EXPECT_FALSE(frozen->isColumnHidden(1));
    EXPECT_FALSE(frozen->isColumnHidden(2));
    EXPECT_TRUE(frozen->isColumnHidden(3));
    // The frozen part is as wide as its two columns, 90 and 300 pixels.
    EXPECT_EQ(frozen->width(), 90 + 300);

    const int left = frozen->x();
    // Scrolling to the far right must move neither the frozen part nor its header.
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    EXPECT_GT(grid.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(frozen->x(), left);
    EXPECT_EQ(frozen->horizontalHeader()->offset(), 0) << "the frozen part never scrolls sideways";

    // A frozen cell's editor opens over the frozen part; posting writes it to the row.
    grid.setCurrentIndex(grid.model()->index(1, 2));
    // Column 2 is the frozen rate column, so its editor must belong to the frozen view.
    grid.edit(grid.currentIndex());
    EXPECT_TRUE(grid.isEditing());
    // The editor is the frozen view's index widget for the cell, not the grid's.
    auto* editor = qobject_cast<QLineEdit*>(frozen->indexWidget(grid.currentIndex()));
    ASSERT_TRUE(editor);
    editor->setText("4.25");
    // Committing writes the editor's text into the dataset row as a number.
    grid.commitEdit();
    EXPECT_FALSE(grid.isEditing());
    EXPECT_DOUBLE_EQ(rows.value(1, "rate").toDouble(), 4.25);

    // Typing on a frozen cell opens its editor there with the key typed.
    grid.setCurrentIndex(grid.model()->index(0, 2));
    // A typed key on a frozen cell opens the editor with that key as its text.
    QTest::keyClicks(&grid, "7");
    ASSERT_TRUE(grid.isEditing());
    editor = qobject_cast<QLineEdit*>(frozen->indexWidget(grid.currentIndex()));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), "7");
    // Cancelling discards the typed 7, so the rate stays 2.5.
    grid.cancelEdit();
    EXPECT_DOUBLE_EQ(rows.value(0, "rate").toDouble(), 2.5);

    // A cell outside opens in the grid itself; cancelling leaves the row as it was.
    grid.setCurrentIndex(grid.model()->index(1, 3));
    grid.edit(grid.currentIndex());
    // The count column is not frozen, so its editor is the grid's own index widget.
    editor = qobject_cast<QLineEdit*>(grid.indexWidget(grid.currentIndex()));
    ASSERT_TRUE(editor);
    editor->setText("99");
    grid.cancelEdit();
    EXPECT_FALSE(grid.isEditing());
    EXPECT_EQ(rows.value(1, "count").toLongLong(), 9);
}

TEST_F(DataGridRowsTest, TheNavigatorMovesEditsPostsAndCancels) {
    // The navigator drives the grid it is given and the dataset behind it.
    grid::DataNavigator navigator(&grid);
    using N = grid::DataNavigator;
    rows.first();
    // Called after moving to the first row so the buttons reflect row 0: Prior is off, and Post is
    // off because nothing is being edited.
    navigator.updateButtons();
    EXPECT_FALSE(navigator.button(N::Prior)->isEnabled());
    EXPECT_TRUE(navigator.button(N::Next)->isEnabled());
    EXPECT_FALSE(navigator.button(N::Post)->isEnabled());
    // Last moves to row 2, after which Next is off.
    navigator.click(N::Last);
    EXPECT_EQ(rows.currentRow(), 2);
    EXPECT_FALSE(navigator.button(N::Next)->isEnabled());
    navigator.click(N::Prior);
    EXPECT_EQ(rows.currentRow(), 1);

    // Edit opens the first editable cell of a row whose current cell is read-only.
    grid.setCurrentIndex(grid.model()->index(1, 1));
    // The current cell, the code, is read-only, so Edit moves to column 2, the first editable cell
    // of the row.
    navigator.click(N::Edit);
    ASSERT_TRUE(grid.isEditing());
    EXPECT_EQ(grid.currentIndex().column(), 2);
    EXPECT_TRUE(navigator.button(N::Post)->isEnabled());
    EXPECT_TRUE(navigator.button(N::Cancel)->isEnabled());
    qobject_cast<QLineEdit*>(grid.indexWidget(grid.currentIndex()))->setText("3");
    // Cancel drops the typed 3, so the rate stays 0.5.
    navigator.click(N::Cancel);
    EXPECT_DOUBLE_EQ(rows.value(1, "rate").toDouble(), 0.5);

    navigator.click(N::Edit);
    qobject_cast<QLineEdit*>(grid.indexWidget(grid.currentIndex()))->setText("3");
    // Post writes 3 and ends the edit, which turns Post off again.
    navigator.click(N::Post);
    EXPECT_DOUBLE_EQ(rows.value(1, "rate").toDouble(), 3);
    EXPECT_FALSE(navigator.button(N::Post)->isEnabled());

    // Moving on posts a pending edit.
    navigator.click(N::Edit);
    qobject_cast<QLineEdit*>(grid.indexWidget(grid.currentIndex()))->setText("6");
    // Moving to the first row posts the pending 6 to row 1 before the move.
    navigator.click(N::First);
    EXPECT_DOUBLE_EQ(rows.value(1, "rate").toDouble(), 6);
    EXPECT_EQ(rows.currentRow(), 0);
}

TEST_F(DataGridRowsTest, PrintingTakesTheMarginsGiven) {
    // Finds the leftmost edge of any text on the first page; starting at 1e9 lets any text lower
    // it.
    const auto leftmost = [](grid::GridPrinter& printer) {
        double left = 1e9;
        for (const report::PreparedItem& item : printer.report().prepared().pages.first().items)
            if (!item.text.isEmpty())
                left = std::min(left, item.rect.left());
        return left;
    };
    grid::GridPrinter usual(grid);
    // The third argument gives a 2 mm margin, which the check below expects within 1.5 mm.
    grid::GridPrinter narrow(grid, {}, 2);
    // The item rectangles are measured here at 96 units to the inch, so one millimetre is 96 /
    // 25.4, about 3.78.
    const double mm = 96 / 25.4;
    EXPECT_NEAR(leftmost(narrow), 2 * mm, 1.5 * mm);
    // Without a margin given, text starts at least 9 mm from the page's left edge.
    EXPECT_GE(leftmost(usual), 9 * mm);
}

} // namespace
