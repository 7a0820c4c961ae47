/*
 * Builds the order-entry tab: a fixed header grid (StringGrid2), the order list (ListView1), a
 * floating pick list (ListBox6) and a right-hand group (GroupBox20) for a docked order editor,
 * split by Splitter. State lives in OrderHeaderSheet: grid edits go into it through setCell, its
 * changed callback runs showCells, which copies cells back and syncs buttons and list selection,
 * with showingCells_ and removingRows_ keeping the echoes from looping. HeaderPickList decides
 * what ListBox6 offers and where; showPickList mirrors it. install() wires form_, editors_ and
 * sheet callbacks; attachBus registers the bus receivers that update list rows.
 */
#include "orderentry/OrderEntryPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "Boxes.h"
#include "BusCodes.h"
#include "BusDispatcher.h"
#include "Launcher.h"
#include "NotBuilt.h"
#include "OrderDataModule.h"
#include "StringGrid.h"
#include "WindowPlacement.h"
#include "common/PageHost.h"
#include "common/TabPage.h"
#include "editor/OrderEditors.h"
#include "orderentry/HeaderPickList.h"
#include "orderentry/OrderHeaderSheet.h"
#include "orderentry/OrderListModel.h"
#include "orderstatus/OrderStatusPage.h"
#include "orderview/OrderViewDialog.h"
#include "prodmsg/ProductionMessageDialog.h"
#include "reminder/OrderReminderWindow.h"
#include "report/ReportWindow.h"
#include "search/FindDialog.h"
#include "search/MemoDialog.h"

