/*
 * Drives bulk changes through a real editor window: a range of the lines grid is selected, an
 * operation is typed into the Memo1 box and Enter applies it to the selection before saving. A
 * second test turns an editor read-only and checks that bulk change, set prices, undo and paste
 * each leave the grid, the save button and the message boxes untouched.
 */
#include <QClipboard>

#include "EditorFixture.h"

namespace {

// Enter in the edit box over several selected cells runs the typed bulk change; the text typed
// there never lands in the current cell.
TEST_F(EditorTest, EnterInTheEditBoxChangesTheSelectedCells) {
    openAs("li", AllRights);
    addOrder("B1");
    addLine("B1", "A", 2, 1.5, 1);
    addLine("B1", "B", 3, 4, 6);
    OrderEditorWindow* editor = open("B1");
    grid::OrderLinesGrid* grid = gridOf(editor);
    ASSERT_TRUE(grid->selectCell(4, 1));
    grid->selectRange(grid::GridRect{4, 1, 6, 6});
    ASSERT_TRUE(grid->hasMultiCellSelection());
    auto* memo = editor->findChild<QPlainTextEdit*>("Memo1");
    memo->setFocus();
    memo->selectAll();
    QTest::keyClicks(memo, "*2");
    // The typed "*2" stays in the box, so cell (4,1) still shows its stored quantity 2.
    EXPECT_EQ(cell(editor, 4, 1), "2");
    QTest::keyClick(memo, Qt::Key_Return);
    settle();
    // Enter doubles every number in columns 4 to 6 of rows 1 to 6: 2 becomes 4 and 4 becomes 8.
    EXPECT_EQ(cell(editor, 4, 1), "4");
    EXPECT_EQ(cell(editor, 4, 6), "6");
    EXPECT_EQ(cell(editor, 6, 1), "3");
    EXPECT_EQ(cell(editor, 6, 6), "8");
    // The unit text in column 5 is no number and keeps its value.
    EXPECT_EQ(cell(editor, 5, 1), "Pc");
    EXPECT_TRUE(editor->saveEnabled());
    click(editor, "ToolButton1");
    EXPECT_DOUBLE_EQ(stored("B1", "B", "cpdj").toDouble(), 8);
    EXPECT_DOUBLE_EQ(stored("B1", "A", "cpmc").toDouble(), 4);
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// A read-only editor changes nothing by bulk changes, set prices, undo or paste.
TEST_F(EditorTest, ReadOnlyEditorRefusesBulkChanges) {
    openAs("li", AllRights);
    addOrder("B2");
    addLine("B2", "A", 2, 1.5, 1, {{"cpfzid", "S(1)"}});
    OrderEditorWindow* editor = open("B2");
    editor->setEditable(false);
    editor->showOrder();
    settle();
    grid::OrderLinesGrid* grid = gridOf(editor);
    grid->selectRange(grid::GridRect{2, 1, 9, 1});
    editor->bulkChange();
    editor->setPrices("N29");
    // This step would set cell (4,1) to 9 if undo were allowed.
    editor->sheet().undoStack() << "4,1:9";
    editor->undo();
    // Clipboard text in the editor's copy format, carrying 7 for cell (4,1).
    QGuiApplication::clipboard()->setText("ADV_copy_$\n$term\n4,1:7\n$term");
    editor->pasteCells();
    // Neither the undo's 9 nor the paste's 7 arrived, and N29 left the set price in "S(1)".
    EXPECT_EQ(cell(editor, 4, 1), "2");
    EXPECT_EQ(cell(editor, 9, 1), "S(1)");
    EXPECT_FALSE(editor->saveEnabled());
    EXPECT_TRUE(responder.shown().isEmpty());
}

} // namespace
