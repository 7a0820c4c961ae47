// The order editor's bulk changes, set prices, undo, history list and clipboard of cells: the
// window's side of BatchModify, SetPrices, EditorUndo and EditorClipboard.
#include "editor/OrderEditorWindow.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>

#include "InputTextDialog.h"
#include "OrderLinesGrid.h"
#include "common/ErrorHandler.h"
#include "editor/BatchModify.h"
#include "editor/EditorClipboard.h"
#include "editor/EditorUndo.h"
#include "editor/SetPrices.h"

namespace ordermgr {

namespace {

const QString BulkChangeCaption = QStringLiteral("输入");
const QString BulkChangePrompt = QStringLiteral("输入 *0.7 全部打7择     ");

} // namespace

// The item helper adds, names and connects each editing action and collects it in editing, so the
// aboutToShow handler can turn them all on or off together; N16 and N17 are added outside it and
// are left untouched by that handler.
void OrderEditorWindow::buildBulkChangeMenu() {
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName("PopupMenu3");
    QList<QAction*> editing;
    const auto item = [&](const char* name, const QString& caption, auto&& handler) {
        QAction* action = PopupMenu3->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, handler);
        editing << action;
        return action;
    };
    item("ModifySelection", QStringLiteral("修改选中部分"), [this] { ToolButton7Click(); });
    item("N32", QStringLiteral("填充全部成套单价"), [this] { SetPricesClick("N32"); });
    item("N33", QStringLiteral("填充选中行成套单价"), [this] { SetPricesClick("N33"); });
    // Each of these entries takes its object name and caption from the setprices command table
    // rather than from literals here.
    for (const char* name : {"N29", "N30", "N20", "N19", "N24", "N23", "N26", "N34", "N27", "N36"}) {
        const setprices::Command* command = setprices::command(QLatin1String(name));
        item(command->name, QString::fromUtf8(command->caption), [this, name] { SetPricesClick(name); });
    }
    PopupMenu3->addSeparator();
    QAction* N38 = PopupMenu3->addAction(QStringLiteral("历史……"));
    N38->setObjectName("N38");
    connect(N38, &QAction::triggered, this, &OrderEditorWindow::N38Click);
    PopupMenu3->addAction(N16);
    PopupMenu3->addAction(N17);
    N40 = PopupMenu3->addAction(QStringLiteral("上一步"));
    N40->setObjectName("N40");
    connect(N40, &QAction::triggered, this, &OrderEditorWindow::N40Click);
    // Enabled states are worked out again each time the menu opens, because editability and the
    // undo stack can change between openings; N40 also needs at least one step on the undo stack.
    connect(PopupMenu3, &QMenu::aboutToShow, this, [this, editing] {
        for (QAction* action : editing)
            action->setEnabled(sheet_->editable());
        N40->setEnabled(sheet_->editable() && !sheet_->undoStack().isEmpty());
    });
    // With MenuButtonPopup, clicking the button triggers BulkChangeButton and its arrow opens the
    // menu; if the toolbar's widget is not a QToolButton, no menu is attached.
    if (auto* button = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(BulkChangeButton))) {
        button->setMenu(PopupMenu3);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

void OrderEditorWindow::ToolButton7Click() {
    if (!sheet_->editable())
        return;
    const std::optional<QString> text =
        ui::InputTextDialog(BulkChangeCaption, BulkChangePrompt, {}, false, this);
    // A cancelled dialog (no value) and empty text both leave the sheet untouched.
    if (text && !text->isEmpty())
        runBulkChange(*text);
}

void OrderEditorWindow::runBulkChange(const QString& text) {
    ErrorHandler::guard([&] {
        bulkchange::BatchModify(*sheet_, AdvStringGrid1->selection(), AdvStringGrid1->currentColumn(), text,
                                this);
    });
    // The edit box shows the current cell's new text in place of the typed change.
    gridChanged();
}

void OrderEditorWindow::SetPricesClick(const QString& name) {
    if (!sheet_->editable())
        return;
    // If the name has an entry in the command table, that entry's selectedOnly flag decides which
    // rows are used; otherwise only N32 means every line, so any other name without an entry, such
    // as N33 if it has none, works on the selected rows.
    const bool selectedOnly = name != QLatin1String("N32");
    const QList<int> rows = [&] {
        const setprices::Command* command = setprices::command(name);
        return (command ? command->selectedOnly : selectedOnly)
                   ? bulkchange::selectedLineRows(*sheet_, AdvStringGrid1->selection())
                   : setprices::allLineRows(*sheet_);
    }();
    // Names with a table entry run that command; the rest fill set prices, taking each product
    // code's price text from the lookups.
    ErrorHandler::guard([&] {
        if (const setprices::Command* command = setprices::command(name))
            setprices::Run(*sheet_, *command, rows, this);
        else
            setprices::FillSetPrices(*sheet_, rows, [this](const QString& code) {
                return lookups_->LookupProductPrice(code).text;
            });
    });
    gridChanged();
}

void OrderEditorWindow::N40Click() {
    // An open in-place editor gives its text to the grid first.
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != AdvStringGrid1 && AdvStringGrid1->isAncestorOf(focus))
        AdvStringGrid1->setFocus();
    // The callback moves the grid selection to the cell the undo restored; the views are refreshed
    // only when a step was actually undone.
    const bool undone = editorundo::UndoLastStep(
        *sheet_, [this](int column, int row) { AdvStringGrid1->selectCell(column, row); });
    if (undone)
        gridChanged();
}