namespace ordermgr {

namespace {

// Starting widths for the header grid columns, in column order. Columns 0, 2 and 4 hold labels and
// may widen in showCells; the value columns keep these widths.
constexpr int ColumnWidths[OrderHeaderSheet::Columns] = {62, 128, 86, 138, 88, 461};

} // namespace

// Creates the page as the form's order-entry tab, with TabSheet2Show run when the tab shows, then
// sets form_ and editors_ and gives the sheet callbacks into the editors. Handlers test form_ and
// editors_ before using them.
OrderEntryPage* OrderEntryPage::install(PageHost& form) {
    auto* page = installTabPage(form, PageHost::OrderEntryPage, &OrderEntryPage::TabSheet2Show);
    form.setSelectedOrderCaption([page] { return page->sheet().selectedOrder(); });
    page->form_ = &form;
    page->editors_ = OrderEditors::install(form, page->sheet());
    OrderEditors* editors = page->editors_;
    // The order argument is ignored: opening goes through SpeedButton21Click, which reads the
    // sheet's selected order itself.
    page->sheet().setOpenEditor([page](const QString&) { page->SpeedButton21Click(); });
    page->sheet().setShowingEditor([editors] { return editors->showing(); });
    page->sheet().setCloseEditorsOf([editors](const QString& order) { editors->closeEditorsOf(order); });
    page->sheet().setEditorHolds([editors](const QString& order) { return editors->holds(order); });
    // When the docked editor closes on its own, the page ends in the same state
    // HideDockedOrderEditor leaves: not docked, box unchecked, right group hidden.
    editors->setDockedClosed([page] {
        page->docked_ = false;
        page->CheckBox12->setChecked(false);
        page->GroupBox20->hide();
    });
    // The custom report submenu is filled once here, so templates added to the folder later appear
    // only after the next install.
    page->BuildCustomReportMenu();
    // 重定位.txt may hide "简化".
    QWidget* simplified = page->findChild<QWidget*>(QStringLiteral("Button45"));
    if (simplified && !form.simplifiedButtonVisible())
        simplified->hide();
    return page;
}

OrderEntryPage* OrderEntryPage::of(const PageHost& form) {
    return tabPageOf<OrderEntryPage>(form, PageHost::OrderEntryPage);
}

// pick_ is given *sheet_, so the sheet must exist before the pick list is made.
OrderEntryPage::OrderEntryPage(OrderDataModule& data, QWidget* parent)
    : QWidget(parent), data_(data), sheet_(std::make_unique<OrderHeaderSheet>(data)),
      pick_(std::make_unique<HeaderPickList>(*sheet_, data)) {
    setObjectName("OrderEntryPage");
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Left pane holds header and list; the right pane GroupBox20 stays hidden until
    // showDockedGroup opens it for a docked editor.
    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName("Splitter3");
    outer->addWidget(Splitter);
    GroupBox19 = new QGroupBox(Splitter);
    GroupBox19->setObjectName("GroupBox19");
    GroupBox19->setFlat(true);
    GroupBox20 = new QGroupBox(QStringLiteral("订单信息"), Splitter);
    GroupBox20->setObjectName("GroupBox20");
    GroupBox20->hide();
    Splitter->addWidget(GroupBox19);
    Splitter->addWidget(GroupBox20);
    auto* layout = new QVBoxLayout(GroupBox19);

    auto* header = new QGroupBox(QStringLiteral("订单头资料"), GroupBox19);
    header->setObjectName("GroupBox3");
    auto* headerLayout = new QVBoxLayout(header);
    StringGrid2 = new grid::StringGrid(header);
    StringGrid2->setObjectName("StringGrid2");
    StringGrid2->setColumnCount(OrderHeaderSheet::Columns);
    StringGrid2->setRowCount(OrderHeaderSheet::Rows);
    StringGrid2->setFixedRows(0);
    StringGrid2->setFixedColumns(0);
    for (int column = 0; column < OrderHeaderSheet::Columns; ++column)
        StringGrid2->setColumnWidth(column, ColumnWidths[column]);
    // Tall enough for every row at the default row height, so the header grid does not scroll
    // vertically.
    StringGrid2->setFixedHeight(StringGrid2->defaultRowHeight() * OrderHeaderSheet::Rows + 4);
    // Which cells accept typing is decided by OrderHeaderSheet::mayEdit, not by the grid.
    StringGrid2->setEditRule(&OrderHeaderSheet::mayEdit);
    // Both handlers take the key by reference, so they can swallow it by setting it to an empty
    // char or zero.
    StringGrid2->setKeyPressHandler([this](QChar& key) { StringGrid2KeyPress(key); });
    StringGrid2->setKeyDownHandler([this](int& key, Qt::KeyboardModifiers) { StringGrid2KeyDown(key); });
    // Backspace rebuilds the pick list for the current cell and shows it again.
    connect(StringGrid2, &grid::StringGrid::keyUp, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Backspace) {
            pick_->ShowHeaderPickList(StringGrid2->currentColumn(), StringGrid2->currentRow());
            showPickList();
        }
    });
    connect(StringGrid2, &grid::StringGrid::cellSelected, this, &OrderEntryPage::StringGrid2SelectCell);
    connect(StringGrid2, &grid::StringGrid::cellDoubleClicked, this, &OrderEntryPage::StringGrid2DblClick);
    connect(StringGrid2, &grid::StringGrid::mouseDown, this,
            [this](int column, int row, Qt::MouseButton button, Qt::KeyboardModifiers) {
                if (button == Qt::LeftButton)
                    StringGrid2MouseDown(column, row);
            });
    // Typed text goes to the sheet at once; skipped while showCells is writing cells, so the sheet
    // is not fed its own values back.
    connect(StringGrid2, &grid::StringGrid::editTextChanged, this,
            [this](int column, int row, const QString& text) {
                if (!showingCells_)
                    sheet_->setCell(column, row, text);
            });
    StringGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    // Each entry runs a sheet command through addItem, which closes the cell editor first and the
    // pick list after.
    addItem(PopupMenu1, "N19", QStringLiteral("订单：客户确认"), &OrderHeaderSheet::customerConfirmation);
    addItem(PopupMenu1, "N20", QStringLiteral("订单：强制确认"), &OrderHeaderSheet::forcedConfirmation);
    addItem(PopupMenu1, "N21", QStringLiteral("订单：取消确认"), &OrderHeaderSheet::cancelConfirmation);
    addItem(PopupMenu1, "N23", QStringLiteral("取消订单"), &OrderHeaderSheet::cancelOrder);
    PopupMenu1->addSeparator();
    addItem(PopupMenu1, "N11", QStringLiteral("更改业务员……"), &OrderHeaderSheet::changeSalesman);
    addItem(PopupMenu1, "N12", QStringLiteral("更改订单号……"), &OrderHeaderSheet::changeOrderNumber);
    PopupMenu1->addSeparator();
    addItem(PopupMenu1, "N61", QStringLiteral("显示本客户订单"), &OrderHeaderSheet::N61Click);
    QAction* N37 = PopupMenu1->addAction(QStringLiteral("打印图片订单"));
    N37->setObjectName("N37");
    connect(N37, &QAction::triggered, this, &OrderEntryPage::N37Click);
    // The submenu starts with the folder entry 浏览; BuildCustomReportMenu appends a separator and
    // one entry per template.
    N52 = PopupMenu1->addMenu(QStringLiteral("自定义报表"));
    N52->setObjectName("N52");
    QAction* N53 = N52->addAction(QStringLiteral("浏览"));
    N53->setObjectName("N53");
    connect(N53, &QAction::triggered, this, &OrderEntryPage::N53Click);
    addItem(PopupMenu1, "N64", QStringLiteral("生成配件订单"), &OrderHeaderSheet::N64Click);
    // The request position is in viewport coordinates, so it is mapped from the viewport, not the
    // grid, to place the menu at the cursor.
    connect(StringGrid2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(StringGrid2->viewport()->mapToGlobal(at)); });
    headerLayout->addWidget(StringGrid2);

    auto* buttons = new QHBoxLayout;
    addButton("SpeedButton9", QStringLiteral("新建"), &OrderEntryPage::SpeedButton9Click);
    addButton("SpeedButton10", QStringLiteral("刷新"), &OrderEntryPage::SpeedButton10Click);
    SpeedButton11 = addButton("SpeedButton11", QStringLiteral("保存"), &OrderEntryPage::SpeedButton11Click);
    // Stays disabled until showCells finds sheet_->saveEnabled() true.
    SpeedButton11->setEnabled(false);
    SpeedButton11->setToolTip(
        QStringLiteral("保存订单头资料。同时按住 CTRL 键，将忽略客户资料检测，并直接打开订单编辑器。"));
    // The page's event filter records the keyboard modifiers of presses on this button, for Ctrl
    // detection in SpeedButton11Click.
    SpeedButton11->installEventFilter(this);
    addButton("SpeedButton12", QStringLiteral("删除"), &OrderEntryPage::SpeedButton12Click);
    addButton("SpeedButton15", QStringLiteral("上"), &OrderEntryPage::SpeedButton15Click);
    addButton("SpeedButton16", QStringLiteral("下"), &OrderEntryPage::SpeedButton16Click);
    SpeedButton21 = addButton("SpeedButton21", QStringLiteral("详细…"), &OrderEntryPage::SpeedButton21Click);
    Button27 = addButton("Button27", QStringLiteral("审核"), &OrderEntryPage::Button27Click);
    // Hidden until showCells applies sheet_->auditVisible().
    Button27->setVisible(false);
    addButton("SpeedButton13", QStringLiteral("预览"), &OrderEntryPage::SpeedButton13Click);
    addButton("SpeedButton14", QStringLiteral("打印"), &OrderEntryPage::SpeedButton14Click);
    addButton("Button45", QStringLiteral("简化"), &OrderEntryPage::Button45Click);
    addButton("Button48", QStringLiteral("订单提醒"), &OrderEntryPage::Button48Click);
    // The row gives way to the docked order editor: a button needs no more than its caption.
    for (QAbstractButton* button : findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 16);
        buttons->addWidget(button);
    }
    // Parented to the header group, so the button loop above does not size it; it is added to the
    // row by hand.
    CheckBox12 = new QCheckBox(QStringLiteral("订单直接显示"), header);
    CheckBox12->setObjectName("CheckBox12");
    connect(CheckBox12, &QCheckBox::clicked, this, &OrderEntryPage::CheckBox12Click);
    buttons->addWidget(CheckBox12);
    buttons->addStretch();
    headerLayout->addLayout(buttons);
    layout->addWidget(header);

    auto* orders = new QGroupBox(QStringLiteral("订单列表"), GroupBox19);
    orders->setObjectName("GroupBox4");
    auto* ordersLayout = new QVBoxLayout(orders);
    ListView1 = new QTreeView(orders);
    ListView1->setObjectName("ListView1");
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The model belongs to the sheet; the destructor detaches it from the view first.
    ListView1->setModel(&sheet_->list());
    // The widths are set again at each fill; the last column keeps its own.
    const auto setWidths = [this] {
        const QList<int> widths = OrderListModel::widths();
        for (int column = 0; column < widths.size(); ++column)
            ListView1->setColumnWidth(column, widths.at(column));
    };
    setWidths();
    // Run after every model reset, since a refill may bring its own widths.
    connect(&sheet_->list(), &QAbstractItemModel::modelReset, this, setWidths);
    ListView1->header()->setSectionsClickable(true);
    ListView1->header()->setSortIndicatorShown(false);
    // The sheet sorts; the indicator then shows the sheet's own column and direction, so a
    // repeated click on a column shows the flipped order the sheet chose.
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        sheet_->ListView1ColumnClick(column);
        ListView1->header()->setSortIndicatorShown(true);
        ListView1->header()->setSortIndicator(
            sheet_->sortColumn(), sheet_->sortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
    });
    connect(ListView1, &QAbstractItemView::doubleClicked, this, &OrderEntryPage::ListView1DblClick);
    // A row chosen by the user selects that order in the sheet, or -1 when there is no current
    // row. Moves made by showCells or during a removal are ignored, since they do not come from
    // the user.
    connect(ListView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!showingCells_ && !removingRows_)
                    sheet_->select(current.isValid() ? current.row() : -1);
            });
    // While a row goes the view names its neighbour by the old numbering; the neighbour is chosen
    // once the row is gone.
    connect(&sheet_->list(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this] { removingRows_ = true; });
    // Once the rows are gone, the view's current row has its final numbering and is passed to the
    // sheet only if it differs from the sheet's selection.
    connect(&sheet_->list(), &QAbstractItemModel::rowsRemoved, this, [this] {
        removingRows_ = false;
        const QModelIndex current = ListView1->currentIndex();
        if (!showingCells_ && current.isValid() && current.row() != sheet_->selectedRow())
            sheet_->select(current.row());
    });
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    addItem(PopupMenu2, "N59", QStringLiteral("客户确认"), &OrderHeaderSheet::customerConfirmation);
    addItem(PopupMenu2, "N58", QStringLiteral("取消确认"), &OrderHeaderSheet::cancelConfirmation);
    N56 = addItem(PopupMenu2, "N56", QStringLiteral("审核"), &OrderHeaderSheet::auditCommand);
    PopupMenu2->addSeparator();
    addItem(PopupMenu2, "N62", QStringLiteral("显示当前客户订单"), &OrderHeaderSheet::N61Click);
    addFilter("N18", QStringLiteral("显示本周订单 (未确认)"), OrderListFilter::WeekUnconfirmed);
    addFilter("N24", QStringLiteral("显示本月订单 (未确认)"), OrderListFilter::MonthUnconfirmed);
    addFilter("N25", QStringLiteral("显示全部订单 (未确认)"), OrderListFilter::AllUnconfirmed);
    addFilter("N27", QStringLiteral("显示本周订单 (已确认)"), OrderListFilter::WeekConfirmed);
    addFilter("N28", QStringLiteral("显示本月订单 (已确认)"), OrderListFilter::MonthConfirmed);
    addFilter("N29", QStringLiteral("显示全部订单 (已确认)"), OrderListFilter::AllConfirmed);
    addFilter("N31", QStringLiteral("显示本周订单 (全部)"), OrderListFilter::Week);
    addFilter("N32", QStringLiteral("显示本月订单 (全部)"), OrderListFilter::Month);
    addFilter("N33", QStringLiteral("显示全部订单 (全部)"), OrderListFilter::All);
    PopupMenu2->addSeparator();
    QAction* N35 = PopupMenu2->addAction(QStringLiteral("查找……"));
    N35->setObjectName("N35");
    connect(N35, &QAction::triggered, this, &OrderEntryPage::openSearch);
    addItem(PopupMenu2, "N44", QStringLiteral("查看当前订单数量"), &OrderHeaderSheet::N44Click);
    QAction* N48 = PopupMenu2->addAction(QStringLiteral("订单生产状况"));
    N48->setObjectName("N48");
    connect(N48, &QAction::triggered, this, [this] {
        const int row = sheet_->selectedRow();
        // Uses the selected row's caption and its sub-item 4; with no selection both are empty
        // strings.
        ShowProductionProgress(data_, row >= 0 ? sheet_->list().caption(row) : QString(),
                               row >= 0 ? sheet_->list().subItem(row, 4) : QString(), this);
    });
    // The list's audit item copies the text and visibility of Button27 each time the menu opens.
    connect(PopupMenu2, &QMenu::aboutToShow, this, &OrderEntryPage::PopupMenu2Popup);
    connect(ListView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(ListView1->viewport()->mapToGlobal(at)); });
    ordersLayout->addWidget(ListView1);
    auto* listButtons = new QHBoxLayout;
    Button17 = new QPushButton(QStringLiteral("订单显示……"), orders);
    Button17->setObjectName("Button17");
    // Same menu as the list's context menu, opened just below the button.
    connect(Button17, &QAbstractButton::clicked, this,
            [this] { PopupMenu2->popup(Button17->mapToGlobal(QPoint(0, Button17->height()))); });
    auto* BitBtn2 = new QPushButton(QStringLiteral("查找……"), orders);
    BitBtn2->setObjectName("BitBtn2");
    connect(BitBtn2, &QAbstractButton::clicked, this, &OrderEntryPage::openSearch);
    listButtons->addWidget(Button17);
    listButtons->addWidget(BitBtn2);
    listButtons->addStretch();
    ordersLayout->addLayout(listButtons);
    layout->addWidget(orders, 1);

    // Parented to the page, not the grid, so it can float over the header and list; showPickList
    // sets its position.
    ListBox6 = new QListWidget(this);
    ListBox6->setObjectName("ListBox6");
    ListBox6->setFixedSize(257, 97);
    // Mouse tracking makes itemEntered fire on hover, so the current row follows the pointer.
    ListBox6->setMouseTracking(true);
    ListBox6->hide();
    ListBox6->installEventFilter(this);
    connect(ListBox6, &QListWidget::itemEntered, this,
            [this](QListWidgetItem* item) { ListBox6->setCurrentItem(item); });
    // An item is taken on mouse press, not on release or double click.
    connect(ListBox6, &QListWidget::itemPressed, this,
            [this](QListWidgetItem* item) { ListBox6Choose(ListBox6->row(item)); });

    // The single path from sheet state to the widgets: every sheet change refreshes the whole page
    // through showCells.
    sheet_->setChanged([this] { showCells(); });
}

