/*
 * An order editor: a toolbar, option check boxes, the order-lines grid AdvStringGrid1 with the
 * edit box Memo1 below it, and a hidden lookup list, ListBox1. OrderEditorSheet works over the
 * grid's cell model and the OrderLineStore and keeps the line rules, undo and save state. The
 * window routes keys, clicks and edit-box text to the sheet, and the sheet calls back through
 * loadLinePicture, saveStateChanged and makeCurrent. Product, set-code, price and stock lookups go
 * through EditorLookups on IBTransaction3. After an order is shown, its line pictures load in
 * batches on a zero-interval timer. Window messages let other windows ask whether this editor
 * holds an order, or ask it to save before exit.
 */
#include "editor/OrderEditorWindow.h"

#include <algorithm>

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
#include "BusText.h"
#include "DisplayFormat.h"
#include "GbkTextFile.h"
#include "Launcher.h"
#include "OrderDataModule.h"
#include "OrderLinesGrid.h"
#include "WindowMessages.h"
#include "common/ErrorHandler.h"
#include "editor/EditorPrintMenu.h"
#include "picview/PictureOpeners.h"
#include "report/PictureFile.h"

namespace ordermgr {

namespace {

const QString OrderModule = QStringLiteral("订单录入");
const QString NotBuiltText = QStringLiteral("该功能尚未提供。");
const QString ListHint =
    QStringLiteral("双击鼠标选择，在显示成套编号时允许多选，按住CTRL键多选，多选时按回车确定。");
// ListBox1's "tag" property holds one of these two values to say which list is open. listTag
// reports 0 while the list is hidden.
constexpr int ProductListTag = 2;
constexpr int SetCodeListTag = 1;
// Line pictures filled per turn of the event loop after an order is shown.
constexpr int PicturesPerTurn = 8;

} // namespace

// store_ and lookups_ must exist before FormCreate, which builds the sheet over store_. With
// WA_DeleteOnClose, an accepted close deletes the window, which is why closing_ guards the message
// handlers.
OrderEditorWindow::OrderEditorWindow(OrderDataModule& data, QWidget* parent)
    : QWidget(parent), data_(data), store_(std::make_unique<OrderLineStore>(data.IBTransaction3)),
      lookups_(std::make_unique<EditorLookups>(data, data.IBTransaction3)) {
    setObjectName("TFOrm4");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("订单编辑器"));
    resize(1100, 700);
    FormCreate();
    ui::setMessageHandler(this, ui::WM_ORDER_EDITOR_QUERY, [this](qintptr wParam, const QVariant& lParam) {
        return WMOrderEditorQuery(wParam, lParam);
    });
    ui::setMessageHandler(this, ui::WM_RELOAD_LINE_PICTURE, [this](qintptr wParam, const QVariant& lParam) {
        return WMReloadLinePicture(wParam, lParam);
    });
}

OrderEditorWindow::~OrderEditorWindow() = default;

