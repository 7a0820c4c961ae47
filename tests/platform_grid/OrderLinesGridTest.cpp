/*
 * Tests OrderLinesGrid as an order editor uses it: lines of five rows each, with the number,
 * picture and description cells merged over the line. The checks cover inserting and removing
 * rows, pictures loaded from files, locked columns while the grid scrolls sideways, per-column
 * input limits and editors, range selection, row bands and colours, column widths kept in an ini
 * file, and a hint that changes while shown. The fixture shows and activates the grid before each
 * test, because the key clicks and QApplication::focusWidget lookups need an active window with
 * focus. Many checks read both the cell model and what is drawn on screen.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include "OrderLinesGrid.h"

namespace {

constexpr int Columns = 11;
constexpr int PictureColumn = 1;
constexpr int CodeColumn = 2;
constexpr int QuantityColumn = 4;
constexpr int UnitColumn = 5;
constexpr int DescriptionColumn = 7;
const int MergedColumns[] = {0, PictureColumn, DescriptionColumn};

int firstRow(int line) {
    return 5 * (line - 1) + 1;
}

// A grid of order lines as the editor lays them out: five rows a line, the number, picture and
// description cells merged over them.
class OrderLinesGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid.setColumnCount(Columns);
        grid.resize(500, 400);
        grid.show();
        grid.activateWindow();
        // Asserting here stops the test before any key events go to a window that never became
        // active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
        grid.setFocus();
    }

    void mergeLine(int line) {
        for (int column : MergedColumns)
            grid.mergeCells(column, firstRow(line), 1, 5);
    }

    void makeLines(int count) {
        // One title row plus five per line, e.g. 16 rows for three lines.
        grid.setRowCount(1 + 5 * count);
        for (int line = 1; line <= count; ++line) {
            grid.setCell(0, firstRow(line), QString::number(line));
            grid.setCell(CodeColumn, firstRow(line), QStringLiteral("P%1").arg(line));
            mergeLine(line);
        }
    }

    // Every line's three merged cells lie over its own five rows, in the cells and on screen.
    void expectLinesMerged(int lines) {
        QCoreApplication::processEvents();
        // Exactly three merges per line are required, so stale merges left behind by an insert or
        // a removal also fail this check.
        ASSERT_EQ(grid.cellModel()->merges().size(), std::size_t(3 * lines));
        for (int line = 1; line <= lines; ++line)
            for (int column : MergedColumns) {
                const auto merge = grid.cellModel()->mergeAt(column, firstRow(line));
                ASSERT_TRUE(merge) << "line " << line << " column " << column;
                // GridRect takes left, top, right, bottom, so each merge covers the line's first
                // row and the four rows below it.
                EXPECT_EQ(*merge, (grid::GridRect{column, firstRow(line), column, firstRow(line) + 4}))
                    << "line " << line << " column " << column;
                // The view's row index is the grid row minus one. A span of five there shows the
                // merge is drawn, not only recorded.
                EXPECT_EQ(grid.rowSpan(firstRow(line) - 1, column), 5) << "line " << line;
            }
    }

    QImage colourImage(const QColor& colour, QSize size = {80, 40}) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

    QColor shownColour(int column, int row) {
        const QImage shot = grid.grab().toImage();
        return shot.pixelColor(grid.cellRect(column, row).center() + QPoint(0, 2));
    }

    grid::OrderLinesGrid grid;
};

TEST_F(OrderLinesGridTest, ALineInsertedInTheMiddleLeavesEveryLineMergedOverItsOwnRows) {
    makeLines(3);
    grid.insertRows(firstRow(2), 5);
    mergeLine(2);
    expectLinesMerged(4);
    EXPECT_EQ(grid.cell(CodeColumn, firstRow(3)), "P2") << "the lines below moved down one line";
    EXPECT_EQ(grid.cell(CodeColumn, firstRow(4)), "P3");
    EXPECT_EQ(grid.cell(CodeColumn, firstRow(2)), "");

    // With 21 rows, inserting at row 21 adds the new rows after the last one.
    grid.insertRows(firstRow(5), 5); // a line appended at the end
    mergeLine(5);
    expectLinesMerged(5);
}

TEST_F(OrderLinesGridTest, RemovingRowsKeepsTheOtherMergesAndPicturesInPlace) {
    makeLines(3);
    // Reds of 60, 120 and 180 tell the three pictures apart.
    for (int line = 1; line <= 3; ++line)
        grid.setPicture(PictureColumn, firstRow(line), colourImage(QColor(line * 60, 0, 0)));

    grid.removeRows(firstRow(2), 5);
    expectLinesMerged(2);
    EXPECT_EQ(grid.cellModel()->pictureCount(), 2);
    EXPECT_EQ(grid.picture(PictureColumn, firstRow(1)).pixelColor(0, 0), QColor(60, 0, 0));
    EXPECT_EQ(grid.picture(PictureColumn, firstRow(2)).pixelColor(0, 0), QColor(180, 0, 0))
        << "line 3's picture moved up with its line";
    EXPECT_EQ(grid.cell(CodeColumn, firstRow(2)), "P3");

    // Rows removed out of a merge shrink it; a merge left with one cell is no merge.
    grid.removeRows(firstRow(1) + 1, 2);
    const auto shrunk = grid.cellModel()->mergeAt(PictureColumn, firstRow(1));
    ASSERT_TRUE(shrunk);
    EXPECT_EQ(shrunk->height(), 3);
    EXPECT_EQ(*grid.cellModel()->mergeAt(PictureColumn, 4),
              (grid::GridRect{PictureColumn, 4, PictureColumn, 8}))
        << "the next line's merge moved up by the two rows";
    grid.removeRows(2, 2);
    EXPECT_FALSE(grid.cellModel()->mergeAt(PictureColumn, 1));
    EXPECT_TRUE(grid.cellModel()->hasPicture(PictureColumn, 1));
}

TEST_F(OrderLinesGridTest, PicturesComeFromFilesFitTheMergedAreaAndReadBack) {
    makeLines(2);
    QTemporaryDir folder;
    const QString jpeg = folder.filePath("AB-1234.jpg");
    // A picture twice as wide as it is high lets its proportions be checked after scaling.
    ASSERT_TRUE(colourImage(Qt::blue, {400, 200}).save(jpeg, "JPG"));
    QFile junk(folder.filePath("junk.jpg"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // A file with a picture's name but not a picture's contents must be refused, just like a
    // missing file.
    junk.write("not a picture");
    junk.close();

    ASSERT_TRUE(grid.setPictureFromFile(PictureColumn, firstRow(2), jpeg));
    EXPECT_EQ(grid.picture(PictureColumn, firstRow(2)).size(), QSize(400, 200))
        << "read back whole for the viewer";
    EXPECT_FALSE(grid.setPictureFromFile(PictureColumn, firstRow(1), junk.fileName()));
    EXPECT_FALSE(grid.setPictureFromFile(PictureColumn, firstRow(1), folder.filePath("missing.jpg")));
    EXPECT_FALSE(grid.cellModel()->hasPicture(PictureColumn, firstRow(1)));

    // The 60-pixel column is narrower than the picture, so the picture has to be scaled down to
    // fit.
    grid.setColumnWidth(PictureColumn, 60);
    QCoreApplication::processEvents();
    const QRect area = grid.cellRect(PictureColumn, firstRow(2));
    EXPECT_GT(area.height(), 4 * grid.rowHeight(1)) << "the picture cell spans the line's rows";
    const QColor centre = shownColour(PictureColumn, firstRow(2));
    // JPEG compression shifts the colours, so the drawn pixel is checked against thresholds rather
    // than for exact blue.
    EXPECT_LT(centre.red(), 60);
    EXPECT_GT(centre.blue(), 180) << "the picture is drawn in its merged cell";
    const QPixmap scaled = grid.cellModel()->scaledPicture(PictureColumn, firstRow(2), area.size());
    EXPECT_LE(scaled.width(), area.width());
    EXPECT_NEAR(double(scaled.width()) / scaled.height(), 2.0, 0.1) << "proportions kept";

    grid.removePicture(PictureColumn, firstRow(2));
    EXPECT_TRUE(grid.picture(PictureColumn, firstRow(2)).isNull());
}

TEST_F(OrderLinesGridTest, LockedColumnsStayWhileTheGridScrollsSideways) {
    makeLines(2);
    // Eleven 90-pixel columns are far wider than the 500-pixel grid, which leaves room to scroll
    // sideways.
    for (int column = 0; column < Columns; ++column)
        grid.setColumnWidth(column, 90);
    grid.setLockedColumns(2);
    EXPECT_EQ(grid.frozenColumns(), 3) << "the number column and two data columns";
    QCoreApplication::processEvents();

    const QRect lockedBefore = grid.cellRect(CodeColumn, firstRow(1));
    const QRect freeBefore = grid.cellRect(6, firstRow(1));
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.cellRect(CodeColumn, firstRow(1)), lockedBefore);
    // After scrolling fully right, the number column still starts right after the frame while
    // column 6 has moved left, so only the unlocked part scrolled.
    EXPECT_EQ(grid.cellRect(0, firstRow(1)).left(), grid.frameWidth());
    EXPECT_LT(grid.cellRect(6, firstRow(1)).left(), freeBefore.left());
    EXPECT_EQ(grid.cellRect(CodeColumn, 0).left(), lockedBefore.left()) << "its title stays too";

    // What the user sees at the locked cell's place is the locked cell, and a press there selects it.
    const QPoint centre = lockedBefore.center();
    // The locked columns are drawn by a widget other than the viewport. The click goes to that
    // widget, in its own coordinates, and still makes the code cell the grid's current cell.
    QWidget* shown = grid.childAt(centre);
    ASSERT_TRUE(shown);
    EXPECT_NE(shown, grid.viewport());
    QTest::mouseClick(shown, Qt::LeftButton, {}, shown->mapFrom(&grid, centre));
    EXPECT_EQ(grid.currentColumn(), CodeColumn);
    EXPECT_EQ(grid.currentRow(), firstRow(1));

    // Moving right out of the locked columns brings the next cell out from under them.
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    // With the grid scrolled to its end, column 3 lies under the locked columns. Stepping to it
    // scrolls back until its left edge is at or past the locked area's right edge.
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.currentColumn(), 3);
    EXPECT_GE(grid.cellRect(3, firstRow(1)).left(), lockedBefore.right());

    // A locked cell is edited where it is shown, however far the grid is scrolled.
    grid.setEditRule([](int column, int) { return column > 1; });
    // The edit rule allows editing columns 2 and up. The code column's limit upper-cases and caps
    // input at 18 characters, which is why the typed ab reads AB.
    grid.setColumnInputLimit(CodeColumn, grid::InputLimit::characters(18, true));
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    ASSERT_TRUE(grid.selectCell(CodeColumn, firstRow(2)));
    // Selecting a locked cell must not scroll, so the editor opens while the grid stays scrolled
    // to its end.
    EXPECT_EQ(grid.horizontalScrollBar()->value(), grid.horizontalScrollBar()->maximum());
    // The first key goes to the grid and opens the editor with it. The second key goes to the
    // editor, which has focus by then.
    QTest::keyClick(&grid, 'a');
    QTest::keyClick(QApplication::focusWidget(), 'b');
    EXPECT_EQ(grid.cell(CodeColumn, firstRow(2)), "AB");
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, &grid);
    // The editor's centre lies inside the locked cell's shown rectangle, not where the scrolled
    // column would be.
    EXPECT_TRUE(
        grid.cellRect(CodeColumn, firstRow(2)).contains(editor->mapTo(&grid, editor->rect().center())));
    QTest::keyClick(editor, Qt::Key_Return);

    // Asking for nine locked columns is cut down to five.
    grid.setLockedColumns(9);
    EXPECT_EQ(grid.lockedColumns(), 5);
    grid.setLockedColumns(0);
    EXPECT_EQ(grid.frozenColumns(), 1) << "the number column stays fixed";
}

TEST(InputLimitTest, ColumnsTakeOnlyWhatTheirLimitAllows) {
    // These 512 characters take two bytes each in GBK, so they fill the 1024-byte limit exactly.
    const QString chinese512(512, QChar(0x4E2D));
    struct Case {
        grid::InputLimit limit;
        QString text;
        // admit yields the text as it would be stored, possibly changed, or nothing when the limit
        // refuses it.
        std::optional<QString> admitted;
    };
    // characters(18, true) upper-cases the text and takes up to 18 characters. number takes digits
    // with a dot, plus the empty text. gbkBytes counts bytes: 1022 letters plus one Chinese
    // character make 1024 and pass, while 1023 plus one make 1025 and fail.
    const std::vector<Case> cases{
        {grid::InputLimit::characters(18, true), "ab-12", "AB-12"},
        {grid::InputLimit::characters(18, true), QString(18, 'x'), QString(18, 'X')},
        {grid::InputLimit::characters(18, true), QString(19, 'x'), std::nullopt},
        {grid::InputLimit::number(), "12.50", "12.50"},
        {grid::InputLimit::number(), "", ""},
        {grid::InputLimit::number(), "1,5", std::nullopt},
        {grid::InputLimit::number(), "-3", std::nullopt},
        {grid::InputLimit::number(), "3a", std::nullopt},
        {grid::InputLimit::characters(4), "Pcs.", "Pcs."},
        {grid::InputLimit::characters(4), "Pcs.x", std::nullopt},
        {grid::InputLimit::gbkBytes(1024), chinese512, chinese512},
        {grid::InputLimit::gbkBytes(1024), chinese512 + QChar(0x6587), std::nullopt},
        {grid::InputLimit::gbkBytes(1024), QString(1024, 'a'), QString(1024, 'a')},
        {grid::InputLimit::gbkBytes(1024), QString(1022, 'a') + "中", QString(1022, 'a') + "中"},
        {grid::InputLimit::gbkBytes(1024), QString(1023, 'a') + "中", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.limit.admit(c.text), c.admitted)
            << c.text.left(24).toStdString() << " (" << c.text.size() << ")";
}

TEST_F(OrderLinesGridTest, CellEditorsKeepTheColumnsLimitsAndOfferTheUnits) {
    makeLines(1);
    // Only columns 2 and up in a line's first row can be edited, since row % 5 == 1 holds for rows
    // 1, 6, 11 and so on.
    grid.setEditRule([](int column, int row) { return column > 1 && row % 5 == 1; });
    grid.setColumnInputLimit(CodeColumn, grid::InputLimit::characters(18, true));
    grid.setColumnInputLimit(QuantityColumn, grid::InputLimit::number());
    grid.setDropDownItems(UnitColumn, {"Pc", "Str", "Dz", "Set"});
    // Each key goes to whichever widget has focus at that moment, so once the first key opens the
    // editor, the rest go into it.
    const auto type = [](const char* text) {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
    };

    ASSERT_TRUE(grid.selectCell(CodeColumn, 1));
    type("ab-12345678901234567");
    // Twenty characters are typed; the last two are refused by the 18-character limit and the rest
    // are upper-cased.
    EXPECT_EQ(grid.cell(CodeColumn, 1), "AB-123456789012345");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    ASSERT_TRUE(grid.selectCell(QuantityColumn, 1));
    type("1x2.5");
    // The number limit refuses the x and keeps the other keys.
    EXPECT_EQ(grid.cell(QuantityColumn, 1), "12.5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    // Pcs. is not among the drop-down items, yet it must still show as the combo box's current
    // text.
    grid.setCell(UnitColumn, 1, "Pcs.");
    ASSERT_TRUE(grid.selectCell(UnitColumn, 1));
    QTest::keyClick(&grid, Qt::Key_F2);
    auto* units = grid.findChild<QComboBox*>();
    ASSERT_TRUE(units);
    EXPECT_EQ(units->currentText(), "Pcs.") << "a unit typed elsewhere stays";
    EXPECT_GE(units->findText("Dz"), 0);
    // Emitting textActivated, as a user's pick would, writes the chosen unit into the cell.
    units->textActivated("Dz");
    EXPECT_EQ(grid.cell(UnitColumn, 1), "Dz");
}

TEST_F(OrderLinesGridTest, RangesAreSelectedAndWalkedColumnByColumnOrRowByRow) {
    makeLines(2);
    // Columns 2 to 4 over rows 1 to 6 make 3 times 6, or 18, cells.
    grid.selectRange({CodeColumn, 1, QuantityColumn, 6});
    EXPECT_TRUE(grid.hasMultiCellSelection());
    const grid::GridRect range = grid.selection();
    EXPECT_EQ(range, (grid::GridRect{CodeColumn, 1, QuantityColumn, 6}));
    const auto byColumn = range.cells(grid::GridRect::Order::ColumnByColumn);
    // Column by column, the six rows of column 2 come first, so index 6 starts column 3. Row by
    // row, each row has three cells, so index 3 starts row 2.
    ASSERT_EQ(byColumn.size(), 18u);
    EXPECT_EQ(byColumn[1], (grid::GridRect::Cell{CodeColumn, 2}));
    EXPECT_EQ(byColumn[6], (grid::GridRect::Cell{3, 1}));
    const auto byRow = range.cells(grid::GridRect::Order::RowByRow);
    EXPECT_EQ(byRow[1], (grid::GridRect::Cell{3, 1}));
    EXPECT_EQ(byRow[3], (grid::GridRect::Cell{CodeColumn, 2}));

    // Moving the cursor reduces the range to the single current cell.
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_FALSE(grid.hasMultiCellSelection());
}

TEST_F(OrderLinesGridTest, BandsOfFiveRowsAndTheSelectionColourOnlyForMoreThanOneCell) {
    makeLines(3);
    // Narrow columns keep all the sampled cells on screen.
    for (int column = 0; column < Columns; ++column)
        grid.setColumnWidth(column, 40);
    ASSERT_TRUE(grid.selectCell(3, 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(shownColour(3, 2), grid.activeCellColour());
    EXPECT_NE(shownColour(4, 2), grid.selectionColour()) << "one selected cell shows no selection colour";
    // Rows 1–5, 6–10 and 11–15 form the bands. That is why rows 3 and 5 match, rows 5 and 6
    // differ, and rows 2 and 11 match again.
    EXPECT_EQ(shownColour(5, 3), shownColour(5, 5)) << "one band";
    EXPECT_NE(shownColour(5, 5), shownColour(5, 6)) << "the next band";
    EXPECT_EQ(shownColour(5, 2), shownColour(5, 11)) << "bands alternate";

    // This range covers (3,2) to (4,3), so the current cell sits inside a four-cell range.
    grid.selectRange({3, 2, 4, 3});
    QCoreApplication::processEvents();
    EXPECT_EQ(shownColour(4, 3), grid.selectionColour());
    EXPECT_EQ(shownColour(3, 2), grid.activeCellColour()) << "the current cell keeps its own colour";
}

TEST_F(OrderLinesGridTest, ColumnWidthsAreKeptInTheIniSection) {
    QTemporaryDir folder;
    const QString ini = folder.filePath("advcol.ini");
    {
        grid::OrderLinesGrid first;
        first.setColumnCount(Columns);
        first.keepColumnWidthsIn(ini, "ZorvexAdv");
        // With no file yet, every width falls back to 32.
        EXPECT_EQ(first.columnWidth(3), 32);
        first.horizontalHeader()->resizeSection(3, 120); // as a user's drag does
    } // the pending write is not lost when the editor closes at once
    // The values are read through a new QSettings after the grid is destroyed, which shows the
    // write was flushed. Keys are Col plus the column number within the given section, and
    // untouched columns such as 10 are written too.
    QSettings written(ini, QSettings::IniFormat);
    EXPECT_EQ(written.value("ZorvexAdv/Col3").toInt(), 120);
    EXPECT_EQ(written.value("ZorvexAdv/Col10").toInt(), 32);

    // Removing one key shows that a column missing from the file gets the default, while the
    // others are still read.
    written.remove("ZorvexAdv/Col5");
    written.sync();
    grid.keepColumnWidthsIn(ini, "ZorvexAdv");
    EXPECT_EQ(grid.columnWidth(3), 120);
    EXPECT_EQ(grid.columnWidth(5), 32) << "a missing key is the default";
}

TEST_F(OrderLinesGridTest, TheHintCanChangeWhileItIsShown) {
    makeLines(1);
    grid.setGridHint("单款：2 总计：20");
    const QPoint inside = grid.viewport()->rect().center();
    // A tooltip help event sent straight to the viewport shows the hint without waiting for a real
    // hover.
    QHelpEvent ask(QEvent::ToolTip, inside, grid.viewport()->mapToGlobal(inside));
    QApplication::sendEvent(grid.viewport(), &ask);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "单款：2 总计：20");
    QTest::mouseMove(grid.viewport(), inside);
    grid.setGridHint("库存缺:5");
    EXPECT_EQ(grid.gridHint(), "库存缺:5");
    // The live update is checked only while the grid reports the mouse over it.
    if (grid.underMouse())
        EXPECT_EQ(QToolTip::text(), "库存缺:5");
    // An empty hint hides the tooltip already on screen, and the wait allows up to two seconds for
    // that.
    grid.setGridHint("");
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
}

} // namespace