OrderEntryPage::~OrderEntryPage() {
    // The view lets go of the model before the sheet that owns it goes.
    ListView1->setModel(nullptr);
}

// Not auto-default, so Enter pressed in the header grid never presses one of these buttons.
// Parented to the page so the sizing loop in the constructor finds them.
QAbstractButton* OrderEntryPage::addButton(const char* name, const QString& caption,
                                           void (OrderEntryPage::*handler)()) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, handler);
    return button;
}

// leaveEditor runs first so a cell being edited has handed its text to the sheet before the
// command reads it; closePickList runs after because the command may reopen the list.
QAction* OrderEntryPage::addItem(QMenu* menu, const char* name, const QString& caption,
                                 void (OrderHeaderSheet::*command)()) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [this, command] {
        leaveEditor();
        (sheet_.get()->*command)();
        closePickList();
    });
    return action;
}

// Gives the sheet a sender only; no receivers are registered here.
void OrderEntryPage::attachBus(BusSender& sender) {
    sheet_->setSender(&sender);
}

bool OrderEntryPage::eventFilter(QObject* watched, QEvent* event) {
    // Return or Enter in the pick list takes its current row; the key is consumed.
    if (watched == ListBox6 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ListBox6Choose(ListBox6->currentRow());
            return true;
        }
    }
    // Ctrl held while "保存" is clicked or pressed by its key.
    if (watched == SpeedButton11 &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::KeyPress))
        saveModifiers_ = static_cast<QInputEvent*>(event)->modifiers();
    return QWidget::eventFilter(watched, event);
}