// An action with a key is also added to the window, so its shortcut works anywhere inside the
// editor. An action without a key is reachable only from the toolbar.
QAction* OrderEditorWindow::addTool(const char* name, const QString& caption, const QKeySequence& key,
                                    void (OrderEditorWindow::*handler)()) {
    QAction* action = ToolBar1->addAction(caption);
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

void OrderEditorWindow::FormCreate() {
    const QString folder = data_.exeFolder();
    QString problem;
    // A problem reading cols.ini is shown as a warning but does not stop the build; the columns
    // are used as read.
    const EditorColumns columns = EditorColumns::read(AppFolder::findFileIn(folder, "cols.ini"), &problem);
    if (!problem.isEmpty())
        ui::warning(problem, QStringLiteral("提示"));

    auto* layout = new QVBoxLayout(this);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName("ToolBar1");
    ToolButton1 = addTool("ToolButton1", QStringLiteral("保存"), QKeySequence("Ctrl+S"),
                          &OrderEditorWindow::ToolButton1Click);
    ToolButton2 = addTool("ToolButton2", QStringLiteral("删除"), QKeySequence("Ctrl+D"),
                          &OrderEditorWindow::ToolButton2Click);
    ToolButton4 = addTool("ToolButton4", QStringLiteral("载入"), QKeySequence("Ctrl+L"),
                          &OrderEditorWindow::ToolButton4Click);
    ToolButton5 = addTool("ToolButton5", QStringLiteral("另存"), QKeySequence("Ctrl+G"),
                          &OrderEditorWindow::ToolButton5Click);
    ToolBar1->addSeparator();
    ToolButton12 = addTool("ToolButton12", QStringLiteral("增加行"), QKeySequence("Ctrl+I"),
                           &OrderEditorWindow::ToolButton12Click);
    ToolButton13 =
        addTool("ToolButton13", QStringLiteral("插入行"), {}, &OrderEditorWindow::ToolButton13Click);
    ToolBar1->addSeparator();
    // The bulk-change tool is wired to ToolButton7Click.
    BulkChangeButton = addTool("BulkChangeButton", QStringLiteral("批量修改"), QKeySequence("Ctrl+Q"),
                               &OrderEditorWindow::ToolButton7Click);
    ToolButton8 = addTool("ToolButton8", QStringLiteral("智能填充"), QKeySequence("Ctrl+W"),
                          &OrderEditorWindow::ToolButton8Click);
    // 打印 gets its menu of documents in addCustomPrintMenus.
    PrintButton =
        addTool("PrintButton", QStringLiteral("打印"), QKeySequence("Ctrl+P"), &OrderEditorWindow::notBuilt);
    ToolBar1->addSeparator();
    N16 = addTool("N16", QStringLiteral("查找……"), QKeySequence("Ctrl+F"), &OrderEditorWindow::N16Click);
    N17 = addTool("N17", QStringLiteral("替换……"), {}, &OrderEditorWindow::N17Click);
    addTool("UndoButton", QStringLiteral("上一步"), QKeySequence("Ctrl+Z"), &OrderEditorWindow::N40Click);
    addTool("HistoryButton", QStringLiteral("历史……"), QKeySequence("Ctrl+H"), &OrderEditorWindow::N38Click);
    ToolBar1->addSeparator();
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    // The index is the number of locked columns: 0 ("无") locks none, and 3 locks three.
    ComboBox1->addItems({QStringLiteral("无"), "1", "2", "3", "4", "5"});
    ComboBox1->setToolTip(QStringLiteral("锁定列"));
    ToolBar1->addWidget(ComboBox1);
    auto* Button2 = new QPushButton(QStringLiteral("更改行列次序"), this);
    Button2->setObjectName("Button2");
    connect(Button2, &QPushButton::clicked, this, &OrderEditorWindow::Button2Click);
    ToolBar1->addWidget(Button2);
    auto* Button1 = new QPushButton(QStringLiteral("关闭"), this);
    Button1->setObjectName("Button1");
    connect(Button1, &QPushButton::clicked, this, &OrderEditorWindow::Button1Click);
    ToolBar1->addWidget(Button1);
    layout->addWidget(ToolBar1);
    auto* options = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("显示总金额"), this);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox2 = new QCheckBox(QStringLiteral("同时显示图片"), this);
    CheckBox2->setObjectName("CheckBox2");
    CheckBox2->setChecked(true);
    CheckBox3 = new QCheckBox(QStringLiteral("显示库存"), this);
    CheckBox3->setObjectName("CheckBox3");
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    options->addWidget(CheckBox1);
    options->addWidget(Label1);
    options->addWidget(CheckBox2);
    options->addWidget(CheckBox3);
    options->addStretch(1);
    layout->addLayout(options);

    GroupBox1 = new QGroupBox(QStringLiteral("订单详细内容"), this);
    GroupBox1->setObjectName("GroupBox1");
    auto* boxLayout = new QVBoxLayout(GroupBox1);
    AdvStringGrid1 = new grid::OrderLinesGrid(GroupBox1);
    AdvStringGrid1->setObjectName("AdvStringGrid1");
    // The sheet is built over the grid's own cell model, so it exists before any grid signal below
    // is connected.
    sheet_ = std::make_unique<OrderEditorSheet>(*AdvStringGrid1->cellModel(), *store_, columns);
    sheet_->resetGrid();
    // The design widths; advcol.ini, when the office has one, holds the user's own.
    const int widths[EditorColumns::ColumnCount] = {40, 100, 110, 90, 60, 50, 70, 260, 100, 140, 50};
    for (int column = 0; column < EditorColumns::ColumnCount; ++column)
        AdvStringGrid1->setColumnWidth(column, widths[column]);
    // The design widths are set first, so widths kept in advcol.ini replace them.
    AdvStringGrid1->keepColumnWidthsIn(AppFolder::findFileIn(folder, "advcol.ini"), "ZorvexAdv");
    AdvStringGrid1->setEditRule([this](int column, int row) { return mayEditInPlace(column, row); });
    // What each role's column lets a user type, in the grid and in the edit box alike.
    const EditorColumns& roles = sheet_->columns();
    // The code and code2 columns allow 18 characters and unit allows 4. Description allows 1024
    // GBK bytes, so a Chinese character counts as two. Quantity and price take only numbers.
    AdvStringGrid1->setColumnInputLimit(roles.code(), grid::InputLimit::characters(18, true));
    AdvStringGrid1->setColumnInputLimit(roles.code2(), grid::InputLimit::characters(18));
    AdvStringGrid1->setColumnInputLimit(roles.quantity(), grid::InputLimit::number());
    AdvStringGrid1->setColumnInputLimit(roles.unit(), grid::InputLimit::characters(4));
    AdvStringGrid1->setColumnInputLimit(roles.price(), grid::InputLimit::number());
    AdvStringGrid1->setColumnInputLimit(roles.description(), grid::InputLimit::gbkBytes(1024));
    AdvStringGrid1->setColumnInputLimit(roles.customerCode(), grid::InputLimit::characters(18));
    AdvStringGrid1->setColumnInputLimit(roles.setCodes(), grid::InputLimit::characters(128));
    boxLayout->addWidget(AdvStringGrid1, 1);
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setObjectName("Memo1");
    // Memo1 grows to 50 pixels with a scroll bar while the description column is current, and
    // returns to 25 elsewhere.
    Memo1->setFixedHeight(25);
    // The filter sends focus and key events of the edit box to Memo1Enter, Memo1KeyDown and
    // Memo1KeyPress.
    Memo1->installEventFilter(this);
    boxLayout->addWidget(Memo1);
    layout->addWidget(GroupBox1, 1);
    // ListBox1 is a child of GroupBox1, so placeList positions it in the group box's coordinates,
    // above the grid.
    ListBox1 = new QListWidget(GroupBox1);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setToolTip(ListHint);
    ListBox1->resize(420, 220);
    ListBox1->hide();
    ListBox1->installEventFilter(this);
    // A double click picks only from the product list. The set-code list allows several selections
    // and is confirmed with Enter.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] {
        if (listTag() == ProductListTag)
            pickFromList();
    });
    // Single-shot and restarted on each key, so the product lookup runs once typing pauses for
    // ProductListDelayMs.
    productListTimer_.setSingleShot(true);
    productListTimer_.setInterval(ProductListDelayMs);
    connect(&productListTimer_, &QTimer::timeout, this, &OrderEditorWindow::showProductList);
    // With interval 0 the timer fires on each turn of the event loop while it runs, so the grid
    // stays responsive between batches.
    pictureTimer_.setInterval(0);
    connect(&pictureTimer_, &QTimer::timeout, this, &OrderEditorWindow::fillDeferredPictures);
    // Cut, copy and paste of cells; in the edit box they stay its own.
    for (const auto& [key, handler] : {std::pair{"Ctrl+X", &OrderEditorWindow::EditCut1Execute},
                                       std::pair{"Ctrl+C", &OrderEditorWindow::EditCopy1Execute},
                                       std::pair{"Ctrl+V", &OrderEditorWindow::EditPaste1Execute}}) {
        // WidgetShortcut ties the keys to the grid alone, so Ctrl+X, Ctrl+C and Ctrl+V in Memo1
        // act on its text.
        auto* action = new QAction(AdvStringGrid1);
        action->setShortcut(QKeySequence(key));
        action->setShortcutContext(Qt::WidgetShortcut);
        AdvStringGrid1->addAction(action);
        connect(action, &QAction::triggered, this, handler);
    }
    buildBulkChangeMenu();

    connect(ComboBox1, &QComboBox::currentIndexChanged, this,
            [this](int index) { AdvStringGrid1->setLockedColumns(index); });
    connect(AdvStringGrid1, &grid::StringGrid::cellSelected, this, [this] { advstringgrid1SelectCell(); });
    connect(Memo1, &QPlainTextEdit::textChanged, this, &OrderEditorWindow::Memo1Change);
    AdvStringGrid1->setKeyDownHandler(
        [this](int& key, Qt::KeyboardModifiers modifiers) { advstringgrid1KeyDown(key, modifiers); });
    AdvStringGrid1->setKeyPressHandler([this](QChar& key) { AdvStringGrid1KeyPress(key); });
    connect(AdvStringGrid1, &grid::StringGrid::keyUp, this, [this](int key) { advstringgrid1KeyUp(key); });
    connect(AdvStringGrid1, &grid::StringGrid::mouseDown, this,
            [this](int column, int row) { advstringgrid1MouseDown(column, row); });
    connect(AdvStringGrid1, &grid::StringGrid::cellDoubleClicked, this,
            [this](int column, int row) { AdvStringGrid1DblClickCell(column, row); });
    connect(AdvStringGrid1, &grid::StringGrid::editTextChanged, this,
            [this](int column, int row) { advstringgrid1SetEditText(column, row); });
    connect(AdvStringGrid1, &grid::OrderLinesGrid::cellReplaced, this,
            [this](int column, int row, const QString&) {
                // A replaced text is a change of its line like a typed one.
                sheet_->MarkLineChanged(row);
                sheet_->setSaveEnabled(true);
            });
    connect(CheckBox1, &QCheckBox::clicked, this, &OrderEditorWindow::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::clicked, this, &OrderEditorWindow::CheckBox2Click);
    connect(CheckBox3, &QCheckBox::clicked, this, &OrderEditorWindow::CheckBox3Click);
    sheet_->loadLinePicture = [this](int row) { loadLinePicture(row); };
    sheet_->saveStateChanged = [this] { updateButtons(); };
    // The current column is kept unless it is left of the code column; it is -1 when no cell is
    // current. In both cases the code column is selected.
    sheet_->makeCurrent = [this](int row) {
        const int column = std::max(AdvStringGrid1->currentColumn(), sheet_->columns().code());
        AdvStringGrid1->selectCell(column, row);
    };
    // Row 0 is the header, so the first line starts at row 1.
    AdvStringGrid1->selectCell(sheet_->columns().code(), 1);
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