void OrderEditorWindow::N38Click() {
    // The list is created once and then reused, so its size and position are set only here; for a
    // 1000-pixel-wide editor it opens at x = 1000 − 520 − 20 = 460, y = 60 in window coordinates,
    // and a narrow window clamps x to 0.
    if (!ListBox2) {
        ListBox2 = new QListWidget(this);
        ListBox2->setObjectName("ListBox2");
        ListBox2->setWindowFlags(Qt::Tool);
        ListBox2->setWindowTitle(QStringLiteral("历史"));
        ListBox2->resize(520, 300);
        // Over the editor's upper right, clear of the grid's first columns.
        ListBox2->move(mapToGlobal(QPoint(std::max(0, width() - ListBox2->width() - 20), 60)));
    }
    showHistory();
    // The editor comes to the front with the list floating over it.
    raise();
    activateWindow();
    ListBox2->show();
    ListBox2->raise();
}

void OrderEditorWindow::showHistory() {
    // Before the list exists there is nothing to fill; afterwards the whole history is rebuilt and
    // scrolled to its last entry.
    if (!ListBox2)
        return;
    ListBox2->clear();
    ListBox2->addItems(sheet_->history());
    ListBox2->scrollToBottom();
}

// Shared refresh after every change to the sheet; a hidden history list is not rebuilt here but
// gets current entries on the next N38Click.
void OrderEditorWindow::gridChanged() {
    showCurrentCell();
    showTotal();
    updateButtons();
    if (ListBox2 && ListBox2->isVisible())
        showHistory();
}

// Copying does not change the sheet, so it is allowed even when the sheet is not editable.
void OrderEditorWindow::EditCopy1Execute() {
    QGuiApplication::clipboard()->setText(editorclipboard::copyText(*sheet_, AdvStringGrid1->selection()));
}

void OrderEditorWindow::EditCut1Execute() {
    if (!sheet_->editable())
        return;
    // cut returns the removed text, which replaces the clipboard contents.
    QGuiApplication::clipboard()->setText(editorclipboard::cut(*sheet_, AdvStringGrid1->selection()));
    gridChanged();
}

void OrderEditorWindow::EditPaste1Execute() {
    // Pasting starts at the grid's current row, and the callback selects the cell paste reports;
    // the views refresh only when paste returns true.
    const bool pasted =
        editorclipboard::paste(*sheet_, QGuiApplication::clipboard()->text(), AdvStringGrid1->currentRow(),
                               [this](int column, int row) { AdvStringGrid1->selectCell(column, row); });
    if (pasted)
        gridChanged();
}

} // namespace ordermgr