// showingCells_ stays true throughout, so the grid's text and selection signals fired by these
// writes are not sent back to the sheet. Only cells that differ are written, so an unchanged cell
// being edited keeps its cursor and text.
void OrderEntryPage::showCells() {
    showingCells_ = true;
    for (int column = 0; column < OrderHeaderSheet::Columns; ++column)
        for (int row = 0; row < OrderHeaderSheet::Rows; ++row)
            if (StringGrid2->cell(column, row) != sheet_->cell(column, row))
                StringGrid2->setCell(column, row, sheet_->cell(column, row));
    // The label columns grow to their longest label in the font this desktop uses.
    for (int column : {0, 2, 4}) {
        int width = ColumnWidths[column];
        for (int row = 0; row < OrderHeaderSheet::Rows; ++row)
            width =
                std::max(width, StringGrid2->fontMetrics().horizontalAdvance(sheet_->cell(column, row)) + 12);
        if (StringGrid2->columnWidth(column) != width)
            StringGrid2->setColumnWidth(column, width);
    }
    SpeedButton11->setEnabled(sheet_->saveEnabled());
    SpeedButton21->setEnabled(sheet_->detailEnabled());
    Button27->setText(sheet_->auditCaption());
    Button27->setVisible(sheet_->auditVisible());
    const int selected = sheet_->selectedRow();
    const QModelIndex current = ListView1->currentIndex();
    // The list follows the sheet's selected row: cleared on -1, and moved and scrolled into view
    // only when the current row differs, so a selection made by the user is not set again.
    if (selected < 0) {
        ListView1->selectionModel()->clear();
    } else if (!current.isValid() || current.row() != selected) {
        const QModelIndex index = sheet_->list().index(selected, 0);
        ListView1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                QItemSelectionModel::Rows);
        ListView1->scrollTo(index);
    }
    showingCells_ = false;
}