// Rights are read from the data module on every call, so a new call picks up changed rights.
void OrderEditorWindow::setEditable(bool editable) {
    sheet_->setEditable(editable);
    OrderEditorSheet::Rights rights;
    rights.enter = data_.HasRight(OrderModule, QStringLiteral("录入"));
    rights.modify = data_.HasRight(OrderModule, QStringLiteral("修改"));
    rights.remove = data_.HasRight(OrderModule, QStringLiteral("删除"));
    sheet_->setRights(rights);
}

// The order of steps matters. Pending work and cached images from the previous order are dropped
// first. While LoadOrderLines runs, deferPictures_ makes loadLinePicture only queue rows, and the
// timer fills them afterwards.
void OrderEditorWindow::FormShow() {
    const bool editable = sheet_->editable();
    GroupBox1->setTitle(QStringLiteral("订单 ") + sheet_->orderId() +
                        (editable ? QString() : QStringLiteral("（不能修改）")));
    GroupBox1->setStyleSheet(editable ? QString() : QStringLiteral("QGroupBox { color: grey; }"));
    closeList();
    // The grid first; the line pictures fill in afterwards.
    deferredPictures_.clear();
    endDeferredPictures();
    deferPictures_ = true;
    sheet_->LoadOrderLines();
    deferPictures_ = false;
    if (!deferredPictures_.isEmpty())
        pictureTimer_.start();
    // A freshly loaded order starts with nothing to save.
    sheet_->setSaveEnabled(false);
    ToolButton4->setEnabled(editable);
    BulkChangeButton->setEnabled(editable);
    ToolButton8->setEnabled(editable);
    ToolButton12->setEnabled(editable);
    ToolButton13->setEnabled(editable);
    PrintButton->setEnabled(data_.HasRight(OrderModule, QStringLiteral("打印")));
    // History and undo entries belong to the previous order and are cleared before this one is
    // edited.
    sheet_->history().clear();
    ComboBox1->setCurrentIndex(0);
    sheet_->undoStack().clear();
    Memo1->setReadOnly(!editable);
    AdvStringGrid1->selectCell(sheet_->columns().code(), 1);
    showCurrentCell();
    sheet_->loadHistory(data_.exeFolder());
    if (CheckBox3->isChecked())
        showStock();
    showTotal();
    updateButtons();
}

void OrderEditorWindow::updateButtons() {
    ToolButton1->setEnabled(sheet_->saveEnabled());
    const int row = AdvStringGrid1->currentRow();
    // Delete is offered only on a data row that has a code or a marker; row 0 and empty rows are
    // excluded.
    const bool onLine = row > 0 && (!AdvStringGrid1->cell(sheet_->columns().code(), row).isEmpty() ||
                                    !AdvStringGrid1->cell(EditorColumns::Marker, row).isEmpty());
    ToolButton2->setEnabled(sheet_->editable() && onLine);
}

void OrderEditorWindow::showCurrentCell() {
    // Set while the edit box is filled, so Memo1Change ignores the textChanged this causes. The
    // text is replaced only when it differs, which keeps the cursor where it was.
    showingCell_ = true;
    const int column = AdvStringGrid1->currentColumn();
    const int row = AdvStringGrid1->currentRow();
    const QString text = column >= 0 && row >= 0 ? AdvStringGrid1->cell(column, row) : QString();
    if (Memo1->toPlainText() != text)
        Memo1->setPlainText(text);
    showingCell_ = false;
    updateButtons();
}

// The check on several selected cells comes before any cell is touched.
void OrderEditorWindow::Memo1Change() {
    // Over several selected cells the edit box holds a bulk change for Enter, not a cell's text.
    if (showingCell_ || !sheet_->editable() || AdvStringGrid1->hasMultiCellSelection())
        return;
    const int column = AdvStringGrid1->currentColumn();
    const int row = AdvStringGrid1->currentRow();
    if (column < 0 || row < 1)
        return;
    const QString typed = Memo1->toPlainText();
    // The column's input limit holds for a line's first row; the other rows take any text.
    const grid::InputLimit limit =
        firstRow(row) ? AdvStringGrid1->columnInputLimit(column) : grid::InputLimit{};
    const std::optional<QString> admitted = limit.admit(typed);
    if (admitted != typed) {
        // A text past the limit gives way to the cell's, which held it last; letters turn to
        // upper case where the column asks. The cursor stays where the key left it.
        const QString shown = admitted.value_or(AdvStringGrid1->cell(column, row));
        // The cursor moves back by as many characters as were cut. For example, "abcd" typed with
        // the cursor at 4 under a three-character limit becomes "abc", with the cursor at 3. A
        // refused text shows the cell's old text, and the position is corrected in the same way.
        const int position = Memo1->textCursor().position() - int(typed.size() - shown.size());
        showingCell_ = true;
        Memo1->setPlainText(shown);
        QTextCursor cursor = Memo1->textCursor();
        cursor.setPosition(std::clamp(position, 0, int(shown.size())));
        Memo1->setTextCursor(cursor);
        showingCell_ = false;
        // A refused text leaves the cell and the sheet unchanged.
        if (!admitted)
            return;
    }
    // When admitted differs, for example after upper-casing, the admitted text is what reaches the
    // cell.
    sheet_->editCell(column, row, admitted.value_or(typed));
    updateButtons();
}

