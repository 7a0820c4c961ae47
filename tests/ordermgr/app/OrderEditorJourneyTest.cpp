/*
 * Drives the order editor through whole user sessions on a test office: opening an order from the
 * order-entry tab, typing into the line grid, shortcuts, the product lookup list, bulk changes
 * with undo and history, the clipboard, renaming a held order and the shown total. Each helper
 * acts through real widgets and calls settle() so queued events have run before anything is
 * checked. stored() reads through its own attachment to main.fdb, so checks see what reached the
 * database rather than what the grid shows. Answers to boxes are registered on responder before
 * the action that raises them, and every test ends by checking that no unplanned box appeared.
 */
#include "JourneyFixture.h"
#include "TestSql.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTreeView>

#include "OrderLinesGrid.h"
#include "StringGridModel.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/editor/OrderEditorWindow.h"
#include "ordermgr/editor/OrderEditors.h"

namespace {

// Adds helpers that reach the order-entry page, the editor's grid and edit box, and the office
// database; every widget is looked up by object name.
class OrderEditorJourneyTest : public OrderJourneyTest {
protected:
    QWidget* sheet() const { return form->pageSheet(PageHost::OrderEntryPage); }

    // An ASSERT in this void helper only returns from the helper, so the calling test goes on
    // after a missing button and fails at its later checks.
    void clickButton(QWidget* parent, const char* name) {
        auto* button = parent->findChild<QAbstractButton*>(name);
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    // A click on the cell, then the text typed into the edit box (what was there selected first).
    static void type(OrderEditorWindow* editor, int column, int row, const QString& text) {
        // The cell is scrolled into view before its rectangle is used, so the click lands inside
        // the viewport; the column check confirms which cell took it. Select-all on Memo1 makes
        // the typed text replace the cell's old content instead of appending to it.
        grid::OrderLinesGrid* grid = editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1");
        const QModelIndex index = grid->cellModel()->indexOf(column, row);
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        settle();
        ASSERT_EQ(grid->currentColumn(), column);
        auto* memo = editor->findChild<QPlainTextEdit*>("Memo1");
        memo->setFocus();
        memo->selectAll();
        QTest::keyClicks(memo, text);
        settle();
    }

    // The editor is activated and the grid focused first, so a window-scoped shortcut such as
    // Ctrl+S reaches the editor and not another top-level window.
    static void key(OrderEditorWindow* editor, const QKeySequence& keys) {
        editor->activateWindow();
        QApplication::setActiveWindow(editor);
        editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1")->setFocus();
        QTest::keySequence(editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1"), keys);
        settle();
    }

    // Matches by class name among visible top-level widgets, so a find dialog that was opened and
    // then hidden does not count.
    static bool findDialogShown() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->inherits("grid::GridFindDialog") && widget->isVisible())
                return true;
        return false;
    }

    // A fresh attachment per call returns the first column of the first row, or an invalid
    // QVariant when there is none; toInt() on that gives 0.
    QVariant stored(const QString& sql) {
        db::Attachment attachment;
        attachment.open(TestOffice::embeddedParams(home() + "main.fdb"));
        db::Transaction transaction(attachment);
        db::Statement statement(transaction, sql);
        statement.execute();
        return statement.next() ? statement.value(0) : QVariant();
    }

    // The header goes in through the main form's transaction with customer C1, the logged-in user
    // as salesman and today's dates, so the editor has an order to open.
    void addOrder(const QString& id) {
        testsql::exec(form->data().IBTransaction3,
                      "insert into ordertable(odid, cstid, odywy, odzdrq, odjhrq, odzk, oddj, odbdjy) "
                      "values(:id, 'C1', :y, current_date, current_date, 100, 0, '0')",
                      {{"id", id}, {"y", login.name}});
    }
};

// The administrator picks an order in the order tab, opens it with "详细…", types two lines,
// adds a line by Ctrl+I, saves by Ctrl+S, keeps a copy with 另存, changes a quantity again and
// closes the program: the editor asks, Cancel keeps the program, No lets it end unsaved.
TEST_F(OrderEditorJourneyTest, EnterLinesSaveAndLeave) {
    addOrder("JR1");
    clickTab(OrderMainWindow::OrderEntryPage);
    // SpeedButton10 and clickOrder pick the order on the tab; SpeedButton21 then opens it in the
    // editor.
    clickButton(sheet(), "SpeedButton10");
    clickOrder("JR1");
    clickButton(sheet(), "SpeedButton21");
    OrderEditors* editors = OrderEditors::of(*form);
    ASSERT_TRUE(editors);
    OrderEditorWindow* editor = editors->current();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->windowTitle(), "JR1-订单编辑器");