// Moves focus to the grid only when focus is on a cell editor inside it; focus elsewhere or on the
// grid itself is left alone.
void OrderEntryPage::leaveEditor() {
    // A cell still being edited holds its text already; the editor closes before a command reads.
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != StringGrid2 && StringGrid2->isAncestorOf(focus))
        StringGrid2->setFocus();
}

// Each time the tab shows, the pick list closes and the sheet reloads. A page that was docked
// reopens an empty docked editor; otherwise the right group is hidden.
void OrderEntryPage::TabSheet2Show() {
    pick_->reset();
    showPickList();
    sheet_->TabSheet2Show();
    if (docked_)
        ShowOrderEditorDocked(QString());
    else
        GroupBox20->hide();
}

void OrderEntryPage::PopupMenu2Popup() {
    N56->setText(Button27->text());
    N56->setVisible(sheet_->auditVisible());
}

void OrderEntryPage::SpeedButton9Click() {
    sheet_->newOrder();
}

void OrderEntryPage::SpeedButton10Click() {
    sheet_->refresh();
}

// Ctrl counts if it was held during the recorded press or is held now; the record is cleared so a
// later plain click saves normally. Focusing the grid first ends any cell edit, so the sheet saves
// the typed text.
void OrderEntryPage::SpeedButton11Click() {
    const bool control = (saveModifiers_ | QApplication::keyboardModifiers()) & Qt::ControlModifier;
    saveModifiers_ = {};
    StringGrid2->setFocus();
    sheet_->save(control);
}

void OrderEntryPage::SpeedButton12Click() {
    sheet_->deleteOrder();
}

void OrderEntryPage::SpeedButton15Click() {
    sheet_->previous();
}

void OrderEntryPage::SpeedButton16Click() {
    sheet_->next();
}

void OrderEntryPage::Button27Click() {
    sheet_->auditCommand();
    closePickList();
}

void OrderEntryPage::closePickList() {
    // A command shows the header again, which may select the cell of an open list once more: the
    // list would lie over the cells below it after the command is done.
    pick_->reset();
    showPickList();
}

