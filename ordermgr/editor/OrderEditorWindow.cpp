/*
 * Builds the order editor's widget around a string grid whose cell model an OrderEditorSheet works
 * on, with an edit box for the current cell and a floating product or set-code list. Grid and
 * edit-box events mark lines, keep the edit box in step with the current cell, feed the undo stack
 * and open the lists; tool actions call the sheet, then refresh the edit box, total and buttons. A
 * shown order's line pictures are queued during the load and filled a few per event-loop turn.
 * Closing and window messages ask about unsaved changes and answer 0, 1 or 2.
 */
#include "ordermgr/editor/OrderEditorWindow.h"

#include <algorithm>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QToolBar>
#include <QVBoxLayout>

#include "AppFolder.h"
#include "Boxes.h"
#include "DisplayFormat.h"
#include "GbkTextFile.h"
#include "Launcher.h"
#include "OrderLinesGrid.h"
#include "WindowMessages.h"
#include "ordermgr/bus/BusText.h"
#include "ordermgr/common/ErrorHandler.h"
#include "ordermgr/core/LabelPrices.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/editor/EditorLinePicture.h"
#include "ordermgr/editor/EditorPrintMenu.h"
#include "ordermgr/report/PictureFile.h"

namespace ordermgr {

namespace {

// Module under which every right of the editor is asked.
const QString OrderModule = QStringLiteral("订单录入");
const QString NotBuiltText = QStringLiteral("该功能尚未提供。");
const QString ListHint =
    QStringLiteral("双击鼠标选择，在显示成套编号时允许多选，按住CTRL键多选，多选时按回车确定。");
// Values of the list's tag property, telling which list shows; listTag gives 0 for none.
constexpr int ProductListTag = 2;
constexpr int SetCodeListTag = 1;
// Line pictures filled per turn of the event loop after an order is shown.
constexpr int PicturesPerTurn = 8;

} // namespace

// The lambdas capture data by reference, so data must outlive the sources; the LabelPrices made
// once here is shared by both price lambdas through a shared_ptr.
EditorPriceSources editorPriceSources(OrderDataModule& data) {
    // The price coefficients are read once for the window's sources.
    auto prices = std::make_shared<LabelPrices>(data.IBTransaction3);
    return {[&data](const QString& colourCode) { return data.ColourCodeToText(colourCode); },
            [prices](const QString& code, float netCost, float addedValue) {
                return prices->byCostFormula(code, netCost, addedValue);
            },
            [prices](const QString& code) { return prices->fromBom(code); }};
}

// pictures is a factory: each call makes its own PictureLookup, kept alive by the lambda it
// returns.
OrderDocumentSources orderDocumentSources(OrderDataModule& data) {
    OrderDocumentSources sources;
    sources.transaction = &data.IBTransaction3;
    sources.user = [&data] { return data.CurrentUserId(); };
    sources.companyInfo = [&data](const QString& key) { return data.CompanyInfoValue(key); };
    sources.pictures = [&data] {
        auto lookup = std::make_shared<PictureLookup>(data);
        return [lookup](const QString& code) { return lookup->file(code); };
    };
    return sources;
}

bool mayPrintOrders(const OrderDataModule& data) {
    return data.HasRight(QStringLiteral("订单录入"), QStringLiteral("打印"));
}

// store_ and lookups_ exist before setUpColumns runs, which hands store_ to the sheet.
OrderEditorWindow::OrderEditorWindow(OrderDataModule& data, QWidget* parent)
    : QWidget(parent), data_(data), store_(std::make_unique<OrderLineStore>(data.IBTransaction3)),
      lookups_(std::make_unique<EditorLookups>(editorPriceSources(data), data.IBTransaction3)) {
    setObjectName("TFOrm4");
    // The window is deleted after it closes; closing_ makes it answer messages with 0 in between.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("订单编辑器"));
    resize(1100, 700);
    setUpColumns();
    // The two message handlers' return values go back to the sender.
    ui::setMessageHandler(this, ui::WM_ORDER_EDITOR_QUERY, [this](qintptr wParam, const QVariant& lParam) {
        return WMOrderEditorQuery(wParam, lParam);
    });
    ui::setMessageHandler(this, ui::WM_RELOAD_LINE_PICTURE, [this](qintptr wParam, const QVariant& lParam) {
        return WMReloadLinePicture(wParam, lParam);
    });
}

OrderEditorWindow::~OrderEditorWindow() = default;

QAction* OrderEditorWindow::addTool(const char* name, const QString& caption, const QKeySequence& key,
                                    void (OrderEditorWindow::*handler)()) {
    // The action sits on the tool bar; a shortcut, when given, is also added to the window so it
    // works while focus is in any of its children.
    QAction* action = toolBar_->addAction(caption);
    action->setObjectName(name);
    if (!key.isEmpty()) {
        action->setShortcut(key);
        // Docked in the main window, the editor's keys count only while the focus is in it.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
    connect(action, &QAction::triggered, this, handler);
    return action;
}

// A problem reading cols.ini is only warned about; the columns returned are used as they are.
void OrderEditorWindow::setUpColumns() {
    const QString folder = data_.exeFolder();
    QString problem;
    const EditorColumns columns = EditorColumns::read(AppFolder::findFileIn(folder, "cols.ini"), &problem);
    if (!problem.isEmpty())
        ui::warning(problem, QStringLiteral("提示"));

    auto* layout = new QVBoxLayout(this);
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName("ToolBar1");
    saveAction_ = addTool("ToolButton1", QStringLiteral("保存"), QKeySequence("Ctrl+S"),
                          &OrderEditorWindow::saveCommand);
    deleteAction_ = addTool("ToolButton2", QStringLiteral("删除"), QKeySequence("Ctrl+D"),
                            &OrderEditorWindow::deleteOrder);
    loadAction_ = addTool("ToolButton4", QStringLiteral("载入"), QKeySequence("Ctrl+L"),
                          &OrderEditorWindow::loadFromFile);
    saveAsAction_ = addTool("ToolButton5", QStringLiteral("另存"), QKeySequence("Ctrl+G"),
                            &OrderEditorWindow::saveToFile);
    toolBar_->addSeparator();
    addLineAction_ = addTool("ToolButton12", QStringLiteral("增加行"), QKeySequence("Ctrl+I"),
                             &OrderEditorWindow::addLines);
    insertLineAction_ =
        addTool("ToolButton13", QStringLiteral("插入行"), {}, &OrderEditorWindow::insertLines);
    toolBar_->addSeparator();
    bulkChangeAction_ = addTool("BulkChangeButton", QStringLiteral("批量修改"), QKeySequence("Ctrl+Q"),
                                &OrderEditorWindow::bulkChange);
    smartFillAction_ = addTool("ToolButton8", QStringLiteral("智能填充"), QKeySequence("Ctrl+W"),
                               &OrderEditorWindow::smartFill);
    // 打印 gets its menu of documents in addCustomPrintMenus.
    printAction_ =
        addTool("PrintButton", QStringLiteral("打印"), QKeySequence("Ctrl+P"), &OrderEditorWindow::notBuilt);
    toolBar_->addSeparator();
    findAction_ =
        addTool("N16", QStringLiteral("查找……"), QKeySequence("Ctrl+F"), &OrderEditorWindow::findText);
    replaceAction_ = addTool("N17", QStringLiteral("替换……"), {}, &OrderEditorWindow::replaceText);
    addTool("UndoButton", QStringLiteral("上一步"), QKeySequence("Ctrl+Z"), &OrderEditorWindow::undo);
    addTool("HistoryButton", QStringLiteral("历史……"), QKeySequence("Ctrl+H"),
            &OrderEditorWindow::openHistory);
    // Finding, undoing, the frozen columns, the column order and 关闭 stand on a second row, so
    // that both rows are whole in the docked editor at the small screen's width.
    auto* secondBar = new QToolBar(this);
    secondBar->setObjectName("ToolBar2");
    // These four actions move from the first bar to the second; undo and history are found by
    // object name because addTool's result was not kept for them.
    for (QAction* action : {findAction_, replaceAction_, findChild<QAction*>("UndoButton"),
                            findChild<QAction*>("HistoryButton")}) {
        toolBar_->removeAction(action);
        secondBar->addAction(action);
    }
    frozenColumnsBox_ = new QComboBox(this);
    frozenColumnsBox_->setObjectName("ComboBox1");
    // Index 0 (无) locks no column; index n locks n columns through setLockedColumns.
    frozenColumnsBox_->addItems({QStringLiteral("无"), "1", "2", "3", "4", "5"});
    frozenColumnsBox_->setToolTip(QStringLiteral("锁定列"));
    auto* columnOrderButton = new QPushButton(QStringLiteral("更改行列次序"), this);
    columnOrderButton->setObjectName("Button2");
    connect(columnOrderButton, &QPushButton::clicked, this, &OrderEditorWindow::changeColumnOrder);
    auto* closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName("Button1");
    connect(closeButton, &QPushButton::clicked, this, &OrderEditorWindow::closeEditor);
    layout->addWidget(toolBar_);
    auto* secondRow = new QHBoxLayout;
    secondRow->addWidget(secondBar);
    secondRow->addStretch(1);
    secondRow->addWidget(frozenColumnsBox_);
    secondRow->addWidget(columnOrderButton);
    secondRow->addWidget(closeButton);
    layout->addLayout(secondRow);
    auto* options = new QHBoxLayout;
    showTotalCheck_ = new QCheckBox(QStringLiteral("显示总金额"), this);
    showTotalCheck_->setObjectName("CheckBox1");
    showPicturesCheck_ = new QCheckBox(QStringLiteral("同时显示图片"), this);
    showPicturesCheck_->setObjectName("CheckBox2");
    showPicturesCheck_->setChecked(true);
    showStockCheck_ = new QCheckBox(QStringLiteral("显示库存"), this);
    showStockCheck_->setObjectName("CheckBox3");
    totalLabel_ = new QLabel(this);
    totalLabel_->setObjectName("Label1");
    options->addWidget(showTotalCheck_);
    options->addWidget(totalLabel_);
    options->addWidget(showPicturesCheck_);
    options->addWidget(showStockCheck_);
    options->addStretch(1);
    layout->addLayout(options);

    detailsBox_ = new QGroupBox(QStringLiteral("订单详细内容"), this);
    detailsBox_->setObjectName("GroupBox1");
    auto* boxLayout = new QVBoxLayout(detailsBox_);
    linesGrid_ = new grid::OrderLinesGrid(detailsBox_);
    linesGrid_->setObjectName("AdvStringGrid1");
    // The sheet works on the grid's own cell model, so its writes show in the grid directly.
    sheet_ = std::make_unique<OrderEditorSheet>(*linesGrid_->cellModel(), *store_, columns);
    sheet_->resetGrid();
    // The design widths; advcol.ini, when the office has one, holds the user's own.
    int widths[EditorColumns::ColumnCount] = {40, 100, 110, 90, 60, 50, 70, 260, 100, 140, 50};
    // The code column holds a product code of 15 characters whole.
    widths[columns.code()] =
        std::max(widths[columns.code()],
                 linesGrid_->fontMetrics().horizontalAdvance(QStringLiteral("ABCD12345678901")) + 16);
    for (int column = 0; column < EditorColumns::ColumnCount; ++column)
        linesGrid_->setColumnWidth(column, widths[column]);
    linesGrid_->keepColumnWidthsIn(AppFolder::findFileIn(folder, "advcol.ini"), "ZorvexAdv");
    // In-place editing follows mayEditInPlace: first rows and data columns only.
    linesGrid_->setEditRule([this](int column, int row) { return mayEditInPlace(column, row); });
    // What each role's column lets a user type, in the grid and in the edit box alike.
    const EditorColumns& roles = sheet_->columns();
    linesGrid_->setColumnInputLimit(roles.code(), grid::InputLimit::characters(18, true));
    linesGrid_->setColumnInputLimit(roles.code2(), grid::InputLimit::characters(18));
    linesGrid_->setColumnInputLimit(roles.quantity(), grid::InputLimit::number());
    linesGrid_->setColumnInputLimit(roles.unit(), grid::InputLimit::characters(4));
    linesGrid_->setColumnInputLimit(roles.price(), grid::InputLimit::number());
    linesGrid_->setColumnInputLimit(roles.description(), grid::InputLimit::gbkBytes(1024));
    linesGrid_->setColumnInputLimit(roles.customerCode(), grid::InputLimit::characters(18));
    linesGrid_->setColumnInputLimit(roles.setCodes(), grid::InputLimit::characters(128));
    boxLayout->addWidget(linesGrid_, 1);
    cellEdit_ = new QPlainTextEdit(detailsBox_);
    cellEdit_->setObjectName("Memo1");
    cellEdit_->setFixedHeight(25);
    cellEdit_->installEventFilter(this);
    boxLayout->addWidget(cellEdit_);
    layout->addWidget(detailsBox_, 1);
    // The list is a child of the group box outside its layout; placeList moves and sizes it under
    // the current cell.
    lookupList_ = new QListWidget(detailsBox_);
    lookupList_->setObjectName("ListBox1");
    lookupList_->setToolTip(ListHint);
    lookupList_->resize(420, 220);
    lookupList_->hide();
    lookupList_->installEventFilter(this);
    // Double-click picks only from the product list; set codes are picked with Enter after a
    // multi-selection.
    connect(lookupList_, &QListWidget::itemDoubleClicked, this, [this] {
        if (listTag() == ProductListTag)
            pickFromList();
    });
    // Single-shot, so each scheduleProductList restarts the wait and it fires once after typing
    // pauses for ProductListDelayMs.
    productListTimer_.setSingleShot(true);
    productListTimer_.setInterval(ProductListDelayMs);
    connect(&productListTimer_, &QTimer::timeout, this, &OrderEditorWindow::showProductList);
    // Interval 0 fires on every turn of the event loop while started, so the grid repaints between
    // picture batches.
    pictureTimer_.setInterval(0);
    connect(&pictureTimer_, &QTimer::timeout, this, &OrderEditorWindow::fillDeferredPictures);
    // Cut, copy and paste of cells; in the edit box they stay its own.
    for (const auto& [key, handler] : {std::pair{"Ctrl+X", &OrderEditorWindow::cutCells},
                                       std::pair{"Ctrl+C", &OrderEditorWindow::copyCells},
                                       std::pair{"Ctrl+V", &OrderEditorWindow::pasteCells}}) {
        // WidgetShortcut: the keys act only while the grid itself has focus, which leaves Ctrl+X,
        // C and V to the edit box when it has focus.
        auto* action = new QAction(linesGrid_);
        action->setShortcut(QKeySequence(key));
        action->setShortcutContext(Qt::WidgetShortcut);
        linesGrid_->addAction(action);
        connect(action, &QAction::triggered, this, handler);
    }
    buildBulkChangeMenu();

    connect(frozenColumnsBox_, &QComboBox::currentIndexChanged, this,
            [this](int index) { linesGrid_->setLockedColumns(index); });
    connect(linesGrid_, &grid::StringGrid::cellSelected, this, [this] { gridCellSelected(); });
    connect(cellEdit_, &QPlainTextEdit::textChanged, this, &OrderEditorWindow::cellTextEdited);
    linesGrid_->setKeyDownHandler(
        [this](int& key, Qt::KeyboardModifiers modifiers) { gridKeyDown(key, modifiers); });
    linesGrid_->setKeyPressHandler([this](QChar& key) { gridKeyPress(key); });
    connect(linesGrid_, &grid::StringGrid::keyUp, this, [this](int key) { gridKeyUp(key); });
    connect(linesGrid_, &grid::StringGrid::mouseDown, this,
            [this](int column, int row) { gridMouseDown(column, row); });
    connect(linesGrid_, &grid::StringGrid::cellDoubleClicked, this,
            [this](int column, int row) { gridCellDoubleClicked(column, row); });
    connect(linesGrid_, &grid::StringGrid::editTextChanged, this,
            [this](int column, int row) { gridEditTextSet(column, row); });
    connect(linesGrid_, &grid::OrderLinesGrid::cellReplaced, this,
            [this](int column, int row, const QString&) {
                // A replaced text is a change of its line like a typed one.
                sheet_->MarkLineChanged(row);
                sheet_->setSaveEnabled(true);
            });
    connect(showTotalCheck_, &QCheckBox::clicked, this, &OrderEditorWindow::showTotalToggled);
    connect(showPicturesCheck_, &QCheckBox::clicked, this, &OrderEditorWindow::showPicturesToggled);
    connect(showStockCheck_, &QCheckBox::clicked, this, &OrderEditorWindow::showStockToggled);
    // Pictures go through loadLinePicture, which queues rows during showOrder; any change of 保存
    // updates the buttons; a refused row is selected in the current column, or the code column if
    // that lies further right.
    sheet_->loadLinePicture = [this](int row) { loadLinePicture(row); };
    sheet_->saveStateChanged = [this] { updateButtons(); };
    sheet_->makeCurrent = [this](int row) {
        const int column = std::max(linesGrid_->currentColumn(), sheet_->columns().code());
        linesGrid_->selectCell(column, row);
    };
    linesGrid_->selectCell(sheet_->columns().code(), 1);
    fillUnitDropDown();
    addCustomPrintMenus();
    updateButtons();
}

void OrderEditorWindow::SetOrderId(const QString& orderId) {
    sheet_->SetOrderId(orderId);
}

void OrderEditorWindow::setQuery(std::optional<OrderLineQuery> query) {
    sheet_->setQuery(std::move(query));
}

void OrderEditorWindow::setEditable(bool editable) {
    // Rights are read afresh on each call; the sheet keeps them for saving, prices and deletion.
    sheet_->setEditable(editable);
    OrderEditorSheet::Rights rights;
    rights.enter = data_.HasRight(OrderModule, QStringLiteral("录入"));
    rights.modify = data_.HasRight(OrderModule, QStringLiteral("修改"));
    rights.remove = data_.HasRight(OrderModule, QStringLiteral("删除"));
    sheet_->setRights(rights);
}

// Reads the order number, query and editability set before, so SetOrderId, setQuery and
// setEditable come first.
void OrderEditorWindow::showOrder() {
    const bool editable = sheet_->editable();
    detailsBox_->setTitle(QStringLiteral("订单 ") + sheet_->orderId() +
                          (editable ? QString() : QStringLiteral("（不能修改）")));
    detailsBox_->setStyleSheet(editable ? QString() : QStringLiteral("QGroupBox { color: grey; }"));
    closeList();
    // The grid first; the line pictures fill in afterwards.
    deferredPictures_.clear();
    // A queue and image cache left from an earlier order are dropped before loading, so no old row
    // gets a picture.
    endDeferredPictures();
    // While deferPictures_ is set, loadLinePicture only records rows; the timer fills them after
    // the grid is shown.
    deferPictures_ = true;
    sheet_->LoadOrderLines();
    deferPictures_ = false;
    if (!deferredPictures_.isEmpty())
        pictureTimer_.start();
    // A load is no change, so 保存 starts disabled.
    sheet_->setSaveEnabled(false);
    loadAction_->setEnabled(editable);
    bulkChangeAction_->setEnabled(editable);
    smartFillAction_->setEnabled(editable);
    addLineAction_->setEnabled(editable);
    insertLineAction_->setEnabled(editable);
    printAction_->setEnabled(data_.HasRight(OrderModule, QStringLiteral("打印")));
    sheet_->history().clear();
    // No column is locked for a newly shown order.
    frozenColumnsBox_->setCurrentIndex(0);
    sheet_->undoStack().clear();
    cellEdit_->setReadOnly(!editable);
    linesGrid_->selectCell(sheet_->columns().code(), 1);
    showCurrentCell();
    sheet_->loadHistory(data_.exeFolder());
    // Stock text is filled only while its box is ticked.
    if (showStockCheck_->isChecked())
        showStock();
    showTotal();
    updateButtons();
}

void OrderEditorWindow::updateButtons() {
    saveAction_->setEnabled(sheet_->saveEnabled());
    const int row = linesGrid_->currentRow();
    // Delete needs an editable sheet and a current row holding a code or a marker.
    const bool onLine = row > 0 && (!linesGrid_->cell(sheet_->columns().code(), row).isEmpty() ||
                                    !linesGrid_->cell(EditorColumns::Marker, row).isEmpty());
    deleteAction_->setEnabled(sheet_->editable() && onLine);
}

void OrderEditorWindow::showCurrentCell() {
    // showingCell_ tells cellTextEdited that the text change that follows is the grid's own, not
    // typing.
    showingCell_ = true;
    const int column = linesGrid_->currentColumn();
    const int row = linesGrid_->currentRow();
    const QString text = column >= 0 && row >= 0 ? linesGrid_->cell(column, row) : QString();
    if (cellEdit_->toPlainText() != text)
        cellEdit_->setPlainText(text);
    showingCell_ = false;
    updateButtons();
}

void OrderEditorWindow::cellTextEdited() {
    // Over several selected cells the edit box holds a bulk change for Enter, not a cell's text.
    if (showingCell_ || !sheet_->editable() || linesGrid_->hasMultiCellSelection())
        return;
    const int column = linesGrid_->currentColumn();
    const int row = linesGrid_->currentRow();
    // The header row and a missing current cell take no edit.
    if (column < 0 || row < 1)
        return;
    const QString typed = cellEdit_->toPlainText();
    // The column's input limit holds for a line's first row; the other rows take any text.
    const grid::InputLimit limit = firstRow(row) ? linesGrid_->columnInputLimit(column) : grid::InputLimit{};
    const std::optional<QString> admitted = limit.admit(typed);
    if (admitted != typed) {
        // A text past the limit gives way to the cell's, which held it last; letters turn to
        // upper case where the column asks. The cursor stays where the key left it.
        const QString shown = admitted.value_or(linesGrid_->cell(column, row));
        // The cursor moves back by what the text lost: with 18 characters allowed, typing a 19th
        // at the end leaves the cursor at 19, the cell's 18 characters return, and the cursor goes
        // to 19 - 1 = 18.
        const int position = cellEdit_->textCursor().position() - int(typed.size() - shown.size());
        // The correction is written under showingCell_ so it does not come back here as typing.
        showingCell_ = true;
        cellEdit_->setPlainText(shown);
        QTextCursor cursor = cellEdit_->textCursor();
        cursor.setPosition(std::clamp(position, 0, int(shown.size())));
        cellEdit_->setTextCursor(cursor);
        showingCell_ = false;
        // A refused text never reaches the sheet; the cell keeps its text.
        if (!admitted)
            return;
    }
    // editCell marks the line and enables 保存 only when the text differs from the cell.
    sheet_->editCell(column, row, admitted.value_or(typed));
    updateButtons();
}

bool OrderEditorWindow::SaveOrder() {
    return sheet_->SaveOrder();
}

void OrderEditorWindow::saveCommand() {
    // A successful save, or nothing to save, disables 保存; a failed one leaves it on so the edits
    // are still offered.
    if (SaveOrder())
        sheet_->setSaveEnabled(false);
    showCurrentCell();
    // The save drops lines without a code.
    showTotal();
}

// Removes the line at the current row from the grid and plans the removal of its stored row for
// the next save.
void OrderEditorWindow::deleteOrder() {
    if (!sheet_->rights().remove) {
        ui::error(QStringLiteral("您没有“删除”的权限。"));
        return;
    }
    if (!sheet_->editable()) {
        ui::error(QStringLiteral("拒绝访问。"));
        return;
    }
    // Rights first, then editability, then the user's confirmation.
    if (!ui::askYesNo(QStringLiteral("确认删除当前行？"), QStringLiteral("确认删除"), ui::Icon::Question,
                      this))
        return;
    sheet_->DeleteEditorLine(linesGrid_->currentRow());
    showCurrentCell();
    showTotal();
}

void OrderEditorWindow::loadFromFile() {
    if (!sheet_->editable())
        return;
    const QString path =
        ui::openFileName(QStringLiteral("载入"), QStringLiteral("订单临时文件 .JOD|*.JOD;*.jod"), {}, this);
    // A cancelled dialog or a file that fails to load leaves the grid and its markers untouched.
    if (path.isEmpty() || !linesGrid_->loadCellFile(path))
        return;
    // The file's lines are matched against the stored codes of orderId_, so the next save adds,
    // updates and removes to match the file.
    sheet_->MarkLoadedLines();
    // Pictures load at once here, since deferPictures_ is only set during showOrder.
    if (sheet_->loadLinePicture)
        for (int line = 1; line <= sheet_->lineCount(); ++line)
            sheet_->loadLinePicture(OrderEditorSheet::firstRowOfLine(line));
    showCurrentCell();
}

void OrderEditorWindow::saveToFile() {
    QString path =
        ui::saveFileName(QStringLiteral("另存"), QStringLiteral("订单临时文件.JOD|*.JOD;*.jod"),
                         OrderEditorSheet::plainFileName(sheet_->orderId()) + ".jod", nullptr, this);
    if (path.isEmpty())
        return;
    // A name typed without an extension gets .jod.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".jod");
    linesGrid_->saveCellFile(path);
}

void OrderEditorWindow::addLines() {
    if (!sheet_->editable())
        return;
    sheet_->AddEditorLine();
}

void OrderEditorWindow::insertLines() {
    if (!sheet_->editable())
        return;
    sheet_->InsertEditorLine(linesGrid_->currentRow());
    showCurrentCell();
}

void OrderEditorWindow::closeEditor() {
    close();
}

void OrderEditorWindow::changeColumnOrder() {
    // Columns are read only when the window is built, so a changed cols.ini shows in editors
    // opened after it is saved.
    const QString path = AppFolder::findFileIn(data_.exeFolder(), "cols.ini");
    if (QFileInfo::exists(path))
        ui::openFile(path);
}

void OrderEditorWindow::fillUnitDropDown() {
    QStringList units;
    // One unit per non-blank line of unit.ini, trimmed; a missing or empty file gives the four
    // built-in units.
    if (const auto lines = gbktextfile::readLines(AppFolder::findFileIn(data_.exeFolder(), "unit.ini")))
        for (const QString& line : *lines)
            if (!line.trimmed().isEmpty())
                units << line.trimmed();
    if (units.isEmpty())
        units = QStringList{"Pc", "Str", "Dz", "Set"};
    linesGrid_->setDropDownItems(sheet_->columns().unit(), units);
}

void OrderEditorWindow::addCustomPrintMenus() {
    EditorPrintMenu::install(*this, data_, *sheet_, *linesGrid_, *toolBar_, *printAction_, *detailsBox_);
}

void OrderEditorWindow::notBuilt() {
    ui::information(NotBuiltText);
}

// Answers 0 for no or nothing to do, 1 when handled, and 2 when the exit should stop, on Cancel or
// a failed save.
qintptr OrderEditorWindow::WMOrderEditorQuery(qintptr wParam, const QVariant& lParam) {
    // A closed editor waiting to be deleted holds nothing any more.
    if (closing_)
        return 0;
    if (wParam == HoldsOrderQuery) {
        // A query-mode editor holds no single order; the number sent is trimmed before it is
        // compared with the kept one.
        if (sheet_->queryMode() || lParam.toString().trimmed() != sheet_->orderId())
            return 0;
        if (isMinimized())
            setWindowState(windowState() & ~Qt::WindowMinimized);
        raise();
        activateWindow();
        return 1;
    }
    if (wParam == DiscardQuery) {
        // Changes are dropped first, so the close that follows does not ask about them.
        sheet_->setSaveEnabled(false);
        // A docked editor on a tab not shown is not visible, yet it holds its order and rights.
        if (!isHidden())
            close();
        return 1;
    }
    // Any other message, or an editor with nothing unsaved, is answered 0.
    if (wParam != SaveBeforeExitQuery || !sheet_->saveEnabled())
        return 0;
    switch (ui::question(sheet_->orderId() + QStringLiteral(" 内容已更改，是否保存？"),
                         QStringLiteral("更改"), ui::Buttons::YesNoCancel, ui::Icon::Warning, this)) {
    case ui::Button::Yes:
        // A failed save answers 2 so the exit stops with the edits still in the grid; after Yes
        // the editor stays open either way.
        if (!SaveOrder())
            return 2;
        sheet_->setSaveEnabled(false);
        return 1;
    case ui::Button::No:
        // No drops the edits and closes the editor; closeEvent then finds nothing unsaved.
        sheet_->setSaveEnabled(false);
        close();
        return 1;
    default:
        return 2;
    }
}

// Writes the unsaved grid to a .jod file in folder and returns its path; the path is empty when
// nothing is unsaved or the write failed.
QString OrderEditorWindow::keepUnsavedGrid(const QString& folder) {
    if (!sheet_->saveEnabled())
        return {};
    const QString stem = QDir(folder).filePath(OrderEditorSheet::plainFileName(sheet_->orderId()));
    QString path = stem + QStringLiteral(".jod");
    // An existing file is kept: the new copy gets the current time as -yyyyMMddhhmmss before .jod.
    if (QFileInfo::exists(path))
        path = stem + QDateTime::currentDateTime().toString(QStringLiteral("-yyyyMMddhhmmss")) +
               QStringLiteral(".jod");
    QString reason;
    // The reason for a failed write is dropped; the caller sees only the empty path.
    return linesGrid_->saveCellFile(path, &reason) ? path : QString();
}

// Unlike mayClose, No here also disables 保存, so a later check does not ask again.
bool OrderEditorWindow::mayLeaveOrder() {
    if (!sheet_->saveEnabled())
        return true;
    switch (ui::question(sheet_->orderId() + QStringLiteral(" 内容已更改，是否保存？"),
                         QStringLiteral("更改"), ui::Buttons::YesNoCancel, ui::Icon::Warning, this)) {
    case ui::Button::Yes:
        // Yes lets the caller go on only if the save succeeded.
        return SaveOrder();
    case ui::Button::No:
        sheet_->setSaveEnabled(false);
        return true;
    default:
        return false;
    }
}

bool OrderEditorWindow::mayClose() {
    if (!sheet_->saveEnabled())
        return true;
    switch (ui::question(QStringLiteral("内容已更改，是否保存？"), QStringLiteral("更改"),
                         ui::Buttons::YesNoCancel, ui::Icon::Warning, this)) {
    case ui::Button::Yes:
        return SaveOrder();
    case ui::Button::No:
        // No leaves 保存 as it is, since the window is about to close.
        return true;
    default:
        return false;
    }
}

// The dock is told first; a history that cannot be written is only logged, and the close goes
// ahead.
void OrderEditorWindow::clearAfterClosing() {
    if (dockClosed_)
        dockClosed_();
    QString error;
    if (!sheet_->saveHistory(data_.exeFolder(), &error))
        qWarning().noquote() << "order history not written:" << error;
}

void OrderEditorWindow::closeEvent(QCloseEvent* event) {
    // Once a close has been accepted, closing_ lets later close events through without asking.
    if (!closing_ && !mayClose()) {
        event->ignore();
        return;
    }
    // Set before the cleanup, so messages that arrive meanwhile are answered 0.
    closing_ = true;
    clearAfterClosing();
    event->accept();
}

// --- Editing tools ---

void OrderEditorWindow::setMainSettings(bool partsMode, bool showAmounts, bool showPictures) {
    // Parts mode changes both the lookups and the grid's captions.
    lookups_->setPartsMode(partsMode);
    sheet_->setPartsMode(partsMode);
    // setChecked emits no clicked signal, so settingsChanged is not called for values that come
    // from the main settings.
    showTotalCheck_->setChecked(showAmounts);
    showPicturesCheck_->setChecked(showPictures);
    showTotal();
}

bool OrderEditorWindow::mayEditInPlace(int column, int row) const {
    // Columns 0 and 1, the marker column, and every row but a line's first are never edited in
    // place.
    return sheet_->editable() && column > 1 && column != EditorColumns::Marker && firstRow(row);
}

void OrderEditorWindow::gridCellSelected() {
    // The description cell gets a box of twice the height with a scroll bar; other cells get a
    // one-line box.
    const bool description = linesGrid_->currentColumn() == sheet_->columns().description();
    cellEdit_->setFixedHeight(description ? 50 : 25);
    cellEdit_->setVerticalScrollBarPolicy(description ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    showCurrentCell();
}

void OrderEditorWindow::goToLine(int line, int column) {
    // Selects the first row of the given line in the given column.
    linesGrid_->selectCell(column, OrderEditorSheet::firstRowOfLine(line));
}

void OrderEditorWindow::nextLine(int row, int column, bool atEndOnly) {
    // next is the first row of the line after the one holding row.
    const int next = OrderEditorSheet::firstRowOfLine(OrderEditorSheet::CurrentEditorLine(row) + 1);
    const int rows = linesGrid_->rowCount();
    // atEndOnly adds a line only from the last line, otherwise from any of the last six rows. With
    // five rows a line and 11 rows, row 6 gives next 11: both rules add a line and row 11 is
    // selected; from row 1, next is 6 and neither adds.
    const bool append = atEndOnly ? next >= rows : row >= rows - 6;
    if (append && sheet_->editable())
        sheet_->AddEditorLine();
    // Past the end of a read-only grid, the selection stays where it is.
    if (next < linesGrid_->rowCount())
        linesGrid_->selectCell(column, next);
}

void OrderEditorWindow::gridKeyDown(int& key, Qt::KeyboardModifiers modifiers) {
    const int column = linesGrid_->currentColumn();
    const int row = linesGrid_->currentRow();
    if (column < 0 || row < 1)
        return;
    // plain means no Shift, Ctrl or Alt.
    const bool plain = !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    // The current cell's text goes on the undo stack before any unmodified key, and before V or X
    // with a modifier for paste and cut.
    if (plain || key == Qt::Key_V || key == Qt::Key_X) {
        sheet_->pushUndo(column, row);
        // Pasted or cut text changes the line like typed text.
        if (!plain && sheet_->editable() && firstRow(row))
            sheet_->MarkLineChanged(row);
    }
    // Shift keys are left to the grid, e.g. to extend a selection.
    if (modifiers & Qt::ShiftModifier)
        return;
    switch (key) {
    case Qt::Key_Down:
        // With a filled list open, Down moves into the list instead of the grid.
        if (listTag() != 0 && lookupList_->count() > 0) {
            lookupList_->setCurrentRow(0);
            lookupList_->setFocus();
        } else {
            nextLine(row, column, true);
        }
        // key 0 tells the grid the key was handled.
        key = 0;
        return;
    case Qt::Key_Up:
        if (OrderEditorSheet::CurrentEditorLine(row) >= 2)
            goToLine(OrderEditorSheet::CurrentEditorLine(row) - 1, column);
        key = 0;
        return;
    case Qt::Key_Delete: {
        if (!sheet_->editable())
            return;
        // The whole selection is cleared as one undo group, but undo entries and line marks go
        // only to lines' first rows; other rows are cleared without them.
        const grid::GridRect selected = linesGrid_->selection();
        QStringList& undo = sheet_->undoStack();
        undo << OrderEditorSheet::UndoTerm;
        for (int r = selected.top; r <= selected.bottom; ++r)
            for (int c = selected.left; c <= selected.right; ++c) {
                if (c == sheet_->columns().picture()) {
                    linesGrid_->removePicture(c, r);
                    continue;
                }
                // Columns 0 and 1 and the marker column onward keep their text; the picture column
                // only loses its picture.
                if (c < 2 || c >= EditorColumns::Marker)
                    continue;
                if (firstRow(r)) {
                    sheet_->pushUndo(c, r);
                    sheet_->MarkLineChanged(r);
                }
                linesGrid_->setCell(c, r, QString());
            }
        undo << OrderEditorSheet::UndoTerm;
        sheet_->setSaveEnabled(true);
        showCurrentCell();
        showTotal();
        key = 0;
        return;
    }
    default:
        return;
    }
}

void OrderEditorWindow::gridKeyPress(QChar& key) {
    // A read-only editor swallows every typed character.
    if (!sheet_->editable()) {
        key = QChar();
        return;
    }
    const EditorColumns& columns = sheet_->columns();
    const int column = linesGrid_->currentColumn();
    const int row = linesGrid_->currentRow();
    if (column < 0 || row < 1)
        return;
    if (key == u'\r') {
        // Enter in the code column, when it holds a code, moves to the second code column and
        // takes the unit of the line above; with an empty code the cell stays current.
        if (column == columns.code()) {
            if (!linesGrid_->cell(column, row).trimmed().isEmpty()) {
                linesGrid_->selectCell(columns.code2(), row);
                sheet_->pushUndo(columns.unit(), row);
                sheet_->editCell(columns.unit(), row, sheet_->UnitOfPreviousLine(row));
            }
            key = QChar();
        } else if (column == columns.setCodes()) {
            key = QChar();
            if (!linesGrid_->cell(column, row).isEmpty())
                nextLine(row, column, false);
            else
                showSetCodeList();
        } else if (column >= 4 && column <= 8) {
            // Enter in columns 4 to 8 moves one cell right; in any other column it goes on to the
            // grid.
            linesGrid_->selectCell(column + 1, row);
            key = QChar();
        }
        return;
    }
    if (key == u'\b' && column == columns.picture()) {
        linesGrid_->removePicture(column, row);
        return;
    }
    // Tab and control characters other than Backspace pass through unchanged and mark nothing.
    if (key == u'\t' || (key.unicode() < 0x20 && key != u'\b'))
        return;
    // The marker column takes no typing; what waits to be saved stays so.
    if (column == EditorColumns::Marker) {
        key = QChar();
        return;
    }
    if (column == columns.code())
        key = key.toUpper();
    // Quantity and price take only digits, the decimal point and Backspace.
    if ((column == columns.quantity() || column == columns.price()) && key != u'\b' && key != u'.' &&
        !(key >= u'0' && key <= u'9')) {
        key = QChar();
        return;
    }
    // Every character the grid will take marks the line and enables 保存.
    sheet_->MarkLineChanged(row);
    sheet_->setSaveEnabled(true);
}

void OrderEditorWindow::gridKeyUp(int key) {
    // The hint is cleared on each key release and set again only for columns 4 and 6.
    linesGrid_->setGridHint(QString());
    showCurrentCell();
    const int column = linesGrid_->currentColumn();
    // After a key in column 4 or 6, the total and the current line's shortage hint are refreshed
    // under ErrorHandler::guard.
    if (column == 4 || column == 6) {
        showTotal();
        ErrorHandler::guard([&] { linesGrid_->setGridHint(BomShortageHint()); });
    }
    // Typing in the code column restarts the product-list wait; Up and Down do not.
    if (column == sheet_->columns().code() && key != Qt::Key_Up && key != Qt::Key_Down && sheet_->editable())
        scheduleProductList();
}

void OrderEditorWindow::gridMouseDown(int column, int row) {
    // A click on the merged description goes to the line's first row, where its text is kept.
    if (column == sheet_->columns().description() && row >= 1)
        goToLine(OrderEditorSheet::CurrentEditorLine(row), column);
    const int current = linesGrid_->currentColumn();
    // An open list stays while the current cell is on a first row in column 2, 3, 4 or 9; anywhere
    // else it closes.
    const bool keep =
        firstRow(linesGrid_->currentRow()) && (current == 2 || current == 3 || current == 4 || current == 9);
    if (listTag() != 0 && !keep)
        closeList();
}

void OrderEditorWindow::gridCellDoubleClicked(int column, int row) {
    const EditorColumns& columns = sheet_->columns();
    if (column == columns.picture()) {
        openLinePicture(*this, *linesGrid_, data_, row);
        return;
    }
    // A double-click on a filled code or set-codes cell of a first row opens the product list at
    // once and cancels any wait still running.
    if (sheet_->editable() && firstRow(row) && (column == columns.code() || column == columns.setCodes()) &&
        !linesGrid_->cell(columns.code(), row).isEmpty()) {
        productListTimer_.stop();
        showProductList();
    }
}

void OrderEditorWindow::gridEditTextSet(int column, int row) {
    // A new text in the code column reloads that row's picture.
    if (column == sheet_->columns().code())
        loadLinePicture(row);
    // The edit box is not refreshed while it has focus, so text being typed there is not
    // overwritten.
    if (!cellEdit_->hasFocus())
        showCurrentCell();
}

void OrderEditorWindow::cellEditEntered() {
    // Entering the box selects all, so typing replaces the text; a row below a line's first row
    // goes back to that first row.
    cellEdit_->selectAll();
    const int row = linesGrid_->currentRow();
    if (row >= 1 && !firstRow(row))
        goToLine(OrderEditorSheet::CurrentEditorLine(row), linesGrid_->currentColumn());
}

bool OrderEditorWindow::cellEditKeyDown(QKeyEvent* event) {
    const QTextCursor cursor = cellEdit_->textCursor();
    // Left and Right leave the box only without Shift or a selection, at the text's ends; Up and
    // Down leave from the first or last block in any case.
    const bool plain = !(event->modifiers() & Qt::ShiftModifier) && !cursor.hasSelection();
    bool toGrid = false;
    switch (event->key()) {
    case Qt::Key_Left:
        toGrid = plain && cursor.position() == 0;
        break;
    case Qt::Key_Right:
        toGrid = plain && cursor.position() == cellEdit_->toPlainText().size();
        break;
    case Qt::Key_Up:
        toGrid = cursor.block() == cellEdit_->document()->firstBlock();
        break;
    case Qt::Key_Down:
        toGrid = cursor.block() == cellEdit_->document()->lastBlock();
        break;
    default:
        break;
    }
    if (!toGrid)
        return false;
    linesGrid_->setFocus();
    // A copy of the key goes to the grid so it moves as if the key had been pressed there;
    // returning true consumes the original.
    QKeyEvent forwarded(QEvent::KeyPress, event->key(), event->modifiers(), event->text());
    QApplication::sendEvent(linesGrid_, &forwarded);
    return true;
}

bool OrderEditorWindow::cellEditKeyPress(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Read-only: Enter and text keys are swallowed, other keys such as arrows pass.
    if (!sheet_->editable())
        return enter || !event->text().isEmpty();
    const int column = linesGrid_->currentColumn();
    const int row = linesGrid_->currentRow();
    const bool single = !linesGrid_->hasMultiCellSelection();
    if (enter) {
        // Ctrl+Enter puts a line break into the text instead of moving.
        if (event->modifiers() & Qt::ControlModifier) {
            cellEdit_->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        // With several cells selected, Enter applies the box's trimmed text as a bulk change; a
        // blank box does nothing.
        if (!single) {
            if (!cellEdit_->toPlainText().trimmed().isEmpty())
                runBulkChange(cellEdit_->toPlainText().trimmed());
            return true;
        }
        if (row < 1)
            return true;
        // The text already reached the sheet through cellTextEdited; Enter only marks the line and
        // moves on.
        sheet_->MarkLineChanged(row);
        sheet_->setSaveEnabled(true);
        // From column 9 on, Enter goes to column 2 of the next line, adding a line near the end;
        // otherwise one column right, and at least to column 2.
        if (column >= 9)
            nextLine(row, 2, false);
        else
            linesGrid_->selectCell(std::max(column + 1, 2), row);
        return true;
    }
    const QString text = event->text();
    const EditorColumns& columns = sheet_->columns();
    // The same character rule as gridKeyPress for quantity and price, while a single cell is
    // edited.
    if (single && text.size() == 1 && (column == columns.quantity() || column == columns.price())) {
        const QChar c = text.at(0);
        if (c != u'\b' && c != u'.' && !(c >= u'0' && c <= u'9') && c.unicode() >= 0x20)
            return true;
    }
    return false;
}

bool OrderEditorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cellEdit_) {
        if (event->type() == QEvent::FocusIn)
            cellEditEntered();
        else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // cellEditKeyDown sees the key first; cellEditKeyPress sees it only when it was not
            // passed to the grid.
            return cellEditKeyDown(key) || cellEditKeyPress(key);
        }
    } else if (watched == lookupList_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter picks and Escape closes and hands focus back to the grid; other keys reach the
        // list.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            pickFromList();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            closeList();
            linesGrid_->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- Lookup lists ---

int OrderEditorWindow::listTag() const {
    // 0 when no list shows; otherwise the tag set by showProductList (2) or showSetCodeList (1).
    return lookupList_->isHidden() ? 0 : lookupList_->property("tag").toInt();
}

void OrderEditorWindow::closeList() {
    productListTimer_.stop();
    lookupList_->hide();
}

void OrderEditorWindow::placeList() {
    const QRect cell = linesGrid_->cellRect(linesGrid_->currentColumn(), linesGrid_->currentRow());
    // The list opens just below the current cell, in group-box coordinates, moved left so it ends
    // inside the box but never left of 0.
    const QPoint below = linesGrid_->mapTo(detailsBox_, cell.bottomLeft());
    const int left = std::max(0, std::min(below.x(), detailsBox_->width() - lookupList_->width()));
    const int top = below.y() + 2;
    // As high as its rows, short of running out of the group box; a few rows at least.
    const int rowHeight =
        lookupList_->count() > 0 ? lookupList_->sizeHintForRow(0) : lookupList_->fontMetrics().height() + 2;
    const int frame = 2 * lookupList_->frameWidth();
    const int rowsHigh = rowHeight * std::max(1, lookupList_->count()) + frame;
    // With rows of 20 px and a frame of 2, 10 items want 202 px; 90 px below the cell give room
    // max(90, 82) = 90, so the list is 90 px high; with 3 items it is 62.
    const int room = std::max(detailsBox_->height() - top, rowHeight * 4 + frame);
    lookupList_->resize(lookupList_->width(), std::min(rowsHigh, room));
    lookupList_->move(left, top);
    lookupList_->raise();
    lookupList_->show();
}

void OrderEditorWindow::scheduleProductList() {
    // The query waits for a pause in the typing: each key restarts the wait, so only the text
    // typed last is looked up.
    productListTimer_.start();
}

void OrderEditorWindow::showProductList() {
    // Called by the timer or directly; stopping the timer keeps a wait that is still running from
    // showing the list a second time.
    productListTimer_.stop();
    const int row = linesGrid_->currentRow();
    if (row < 1)
        return;
    // The code is read on the line's first row, wherever the cursor is within the line.
    const int first = OrderEditorSheet::firstRowOfLine(OrderEditorSheet::CurrentEditorLine(row));
    const QString text = linesGrid_->cell(sheet_->columns().code(), first).trimmed();
    if (text.isEmpty()) {
        closeList();
        return;
    }
    QStringList entries;
    // A failed lookup leaves the list as it was.
    if (!ErrorHandler::guard([&] { entries = lookups_->ProductList(text); }))
        return;
    // A code that matches nothing leaves no empty list over the lines.
    if (entries.isEmpty()) {
        closeList();
        return;
    }
    lookupList_->clear();
    lookupList_->addItems(entries);
    lookupList_->setProperty("tag", ProductListTag);
    // Product entries are picked one at a time.
    lookupList_->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette palette = lookupList_->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
    palette.setColor(QPalette::Text, QApplication::palette().color(QPalette::HighlightedText).darker(300));
    lookupList_->setPalette(palette);
    placeList();
}

void OrderEditorWindow::showSetCodeList() {
    // Parts mode has no set-code list.
    if (lookups_->partsMode())
        return;
    const int row = linesGrid_->currentRow();
    if (row < 1)
        return;
    const int first = OrderEditorSheet::firstRowOfLine(OrderEditorSheet::CurrentEditorLine(row));
    const QString code = linesGrid_->cell(sheet_->columns().code(), first).trimmed();
    if (code.isEmpty())
        return;
    QStringList entries;
    if (!ErrorHandler::guard([&] { entries = lookups_->SetCodeList(code); }))
        return;
    lookupList_->clear();
    lookupList_->addItems(entries);
    lookupList_->setProperty("tag", SetCodeListTag);
    // Set codes allow several picks, which pickSetCodes joins.
    lookupList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QPalette palette = lookupList_->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
    palette.setColor(QPalette::Text, QApplication::palette().color(QPalette::ToolTipText));
    lookupList_->setPalette(palette);
    placeList();
    // Focus goes to the list at once, so Enter picks from it.
    lookupList_->setFocus();
}

void OrderEditorWindow::pickFromList() {
    if (listTag() == ProductListTag) {
        // The product list uses the current item; the set-code list uses every selected one.
        if (QListWidgetItem* item = lookupList_->currentItem())
            pickProduct(item->text());
    } else if (listTag() == SetCodeListTag) {
        pickSetCodes();
    }
}

void OrderEditorWindow::pickProduct(const QString& entry) {
    const EditorColumns& columns = sheet_->columns();
    // Every pick goes to the first row of the current line.
    const int row =
        OrderEditorSheet::firstRowOfLine(OrderEditorSheet::CurrentEditorLine(linesGrid_->currentRow()));
    // The entry's fields are separated by spaces: the code first, the price second and, in parts
    // mode, a quantity third.
    const QString code = NthField(entry, 0, u' ');
    // The code goes through editCell first, so the line's marker keeps the code it had before the
    // pick.
    sheet_->editCell(columns.code(), row, code);
    ErrorHandler::guard([&] {
        loadLinePictureOf(row, code);
        if (showStockCheck_->isChecked()) {
            showStock();
            linesGrid_->setGridHint(BomShortageHint());
        }
    });
    // In parts mode the quantity field goes to the line's second row, straight on the grid, with
    // no undo entry and no mark.
    if (lookups_->partsMode())
        linesGrid_->setCell(columns.quantity(), row + 1, NthField(entry, 2, u' '));
    // Price and unit are replaced with an undo entry each; a filled description is kept, and an
    // empty one takes the text after the entry's first '^' or stays empty.
    sheet_->pushUndo(columns.price(), row);
    sheet_->editCell(columns.price(), row, NthField(entry, 1, u' '));
    sheet_->pushUndo(columns.unit(), row);
    sheet_->editCell(columns.unit(), row, sheet_->UnitOfPreviousLine(row));
    if (linesGrid_->cell(columns.description(), row).isEmpty()) {
        const qsizetype caret = entry.indexOf(u'^');
        sheet_->editCell(columns.description(), row, caret < 0 ? QString() : entry.mid(caret + 1));
    }
    // The selection moves to the quantity, to be typed next.
    linesGrid_->selectCell(columns.quantity(), row);
    closeList();
    linesGrid_->setFocus();
    showCurrentCell();
    showTotal();
}

void OrderEditorWindow::pickSetCodes() {
    const EditorColumns& columns = sheet_->columns();
    QString result;
    // The first item is taken whole; any other selected item adds " code(second field)". Items 0
    // and 2 chosen as ALL and S1 red give ALL S1(red); item 2 alone gives S1(red) once the leading
    // space is cut.
    for (int index = 0; index < lookupList_->count(); ++index) {
        QListWidgetItem* item = lookupList_->item(index);
        if (!item->isSelected())
            continue;
        if (index == 0)
            result += item->text();
        else
            result += u' ' + NthField(item->text(), 0, u' ') + u'(' + NthField(item->text(), 1, u' ') + u')';
    }
    const int row =
        OrderEditorSheet::firstRowOfLine(OrderEditorSheet::CurrentEditorLine(linesGrid_->currentRow()));
    qsizetype start = 0;
    while (start < result.size() && result.at(start) == u' ')
        ++start;
    sheet_->pushUndo(columns.setCodes(), row);
    sheet_->editCell(columns.setCodes(), row, result.mid(start));
    linesGrid_->selectCell(columns.setCodes(), row);
    closeList();
    linesGrid_->setFocus();
    showCurrentCell();
}

// --- Tools ---

void OrderEditorWindow::smartFill() {
    if (!sheet_->editable())
        return;
    // The fill runs under ErrorHandler::guard, and pictures then follow for the priced rows, using
    // the code the lookup returned.
    ErrorHandler::guard([&] {
        const auto priced = sheet_->SmartFill([this](const QString& code) {
            const EditorLookups::Price price = lookups_->LookupProductPrice(code);
            // The lookup's text and found code pass through unchanged.
            return OrderEditorSheet::FoundPrice{price.text, price.foundCode};
        });
        for (const auto& [row, code] : priced)
            loadLinePictureOf(row, code);
    });
    showCurrentCell();
    showTotal();
}

void OrderEditorWindow::findText() {
    linesGrid_->showFindDialog(false);
    raise();
}

void OrderEditorWindow::replaceText() {
    linesGrid_->showFindDialog(true);
    raise();
}

void OrderEditorWindow::showTotal() {
    if (!showTotalCheck_->isChecked()) {
        totalLabel_->clear();
        return;
    }
    // Only users with 录入 see the amount, with thousands separators and two decimals.
    totalLabel_->setText(sheet_->rights().enter
                             ? displayformat::formatNumber(sheet_->OrderTotal(), QStringLiteral("#,##0.00"))
                             : QStringLiteral("没有权限"));
}

void OrderEditorWindow::showTotalToggled() {
    showTotal();
    // The owner gets both box states whenever the user clicks either box.
    if (settingsChanged)
        settingsChanged(showTotalCheck_->isChecked(), showPicturesCheck_->isChecked());
}

void OrderEditorWindow::showPicturesToggled() {
    // Lines shown or typed while it was unticked have no pictures: ticked again, every line gets
    // its own.
    if (showPicturesCheck_->isChecked())
        for (int line = 1; line <= sheet_->lineCount(); ++line)
            ErrorHandler::guard([&] { loadLinePicture(OrderEditorSheet::firstRowOfLine(line)); });
    if (settingsChanged)
        settingsChanged(showTotalCheck_->isChecked(), showPicturesCheck_->isChecked());
}

void OrderEditorWindow::showStockToggled() {
    ErrorHandler::guard([&] { showStock(); });
}

void OrderEditorWindow::showStock() {
    const EditorColumns& columns = sheet_->columns();
    // Stock text sits in the second code column of each line's second row: unticked clears it,
    // ticked fills it for coded lines whose cell is still empty, so text already there is not
    // refreshed.
    const bool on = showStockCheck_->isChecked();
    for (int line = 1; line <= sheet_->lineCount(); ++line) {
        const int row = OrderEditorSheet::firstRowOfLine(line);
        if (!on) {
            linesGrid_->setCell(columns.code2(), row + 1, QString());
            continue;
        }
        const QString code = linesGrid_->cell(columns.code(), row);
        if (!code.isEmpty() && linesGrid_->cell(columns.code2(), row + 1).isEmpty())
            linesGrid_->setCell(columns.code2(), row + 1, lookups_->StockText(code));
    }
}

QString OrderEditorWindow::BomShortageHint() {
    const int row = linesGrid_->currentRow();
    if (row < 1)
        return {};
    // The shortage is asked for the code and quantity on the current line's first row; an empty
    // code gives no hint.
    const int first = OrderEditorSheet::firstRowOfLine(OrderEditorSheet::CurrentEditorLine(row));
    const QString code = linesGrid_->cell(sheet_->columns().code(), first);
    if (code.isEmpty())
        return {};
    return lookups_->BomShortageHint(code, linesGrid_->cell(sheet_->columns().quantity(), first));
}

// --- Line pictures ---

void OrderEditorWindow::loadLinePicture(int row) {
    // During showOrder the row only joins the queue for fillDeferredPictures.
    if (deferPictures_) {
        deferredPictures_ << row;
        return;
    }
    loadLinePictureOf(row, linesGrid_->cell(sheet_->columns().code(), row));
}

void OrderEditorWindow::loadLinePictureOf(int row, const QString& code) {
    // Nothing loads with pictures off or a code of three characters or fewer.
    if (!showPicturesCheck_->isChecked() || code.size() <= 3)
        return;
    linesGrid_->setPictureFromFile(sheet_->columns().picture(), row, GetPictureFile(data_, code));
}

void OrderEditorWindow::fillDeferredPictures() {
    // One PictureLookup serves the whole queue until endDeferredPictures drops it.
    if (!deferredLookup_)
        deferredLookup_ = std::make_unique<PictureLookup>(data_);
    // At most PicturesPerTurn rows per turn: 20 lines take three turns of 8, 8 and 4.
    for (int done = 0; done < PicturesPerTurn && !deferredPictures_.isEmpty(); ++done) {
        const int row = deferredPictures_.takeFirst();
        // A queued row past the grid's current end is skipped.
        if (row < linesGrid_->rowCount())
            ErrorHandler::guard([&] { loadDeferredPicture(row); });
    }
    // The last batch stops the timer and frees the lookup and the image cache.
    if (deferredPictures_.isEmpty())
        endDeferredPictures();
}

void OrderEditorWindow::loadDeferredPicture(int row) {
    const QString code = linesGrid_->cell(sheet_->columns().code(), row);
    if (!showPicturesCheck_->isChecked() || code.size() <= 3)
        return;
    const QString path = deferredLookup_->file(code);
    // Images are cached by path, so lines sharing a file read it once; a file that gives a null
    // image is cached too and sets nothing.
    auto image = deferredImages_.constFind(path);
    if (image == deferredImages_.constEnd())
        image = deferredImages_.insert(path, grid::OrderLinesGrid::readPicture(path));
    if (!image->isNull())
        linesGrid_->setPicture(sheet_->columns().picture(), row, *image);
}

void OrderEditorWindow::endDeferredPictures() {
    pictureTimer_.stop();
    deferredLookup_.reset();
    deferredImages_.clear();
}

qintptr OrderEditorWindow::WMReloadLinePicture(qintptr wParam, const QVariant& lParam) {
    // Only wParam 16 is handled; any other value answers 0.
    if (wParam != 16)
        return 0;
    // lParam carries a map with the line number under line and the picture file under file.
    const QVariantMap viewer = lParam.toMap();
    const int row = OrderEditorSheet::firstRowOfLine(viewer.value("line").toInt());
    // A line outside the grid answers 0 and changes nothing.
    if (row < 1 || row >= linesGrid_->rowCount())
        return 0;
    // The old picture is removed before the file is read again, so a changed file replaces it.
    linesGrid_->removePicture(sheet_->columns().picture(), row);
    linesGrid_->setPictureFromFile(sheet_->columns().picture(), row, viewer.value("file").toString());
    return 1;
}

} // namespace ordermgr
