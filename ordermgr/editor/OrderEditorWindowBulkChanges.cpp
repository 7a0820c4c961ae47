// The order editor's bulk changes, set prices, undo, history list and clipboard of cells: the
// window's side of BatchModify, SetPrices, EditorUndo and EditorClipboard.
#include "ordermgr/editor/OrderEditorWindow.h"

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
#include "ordermgr/common/ErrorHandler.h"
#include "ordermgr/editor/BatchModify.h"
#include "ordermgr/editor/EditorClipboard.h"
#include "ordermgr/editor/EditorUndo.h"
#include "ordermgr/editor/SetPrices.h"

namespace ordermgr {

namespace {

const QString BulkChangeCaption = QStringLiteral("输入");
const QString BulkChangePrompt = QStringLiteral("输入 *0.7 全部打7择     ");

} // namespace

void OrderEditorWindow::buildBulkChangeMenu() {
    bulkChangeMenu_ = new QMenu(this);
    bulkChangeMenu_->setObjectName("PopupMenu3");
    QList<QAction*> editing;
    // Every item made here goes into editing, whose actions are enabled only while the sheet is
    // editable.
    const auto item = [&](const char* name, const QString& caption, auto&& handler) {
        QAction* action = bulkChangeMenu_->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, handler);
        editing << action;
        return action;
    };
    item("ModifySelection", QStringLiteral("修改选中部分"), [this] { bulkChange(); });
    item("N32", QStringLiteral("填充全部成套单价"), [this] { setPrices("N32"); });
    item("N33", QStringLiteral("填充选中行成套单价"), [this] { setPrices("N33"); });
    // These set-price items take name, caption and handler from setprices::command; each click
    // passes the item's own name to setPrices.
    for (const char* name : {"N29", "N30", "N20", "N19", "N24", "N23", "N26", "N34", "N27", "N36"}) {
        const setprices::Command* command = setprices::command(QLatin1String(name));
        item(command->name, QString::fromUtf8(command->caption), [this, name] { setPrices(name); });
    }
    bulkChangeMenu_->addSeparator();
    QAction* historyItem = bulkChangeMenu_->addAction(QStringLiteral("历史……"));
    historyItem->setObjectName("N38");
    connect(historyItem, &QAction::triggered, this, &OrderEditorWindow::openHistory);
    bulkChangeMenu_->addAction(findAction_);
    bulkChangeMenu_->addAction(replaceAction_);
    undoItem_ = bulkChangeMenu_->addAction(QStringLiteral("上一步"));
    undoItem_->setObjectName("N40");
    connect(undoItem_, &QAction::triggered, this, &OrderEditorWindow::undo);
    // The editing list is captured by value, and enabling is rechecked each time the menu opens,
    // so it follows setEditable; 上一步 also needs a non-empty undo stack.
    connect(bulkChangeMenu_, &QMenu::aboutToShow, this, [this, editing] {
        for (QAction* action : editing)
            action->setEnabled(sheet_->editable());
        undoItem_->setEnabled(sheet_->editable() && !sheet_->undoStack().isEmpty());
    });
    if (auto* button = qobject_cast<QToolButton*>(toolBar_->widgetForAction(bulkChangeAction_))) {
        button->setMenu(bulkChangeMenu_);
        // MenuButtonPopup keeps a click on the button for bulkChangeAction_, while its arrow opens
        // this menu.
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

void OrderEditorWindow::bulkChange() {
    if (!sheet_->editable())
        return;
    const std::optional<QString> text =
        ui::InputTextDialog(BulkChangeCaption, BulkChangePrompt, {}, false, this);
    // A cancelled dialog or an empty entry changes nothing.
    if (text && !text->isEmpty())
        runBulkChange(*text);
}

void OrderEditorWindow::runBulkChange(const QString& text) {
    ErrorHandler::guard([&] {
        // The change covers the grid's selection, with the current column passed along; a failure
        // is reported through ErrorHandler and does not stop the refresh below.
        bulkchange::BatchModify(*sheet_, linesGrid_->selection(), linesGrid_->currentColumn(), text, this);
    });
    // The edit box shows the current cell's new text in place of the typed change.
    gridChanged();
}

void OrderEditorWindow::setPrices(const QString& name) {
    if (!sheet_->editable())
        return;
    // Used only when setprices::command knows no entry for the name: N32 then works on all line
    // rows and any other name on the selected lines.
    const bool selectedOnly = name != QLatin1String("N32");
    const QList<int> rows = [&] {
        const setprices::Command* command = setprices::command(name);
        return (command ? command->selectedOnly : selectedOnly)
                   ? bulkchange::selectedLineRows(*sheet_, linesGrid_->selection())
                   : setprices::allLineRows(*sheet_);
    }();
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

void OrderEditorWindow::undo() {
    // An open in-place editor gives its text to the grid first.
    QWidget* focus = QApplication::focusWidget();
    // Moving focus back to the grid from an in-place editor inside it commits that editor's text
    // before the step is undone.
    if (focus && focus != linesGrid_ && linesGrid_->isAncestorOf(focus))
        linesGrid_->setFocus();
    const bool undone = editorundo::UndoLastStep(
        *sheet_, [this](int column, int row) { linesGrid_->selectCell(column, row); });
    // Nothing on the window is refreshed when there was no step to undo.
    if (undone)
        gridChanged();
}

void OrderEditorWindow::openHistory() {
    // The list is made once and kept; later calls only refill and show it.
    if (!historyList_) {
        historyList_ = new QListWidget(this);
        historyList_->setObjectName("ListBox2");
        historyList_->setWindowFlags(Qt::Tool);
        historyList_->setWindowTitle(QStringLiteral("历史"));
        historyList_->resize(520, 300);
        // Over the editor's upper right, clear of the grid's first columns.
        historyList_->move(mapToGlobal(QPoint(std::max(0, width() - historyList_->width() - 20), 60)));
    }
    showHistory();
    // The editor comes to the front with the list floating over it.
    raise();
    activateWindow();
    historyList_->show();
    historyList_->raise();
}

void OrderEditorWindow::showHistory() {
    if (!historyList_)
        return;
    historyList_->clear();
    historyList_->addItems(sheet_->history());
    // The last entry of the sheet's history is the one in view.
    historyList_->scrollToBottom();
}

void OrderEditorWindow::gridChanged() {
    showCurrentCell();
    showTotal();
    updateButtons();
    // A hidden history list is not refilled; openHistory refills it when it is shown again.
    if (historyList_ && historyList_->isVisible())
        showHistory();
}

void OrderEditorWindow::copyCells() {
    // Copying has no editable check, so cells can be copied from a read-only editor.
    QGuiApplication::clipboard()->setText(editorclipboard::copyText(*sheet_, linesGrid_->selection()));
}

void OrderEditorWindow::cutCells() {
    if (!sheet_->editable())
        return;
    QGuiApplication::clipboard()->setText(editorclipboard::cut(*sheet_, linesGrid_->selection()));
    gridChanged();
}

void OrderEditorWindow::pasteCells() {
    const bool pasted =
        editorclipboard::paste(*sheet_, QGuiApplication::clipboard()->text(), linesGrid_->currentRow(),
                               [this](int column, int row) { linesGrid_->selectCell(column, row); });
    if (pasted)
        gridChanged();
}

} // namespace ordermgr