// Registers four receivers under the sheet's module id. Added and updated orders both go to
// UpsertOrderListRow, told apart by its flag: true for a new order, false for a change.
void OrderEntryPage::attachBus(BusDispatcher& dispatcher, BusSender& sender) {
    attachBus(sender);
    // The dispatcher lets these through only while the tab shows, and only for the own orders
    // unless the user manages every order.
    const int module = OrderHeaderSheet::Module;
    dispatcher.registerReceiver(BUS_ORDER_ADDED, module, [this](const BusEvent& event) {
        sheet_->UpsertOrderListRow(event.payload, true);
    });
    dispatcher.registerReceiver(BUS_ORDER_UPDATED, module, [this](const BusEvent& event) {
        sheet_->UpsertOrderListRow(event.payload, false);
    });
    dispatcher.registerReceiver(BUS_ORDER_DELETED, module,
                                [this](const BusEvent& event) { sheet_->RemoveOrderListRow(event.payload); });
    dispatcher.registerReceiver(BUS_ORDER_STATUS, module, [this](const BusEvent& event) {
        sheet_->UpdateOrderListStatus(event.payload);
    });
}

// Each filter entry closes any cell edit before the sheet reloads the list with that filter.
void OrderEntryPage::addFilter(const char* name, const QString& caption, OrderListFilter filter) {
    QAction* action = PopupMenu2->addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [this, filter] {
        leaveEditor();
        sheet_->showOrders(filter);
    });
}

void OrderEntryPage::notBuilt() {
    ui::notBuilt();
}

// Searching needs the form from install; without it the user gets the notBuilt notice.
void OrderEntryPage::openSearch() {
    if (form_)
        FindDialog::open(*form_, FindDialog::Orders);
    else
        notBuilt();
}

// Mirrors pick_: hidden when it is not visible, otherwise refilled from scratch every time. Only
// the customer kind preselects its first row.
void OrderEntryPage::showPickList() {
    if (!pick_->visible()) {
        ListBox6->hide();
        return;
    }
    ListBox6->clear();
    ListBox6->addItems(pick_->items());
    if (pick_->kind() == HeaderPickList::CustomerKind && ListBox6->count() > 0)
        ListBox6->setCurrentRow(0);
    // Under the cell, kept inside the header's group box on the right.
    const QRect cell = StringGrid2->cellRect(pick_->column(), pick_->row());
    const QPoint below = StringGrid2->viewport()->mapTo(this, QPoint(cell.left() + 9, cell.bottom() + 18));
    auto* header = findChild<QGroupBox*>("GroupBox3");
    const int right = header->mapTo(this, QPoint(header->width(), 0)).x();
    ListBox6->move(std::max(0, std::min(below.x(), right - ListBox6->width())), below.y());
    ListBox6->raise();
    ListBox6->show();
}

// The viewport is repainted and the pick list rebuilt for the new cell. Value columns are 1, 3 and
// 5; the label to the left of the selected value turns red, and the previous red label gets its
// plain look back. Selecting (3, 2) reddens (2, 2).
void OrderEntryPage::StringGrid2SelectCell(int column, int row) {
    StringGrid2->viewport()->update();
    pick_->ShowHeaderPickList(column, row);
    showPickList();
    // The label of the value cell in red.
    if (redLabel_.first >= 0)
        StringGrid2->setCellLook(redLabel_.first, redLabel_.second, {});
    redLabel_ = {-1, -1};
    if (column == 1 || column == 3 || column == 5) {
        grid::CellLook red;
        red.textColour = Qt::red;
        StringGrid2->setCellLook(column - 1, row, red);
        redLabel_ = {column - 1, row};
    }
}

// Down with the pick list open moves focus into the list, on its second row when it has more than
// one, and swallows the key so the grid does not move down.
void OrderEntryPage::StringGrid2KeyDown(int& key) {
    if (key != Qt::Key_Down || !ListBox6->isVisible())
        return;
    ListBox6->setFocus();
    ListBox6->setCurrentRow(ListBox6->count() > 1 ? 1 : 0);
    key = 0;
}

// A key the sheet refuses for the current cell is dropped. Enter with an open, non-empty list
// takes its first entry instead of ending the edit.
void OrderEntryPage::StringGrid2KeyPress(QChar& key) {
    const int column = StringGrid2->currentColumn();
    const int row = StringGrid2->currentRow();
    if (!sheet_->keyPress(column, row)) {
        key = QChar();
        return;
    }
    if (key == u'\r' && ListBox6->isVisible() && ListBox6->count() > 0) {
        key = QChar();
        ListBox6Choose(0);
        return;
    }
    // In cell (5, 4), '=' offers a worked-out value from the cell's text in the pick list; any
    // other key closes the list.
    if (column == 5 && row == 4) {
        if (key == u'=') {
            pick_->offerWorkedOut(sheet_->cell(5, 4));
        } else {
            pick_->HidePickList();
        }
        showPickList();
    }
}