    // Columns used here: 2 code, 4 quantity, 5 unit, 6 unit price, 7 description.
    type(editor, 2, 1, "AB100");
    type(editor, 4, 1, "12");
    type(editor, 5, 1, "Pc");
    type(editor, 6, 1, "2.5");
    type(editor, 7, 1, "Ring");
    key(editor, QKeySequence("Ctrl+I"));
    EXPECT_EQ(editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1")->rowCount(), 11);
    type(editor, 2, 6, "AB200");
    type(editor, 4, 6, "3");
    type(editor, 5, 6, "Set");
    type(editor, 6, 6, "10");
    key(editor, QKeySequence("Ctrl+S"));
    EXPECT_FALSE(editor->saveEnabled());
    // cpxj is the line amount: 12 × 2.5 = 30 for AB100.
    EXPECT_EQ(stored("select count(*) from orderdtltable where id = 'JR1'").toInt(), 2);
    EXPECT_DOUBLE_EQ(stored("select cpxj from orderdtltable where id = 'JR1' and cpid = 'AB100'").toDouble(),
                     30);
    EXPECT_EQ(stored("select KUOZHAN6 from orderdtltable where id = 'JR1' and cpid = 'AB200'").toInt(), 6);

    // The file box whose title holds 另存 is answered with JR1.jod in the office folder, and Ctrl+G
    // writes the copy there.
    responder.onFile("另存", home() + "JR1.jod");
    key(editor, QKeySequence("Ctrl+G"));
    EXPECT_TRUE(QFile::exists(home() + "JR1.jod"));

    // Changing the quantity from 3 to 4 leaves unsaved edits, so closing the main window has to
    // pass through the editor's question.
    type(editor, 4, 6, "4");
    responder.onMessage("JR1 内容已更改，是否保存？", ui::Button::Cancel).once();
    // Cancel makes close() return false and keeps the program running.
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    // No discards the edit, and the program's own exit question is answered Yes, so quits becomes
    // 1.
    responder.onMessage("JR1 内容已更改，是否保存？", ui::Button::No).once();
    responder.onMessage("确认退出？", ui::Button::Yes);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(quits, 1);
    // cpmc holds the quantity; it is still 3 because the change to 4 was never saved.
    EXPECT_DOUBLE_EQ(stored("select cpmc from orderdtltable where id = 'JR1' and cpid = 'AB200'").toDouble(),
                     3);
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// On a new office, the clerk types part of a code in the grid: after a pause the product list shows
// the codes containing it; Down and Enter pick one (price, unit and description filled). A second line
// with only a code is completed by Ctrl+W (smart fill), and Ctrl+S stores both lines.
TEST_F(OrderEditorJourneyTest, TypeLookUpSmartFillAndSave) {
    // Two of the three codes contain "rg-001" once case is ignored, so the lookup list is expected
    // to show exactly 2 entries.
    addOrder("JR3");
    // The fee rates and coefficients are the new office's own: nothing is set up here.
    for (const auto& [id, code] : {std::pair{1, "RG-00100"}, {2, "RG-00101"}, {3, "NK-00200"}})
        testsql::exec(form->data().IBTransaction3,
                      "insert into bombiao(id, cpbh, mingc, qtft, zong, sming) "
                      "values(:id, :c, 'x', 1, 5, :s)",
                      {{"id", id}, {"c", code}, {"s", QString("说明") + code}});
    clickTab(OrderMainWindow::OrderEntryPage);
    // openOwnWindow opens the editor for the order directly, without the tab's pick-and-open
    // buttons.
    OrderEditorWindow* editor = OrderEditors::of(*form)->openOwnWindow("JR3");
    ASSERT_TRUE(editor);
    settle();
    grid::OrderLinesGrid* grid = editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1");
    const QModelIndex codeCell = grid->cellModel()->indexOf(2, 1);
    editor->activateWindow();
    QApplication::setActiveWindow(editor);
    grid->setFocus();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(codeCell).center());
    // A click on the current cell opens its editor once no double click can follow.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    settle();
    // The keys go one by one to whatever holds focus, which after the wait is the cell's edit box.
    for (const char* typed : {"r", "g", "-", "0", "0", "1"})
        QTest::keyClicks(QApplication::focusWidget(), typed);
    // The list appears only after the delay, so the wait runs 50 ms past it.
    QTest::qWait(OrderEditorWindow::ProductListDelayMs + 50);
    settle();
    ASSERT_EQ(editor->listTag(), 2);
    ASSERT_EQ(editor->findChild<QListWidget*>("ListBox1")->count(), 2);
    // Two Downs and Return pick the second entry, RG-00101; its description is the 说明-prefixed
    // code inserted above.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(grid->cell(2, 1), "RG-00101");
    EXPECT_EQ(grid->cell(5, 1), "Pcs.");
    EXPECT_EQ(grid->cell(7, 1), "说明RG-00101");
    bool priced = false;
    // The bool argument makes the check prove both that the price parses and that it is above
    // zero.
    EXPECT_GT(grid->cell(6, 1).toDouble(&priced), 0) << grid->cell(6, 1).toStdString();
    EXPECT_TRUE(priced);

    key(editor, QKeySequence("Ctrl+I"));
    // Only the code is typed; Ctrl+W must fill quantity 1, the unit and a price, and the typed
    // NK002 stays as the stored cpid.
    type(editor, 2, 6, "NK002");
    key(editor, QKeySequence("Ctrl+W"));
    EXPECT_EQ(grid->cell(4, 6), "1");
    EXPECT_EQ(grid->cell(5, 6), "Pcs.");
    EXPECT_FALSE(grid->cell(6, 6).isEmpty());
    key(editor, QKeySequence("Ctrl+S"));
    EXPECT_FALSE(editor->saveEnabled());
    EXPECT_EQ(stored("select count(*) from orderdtltable where id = 'JR3'").toInt(), 2);
    EXPECT_EQ(stored("select cpdw from orderdtltable where id = 'JR3' and cpid = 'NK002'").toString(),
              "Pcs.");
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// Every tool button of the editor reaches its routine or says that its feature is not built yet;
// none silently does nothing, and a button this census does not know fails it.
TEST_F(OrderEditorJourneyTest, EditorCensus) {
    addOrder("JR2");
    // One line A1 with quantity 1 at row 1, so row-based actions and the printed pages have a line
    // to work on.
    testsql::exec(form->data().IBTransaction3,
                  "insert into orderdtltable(id, cpid, cpmc, cpdw, cpdj, KUOZHAN6) "
                  "values('JR2', 'A1', 1, 'Pc', 1, 1)");
    clickTab(OrderMainWindow::OrderEntryPage);
    OrderEditorWindow* editor = OrderEditors::of(*form)->openOwnWindow("JR2");
    ASSERT_TRUE(editor);
    settle();
    ASSERT_TRUE(editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1")->selectCell(2, 1));
    // prepare runs before the action is triggered; reached is a second way to prove the action did
    // something when it shows no box.
    struct Entry {
        const char* name;
        std::function<void()> prepare;
        std::function<bool()> reached; // besides a box
    };
    // For entries whose only proof is the box answered in prepare.
    const auto none = [] { return false; };
    // Scans column 2 from row 1 so later entries find A1 after earlier ones have added rows; 1
    // when it is not found.
    const auto rowOf = [&](const QString& code) {
        for (int row = 1; row < editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1")->rowCount(); ++row)
            if (editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1")->cell(2, row) == code)
                return row;
        return 1;
    };
    // The print menu's entries that hand a request to the report host.
    qsizetype programs = 0;
    // Each count is taken in prepare and compared after the trigger, so only a program or document
    // started by this entry counts.
    const auto countPrograms = [&] { programs = recorder.programs().size(); };
    const auto programStarted = [&] { return recorder.programs().size() > programs; };
    // The documents made from the new office's own templates, opened once made; a page holds the
    // order's line.
    qsizetype documents = 0;
    const auto countDocuments = [&] { documents = recorder.documents().size(); };
    const auto documentOpened = [&] { return recorder.documents().size() > documents; };
    // Reads the newest recorded document as GBK text and looks for the line's code A1.
    const auto pageWithTheLine = [&] {
        if (recorder.documents().size() <= documents)
            return false;
        QFile page(recorder.documents().last().toLocalFile());
        return page.open(QIODevice::ReadOnly) && gbk::decode(page.readAll()).contains("A1");
    };
    // The list is triggered in this order, and entries depend on earlier ones: ToolButton12
    // expects 11 rows and ToolButton13 then 16.
    const QList<Entry> census{
        // The print menu first, while the lines are as loaded.
        {"N47", countPrograms, programStarted},
        {"N210", countPrograms, programStarted},
        {"N11", [&] { responder.onMessage("临时报表文件夹内的可用报表", ui::Button::Ok).once(); }, none},
        {"N9", countDocuments, pageWithTheLine},
        {"N10", countDocuments, pageWithTheLine},
        {"N12", countDocuments, pageWithTheLine},
        {"Quotation1", countDocuments, pageWithTheLine},
        {"N18", [&] { responder.onMessage("excel必须保存为模板文件", ui::Button::No).once(); }, none},
        {"N48", countPrograms, programStarted},
        {"N49",
         [&] {
             // The Cancel answer ends the run of flow sheets after the first.
             countPrograms();
             responder.onMessage("显示下一个流程单", ui::Button::Cancel).once();
         },
         programStarted},
        {"N52", countPrograms, programStarted},
        {"N42",
         [&] {
             countDocuments();
             responder.onMessage("显示下一个流程单", ui::Button::Cancel).once();
         },
         documentOpened},
        {"N43", countDocuments, documentOpened},
        {"N44", [&] { responder.onInput("输入编号", QString()).once(); }, none},
        {"N46", [&] { responder.onMessage("excel必须保存为模板文件", ui::Button::No).once(); }, none},
        {"ToolButton1", [&] { type(editor, 4, 1, "2"); }, [&] { return !editor->saveEnabled(); }},
        {"ToolButton2", [&] { responder.onMessage("确认删除当前行？", ui::Button::No); }, none},
        {"ToolButton4", [&] { responder.onFile("载入", QString()); }, none},
        {"ToolButton5", [&] { responder.onFile("另存", QString()); }, none},
        {"ToolButton12", [] {},
         [&] { return editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1")->rowCount() == 11; }},
        {"ToolButton13", [] {},
         [&] { return editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1")->rowCount() == 16; }},
        {"ToolButton8", [] {},
         [&] {
             // A1 has no entry in bombiao, so the check writes 编号不存在 into column 3 of its row.
             return editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1")->cell(3, rowOf("A1")) ==
                    "编号不存在";
         }},
        {"N16", [] {}, [] { return findDialogShown(); }},
        {"N17", [] {}, [] { return findDialogShown(); }},
        {"UndoButton", [&] { editor->sheet().undoStack() << QString("7,%1:回来").arg(rowOf("A1")); },
         [&] {
             return editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1")->cell(7, rowOf("A1")) ==
                    "回来";
         }},
        {"HistoryButton", [] {},
         [&] {
             // The history list may not exist before the first use, so it is checked for null
             // first.
             return editor->findChild<QListWidget*>("ListBox2") &&
                    editor->findChild<QListWidget*>("ListBox2")->isVisible();
         }},
        {"BulkChangeButton", [&] { responder.onInput("输入 *0.7 全部打7择", QString()).once(); }, none},
        {"ModifySelection", [&] { responder.onInput("输入 *0.7 全部打7择", QString()).once(); }, none},
        {"N32", [&] { editor->sheet().editCell(9, rowOf("A1"), "A1"); },
         [&] {
             // A1 is put into column 9 first so that a changed cell proves the action ran.
             return editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1")->cell(9, rowOf("A1")) != "A1";
         }},
        {"N33",
         [&] {
             // N33 acts on the selected cells, so the cell is selected as well as filled.
             editor->sheet().editCell(9, rowOf("A1"), "A1");
             editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1")->selectCell(9, rowOf("A1"));
         },
         [&] {
             return editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1")->cell(9, rowOf("A1")) != "A1";
         }},
        {"N29", [&] { responder.onMessage("删除全部的成套单价", ui::Button::No).once(); }, none},
        {"N30", [&] { responder.onMessage("删除选中部分的成套单价", ui::Button::No).once(); }, none},
        {"N20", [&] { responder.onMessage("保留 成套编号内的单价", ui::Button::No).once(); }, none},
        {"N19", [&] { responder.onMessage("并删除成套编号内的单价", ui::Button::No).once(); }, none},
        {"N24", [&] { responder.onMessage("选中行的成套编号字段内的价格", ui::Button::No).once(); }, none},
        {"N23", [&] { responder.onMessage("选中行的成套编号字段内的价格", ui::Button::No).once(); }, none},
        {"N26", [&] { responder.onMessage("从主编号单价减去", ui::Button::No).once(); }, none},
        {"N34", [&] { responder.onMessage("从主编号单价减去", ui::Button::No).once(); }, none},
        {"N27", [&] { responder.onMessage("选中行从主编号单价减去", ui::Button::No).once(); }, none},
        {"N36", [&] { responder.onMessage("选中行从主编号单价减去", ui::Button::No).once(); }, none},
        {"N38", [&] { editor->findChild<QListWidget*>("ListBox2")->hide(); },
         [&] { return editor->findChild<QListWidget*>("ListBox2")->isVisible(); }},
        {"N40", [&] { editor->sheet().undoStack() << QString("7,%1:又回来").arg(rowOf("A1")); },
         [&] {
             return editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1")->cell(7, rowOf("A1")) ==
                    "又回来";
         }},
        {"PrintButton", countDocuments, pageWithTheLine},
    };
    // Only named actions take part; the sorted comparison fails for an action missing from the
    // list and for a list entry the editor lacks.
    QStringList actual, known;
    for (QAction* action : editor->findChildren<QAction*>())
        if (!action->objectName().isEmpty())
            actual << action->objectName();
    for (const Entry& entry : census)
        known << entry.name;
    actual.sort();
    known.sort();
    EXPECT_EQ(actual, known) << "the census and the editor's buttons differ";
    for (const Entry& entry : census) {
        SCOPED_TRACE(entry.name);
        entry.prepare();
        // The box count is taken after prepare so that only boxes raised by the trigger count.
        const qsizetype boxes = responder.shown().size();
        editor->findChild<QAction*>(entry.name)->trigger();
        settle();
        EXPECT_TRUE(responder.shown().size() > boxes || entry.reached()) << "nothing happened";
    }
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// Bulk changes from the editor's tool button and its menu: the clerk selects the quantities of
// two lines and adds 10 by Ctrl+Q, takes it back by Ctrl+Z, looks at the history by Ctrl+H,
// numbers the customer codes by a fill, copies the first line's prices onto the second by Ctrl+C
// and Ctrl+V, and saves: the fill and the pasted price are stored.
TEST_F(OrderEditorJourneyTest, BulkChangeUndoHistoryAndClipboard) {
    addOrder("JR4");
    // Two lines: A1 with quantity 2 and price 1.5 at row 1, A2 with quantity 3 and price 4 at row
    // 6.
    testsql::exec(form->data().IBTransaction3,
                  "insert into orderdtltable(id, cpid, cpmc, cpdw, cpdj, KUOZHAN6) "
                  "values('JR4', 'A1', 2, 'Pc', 1.5, 1)");
    testsql::exec(form->data().IBTransaction3,
                  "insert into orderdtltable(id, cpid, cpmc, cpdw, cpdj, KUOZHAN6) "
                  "values('JR4', 'A2', 3, 'Pc', 4, 6)");
    clickTab(OrderMainWindow::OrderEntryPage);
    OrderEditorWindow* editor = OrderEditors::of(*form)->openOwnWindow("JR4");
    ASSERT_TRUE(editor);
    settle();
    grid::OrderLinesGrid* grid = editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1");
    // Selects the quantity column from row 1 to row 6, covering both lines' quantity cells.
    grid->selectRange(grid::GridRect{4, 1, 4, 6});
    // "+10" adds 10 to each selected cell: 2 becomes 12 and 3 becomes 13.
    responder.onInput("输入 *0.7 全部打7择", "+10").once();
    key(editor, QKeySequence("Ctrl+Q"));
    EXPECT_EQ(grid->cell(4, 1), "12");
    EXPECT_EQ(grid->cell(4, 6), "13");
    EXPECT_TRUE(editor->saveEnabled());
    key(editor, QKeySequence("Ctrl+Z"));
    EXPECT_EQ(grid->cell(4, 1), "2");
    EXPECT_EQ(grid->cell(4, 6), "3");
    key(editor, QKeySequence("Ctrl+H"));
    ASSERT_TRUE(editor->findChild<QListWidget*>("ListBox2"));
    EXPECT_TRUE(editor->findChild<QListWidget*>("ListBox2")->isVisible());
    // The history holds the bulk change and one entry for each of the two cells the undo restored.
    EXPECT_EQ(editor->findChild<QListWidget*>("ListBox2")->count(),
              3); // the change and its two cells restored
    EXPECT_TRUE(editor->findChild<QListWidget*>("ListBox2")->item(0)->text().endsWith(" 选中部分修改：+10"));

    // Setting the current index can change a view's selection, so the range is selected again
    // afterwards.
    grid->selectRange(grid::GridRect{8, 1, 8, 6});
    grid->setCurrentIndex(grid->cellModel()->indexOf(8, 1));
    grid->selectRange(grid::GridRect{8, 1, 8, 6});
    QAction* modify = editor->findChild<QMenu*>("PopupMenu3")->findChild<QAction*>("ModifySelection");
    ASSERT_TRUE(modify);
    // "K/7:-X" numbers the selected lines from 7 in three digits with suffix -X: row 1 gets K007-X
    // and row 6 gets K008-X.
    responder.onInput("输入 *0.7 全部打7择", "K/7:-X").once();
    modify->trigger();
    settle();
    EXPECT_EQ(grid->cell(8, 1), "K007-X");
    EXPECT_EQ(grid->cell(8, 6), "K008-X");

    // A1's price 1.5 is copied; the clipboard text carries the ADV_copy_$ marker, and pasting
    // shows it as 1.50 at row 6.
    grid->selectRange(grid::GridRect{6, 1, 6, 1});
    key(editor, QKeySequence("Ctrl+C"));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("ADV_copy_$"));
    ASSERT_TRUE(grid->selectCell(6, 6));
    key(editor, QKeySequence("Ctrl+V"));
    EXPECT_EQ(grid->cell(6, 6), "1.50");
    key(editor, QKeySequence("Ctrl+S"));
    EXPECT_FALSE(editor->saveEnabled());
    // Column 8 is stored as cpkhid, and the pasted price as A2's cpdj.
    EXPECT_EQ(stored("select cpkhid from orderdtltable where id = 'JR4' and cpid = 'A2'").toString(),
              "K008-X");
    EXPECT_DOUBLE_EQ(stored("select cpdj from orderdtltable where id = 'JR4' and cpid = 'A2'").toDouble(),
                     1.5);
    // A1's quantity is back at 2, so the undone +10 was not saved.
    EXPECT_DOUBLE_EQ(stored("select cpmc from orderdtltable where id = 'JR4' and cpid = 'A1'").toDouble(), 2);
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// 更改订单号…… on the order tab while 详细… holds the order is refused: the editor would save its
// lines under a number no header has any more. Once the editor is closed the order is renamed with
// its lines.
TEST_F(OrderEditorJourneyTest, OrderHeldByAnEditorKeepsItsNumber) {
    addOrder("D1");
    clickTab(OrderMainWindow::OrderEntryPage);
    clickButton(sheet(), "SpeedButton10");
    clickOrder("D1");
    clickButton(sheet(), "SpeedButton21");
    OrderEditors* editors = OrderEditors::of(*form);
    ASSERT_TRUE(editors);
    OrderEditorWindow* editor = editors->current();
    ASSERT_TRUE(editor);
    type(editor, 2, 1, "AB100");
    type(editor, 4, 1, "2");
    type(editor, 5, 1, "Pc");
    type(editor, 6, 1, "2.5");

    const QString refusal = "订单编辑器正在编辑此订单，请先关闭编辑器再更改订单号。";
    // The three answers cover both tries: the new number D2, the refusal while the editor holds
    // D1, and the success message.
    responder.onInput("新订单号", "D2")
        .onMessage(refusal, ui::Button::Ok)
        .onMessage("定单号已更改。", ui::Button::Ok);
    // N12 on the order-entry page is the action that renames the order.
    auto* rename = sheet()->findChild<QAction*>("N12");
    ASSERT_TRUE(rename);
    QApplication::setActiveWindow(form);
    rename->trigger();
    settle();
    EXPECT_TRUE(responder.wasShown(refusal));
    // The refusal left no D2 header behind.
    EXPECT_EQ(stored("select count(*) from ordertable where odid = 'D2'").toInt(), 0);

    // Saving while D1 is held must keep the lines under D1 with their header.
    key(editor, QKeySequence("Ctrl+S"));
    EXPECT_EQ(stored("select count(*) from orderdtltable where id = 'D1'").toInt(), 1);
    EXPECT_EQ(stored("select count(*) from ordertable where odid = 'D1'").toInt(), 1)
        << "the lines have their header";

    // Nothing is unsaved after Ctrl+S, so closing raises no question and frees the order for the
    // second rename.
    editor->close();
    settle();
    QApplication::setActiveWindow(form);
    rename->trigger();
    settle();
    EXPECT_TRUE(responder.wasShown("定单号已更改。"));
    EXPECT_EQ(stored("select count(*) from ordertable where odid = 'D2'").toInt(), 1);
    // The line moved to D2 together with its header.
    EXPECT_EQ(stored("select count(*) from orderdtltable where id = 'D2'").toInt(), 1);
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

// 显示总金额 follows the lines: deleting a line (Ctrl+D) takes its amount off the total shown.
TEST_F(OrderEditorJourneyTest, TotalShownFollowsADeletedLine) {
    addOrder("T1");
    // The two amounts give 474 + 1516.5 = 1990.5, shown as 1,990.50.
    testsql::exec(
        form->data().IBTransaction3,
        "insert into orderdtltable(id, cpid, cpmc, cpdj, cpxj) values('T1', 'AB100', 10, 47.4, 474)");
    testsql::exec(
        form->data().IBTransaction3,
        "insert into orderdtltable(id, cpid, cpmc, cpdj, cpxj) values('T1', 'AB200', 3, 505.5, 1516.5)");
    clickTab(OrderMainWindow::OrderEntryPage);
    clickButton(sheet(), "SpeedButton10");
    clickOrder("T1");
    clickButton(sheet(), "SpeedButton21");
    OrderEditorWindow* editor = OrderEditors::of(*form)->current();
    ASSERT_TRUE(editor);
    auto* showTotal = editor->findChild<QCheckBox*>("CheckBox1");
    auto* total = editor->findChild<QLabel*>("Label1");
    ASSERT_TRUE(showTotal && total);
    // Clicking only when unchecked makes sure the click turns the total on, not off.
    if (!showTotal->isChecked())
        QTest::mouseClick(showTotal, Qt::LeftButton);
    settle();
    EXPECT_EQ(total->text(), "1,990.50");

    grid::OrderLinesGrid* grid = editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1");
    int row = 1;
    // Finds AB100's row by its code in column 2; the assertion below fails if the scan ran off the
    // grid.
    while (row < grid->rowCount() && grid->cell(2, row) != "AB100")
        ++row;
    ASSERT_LT(row, grid->rowCount());
    const QModelIndex index = grid->cellModel()->indexOf(2, row);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    settle();
    responder.onMessage("确认删除当前行？", ui::Button::Yes);
    key(editor, QKeySequence("Ctrl+D"));
    EXPECT_TRUE(responder.wasShown("确认删除当前行？"));
    // Deleting AB100 takes 474 off: 1990.5 − 474 = 1516.5.
    EXPECT_EQ(total->text(), "1,516.50");
    // The deletion left unsaved edits; No closes the editor without storing them.
    responder.onMessage("内容已更改，是否保存？", ui::Button::No);
    editor->close();
    settle();
}

} // namespace