bool OrderEditorWindow::SaveOrder() {
    return sheet_->SaveOrder();
}

void OrderEditorWindow::ToolButton1Click() {
    // A failed save leaves the save button enabled, so the user can try again.
    if (SaveOrder())
        sheet_->setSaveEnabled(false);
    showCurrentCell();
    // The save drops lines without a code.
    showTotal();
}

void OrderEditorWindow::ToolButton2Click() {
    // The 删除 right is checked before editability, and both come before the confirmation.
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
    showTotal();
}

void OrderEditorWindow::ToolButton4Click() {
    if (!sheet_->editable())
        return;
    const QString path =
        ui::openFileName(QStringLiteral("载入"), QStringLiteral("订单临时文件 .JOD|*.JOD;*.jod"), {}, this);
    // A cancelled dialog or an unreadable file leaves the grid as it was.
    if (path.isEmpty() || !AdvStringGrid1->loadCellFile(path))
        return;
    // The loaded lines are marked first; pictures are then loaded for each line's first row.
    sheet_->MarkLoadedLines();
    if (sheet_->loadLinePicture)
        for (int line = 1; line <= sheet_->lineCount(); ++line)
            sheet_->loadLinePicture(OrderEditorSheet::firstRowOfLine(line));
    showCurrentCell();
}

void OrderEditorWindow::ToolButton5Click() {
    QString path =
        ui::saveFileName(QStringLiteral("另存"), QStringLiteral("订单临时文件.JOD|*.JOD;*.jod"),
                         OrderEditorSheet::plainFileName(sheet_->orderId()) + ".jod", nullptr, this);
    if (path.isEmpty())
        return;
    // A suffix is added only when the name has none: "A1" becomes "A1.jod", while "A1.txt" keeps
    // its own suffix.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".jod");
    AdvStringGrid1->saveCellFile(path);
}

void OrderEditorWindow::ToolButton12Click() {
    if (!sheet_->editable())
        return;
    sheet_->AddEditorLine();
}

void OrderEditorWindow::ToolButton13Click() {
    if (!sheet_->editable())
        return;
    sheet_->InsertEditorLine(AdvStringGrid1->currentRow());
    showCurrentCell();
}

void OrderEditorWindow::Button1Click() {
    close();
}

void OrderEditorWindow::Button2Click() {
    const QString path = AppFolder::findFileIn(data_.exeFolder(), "cols.ini");
    if (QFileInfo::exists(path))
        ui::openFile(path);
}

// Blank lines in unit.ini are skipped. A missing or empty file falls back to the four built-in
// units.
void OrderEditorWindow::fillUnitDropDown() {
    QStringList units;
    if (const auto lines = gbktextfile::readLines(AppFolder::findFileIn(data_.exeFolder(), "unit.ini")))
        for (const QString& line : *lines)
            if (!line.trimmed().isEmpty())
                units << line.trimmed();
    if (units.isEmpty())
        units = QStringList{"Pc", "Str", "Dz", "Set"};
    AdvStringGrid1->setDropDownItems(sheet_->columns().unit(), units);
}

void OrderEditorWindow::addCustomPrintMenus() {
    EditorPrintMenu::install(*this, data_, *sheet_, *AdvStringGrid1, *ToolBar1, *PrintButton, *GroupBox1);
}

void OrderEditorWindow::notBuilt() {
    ui::information(NotBuiltText);
}

// Two queries are answered. HoldsOrderQuery returns 1 and brings this editor forward only when it
// shows that order outside query mode; otherwise it returns 0. SaveBeforeExitQuery returns 0 when
// there is nothing to save, 1 after a save or a discard, and 2 after a failed save or Cancel.
qintptr OrderEditorWindow::WMOrderEditorQuery(qintptr wParam, const QVariant& lParam) {
    // A closed editor waiting to be deleted holds nothing any more.
    if (closing_)
        return 0;
    if (wParam == HoldsOrderQuery) {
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
        // Clearing the save state first lets close() pass FormCloseQuery without asking a second
        // time.
        sheet_->setSaveEnabled(false);
        close();
        return 1;
    default:
        return 2;
    }
}

// Returns the path written, or an empty string when there is nothing unsaved or the write fails.
// An existing file is never overwritten: the new file gets the stem plus "-yyyyMMddhhmmss"
// instead.
QString OrderEditorWindow::keepUnsavedGrid(const QString& folder) {
    if (!sheet_->saveEnabled())
        return {};
    const QString stem = QDir(folder).filePath(OrderEditorSheet::plainFileName(sheet_->orderId()));
    QString path = stem + QStringLiteral(".jod");
    if (QFileInfo::exists(path))
        path = stem + QDateTime::currentDateTime().toString(QStringLiteral("-yyyyMMddhhmmss")) +
               QStringLiteral(".jod");
    QString reason;
    return AdvStringGrid1->saveCellFile(path, &reason) ? path : QString();
}

bool OrderEditorWindow::FormCloseQuery() {
    if (!sheet_->saveEnabled())
        return true;
    switch (ui::question(QStringLiteral("内容已更改，是否保存？"), QStringLiteral("更改"),
                         ui::Buttons::YesNoCancel, ui::Icon::Warning, this)) {
    case ui::Button::Yes:
        // If the save fails, the close is refused and the window stays open.
        return SaveOrder();
    case ui::Button::No:
        return true;
    default:
        return false;
    }
}

void OrderEditorWindow::FormClose() {
    // The owner is told first. A failed history write is only logged, so the close still goes
    // ahead.
    if (dockClosed_)
        dockClosed_();
    QString error;
    if (!sheet_->saveHistory(data_.exeFolder(), &error))
        qWarning().noquote() << "order history not written:" << error;
}