// Out-of-range indexes, such as -1 from an empty list, do nothing. After a pick the list may stay
// open for the next choice; once it closes, focus goes back to the grid.
void OrderEntryPage::ListBox6Choose(int index) {
    if (index < 0 || index >= ListBox6->count())
        return;
    leaveEditor();
    pick_->ApplyHeaderPick(index);
    showPickList();
    if (!pick_->visible())
        StringGrid2->setFocus();
}

// Nothing happens without the entry or modify right on orders. Cell (5, 4) acts on the total, (0,
// 1) opens the customer report, (0, 2) shows that customer's orders.
void OrderEntryPage::StringGrid2DblClick(int column, int row) {
    const QString orders = OrderHeaderSheet::RightsModule;
    if (!data_.HasRight(orders, QStringLiteral("录入")) && !data_.HasRight(orders, QStringLiteral("修改")))
        return;
    if (column == 5 && row == 4) {
        leaveEditor();
        pick_->StringGrid2TotalDblClick();
        showPickList();
    } else if (column == 0 && row == 1) {
        // The customer card, for a customer of the user's own or for one who manages all.
        const QString customers = QStringLiteral("客户管理");
        const QString customer = sheet_->cell(1, 1);
        // The customer report needs the print right, browse or entry, and either the manage right
        // or the customer belonging to the current user as salesman.
        if (data_.HasRight(customers, QStringLiteral("打印")) &&
            (data_.HasRight(customers, QStringLiteral("浏览")) ||
             data_.HasRight(customers, QStringLiteral("录入"))) &&
            (data_.HasRight(customers, QStringLiteral("管理")) ||
             data_.IsCustomerOfSalesman(customer, data_.CurrentUserId())))
            ShowReport(data_, 1, customer, false, {}, window());
    } else if (column == 0 && row == 2) {
        sheet_->N61Click();
    }
}

// Acts only on a press on cell (5, 6) or (5, 7) when it is already current: the first click
// selects it, a second opens the production messages for row 6 or the order memos for row 7. Both
// need form_ and a selected order.
void OrderEntryPage::StringGrid2MouseDown(int column, int row) {
    if (column != 5 || (row != 6 && row != 7) || StringGrid2->currentColumn() != 5 ||
        StringGrid2->currentRow() != row)
        return;
    if (row == 6) {
        if (form_ && !sheet_->selectedOrder().isEmpty())
            ProductionMessageDialog::open(*form_, QStringLiteral("生产消息查看器"), sheet_->selectedOrder(),
                                          QString(), QStringLiteral("来自订单"));
    } else if (form_ && !sheet_->selectedOrder().isEmpty()) {
        MemoDialog::open(*form_, QStringLiteral("订单备忘录"), MemoDialog::OrderMemos,
                         sheet_->selectedOrder());
    }
}

// When the form relocates to the parts store, a double click opens the order view dialog, which
// also checks the manage right; otherwise it opens the order editor.
void OrderEntryPage::ListView1DblClick() {
    if (form_ && form_->relocateToPartsStore())
        Button45Click();
    else
        SpeedButton21Click();
}

// Without a dock the editor opens in its own window even when no order is selected; docked, an
// order is required. The editor that holds the order is raised first.
void OrderEntryPage::SpeedButton21Click() {
    const QString order = sheet_->selectedOrder();
    if (!editors_) {
        notBuilt();
        return;
    }
    if (!docked_) {
        editors_->openOwnWindow(order);
        return;
    }
    if (order.isEmpty()) {
        ui::information(QStringLiteral("请选择一个订单。"), QStringLiteral("选中"));
        return;
    }
    editors_->raiseHolderOf(order);
    ShowOrderEditorDocked(order);
}

void OrderEntryPage::ShowOrderEditorDocked(const OrderLineQuery& query, const QString& caption) {
    if (!editors_)
        return;
    showDockedGroup();
    editors_->showDockedQuery(GroupBox20, query, caption);
    fitDockedEditor();
}

// Widens the right pane to the editor's size hint, but the left keeps at least a third. With a
// total of 1500 and need 900, left = max(500, 600) = 600; with need 1200, left = max(500, 300) =
// 500. Nothing changes when the right pane is already wide enough.
void OrderEntryPage::fitDockedEditor() {
    // The editor's toolbar whole on view: the order list gives way, down to a third of the page.
    const QList<int> sizes = Splitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    const int need = GroupBox20->sizeHint().width();
    if (total > 0 && sizes.value(1) < need) {
        const int left = std::max(total / 3, total - need);
        Splitter->setSizes({left, total - left});
    }
}

// Only on the first show: the left pane gets 665 pixels when half the splitter width is under 960,
// else 960; a width of 1600 gives 665 and 935. setChecked does not emit clicked, so
// CheckBox12Click does not run again from here.
void OrderEntryPage::showDockedGroup() {
    if (!GroupBox20->isVisible()) {
        const int total = Splitter->width();
        const int left = total / 2 < 960 ? 665 : 960;
        GroupBox20->show();
        Splitter->setSizes({left, std::max(0, total - left)});
        docked_ = true;
        CheckBox12->setChecked(true);
    }
}

