/*
 * Tests StringGrid and its model, which address cells as column then row with the title row
 * counted as grid row 0. When there is one fixed row, that row is shown as the horizontal header,
 * so the model's rows are the grid's rows minus the fixed ones. The widget tests drive a shown,
 * focused 6 × 7 grid with real key and mouse events. Through them they check the page hooks (edit
 * rule, key press, key down, cell selection) and the signals that report edits, clicks, moves and
 * focus. The model tests use Qt's model tester and signal spies to check how changes, batches,
 * cell looks and sheets with merges are reported to views.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <tuple>

#include "StringGrid.h"

namespace {

// A 6 × 7 form grid like the pages' label and value grids: a title row, label columns 0, 2, 4.
class StringGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid.setColumnCount(6);
        grid.setRowCount(7);
        grid.setFixedRows(1);
        grid.resize(600, 300);
        grid.show();
        grid.activateWindow();
        // Key events are only delivered once the window is active, so every test starts from an
        // active, focused grid.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
        grid.setFocus();
    }

    // Keys go where the user's would: to the cell editor once one is open.
    void type(const QString& text) {
        // Sends to whichever widget has the focus, so once a key opens the cell editor, the
        // following keys go into the editor.
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }

    // Presses the mouse where the cell is shown, on whichever part of the grid shows it.
    void press(int column, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The centre is in grid coordinates; childAt finds the viewport or header that shows it,
        // and mapFrom turns the point into that child's coordinates.
        const QPoint centre = grid.cellRect(column, row).center();
        QWidget* target = grid.childAt(centre);
        ASSERT_TRUE(target) << "nothing shown at cell " << column << "," << row;
        QTest::mouseClick(target, Qt::LeftButton, modifiers, target->mapFrom(&grid, centre));
    }

    // The open cell editor is a line edit inside the viewport, or null when none is open.
    QLineEdit* editor() { return grid.viewport()->findChild<QLineEdit*>(); }

    grid::StringGrid grid;
};

TEST_F(StringGridTest, CellsAreAddressedColumnThenRowWithTheTitleRowIncluded) {
    grid.setCell(5, 0, "可以输入多个电话");
    grid.setCell(1, 2, "客户名");
    EXPECT_EQ(grid.model()->headerData(5, Qt::Horizontal).toString(), "可以输入多个电话");
    // The model has no title row, so grid row 2 is model row 1, and the title row's texts come
    // back as header data.
    EXPECT_EQ(grid.model()->index(1, 1).data().toString(), "客户名")
        << "row 2 is the second row under the titles";
    EXPECT_EQ(grid.cell(1, 2), "客户名");
    EXPECT_EQ(grid.cell(9, 9), "") << "outside the grid there is nothing";

    // addRow returns the new grid row's number, 7; the model gains it as row 6 of 7.
    EXPECT_EQ(grid.addRow(), 7);
    EXPECT_EQ(grid.rowCount(), 8);
    EXPECT_EQ(grid.model()->rowCount(), 7);

    grid.cellModel()->removeGridRows(0, 1); // the first row below the titles becomes the title row
    EXPECT_EQ(grid.rowCount(), 7);
    EXPECT_EQ(grid.model()->rowCount(), 6);
    // The former row 1 became the title row, and its column 1 was empty, so the header text is
    // empty.
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), "");
    grid.cellModel()->insertGridRows(0, 1);
    grid.setCell(5, 0, "可以输入多个电话");

    grid.setColumnWidth(5, 892);
    // With no fixed rows the header is hidden and grid row 0 becomes model row 0, so all 8 rows
    // are in the model.
    grid.setFixedRows(0);
    EXPECT_TRUE(grid.horizontalHeader()->isHidden());
    EXPECT_EQ(grid.columnWidth(5), 892) << "widths survive the title row going";
    EXPECT_EQ(grid.model()->rowCount(), 8);
    EXPECT_EQ(grid.model()->index(0, 5).data().toString(), "可以输入多个电话");
}

TEST_F(StringGridTest, TypedKeysFollowThePagesKeyRules) {
    grid.setEditRule([](int column, int) { return column == 1; });
    // The handler edits the key in place: a null QChar drops it, and any other value replaces it.
    grid.setKeyPressHandler([](QChar& key) {
        if (key == QLatin1Char('#'))
            key = QChar(); // swallowed
        else
            key = key.toUpper();
    });
    ASSERT_TRUE(grid.selectCell(1, 1));

    // Sent to the grid itself: with '#' dropped, no editor opens and the cell stays empty.
    QTest::keyClick(&grid, '#');
    EXPECT_EQ(editor(), nullptr) << "a swallowed key opens no editor";
    EXPECT_EQ(grid.cell(1, 1), "");

    QSignalSpy edits(&grid, &grid::StringGrid::editTextChanged);
    type("ab#c");
    ASSERT_NE(editor(), nullptr);
    // The cell already holds the editor's text while the editor is still open, not only once
    // editing ends.
    EXPECT_EQ(grid.cell(1, 1), "ABC") << "the cell follows the editor, with replaced and swallowed keys";
    ASSERT_FALSE(edits.isEmpty());
    // The second argument is the row and the third the editor's text after the handler has changed
    // it.
    EXPECT_EQ(edits.last().at(2).toString(), "ABC");
    EXPECT_EQ(edits.last().at(1).toInt(), 1);
}

// A page may open a box once a cell's editing has ended, never while the editor takes keys: the
// end is told after the editor is gone, by Enter (a page's key rule taking it or not) and by a
// move to another cell.
TEST_F(StringGridTest, EditingEndIsToldOnceTheEditorIsGone) {
    grid.setEditRule([](int column, int) { return column == 1 || column == 3; });
    // The third value records whether an editor was still open when the end was reported; every
    // check expects false.
    QList<std::tuple<int, int, bool>> ends; // column, row, an editor still open
    QObject::connect(&grid, &grid::StringGrid::editingEnded, [&](int column, int row) {
        ends.append({column, row, grid.isEditing() || (editor() && editor()->isVisible())});
    });
    // The end is reported after the editor is gone, so the tests run the event loop twice before
    // reading ends.
    const auto settle = [] {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };

    ASSERT_TRUE(grid.selectCell(1, 1));
    type("ab");
    EXPECT_TRUE(grid.isEditing());
    EXPECT_TRUE(ends.isEmpty()) << "typing is no end";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(ends.at(0), std::make_tuple(1, 1, false));
    EXPECT_EQ(grid.cell(1, 1), "ab");

    ASSERT_TRUE(grid.selectCell(3, 2));
    type("c");
    ASSERT_TRUE(grid.selectCell(1, 2));
    settle();
    ASSERT_EQ(ends.size(), 2);
    // Selecting another cell closes the open editor in column 3 and reports its end before the
    // move.
    EXPECT_EQ(ends.at(1), std::make_tuple(3, 2, false)) << "a move to another cell ends the editing";

    // Enter typed in the editor and taken by the page's key rule: the editor still closes, and
    // the end is told after it.
    grid.setKeyPressHandler([](QChar& key) {
        if (key == QLatin1Char('\r'))
            key = QChar();
    });
    ASSERT_TRUE(grid.selectCell(3, 3));
    type("d");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(grid.cell(3, 3), "d");
    ASSERT_EQ(ends.size(), 3);
    EXPECT_EQ(ends.at(2), std::make_tuple(3, 3, false));
}

TEST_F(StringGridTest, KeyDownCanConsumeAKeyAndKeyUpIsTold) {
    // Setting the key to 0 consumes it, so the grid does not act on it.
    grid.setKeyDownHandler([](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Down)
            key = 0;
    });
    QSignalSpy ups(&grid, &grid::StringGrid::keyUp);
    ASSERT_TRUE(grid.selectCell(1, 2));
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.currentRow(), 2) << "a consumed key moves nothing";
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.currentColumn(), 2);
    // Both key releases are reported, including the one for the consumed Down.
    ASSERT_EQ(ups.size(), 2);
    EXPECT_EQ(ups.at(1).at(0).toInt(), int(Qt::Key_Right));
}

TEST_F(StringGridTest, EditingIsOnlyWhereThePageAllowsIt) {
    // Odd columns are editable except in row 4, so cells (0, 1) and (1, 4) must refuse the typed
    // x.
    grid.setEditRule([](int column, int row) { return column % 2 == 1 && row != 4; });
    for (const auto& [column, row, editable] :
         std::vector<std::tuple<int, int, bool>>{{1, 1, true}, {0, 1, false}, {1, 4, false}, {3, 2, true}}) {
        ASSERT_TRUE(grid.selectCell(column, row));
        QTest::keyClick(&grid, 'x');
        EXPECT_EQ(grid.cell(column, row), editable ? "x" : "") << column << "," << row;
        // Escape closes an open editor; where none opened, the focus widget is the grid itself, so
        // the key does nothing there.
        QTest::keyClick(grid.focusWidget(), Qt::Key_Escape);
    }
}

TEST_F(StringGridTest, ARefusedCellSelectionKeepsTheCurrentCell) {
    // Refuses any cell in row 3, whether it is chosen by code, an arrow key or a click.
    grid.setSelectCellHandler([](int, int row) { return row != 3; });
    QSignalSpy selected(&grid, &grid::StringGrid::cellSelected);
    QSignalSpy presses(&grid, &grid::StringGrid::mouseDown);
    ASSERT_TRUE(grid.selectCell(1, 2));
    EXPECT_FALSE(grid.selectCell(1, 3));

    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.currentRow(), 2) << "arrow key";
    press(2, 3, Qt::ShiftModifier);
    EXPECT_EQ(grid.currentRow(), 2) << "click";
    EXPECT_EQ(grid.currentColumn(), 1);
    // mouseDown still reports the press: the first argument is the column, the second the row and
    // the fourth the modifiers, here Shift.
    ASSERT_EQ(presses.size(), 1) << "the press is still told, with the cell under the mouse";
    EXPECT_EQ(presses.at(0).at(0).toInt(), 2);
    EXPECT_EQ(presses.at(0).at(1).toInt(), 3);
    EXPECT_EQ(presses.at(0).at(3).value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);

    press(4, 5);
    EXPECT_EQ(grid.currentColumn(), 4);
    EXPECT_EQ(grid.currentRow(), 5);
    ASSERT_FALSE(selected.isEmpty());
    EXPECT_EQ(selected.last().at(1).toInt(), 5);
}

TEST_F(StringGridTest, FixedColumnsNeverBecomeCurrentButTheirPressesAreTold) {
    // Column 0 is fixed, so it is never selected, but a press on it is still reported with its
    // cell.
    grid.setFixedColumns(1);
    grid.setCell(0, 2, "2");
    ASSERT_TRUE(grid.selectCell(2, 2));
    QSignalSpy presses(&grid, &grid::StringGrid::mouseDown);
    press(0, 4);
    EXPECT_EQ(grid.currentColumn(), 2);
    ASSERT_EQ(presses.size(), 1);
    EXPECT_EQ(presses.at(0).at(0).toInt(), 0);
    EXPECT_EQ(presses.at(0).at(1).toInt(), 4);
    EXPECT_FALSE(grid.selectCell(0, 4));
}

TEST_F(StringGridTest, TitleAndDoubleClicksAreTold) {
    QSignalSpy titles(&grid, &grid::StringGrid::titleClicked);
    QSignalSpy doubles(&grid, &grid::StringGrid::cellDoubleClicked);
    ASSERT_TRUE(grid.selectCell(1, 1));
    const QRect title = grid.cellRect(3, 0);
    // The press is sent to the header's viewport, where the title row is drawn; the point is
    // mapped from grid coordinates.
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {},
                      grid.horizontalHeader()->viewport()->mapFrom(&grid, title.center()));
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles.at(0).at(0).toInt(), 3);
    EXPECT_EQ(grid.currentColumn(), 1) << "a title click selects no column";

    const QPoint cell = grid.viewport()->mapFrom(&grid, grid.cellRect(2, 4).center());
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell);
    ASSERT_EQ(doubles.size(), 1);
    EXPECT_EQ(doubles.at(0).at(0).toInt(), 2);
    EXPECT_EQ(doubles.at(0).at(1).toInt(), 4);
}

TEST_F(StringGridTest, CellRectIsWhereTheCellIsShownEvenAfterScrolling) {
    grid.setRowCount(200);
    grid.setDefaultRowHeight(20);
    QCoreApplication::processEvents();
    grid.verticalScrollBar()->setValue(50);
    const QRect rect = grid.cellRect(3, 60);
    // Although the grid has scrolled, cellRect returns row 60's position in grid coordinates,
    // within the viewport.
    ASSERT_TRUE(grid.viewport()->geometry().contains(rect.center()));
    EXPECT_NEAR(rect.height(), 20, 1) << "the row, less its grid line";
    const QModelIndex shown = grid.indexAt(grid.viewport()->mapFrom(&grid, rect.center()));
    EXPECT_EQ(shown.column(), 3);
    // gridRow turns a model index back into a grid row, adding back the title row.
    EXPECT_EQ(grid.cellModel()->gridRow(shown), 60);
    // The title row's rectangle ends where the header ends, because the header draws that row.
    EXPECT_EQ(grid.cellRect(3, 0).bottom() + 1, grid.horizontalHeader()->geometry().bottom() + 1)
        << "the title row is the header";
}

TEST_F(StringGridTest, MovedColumnsTakeTheirCellsAndWidth) {
    grid.setColumnsMovable(true);
    for (int column = 0; column < 6; ++column) {
        grid.setCell(column, 0, QStringLiteral("T%1").arg(column));
        grid.setCell(column, 3, QStringLiteral("v%1").arg(column));
        grid.setColumnWidth(column, 40 + column);
    }
    // Aggregate order is text colour, bold, point size.
    grid.setCellLook(1, 3, {Qt::red, true, 0});
    QSignalSpy moves(&grid, &grid::StringGrid::columnMoved);
    // The model moves column 1 to position 4 and resets the header's order. Columns 2 to 4 shift
    // left by one, and the texts, the width 41 and the look go with the moved column.
    grid.horizontalHeader()->moveSection(1, 4); // what a drag of the title does

    EXPECT_EQ(grid.horizontalHeader()->visualIndex(4), 4) << "the header shows the columns in order again";
    const QStringList expected{"v0", "v2", "v3", "v4", "v1", "v5"};
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(grid.cell(column, 3), expected[column]) << column;
    EXPECT_EQ(grid.cell(4, 0), "T1");
    EXPECT_EQ(grid.columnWidth(4), 41);
    EXPECT_EQ(grid.cellModel()->cellLook(4, 3).textColour, QColor(Qt::red));
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves.at(0).at(0).toInt(), 1);
    EXPECT_EQ(moves.at(0).at(1).toInt(), 4);
}

TEST_F(StringGridTest, RowSelectionSelectsWholeRows) {
    ASSERT_TRUE(grid.selectCell(2, 3));
    grid.setRowSelect(true);
    EXPECT_TRUE(grid.rowSelect());
    // GridRect is left, top, right, bottom, so turning row selection on widens the current cell in
    // row 3 to columns 0 to 5.
    EXPECT_EQ(grid.selection(), (grid::GridRect{0, 3, 5, 3}));
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.selection(), (grid::GridRect{0, 4, 5, 4}));
    grid.setRowSelect(false);
    QTest::keyClick(&grid, Qt::Key_Down);
    // With row selection off, Down selects a single cell again.
    EXPECT_EQ(grid.selection().cellCount(), 1);
}

TEST_F(StringGridTest, EnteringAndLeavingAreToldButNotTheGridsOwnCellEditor) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* list = new grid::StringGrid;
    auto* other = new QLineEdit;
    layout->addWidget(list);
    layout->addWidget(other);
    list->setColumnCount(3);
    list->setRowCount(3);
    list->setEditRule([](int, int) { return true; });
    QSignalSpy entered(list, &grid::StringGrid::entered);
    QSignalSpy left(list, &grid::StringGrid::left);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    list->setFocus();
    // Taking the focus reports one entry.
    list->setRowSelect(true); // what a page does on entering a list
    EXPECT_EQ(entered.size(), 1);
    ASSERT_TRUE(list->selectCell(1, 1));
    list->setRowSelect(false);
    // The key opens the cell editor, which takes the focus from the grid; that move is not
    // reported as leaving.
    QTest::keyClick(list, 'x'); // the cell editor takes the focus
    ASSERT_NE(QApplication::focusWidget(), list);
    EXPECT_EQ(left.size(), 0);
    // Enter closes the editor and gives the focus back to the grid, which is not a second entry
    // either.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(entered.size(), 1);
    other->setFocus();
    EXPECT_EQ(left.size(), 1);
    list->setFocus();
    EXPECT_EQ(entered.size(), 2);
}

// Global because QtMessageHandler is a plain function pointer, so the handler lambda cannot
// capture anything.
QStringList modelWarnings;

// Every change of rows, columns, the title row and whole sheets is told to the views as Qt's
// models must tell it; the model tester checks each against the model's counts.
TEST(StringGridModelTest, ViewsAreToldOfEveryChangeAsItHappens) {
    grid::StringGridModel model;
    modelWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { modelWarnings << text; });
    {
        // The tester lives in its own scope so that it is destroyed before the previous message
        // handler is restored.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        model.setGridColumnCount(4);
        model.setGridRowCount(6);
        model.setFixedRows(1);
        model.insertGridRows(0, 2);
        model.removeGridRows(0, 1);
        model.removeGridRows(0, 3);
        model.setGridRowCount(8);
        model.moveGridColumn(0, 3);
        model.setFixedRows(0);
        model.setFixedRows(1);
        model.setGridColumnCount(2);
        // A 3-column, 5-row sheet with 15 texts and one merge over column 0, rows 1 to 3.
        grid::CellSheet sheet{3, 5, std::vector<QString>(15, "x"), {{0, 1, 0, 3}}};
        model.setSheet(sheet);
        model.setSheet(grid::CellSheet{6, 2, std::vector<QString>(12), {}});
        model.removeGridRows(0, 2);
        model.setGridRowCount(1);
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(modelWarnings.isEmpty()) << modelWarnings.join("\n").toStdString();
}

// Changes made in a batch reach the views once at its end, as one change over every column of the
// rows touched; the title row is told as a header change. Nested batches tell at the outer end,
// and rows removed in the batch are not named.
TEST(StringGridModelTest, ABatchTellsItsChangesOnceAtItsEnd) {
    grid::StringGridModel model;
    model.setGridColumnCount(4);
    model.setGridRowCount(8);
    model.setFixedRows(1);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    QSignalSpy cells(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy titles(&model, &QAbstractItemModel::headerDataChanged);
    {
        // The nested inner batch reports nothing at its end; everything waits for the outer one.
        grid::CellBatch outer(model);
        {
            grid::CellBatch inner(model);
            model.setCell(1, 5, "a");
            grid::CellLook bold;
            bold.bold = true;
            model.setCellLook(2, 2, bold);
            model.setCell(0, 0, "title");
        }
        model.setCell(3, 3, "b");
        EXPECT_EQ(cells.count(), 0);
        EXPECT_EQ(titles.count(), 0);
        EXPECT_EQ(model.cell(1, 5), "a") << "the cells hold their texts at once";
    }
    ASSERT_EQ(cells.count(), 1);
    // One range covers rows 2 to 5 across all four columns, from the look at (2, 2) down to the
    // text at (1, 5); the title change is reported only through headerDataChanged.
    EXPECT_EQ(cells.at(0).at(0).toModelIndex(), model.indexOf(0, 2));
    EXPECT_EQ(cells.at(0).at(1).toModelIndex(), model.indexOf(3, 5));
    ASSERT_EQ(titles.count(), 1);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "title");

    cells.clear();
    {
        grid::CellBatch batch(model);
        model.setCell(1, 6, "c");
        model.setCell(1, 7, "d");
        model.setGridRowCount(7);
    }
    ASSERT_EQ(cells.count(), 1);
    // Row 7 is cut inside the batch, so the range stops at row 6, the last touched row that
    // remains.
    EXPECT_EQ(cells.at(0).at(1).toModelIndex(), model.indexOf(3, 6));

    cells.clear();
    {
        grid::CellBatch batch(model);
        model.setCell(1, 6, "e");
        // Cutting the rows to 3 removes the only touched row, so nothing is left to report.
        model.setGridRowCount(3);
    }
    EXPECT_EQ(cells.count(), 0);
    model.setCell(1, 2, "f");
    EXPECT_EQ(cells.count(), 1) << "after the batch each change is told again";
}

// A cell's own look is replaced by the next one set, removed by a plain one, and goes with its
// column when the grid is cut; the row's other looks stay.
TEST(StringGridModelTest, ACellsOwnLookIsReplacedRemovedAndCutWithItsColumn) {
    grid::StringGridModel model;
    model.setGridColumnCount(4);
    model.setGridRowCount(3);
    grid::CellLook red;
    red.textColour = Qt::red;
    grid::CellLook bold;
    bold.bold = true;
    model.setCellLook(1, 1, red);
    model.setCellLook(3, 1, bold);
    // A new look replaces the old one entirely: the red is gone, not merged with the bold.
    model.setCellLook(1, 1, bold);
    EXPECT_TRUE(model.cellLook(1, 1).bold);
    EXPECT_FALSE(model.cellLook(1, 1).textColour.isValid());
    model.setCellLook(1, 1, {});
    EXPECT_TRUE(model.cellLook(1, 1).isPlain());
    EXPECT_TRUE(model.cellLook(3, 1).bold);
    model.setGridColumnCount(3);
    model.setGridColumnCount(4);
    // Cutting column 3 drops its look, so the column added back starts plain.
    EXPECT_TRUE(model.cellLook(3, 1).isPlain());
}

// A sheet's merges are kept in order unless they overlap one kept before them, leave the sheet or
// cover a single cell; the sheet drops the looks the rows had.
TEST(StringGridModelTest, ASheetKeepsItsMergesThatDoNotOverlap) {
    grid::StringGridModel model;
    model.setGridColumnCount(3);
    model.setGridRowCount(2);
    grid::CellLook bold;
    bold.bold = true;
    model.setCellLook(1, 1, bold);
    const std::vector<grid::GridRect> given{
        {0, 1, 0, 3},  // kept
        {0, 3, 1, 4},  // overlaps the first at (0, 3)
        {1, 1, 2, 2},  // kept: touches the first but shares no cell
        {2, 2, 2, 5},  // overlaps the one before
        {2, 3, 2, 6},  // below the sheet's last row
        {1, 4, 1, 4},  // a single cell
        {1, 3, 2, 5},  // kept
        {-1, 0, 0, 0}, // left of the sheet
    };
    // 3 columns and 6 rows, so 18 texts fill rows 0 to 5; a merge reaching row 6 or column -1
    // leaves the sheet.
    model.setSheet(grid::CellSheet{3, 6, std::vector<QString>(18, "x"), given});
    std::vector<std::tuple<int, int, int, int>> kept;
    for (const grid::GridRect& merge : model.merges())
        kept.emplace_back(merge.left, merge.top, merge.right, merge.bottom);
    // Only the first, third and seventh merges survive, in their given order.
    const std::vector<std::tuple<int, int, int, int>> expected{{0, 1, 0, 3}, {1, 1, 2, 2}, {1, 3, 2, 5}};
    EXPECT_EQ(kept, expected);
    EXPECT_TRUE(model.cellLook(1, 1).isPlain());
    EXPECT_EQ(model.cell(2, 5), "x");
}

TEST_F(StringGridTest, ACellsLookIsDrawnFromItsRoles) {
    // The third value 14 becomes the font's point size; 0 sets no size.
    grid.setCellLook(0, 5, {Qt::red, false, 14});
    grid.setCellLook(2, 5, {{}, true, 0});
    const QModelIndex red = grid.cellModel()->indexOf(0, 5);
    EXPECT_EQ(red.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(red.data(Qt::FontRole).value<QFont>().pointSize(), 14);
    EXPECT_TRUE(grid.cellModel()->indexOf(2, 5).data(Qt::FontRole).value<QFont>().bold());
    grid.setCellLook(2, 5, {});
    // A plain look removes the font role, so the view falls back to the grid's own font.
    EXPECT_FALSE(grid.cellModel()->indexOf(2, 5).data(Qt::FontRole).isValid());
}

} // namespace