void OrderEditorWindow::closeEvent(QCloseEvent* event) {
    // Once closing_ is set, later close events skip the save question. The flag also makes
    // WMOrderEditorQuery answer 0 from then on.
    if (!closing_ && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    closing_ = true;
    FormClose();
    event->accept();
}

// --- Editing tools ---

void OrderEditorWindow::setMainSettings(bool partsMode, bool showAmounts, bool showPictures) {
    lookups_->setPartsMode(partsMode);
    sheet_->setPartsMode(partsMode);
    // setChecked does not emit clicked, so settings applied here are not reported back through
    // settingsChanged.
    CheckBox1->setChecked(showAmounts);
    CheckBox2->setChecked(showPictures);
    showTotal();
}

bool OrderEditorWindow::mayEditInPlace(int column, int row) const {
    // Columns 0 and 1 and the marker column are never edited in place, nor are rows after a line's
    // first row.
    return sheet_->editable() && column > 1 && column != EditorColumns::Marker && firstRow(row);
}

void OrderEditorWindow::advstringgrid1SelectCell() {
    const bool description = AdvStringGrid1->currentColumn() == sheet_->columns().description();
    Memo1->setFixedHeight(description ? 50 : 25);
    Memo1->setVerticalScrollBarPolicy(description ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    showCurrentCell();
}

void OrderEditorWindow::goToLine(int line, int column) {
    AdvStringGrid1->selectCell(column, OrderEditorSheet::firstRowOfLine(line));
}

// next is the first row of the following line. With atEndOnly, a line is appended only when next
// lies past the grid; otherwise one is appended whenever row is within six rows of the end. The
// selection moves only if next exists after any append.
void OrderEditorWindow::nextLine(int row, int column, bool atEndOnly) {
    const int next = OrderEditorSheet::firstRowOfLine(OrderEditorSheet::CurrentEditorLine(row) + 1);
    const int rows = AdvStringGrid1->rowCount();
    const bool append = atEndOnly ? next >= rows : row >= rows - 6;
    if (append && sheet_->editable())
        sheet_->AddEditorLine();
    if (next < AdvStringGrid1->rowCount())
        AdvStringGrid1->selectCell(column, next);
}

void OrderEditorWindow::advstringgrid1KeyDown(int& key, Qt::KeyboardModifiers modifiers) {
    const int column = AdvStringGrid1->currentColumn();
    const int row = AdvStringGrid1->currentRow();
    if (column < 0 || row < 1)
        return;
    const bool plain = !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    // Plain keys and any key with Ctrl or Alt plus V or X push the current cell onto the undo
    // stack first. Paste and cut also mark the line changed, because they never pass through
    // AdvStringGrid1KeyPress.
    if (plain || key == Qt::Key_V || key == Qt::Key_X) {
        sheet_->pushUndo(column, row);
        // Pasted or cut text changes the line like typed text.
        if (!plain && sheet_->editable() && firstRow(row))
            sheet_->MarkLineChanged(row);
    }
    // With Shift held, the keys are left to the grid, for example to extend the selection.
    if (modifiers & Qt::ShiftModifier)
        return;
    switch (key) {
    case Qt::Key_Down:
        // While a list is open, Down moves into it; otherwise Down goes to the next line,
        // appending one at the grid's end.
        if (listTag() != 0 && ListBox1->count() > 0) {
            ListBox1->setCurrentRow(0);
            ListBox1->setFocus();
        } else {
            nextLine(row, column, true);
        }
        // Setting key to 0 keeps the grid from also moving one row.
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
        const grid::GridRect selected = AdvStringGrid1->selection();
        QStringList& undo = sheet_->undoStack();
        // UndoTerm entries bracket everything pushed for this selection.
        undo << OrderEditorSheet::UndoTerm;
        for (int r = selected.top; r <= selected.bottom; ++r)
            for (int c = selected.left; c <= selected.right; ++c) {
                // In the picture column only the picture is removed. Columns 0 and 1 and those
                // from Marker on are skipped. Only first rows get undo entries and change marks;
                // other rows are cleared without them.
                if (c == sheet_->columns().picture()) {
                    AdvStringGrid1->removePicture(c, r);
                    continue;
                }
                if (c < 2 || c >= EditorColumns::Marker)
                    continue;
                if (firstRow(r)) {
                    sheet_->pushUndo(c, r);
                    sheet_->MarkLineChanged(r);
                }
                AdvStringGrid1->setCell(c, r, QString());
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

void OrderEditorWindow::AdvStringGrid1KeyPress(QChar& key) {
    if (!sheet_->editable()) {
        key = QChar();
        return;
    }
    const EditorColumns& columns = sheet_->columns();
    const int column = AdvStringGrid1->currentColumn();
    const int row = AdvStringGrid1->currentRow();
    if (column < 0 || row < 1)
        return;
    // Enter in the code column moves to code2 and fills the unit from the previous line, but only
    // when a code is there. In the set-code column, Enter goes to the next line, or opens the
    // set-code list while the cell is empty. Columns 4 to 8 simply step right.
    if (key == u'\r') {
        if (column == columns.code()) {
            if (!AdvStringGrid1->cell(column, row).trimmed().isEmpty()) {
                AdvStringGrid1->selectCell(columns.code2(), row);
                sheet_->pushUndo(columns.unit(), row);
                sheet_->editCell(columns.unit(), row, sheet_->UnitOfPreviousLine(row));
            }
            key = QChar();
        } else if (column == columns.setCodes()) {
            key = QChar();
            if (!AdvStringGrid1->cell(column, row).isEmpty())
                nextLine(row, column, false);
            else
                showSetCodeList();
        } else if (column >= 4 && column <= 8) {
            AdvStringGrid1->selectCell(column + 1, row);
            key = QChar();
        }
        return;
    }
    if (key == u'\b' && column == columns.picture()) {
        AdvStringGrid1->removePicture(column, row);
        return;
    }
    // Tab and control characters other than backspace pass unchanged and mark nothing.
    if (key == u'\t' || (key.unicode() < 0x20 && key != u'\b'))
        return;
    // The marker column takes no typing; what waits to be saved stays so.
    if (column == EditorColumns::Marker) {
        key = QChar();
        return;
    }
    if (column == columns.code())
        key = key.toUpper();
    // Quantity and price accept only digits, '.', and backspace; every other character is dropped.
    if ((column == columns.quantity() || column == columns.price()) && key != u'\b' && key != u'.' &&
        !(key >= u'0' && key <= u'9')) {
        key = QChar();
        return;
    }
    // Any key accepted here marks the line and the order as changed.
    sheet_->MarkLineChanged(row);
    sheet_->setSaveEnabled(true);
}

void OrderEditorWindow::advstringgrid1KeyUp(int key) {
    AdvStringGrid1->setGridHint(QString());
    showCurrentCell();
    const int column = AdvStringGrid1->currentColumn();
    // Columns 4 and 6 recompute the total and the shortage hint on every key release.
    if (column == 4 || column == 6) {
        showTotal();
        ErrorHandler::guard([&] { AdvStringGrid1->setGridHint(BomShortageHint()); });
    }
    // Arrow keys only move, so they do not start a product lookup.
    if (column == sheet_->columns().code() && key != Qt::Key_Up && key != Qt::Key_Down && sheet_->editable())
        scheduleProductList();
}

void OrderEditorWindow::advstringgrid1MouseDown(int column, int row) {
    // A click in the description column goes to the first row of that line.
    if (column == sheet_->columns().description() && row >= 1)
        goToLine(OrderEditorSheet::CurrentEditorLine(row), column);
    const int current = AdvStringGrid1->currentColumn();
    // The list stays open only while the current cell is a first row in column 2, 3, 4 or 9.
    const bool keep = firstRow(AdvStringGrid1->currentRow()) &&
                      (current == 2 || current == 3 || current == 4 || current == 9);
    if (listTag() != 0 && !keep)
        closeList();
}

void OrderEditorWindow::AdvStringGrid1DblClickCell(int column, int row) {
    const EditorColumns& columns = sheet_->columns();
    if (column == columns.picture()) {
        picview::openLinePicture(*this, data_, row);
        return;
    }
    // A double click shows the product list at once, dropping any pending timed lookup.
    if (sheet_->editable() && firstRow(row) && (column == columns.code() || column == columns.setCodes()) &&
        !AdvStringGrid1->cell(columns.code(), row).isEmpty()) {
        productListTimer_.stop();
        showProductList();
    }
}

void OrderEditorWindow::advstringgrid1SetEditText(int column, int row) {
    if (column == sheet_->columns().code())
        loadLinePicture(row);
    // While Memo1 has the focus it is not overwritten, so text being typed there is kept.
    if (!Memo1->hasFocus())
        showCurrentCell();
}

void OrderEditorWindow::Memo1Enter() {
    Memo1->selectAll();
    const int row = AdvStringGrid1->currentRow();
    // Entering the edit box from a follow-on row moves the selection to the first row of that
    // line.
    if (row >= 1 && !firstRow(row))
        goToLine(OrderEditorSheet::CurrentEditorLine(row), AdvStringGrid1->currentColumn());
}

// An arrow key at the edge of the text hands focus back to the grid and resends the key there. For
// example, Left with the cursor at 0 and no selection moves to the previous cell. Up and Down hand
// over from the first or last text block, even with Shift held.
bool OrderEditorWindow::Memo1KeyDown(QKeyEvent* event) {
    const QTextCursor cursor = Memo1->textCursor();
    const bool plain = !(event->modifiers() & Qt::ShiftModifier) && !cursor.hasSelection();
    bool toGrid = false;
    switch (event->key()) {
    case Qt::Key_Left:
        toGrid = plain && cursor.position() == 0;
        break;
    case Qt::Key_Right:
        toGrid = plain && cursor.position() == Memo1->toPlainText().size();
        break;
    case Qt::Key_Up:
        toGrid = cursor.block() == Memo1->document()->firstBlock();
        break;
    case Qt::Key_Down:
        toGrid = cursor.block() == Memo1->document()->lastBlock();
        break;
    default:
        break;
    }
    if (!toGrid)
        return false;
    AdvStringGrid1->setFocus();
    QKeyEvent forwarded(QEvent::KeyPress, event->key(), event->modifiers(), event->text());
    QApplication::sendEvent(AdvStringGrid1, &forwarded);
    return true;
}

bool OrderEditorWindow::Memo1KeyPress(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // When the order cannot be changed, Enter and every key with text are swallowed; keys without
    // text, such as arrows, pass.
    if (!sheet_->editable())
        return enter || !event->text().isEmpty();
    const int column = AdvStringGrid1->currentColumn();
    const int row = AdvStringGrid1->currentRow();
    const bool single = !AdvStringGrid1->hasMultiCellSelection();
    if (enter) {
        if (event->modifiers() & Qt::ControlModifier) {
            Memo1->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        if (!single) {
            // Over several cells, Enter runs the trimmed text as a bulk change; blank text does
            // nothing.
            if (!Memo1->toPlainText().trimmed().isEmpty())
                runBulkChange(Memo1->toPlainText().trimmed());
            return true;
        }
        if (row < 1)
            return true;
        sheet_->MarkLineChanged(row);
        sheet_->setSaveEnabled(true);
        // From column 9 on, Enter goes to column 2 of the next line. Before that it steps right,
        // landing no further left than column 2: from column 0, the next cell is column 2.
        if (column >= 9)
            nextLine(row, 2, false);
        else
            AdvStringGrid1->selectCell(std::max(column + 1, 2), row);
        return true;
    }
    const QString text = event->text();
    const EditorColumns& columns = sheet_->columns();
    if (single && text.size() == 1 && (column == columns.quantity() || column == columns.price())) {
        const QChar c = text.at(0);
        // Only one-character texts on a single selected cell are filtered. Control characters
        // pass, so editing keys still work.
        if (c != u'\b' && c != u'.' && !(c >= u'0' && c <= u'9') && c.unicode() >= 0x20)
            return true;
    }
    return false;
}

bool OrderEditorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Memo1) {
        if (event->type() == QEvent::FocusIn)
            Memo1Enter();
        else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Memo1KeyDown has the first say; only when it does not forward the key does
            // Memo1KeyPress run.
            return Memo1KeyDown(key) || Memo1KeyPress(key);
        }
    } else if (watched == ListBox1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter picks from either list, which is how several set codes are confirmed. Escape
        // closes the list and returns to the grid.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            pickFromList();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            closeList();
            AdvStringGrid1->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- Lookup lists ---

int OrderEditorWindow::listTag() const {
    return ListBox1->isHidden() ? 0 : ListBox1->property("tag").toInt();
}

void OrderEditorWindow::closeList() {
    productListTimer_.stop();
    ListBox1->hide();
}

void OrderEditorWindow::placeList() {
    const QRect cell =
        AdvStringGrid1->cellRect(AdvStringGrid1->currentColumn(), AdvStringGrid1->currentRow());
    const QPoint below = AdvStringGrid1->mapTo(GroupBox1, cell.bottomLeft());
    // The left edge is clamped so the list stays inside the group box.
    const int left = std::max(0, std::min(below.x(), GroupBox1->width() - ListBox1->width()));
    const int top = below.y() + 2;
    // As high as its rows, short of running out of the group box; a few rows at least.
    const int rowHeight =
        ListBox1->count() > 0 ? ListBox1->sizeHintForRow(0) : ListBox1->fontMetrics().height() + 2;
    const int frame = 2 * ListBox1->frameWidth();
    const int rowsHigh = rowHeight * std::max(1, ListBox1->count()) + frame;
    // The height is the smaller of the rows needed and the room below the cell, but the room is
    // never taken as less than four rows. For example, with rows 20 high, a frame of 4 and 10
    // entries, 204 is needed; 50 pixels of room count as 84, so the list is 84 high.
    const int room = std::max(GroupBox1->height() - top, rowHeight * 4 + frame);
    ListBox1->resize(ListBox1->width(), std::min(rowsHigh, room));
    ListBox1->move(left, top);
    ListBox1->raise();
    ListBox1->show();
}

void OrderEditorWindow::scheduleProductList() {
    // The query waits for a pause in the typing: each key restarts the wait, so only the text
    // typed last is looked up.
    productListTimer_.start();
}

void OrderEditorWindow::showProductList() {
    productListTimer_.stop();
    const int row = AdvStringGrid1->currentRow();
    if (row < 1)
        return;
    const int first = OrderEditorSheet::firstRowOfLine(OrderEditorSheet::CurrentEditorLine(row));
    // The lookup always uses the code in the first row of the current line.
    const QString text = AdvStringGrid1->cell(sheet_->columns().code(), first).trimmed();
    if (text.isEmpty()) {
        closeList();
        return;
    }
    QStringList entries;
    // If the lookup fails, the list stays as it was.
    if (!ErrorHandler::guard([&] { entries = lookups_->ProductList(text); }))
        return;
    ListBox1->clear();
    ListBox1->addItems(entries);
    ListBox1->setProperty("tag", ProductListTag);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette palette = ListBox1->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
    palette.setColor(QPalette::Text, QApplication::palette().color(QPalette::HighlightedText).darker(300));
    ListBox1->setPalette(palette);
    placeList();
}

void OrderEditorWindow::showSetCodeList() {
    // In parts mode there is no set-code list.
    if (lookups_->partsMode())
        return;
    const int row = AdvStringGrid1->currentRow();
    if (row < 1)
        return;
    const int first = OrderEditorSheet::firstRowOfLine(OrderEditorSheet::CurrentEditorLine(row));
    const QString code = AdvStringGrid1->cell(sheet_->columns().code(), first).trimmed();
    if (code.isEmpty())
        return;
    QStringList entries;
    if (!ErrorHandler::guard([&] { entries = lookups_->SetCodeList(code); }))
        return;
    ListBox1->clear();
    ListBox1->addItems(entries);
    ListBox1->setProperty("tag", SetCodeListTag);
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QPalette palette = ListBox1->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
    palette.setColor(QPalette::Text, QApplication::palette().color(QPalette::ToolTipText));
    ListBox1->setPalette(palette);
    placeList();
    ListBox1->setFocus();
}

void OrderEditorWindow::pickFromList() {
    if (listTag() == ProductListTag) {
        if (QListWidgetItem* item = ListBox1->currentItem())
            pickProduct(item->text());
    } else if (listTag() == SetCodeListTag) {
        pickSetCodes();
    }
}

void OrderEditorWindow::pickProduct(const QString& entry) {
    const EditorColumns& columns = sheet_->columns();
    const int row =
        OrderEditorSheet::firstRowOfLine(OrderEditorSheet::CurrentEditorLine(AdvStringGrid1->currentRow()));
    // Fields are separated by spaces: field 0 is the code, field 1 the price, and in parts mode
    // field 2 goes to the quantity in the row below. Text after the first '^' becomes the
    // description, but only when the description cell is empty.
    const QString code = NthField(entry, 0, u' ');
    sheet_->editCell(columns.code(), row, code);
    ErrorHandler::guard([&] {
        loadLinePictureOf(row, code);
        if (CheckBox3->isChecked()) {
            showStock();
            AdvStringGrid1->setGridHint(BomShortageHint());
        }
    });
    if (lookups_->partsMode())
        AdvStringGrid1->setCell(columns.quantity(), row + 1, NthField(entry, 2, u' '));
    sheet_->pushUndo(columns.price(), row);
    sheet_->editCell(columns.price(), row, NthField(entry, 1, u' '));
    sheet_->pushUndo(columns.unit(), row);
    sheet_->editCell(columns.unit(), row, sheet_->UnitOfPreviousLine(row));
    if (AdvStringGrid1->cell(columns.description(), row).isEmpty()) {
        const qsizetype caret = entry.indexOf(u'^');
        sheet_->editCell(columns.description(), row, caret < 0 ? QString() : entry.mid(caret + 1));
    }
    AdvStringGrid1->selectCell(columns.quantity(), row);
    closeList();
    AdvStringGrid1->setFocus();
    showCurrentCell();
    showTotal();
}

void OrderEditorWindow::pickSetCodes() {
    const EditorColumns& columns = sheet_->columns();
    QString result;
    for (int index = 0; index < ListBox1->count(); ++index) {
        QListWidgetItem* item = ListBox1->item(index);
        // The first entry is copied whole. Each other selected entry becomes "field0(field1)",
        // preceded by a space. Leading spaces are stripped afterwards: choosing only "A 2" and "B
        // 3" gives "A(2) B(3)".
        if (!item->isSelected())
            continue;
        if (index == 0)
            result += item->text();
        else
            result += u' ' + NthField(item->text(), 0, u' ') + u'(' + NthField(item->text(), 1, u' ') + u')';
    }
    const int row =
        OrderEditorSheet::firstRowOfLine(OrderEditorSheet::CurrentEditorLine(AdvStringGrid1->currentRow()));
    qsizetype start = 0;
    while (start < result.size() && result.at(start) == u' ')
        ++start;
    sheet_->pushUndo(columns.setCodes(), row);
    sheet_->editCell(columns.setCodes(), row, result.mid(start));
    AdvStringGrid1->selectCell(columns.setCodes(), row);
    closeList();
    AdvStringGrid1->setFocus();
    showCurrentCell();
}

// --- Tools ---

void OrderEditorWindow::ToolButton8Click() {
    if (!sheet_->editable())
        return;
    ErrorHandler::guard([&] {
        // SmartFill asks this callback for each code's price and returns the rows and codes it
        // priced; only those rows get their pictures reloaded.
        const auto priced = sheet_->SmartFill([this](const QString& code) {
            const EditorLookups::Price price = lookups_->LookupProductPrice(code);
            return OrderEditorSheet::FoundPrice{price.text, price.foundCode};
        });
        for (const auto& [row, code] : priced)
            loadLinePictureOf(row, code);
    });
    showCurrentCell();
    showTotal();
}

void OrderEditorWindow::N16Click() {
    AdvStringGrid1->showFindDialog(false);
    raise();
}

void OrderEditorWindow::N17Click() {
    AdvStringGrid1->showFindDialog(true);
    raise();
}

void OrderEditorWindow::showTotal() {
    if (!CheckBox1->isChecked()) {
        Label1->clear();
        return;
    }
    // The total is shown only with the 录入 right.
    Label1->setText(sheet_->rights().enter
                        ? displayformat::formatNumber(sheet_->OrderTotal(), QStringLiteral("#,##0.00"))
                        : QStringLiteral("没有权限"));
}

void OrderEditorWindow::CheckBox1Click() {
    showTotal();
    // settingsChanged lets the owner keep both options; it is called only on clicks by the user.
    if (settingsChanged)
        settingsChanged(CheckBox1->isChecked(), CheckBox2->isChecked());
}

void OrderEditorWindow::CheckBox2Click() {
    // Lines shown or typed while it was unticked have no pictures: ticked again, every line gets
    // its own.
    if (CheckBox2->isChecked())
        for (int line = 1; line <= sheet_->lineCount(); ++line)
            ErrorHandler::guard([&] { loadLinePicture(OrderEditorSheet::firstRowOfLine(line)); });
    if (settingsChanged)
        settingsChanged(CheckBox1->isChecked(), CheckBox2->isChecked());
}

void OrderEditorWindow::CheckBox3Click() {
    ErrorHandler::guard([&] { showStock(); });
}

void OrderEditorWindow::showStock() {
    const EditorColumns& columns = sheet_->columns();
    const bool on = CheckBox3->isChecked();
    for (int line = 1; line <= sheet_->lineCount(); ++line) {
        const int row = OrderEditorSheet::firstRowOfLine(line);
        // Stock text goes into the code2 cell of the row under each line's first row. Unticking
        // clears those cells. Ticking fills only empty cells, so text already there is not
        // refreshed.
        if (!on) {
            AdvStringGrid1->setCell(columns.code2(), row + 1, QString());
            continue;
        }
        const QString code = AdvStringGrid1->cell(columns.code(), row);
        if (!code.isEmpty() && AdvStringGrid1->cell(columns.code2(), row + 1).isEmpty())
            AdvStringGrid1->setCell(columns.code2(), row + 1, lookups_->StockText(code));
    }
}

QString OrderEditorWindow::BomShortageHint() {
    const int row = AdvStringGrid1->currentRow();
    if (row < 1)
        return {};
    const int first = OrderEditorSheet::firstRowOfLine(OrderEditorSheet::CurrentEditorLine(row));
    const QString code = AdvStringGrid1->cell(sheet_->columns().code(), first);
    if (code.isEmpty())
        return {};
    return lookups_->BomShortageHint(code, AdvStringGrid1->cell(sheet_->columns().quantity(), first));
}

// --- Line pictures ---

void OrderEditorWindow::loadLinePicture(int row) {
    // While an order loads, rows are only queued here, and fillDeferredPictures loads them later.
    if (deferPictures_) {
        deferredPictures_ << row;
        return;
    }
    loadLinePictureOf(row, AdvStringGrid1->cell(sheet_->columns().code(), row));
}

void OrderEditorWindow::loadLinePictureOf(int row, const QString& code) {
    // With pictures switched off, or a code of three characters or fewer, no picture is loaded.
    if (!CheckBox2->isChecked() || code.size() <= 3)
        return;
    AdvStringGrid1->setPictureFromFile(sheet_->columns().picture(), row, GetPictureFile(data_, code));
}

void OrderEditorWindow::fillDeferredPictures() {
    // Picture folders are looked up once per run of batches and kept until endDeferredPictures.
    if (!deferredFolders_)
        deferredFolders_ = PictureFolders::find();
    for (int done = 0; done < PicturesPerTurn && !deferredPictures_.isEmpty(); ++done) {
        const int row = deferredPictures_.takeFirst();
        // Rows past the grid's current end are dropped, because the grid may have shrunk since
        // they were queued.
        if (row < AdvStringGrid1->rowCount())
            ErrorHandler::guard([&] { loadDeferredPicture(row); });
    }
    if (deferredPictures_.isEmpty())
        endDeferredPictures();
}

void OrderEditorWindow::loadDeferredPicture(int row) {
    const QString code = AdvStringGrid1->cell(sheet_->columns().code(), row);
    if (!CheckBox2->isChecked() || code.size() <= 3)
        return;
    const QString path = GetPictureFile(data_, code, false, *deferredFolders_);
    auto image = deferredImages_.constFind(path);
    // Images are cached by path, so lines sharing a picture file read it once. A null result is
    // cached too, so a missing file is not tried again.
    if (image == deferredImages_.constEnd())
        image = deferredImages_.insert(path, grid::OrderLinesGrid::readPicture(path));
    if (!image->isNull())
        AdvStringGrid1->setPicture(sheet_->columns().picture(), row, *image);
}

void OrderEditorWindow::endDeferredPictures() {
    // The folder and image caches live only for one run of batches.
    pictureTimer_.stop();
    deferredFolders_.reset();
    deferredImages_.clear();
}

qintptr OrderEditorWindow::WMReloadLinePicture(qintptr wParam, const QVariant& lParam) {
    // Any other wParam is ignored with 0. lParam carries the line number and the picture file; a
    // line outside the grid returns 0.
    if (wParam != 16)
        return 0;
    const QVariantMap viewer = lParam.toMap();
    const int row = OrderEditorSheet::firstRowOfLine(viewer.value("line").toInt());
    if (row < 1 || row >= AdvStringGrid1->rowCount())
        return 0;
    AdvStringGrid1->removePicture(sheet_->columns().picture(), row);
    AdvStringGrid1->setPictureFromFile(sheet_->columns().picture(), row, viewer.value("file").toString());
    return 1;
}

} // namespace ordermgr