// Text beginning "$$" is a query: "$$ABC" becomes a query on "ABC", cut to 255 characters, with
// its other two parts empty and the full text as caption. Any other text, empty included, is an
// order number.
void OrderEntryPage::ShowOrderEditorDocked(const QString& text) {
    if (!editors_)
        return;
    showDockedGroup();
    if (text.startsWith(QStringLiteral("$$")))
        editors_->showDockedQuery(GroupBox20, {text.mid(2).left(255), std::nullopt, std::nullopt}, text);
    else
        editors_->showDocked(GroupBox20, text);
    fitDockedEditor();
}

// The editor may keep lines not yet saved; while it stays visible the page remains docked and the
// box is checked again.
void OrderEntryPage::HideDockedOrderEditor() {
    if (editors_)
        editors_->hideDocked();
    // An editor that kept its unsaved lines stays docked.
    if (editors_ && editors_->docked() && editors_->docked()->isVisible()) {
        CheckBox12->setChecked(true);
        return;
    }
    docked_ = false;
    CheckBox12->setChecked(false);
    GroupBox20->hide();
}

// Runs on clicked, so only user toggles reach it, never setChecked calls.
void OrderEntryPage::CheckBox12Click(bool checked) {
    if (checked)
        ShowOrderEditorDocked(sheet_->selectedOrder());
    else
        HideDockedOrderEditor();
}

// Preview of the selected order's report under the sheet's module id, after mayPrint has checked
// the right with this message.
void OrderEntryPage::SpeedButton13Click() {
    if (sheet_->mayPrint(QStringLiteral("权限不足，不能打印预览。")))
        ShowReport(data_, OrderHeaderSheet::Module, sheet_->selectedOrder(), false, {}, window());
}

// Same report as the preview, with the print flag true.
void OrderEntryPage::SpeedButton14Click() {
    if (sheet_->mayPrint(QStringLiteral("权限不足，不能打印。")))
        ShowReport(data_, OrderHeaderSheet::Module, sheet_->selectedOrder(), true, {}, window());
}

// Preview with report kind 99, behind the same print right check as the preview.
void OrderEntryPage::N37Click() {
    if (sheet_->mayPrint(QStringLiteral("权限不足，不能打印预览。")))
        ShowReport(data_, 99, sheet_->selectedOrder(), false, {}, window());
}

QString OrderEntryPage::customReportFolder() const {
    return data_.exeFolder() + QStringLiteral("打印模板/自定义");
}

// Nothing is added when the folder is missing. Each .htm file, sorted by name, becomes an entry
// captioned with its name minus the last four characters: "Weekly.htm" shows as "Weekly".
void OrderEntryPage::BuildCustomReportMenu() {
    const QDir folder(customReportFolder());
    if (!folder.exists())
        return;
    N52->addSeparator();
    for (const QString& file : folder.entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name)) {
        const QString caption = file.chopped(4);
        QAction* item = N52->addAction(caption);
        connect(item, &QAction::triggered, this, [this, caption] { OpenCustomReport(caption); });
    }
}

// The path is rebuilt from the caption, the reverse of the menu entry: folder, '/', caption,
// ".htm".
void OrderEntryPage::OpenCustomReport(const QString& caption) {
    if (sheet_->mayPrint(QStringLiteral("权限不足，不能打印预览。")))
        ShowReport(data_, 100, sheet_->selectedOrder(), false, customReportFolder() + '/' + caption + ".htm",
                   window());
}

// Opens the template folder itself, or warns when it does not exist.
void OrderEntryPage::N53Click() {
    if (QDir(customReportFolder()).exists())
        ui::openFile(customReportFolder());
    else
        ui::warning(QStringLiteral("自定义报表不存在"), QStringLiteral("提示"));
}

// Needs the manage right on order entry. The dialog is made once and reused, filled each time from
// header cells (1, 1) and (1, 0); when it reports a save, the list is refreshed.
void OrderEntryPage::Button45Click() {
    if (!data_.HasRight(QStringLiteral("订单录入"), QStringLiteral("管理"))) {
        ui::information(QStringLiteral("您没有操作权限，此需管理权限。"), QStringLiteral("提示"));
        return;
    }
    if (!showOrder_)
        showOrder_ = new OrderViewDialog(data_, form_ && form_->relocateToPartsStore(), window());
    showOrder_->prepare(sheet_->cell(1, 1), sheet_->cell(1, 0));
    // Maximised as it opens: a window already shown would not become modal.
    ui::maximise(showOrder_);
    showOrder_->exec();
    if (showOrder_->saved())
        SpeedButton10Click();
}

// The reminder window is shared; when instance() gives none the click does nothing, else it gets
// the page's data and comes to the front.
void OrderEntryPage::Button48Click() {
    OrderReminderWindow* reminder = OrderReminderWindow::instance();
    if (!reminder)
        return;
    reminder->setData(&data_);
    reminder->show();
    reminder->raise();
}

} // namespace ordermgr
