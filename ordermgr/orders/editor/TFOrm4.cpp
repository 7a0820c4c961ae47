/*
 * Builds the order editor window and joins it to an OrderEditorSheet, which owns the grid's
 * content and carries out the commands. The window turns tool actions, edit-box typing and cell
 * selection into sheet calls, and it refreshes its buttons from the sheet's state. The constructor
 * creates the OrderLineStore on the data module's IBTransaction3 before FormCreate builds the
 * widgets and the sheet that uses it. FormShow loads the order after SetOrderId or setQuery and
 * setEditable. Closing goes through closeEvent, FormCloseQuery and FormClose, and
 * WMOrderEditorQuery answers the main window with 0, 1 or 2.
 */
#include "editor/TFOrm4.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "AppFolder.h"
#include "Boxes.h"
#include "Launcher.h"
#include "OrderLinesGrid.h"
#include "TDataModule7.h"
#include "WindowMessages.h"

namespace ordermgr {

namespace {

// Every HasRight check in this window uses this module name.
const QString OrderModule = QStringLiteral("订单录入");
const QString NotBuiltText = QStringLiteral("该功能尚未提供。");

} // namespace

// store_ must exist before FormCreate hands *store_ to the sheet. sheet_ is declared after store_,
// so the sheet is destroyed first.
TFOrm4::TFOrm4(TDataModule7& data, QWidget* parent)
    : QWidget(parent), data_(data), store_(std::make_unique<OrderLineStore>(data.IBTransaction3)) {
    setObjectName("TFOrm4");
    // After a close the widget deletes itself later, so messages can still arrive in between;
    // closing_ covers that gap.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("订单编辑器"));
    resize(1100, 700);
    FormCreate();
    ui::setMessageHandler(this, ui::WM_ORDER_EDITOR_QUERY, [this](qintptr wParam, const QVariant& lParam) {
        return WMOrderEditorQuery(wParam, lParam);
    });
}

TFOrm4::~TFOrm4() = default;

QAction* TFOrm4::addTool(const char* name, const QString& caption, const QKeySequence& key,
                         void (TFOrm4::*handler)()) {
    QAction* action = ToolBar1->addAction(caption);
    action->setObjectName(name);
    // A keyless action needs nothing more. An action with a key is also added to the window
    // itself, so its shortcut works from any child of the editor and not only from the toolbar.
    if (!key.isEmpty()) {
        action->setShortcut(key);
        // Docked in the main window, the editor's keys count only while the focus is in it.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void TFOrm4::FormCreate() {
    const QString folder = data_.exeFolder();
    QString problem;
    const EditorColumns columns = EditorColumns::read(AppFolder::findFileIn(folder, "cols.ini"), &problem);
    // A problem reading cols.ini is only shown. The window is still built with whatever columns
    // read returned.
    if (!problem.isEmpty())
        ui::warning(problem, QStringLiteral("提示"));

    auto* layout = new QVBoxLayout(this);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName("ToolBar1");
    ToolButton1 =
        addTool("ToolButton1", QStringLiteral("保存"), QKeySequence("Ctrl+S"), &TFOrm4::ToolButton1Click);
    ToolButton2 =
        addTool("ToolButton2", QStringLiteral("删除"), QKeySequence("Ctrl+D"), &TFOrm4::ToolButton2Click);
    ToolButton4 =
        addTool("ToolButton4", QStringLiteral("载入"), QKeySequence("Ctrl+L"), &TFOrm4::ToolButton4Click);
    ToolButton5 =
        addTool("ToolButton5", QStringLiteral("另存"), QKeySequence("Ctrl+G"), &TFOrm4::ToolButton5Click);
    ToolBar1->addSeparator();
    ToolButton12 =
        addTool("ToolButton12", QStringLiteral("增加行"), QKeySequence("Ctrl+I"), &TFOrm4::ToolButton12Click);
    ToolButton13 = addTool("ToolButton13", QStringLiteral("插入行"), {}, &TFOrm4::ToolButton13Click);
    ToolBar1->addSeparator();
    // Bulk changes, smart fill and printing come with their own features.
    BulkChangeButton =
        addTool("BulkChangeButton", QStringLiteral("批量修改"), QKeySequence("Ctrl+Q"), &TFOrm4::notBuilt);
    ToolButton8 =
        addTool("ToolButton8", QStringLiteral("智能填充"), QKeySequence("Ctrl+W"), &TFOrm4::notBuilt);
    PrintButton = addTool("PrintButton", QStringLiteral("打印"), QKeySequence("Ctrl+P"), &TFOrm4::notBuilt);
    ToolBar1->addSeparator();
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->addItems({QStringLiteral("无"), "1", "2", "3", "4", "5"});
    ComboBox1->setToolTip(QStringLiteral("锁定列"));
    ToolBar1->addWidget(ComboBox1);
    auto* Button2 = new QPushButton(QStringLiteral("更改行列次序"), this);
    Button2->setObjectName("Button2");
    connect(Button2, &QPushButton::clicked, this, &TFOrm4::Button2Click);
    ToolBar1->addWidget(Button2);
    auto* Button1 = new QPushButton(QStringLiteral("关闭"), this);
    Button1->setObjectName("Button1");
    connect(Button1, &QPushButton::clicked, this, &TFOrm4::Button1Click);
    ToolBar1->addWidget(Button1);
    layout->addWidget(ToolBar1);

    GroupBox1 = new QGroupBox(QStringLiteral("订单详细内容"), this);
    GroupBox1->setObjectName("GroupBox1");
    auto* boxLayout = new QVBoxLayout(GroupBox1);
    AdvStringGrid1 = new grid::OrderLinesGrid(GroupBox1);
    AdvStringGrid1->setObjectName("AdvStringGrid1");
    // The sheet holds the grid's cell model and *store_. sheet_ is destroyed with the members,
    // before QWidget deletes the child grid.
    sheet_ = std::make_unique<OrderEditorSheet>(*AdvStringGrid1->cellModel(), *store_, columns);
    sheet_->resetGrid();
    // The design widths; advcol.ini, when the office has one, holds the user's own.
    const int widths[EditorColumns::ColumnCount] = {40, 100, 110, 90, 60, 50, 70, 260, 100, 140, 50};
    for (int column = 0; column < EditorColumns::ColumnCount; ++column)
        AdvStringGrid1->setColumnWidth(column, widths[column]);
    AdvStringGrid1->keepColumnWidthsIn(AppFolder::findFileIn(folder, "advcol.ini"), "ZorvexAdv");
    // Cells are changed through the edit box, never in place.
    AdvStringGrid1->setEditRule([](int, int) { return false; });
    boxLayout->addWidget(AdvStringGrid1, 1);
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setObjectName("Memo1");
    Memo1->setMaximumHeight(80);
    boxLayout->addWidget(Memo1);
    layout->addWidget(GroupBox1, 1);

    connect(ComboBox1, &QComboBox::currentIndexChanged, this,
            [this](int index) { AdvStringGrid1->setLockedColumns(index); });
    connect(AdvStringGrid1, &grid::StringGrid::cellSelected, this, [this] { showCurrentCell(); });
    connect(Memo1, &QPlainTextEdit::textChanged, this, &TFOrm4::Memo1Change);
    // The sheet uses these callbacks to report save-state changes and to ask for a row to become
    // current.
    sheet_->saveStateChanged = [this] { updateButtons(); };
    sheet_->makeCurrent = [this](int row) {
        // The current column is kept unless it lies left of the code column. For example, current
        // column 0 with code column 1 selects column 1 of that row.
        const int column = std::max(AdvStringGrid1->currentColumn(), sheet_->columns().code());
        AdvStringGrid1->selectCell(column, row);
    };
    // Row 0 holds the captions, so the first line is row 1.
    AdvStringGrid1->selectCell(sheet_->columns().code(), 1);
    fillUnitDropDown();
    addCustomPrintMenus();
    updateButtons();
}

void TFOrm4::SetOrderId(const QString& orderId) {
    sheet_->SetOrderId(orderId);
}

void TFOrm4::setQuery(std::optional<OrderLineQuery> query) {
    sheet_->setQuery(std::move(query));
}

// Rights are read again on each call, so a later setEditable picks up any changed rights.
void TFOrm4::setEditable(bool editable) {
    sheet_->setEditable(editable);
    OrderEditorSheet::Rights rights;
    rights.enter = data_.HasRight(OrderModule, QStringLiteral("录入"));
    rights.modify = data_.HasRight(OrderModule, QStringLiteral("修改"));
    rights.remove = data_.HasRight(OrderModule, QStringLiteral("删除"));
    sheet_->setRights(rights);
}

void TFOrm4::FormShow() {
    const bool editable = sheet_->editable();
    GroupBox1->setTitle(QStringLiteral("订单 ") + sheet_->orderId() +
                        (editable ? QString() : QStringLiteral("（不能修改）")));
    GroupBox1->setStyleSheet(editable ? QString() : QStringLiteral("QGroupBox { color: grey; }"));
    // Loading fills the grid, and the save state is cleared right after it so a freshly shown
    // order starts as unchanged.
    sheet_->LoadOrderLines();
    sheet_->setSaveEnabled(false);
    ToolButton4->setEnabled(editable);
    BulkChangeButton->setEnabled(editable);
    ToolButton8->setEnabled(editable);
    ToolButton12->setEnabled(editable);
    ToolButton13->setEnabled(editable);
    PrintButton->setEnabled(data_.HasRight(OrderModule, QStringLiteral("打印")));
    // Undo and history left from a previously shown order are dropped before loadHistory reads the
    // history from the program folder.
    sheet_->history().clear();
    ComboBox1->setCurrentIndex(0);
    sheet_->undoStack().clear();
    Memo1->setReadOnly(!editable);
    AdvStringGrid1->selectCell(sheet_->columns().code(), 1);
    showCurrentCell();
    sheet_->loadHistory(data_.exeFolder());
    updateButtons();
}

void TFOrm4::updateButtons() {
    ToolButton1->setEnabled(sheet_->saveEnabled());
    const int row = AdvStringGrid1->currentRow();
    // A row counts as a line when it has a code or a marker, so the caption row and an empty row
    // disable delete.
    const bool onLine = row > 0 && (!AdvStringGrid1->cell(sheet_->columns().code(), row).isEmpty() ||
                                    !AdvStringGrid1->cell(EditorColumns::Marker, row).isEmpty());
    ToolButton2->setEnabled(sheet_->editable() && onLine);
}

void TFOrm4::showCurrentCell() {
    // showingCell_ tells Memo1Change that this text change comes from here, so showing a cell is
    // not written back as an edit.
    showingCell_ = true;
    const int column = AdvStringGrid1->currentColumn();
    const int row = AdvStringGrid1->currentRow();
    const QString text = column >= 0 && row >= 0 ? AdvStringGrid1->cell(column, row) : QString();
    // Identical text is not set again, since that would raise textChanged for nothing.
    if (Memo1->toPlainText() != text)
        Memo1->setPlainText(text);
    showingCell_ = false;
    updateButtons();
}

void TFOrm4::Memo1Change() {
    if (showingCell_ || !sheet_->editable())
        return;
    const int column = AdvStringGrid1->currentColumn();
    const int row = AdvStringGrid1->currentRow();
    // With no current column, or on the caption row, there is nothing to edit.
    if (column < 0 || row < 1)
        return;
    sheet_->editCell(column, row, Memo1->toPlainText());
    updateButtons();
}

bool TFOrm4::SaveOrder() {
    return sheet_->SaveOrder();
}

void TFOrm4::ToolButton1Click() {
    // A failed save keeps the changes marked as unsaved.
    if (SaveOrder())
        sheet_->setSaveEnabled(false);
    showCurrentCell();
}

void TFOrm4::ToolButton2Click() {
    // Rights are checked before editability, and the user must confirm before the line is deleted.
    if (!sheet_->rights().remove) {
        ui::error(QStringLiteral("您没有“删除”的权限。"));
        return;
    }
    if (!sheet_->editable()) {
        ui::error(QStringLiteral("拒绝访问。"));
        return;
    }
    if (!ui::askYesNo(QStringLiteral("确认删除当前行？"), QStringLiteral("确认删除"), ui::Icon::Question,
                      this))
        return;
    sheet_->DeleteEditorLine(AdvStringGrid1->currentRow());
    showCurrentCell();
}

void TFOrm4::ToolButton4Click() {
    if (!sheet_->editable())
        return;
    const QString path =
        ui::openFileName(QStringLiteral("载入"), QStringLiteral("订单临时文件 .JOD|*.JOD;*.jod"), {}, this);
    if (path.isEmpty() || !AdvStringGrid1->loadCellFile(path))
        return;
    // The loaded lines are marked first. Then, when the sheet has a picture loader, each line from
    // 1 to lineCount gets its picture from the line's first row.
    sheet_->MarkLoadedLines();
    if (sheet_->loadLinePicture)
        for (int line = 1; line <= sheet_->lineCount(); ++line)
            sheet_->loadLinePicture(OrderEditorSheet::firstRowOfLine(line));
    showCurrentCell();
}

// Saving a copy is allowed even when the order is not editable.
void TFOrm4::ToolButton5Click() {
    QString path =
        ui::saveFileName(QStringLiteral("另存"), QStringLiteral("订单临时文件.JOD|*.JOD;*.jod"),
                         OrderEditorSheet::plainFileName(sheet_->orderId()) + ".jod", nullptr, this);
    if (path.isEmpty())
        return;
    // A name without a suffix gets .jod, e.g. A123 becomes A123.jod; a name with any other suffix
    // keeps it.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".jod");
    AdvStringGrid1->saveCellFile(path);
}

void TFOrm4::ToolButton12Click() {
    if (!sheet_->editable())
        return;
    sheet_->AddEditorLine();
}

void TFOrm4::ToolButton13Click() {
    if (!sheet_->editable())
        return;
    sheet_->InsertEditorLine(AdvStringGrid1->currentRow());
    showCurrentCell();
}

void TFOrm4::Button1Click() {
    close();
}

void TFOrm4::Button2Click() {
    const QString path = AppFolder::findFileIn(data_.exeFolder(), "cols.ini");
    if (QFileInfo::exists(path))
        ui::openFile(path);
}

void TFOrm4::fillUnitDropDown() {
    // The unit column's drop-down (unit.ini) comes with the editing tools.
}

void TFOrm4::addCustomPrintMenus() {
    // The custom print menus come with the editor's printing.
}

void TFOrm4::notBuilt() {
    ui::information(NotBuiltText);
}

// Returns 0 when the query does not concern this editor, 1 when it is handled, and 2 on cancel or
// a failed save.
qintptr TFOrm4::WMOrderEditorQuery(qintptr wParam, const QVariant& lParam) {
    // A closed editor waiting to be deleted holds nothing any more.
    if (closing_)
        return 0;
    if (wParam == HoldsOrderQuery) {
        // Query mode shows many orders, so it never claims to hold one. The order number is
        // compared after trimming.
        if (sheet_->queryMode() || lParam.toString().trimmed() != sheet_->orderId())
            return 0;
        if (isMinimized())
            setWindowState(windowState() & ~Qt::WindowMinimized);
        raise();
        activateWindow();
        return 1;
    }
    if (wParam != SaveBeforeExitQuery || !sheet_->saveEnabled())
        return 0;
    switch (ui::question(sheet_->orderId() + QStringLiteral(" 内容已更改，是否保存？"),
                         QStringLiteral("更改"), ui::Buttons::YesNoCancel, ui::Icon::Warning, this)) {
    case ui::Button::Yes:
        if (!SaveOrder())
            return 2;
        sheet_->setSaveEnabled(false);
        return 1;
    case ui::Button::No:
        // The save state is cleared before close, so FormCloseQuery in closeEvent lets the window
        // go without asking again.
        sheet_->setSaveEnabled(false);
        close();
        return 1;
    default:
        return 2;
    }
}

QString TFOrm4::keepUnsavedGrid(const QString& folder) {
    // Nothing is written when there are no unsaved changes.
    if (!sheet_->saveEnabled())
        return {};
    const QString stem = QDir(folder).filePath(OrderEditorSheet::plainFileName(sheet_->orderId()));
    QString path = stem + QStringLiteral(".jod");
    // An existing file is kept. The new file gets the current time as -yyyyMMddhhmmss before the
    // suffix.
    if (QFileInfo::exists(path))
        path = stem + QDateTime::currentDateTime().toString(QStringLiteral("-yyyyMMddhhmmss")) +
               QStringLiteral(".jod");
    QString reason;
    return AdvStringGrid1->saveCellFile(path, &reason) ? path : QString();
}

bool TFOrm4::FormCloseQuery() {
    if (!sheet_->saveEnabled())
        return true;
    switch (ui::question(QStringLiteral("内容已更改，是否保存？"), QStringLiteral("更改"),
                         ui::Buttons::YesNoCancel, ui::Icon::Warning, this)) {
    case ui::Button::Yes:
        // The window closes only if the save succeeds.
        return SaveOrder();
    case ui::Button::No:
        return true;
    default:
        return false;
    }
}

void TFOrm4::FormClose() {
    // The dock is told first. A history file that could not be written is only logged and does not
    // stop the close.
    if (dockClosed_)
        dockClosed_();
    QString error;
    if (!sheet_->saveHistory(data_.exeFolder(), &error))
        qWarning().noquote() << "order history not written:" << error;
}

void TFOrm4::closeEvent(QCloseEvent* event) {
    // Once a close has been accepted, closing_ skips the question on any later close event.
    if (!closing_ && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    // closing_ is set before FormClose, so messages that arrive before deletion get 0.
    closing_ = true;
    FormClose();
    event->accept();
}

} // namespace ordermgr
