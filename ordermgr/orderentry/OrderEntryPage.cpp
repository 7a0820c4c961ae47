/*
 * Builds and runs the order entry tab: an editable header grid over an OrderHeaderSheet, a list of
 * orders bound to the sheet's list model, a floating pick list fed by HeaderPickList, and a
 * splitter pane that can hold a docked order editor. The sheet holds the data, and every change it
 * reports calls showCells, which copies its cells, button states and selected row into the
 * widgets. Grid edits and list selections flow back through setCell and select. The showingCells_
 * and removingRows_ flags keep that round trip from feeding on itself. Menu commands, buttons and
 * bus events all end in sheet calls, and the docked pane is shown, sized and hidden through the
 * OrderEditors a host page installs.
 */
#include "ordermgr/orderentry/OrderEntryPage.h"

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
#include <QScrollBar>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "Boxes.h"
#include "Launcher.h"
#include "NotBuilt.h"
#include "StringGrid.h"
#include "WindowPlacement.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusDispatcher.h"
#include "ordermgr/common/PageHost.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/core/PlainRoutines.h"
#include "ordermgr/customers/CustomerStore.h"
#include "ordermgr/editor/OrderEditors.h"
#include "ordermgr/orderentry/HeaderPickList.h"
#include "ordermgr/orderentry/OrderHeaderSheet.h"
#include "ordermgr/orderentry/OrderListModel.h"
#include "ordermgr/orderstatus/OrderStatusPage.h"
#include "ordermgr/orderview/OrderViewDialog.h"
#include "ordermgr/prodmsg/ProductionMessageDialog.h"
#include "ordermgr/reminder/OrderReminderWindow.h"
#include "ordermgr/report/ReportWindow.h"
#include "ordermgr/search/FindDialog.h"
#include "ordermgr/search/MemoDialog.h"

namespace ordermgr {

namespace {

// Default widths of the header columns. Label columns 0, 2 and 4 may grow past them in showCells,
// and the last entry is the widest the last column gets in fitLastColumn. Columns 0 to 4 add up to
// 502.
constexpr int ColumnWidths[OrderHeaderSheet::Columns] = {62, 128, 86, 138, 88, 461};
// The narrowest the last column gets beside the docked editor: 本单总额 and a date whole.
constexpr int LastColumnMinimum = 120;

} // namespace

// Builds every widget and wires it to the sheet. pick_ is built over *sheet_, so sheet_ must be
// declared before pick_ for the member initializer order to hold.
OrderEntryPage::OrderEntryPage(OrderDataModule& data, QWidget* parent)
    : QWidget(parent), data_(data), sheet_(std::make_unique<OrderHeaderSheet>(data, prompts_)),
      pick_(std::make_unique<HeaderPickList>(*sheet_, data, prompts_)) {
    setObjectName("OrderEntryPage");
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName("Splitter3");
    outer->addWidget(splitter_);
    headerSide_ = new QGroupBox(splitter_);
    headerSide_->setObjectName("GroupBox19");
    headerSide_->setFlat(true);
    dockedEditorGroup_ = new QGroupBox(QStringLiteral("订单信息"), splitter_);
    dockedEditorGroup_->setObjectName("GroupBox20");
    // Stays hidden until showDockedGroup shows it and gives it the right side of the splitter.
    dockedEditorGroup_->hide();
    splitter_->addWidget(headerSide_);
    splitter_->addWidget(dockedEditorGroup_);
    auto* layout = new QVBoxLayout(headerSide_);

    auto* header = new QGroupBox(QStringLiteral("订单头资料"), headerSide_);
    header->setObjectName("GroupBox3");
    auto* headerLayout = new QVBoxLayout(header);
    headerGrid_ = new grid::StringGrid(header);
    headerGrid_->setObjectName("StringGrid2");
    headerGrid_->setColumnCount(OrderHeaderSheet::Columns);
    headerGrid_->setRowCount(OrderHeaderSheet::Rows);
    headerGrid_->setFixedRows(0);
    headerGrid_->setFixedColumns(0);
    for (int column = 0; column < OrderHeaderSheet::Columns; ++column)
        headerGrid_->setColumnWidth(column, ColumnWidths[column]);
    // Every row in view: beside the docked editor the grid is narrower than its columns and grows
    // by its horizontal scroll bar instead of hiding its last row under it.
    const int rowsHigh = headerGrid_->defaultRowHeight() * OrderHeaderSheet::Rows + 4;
    headerGrid_->setFixedHeight(rowsHigh);
    headerGrid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Once the columns overflow the viewport, the scroll bar's range maximum turns positive and
    // the grid grows by the bar's height. With rowsHigh 200 and a 17 pixel bar it becomes 217, and
    // it returns to 200 when the maximum falls back to 0.
    connect(headerGrid_->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            [this, rowsHigh](int, int maximum) {
                headerGrid_->setFixedHeight(
                    rowsHigh + (maximum > 0 ? headerGrid_->horizontalScrollBar()->sizeHint().height() : 0));
            });
    // Viewport resizes reach eventFilter, which refits the last column.
    headerGrid_->viewport()->installEventFilter(this);
    headerGrid_->setEditRule(&OrderHeaderSheet::mayEdit);
    // Both handlers take the key by reference, so headerKeyPress and headerKeyDown can swallow a
    // key by clearing it.
    headerGrid_->setKeyPressHandler([this](QChar& key) { headerKeyPress(key); });
    headerGrid_->setKeyDownHandler([this](int& key, Qt::KeyboardModifiers) { headerKeyDown(key); });
    connect(headerGrid_, &grid::StringGrid::keyUp, this, [this](int key, Qt::KeyboardModifiers) {
        // After Backspace is released, the pick list is computed again for the current cell and
        // redrawn.
        if (key == Qt::Key_Backspace) {
            pick_->ShowHeaderPickList(headerGrid_->currentColumn(), headerGrid_->currentRow());
            showPickList();
        }
    });
    connect(headerGrid_, &grid::StringGrid::cellSelected, this, &OrderEntryPage::headerCellSelected);
    connect(headerGrid_, &grid::StringGrid::cellDoubleClicked, this, &OrderEntryPage::headerDoubleClicked);
    connect(headerGrid_, &grid::StringGrid::mouseDown, this,
            [this](int column, int row, Qt::MouseButton button, Qt::KeyboardModifiers) {
                if (button == Qt::LeftButton)
                    headerMouseDown(column, row);
            });
    connect(headerGrid_, &grid::StringGrid::editTextChanged, this,
            [this](int column, int row, const QString& text) {
                // Skipped while showCells runs, so values copied from the sheet are not written
                // back into it.
                if (!showingCells_)
                    sheet_->setCell(column, row, text);
            });
    headerGrid_->setContextMenuPolicy(Qt::CustomContextMenu);
    headerMenu_ = new QMenu(this);
    headerMenu_->setObjectName("PopupMenu1");
    // Each header command first closes a running cell edit and closes the pick list afterwards;
    // see addItem.
    addItem(headerMenu_, "N19", QStringLiteral("订单：客户确认"), &OrderHeaderSheet::customerConfirmation);
    addItem(headerMenu_, "N20", QStringLiteral("订单：强制确认"), &OrderHeaderSheet::forcedConfirmation);
    addItem(headerMenu_, "N21", QStringLiteral("订单：取消确认"), &OrderHeaderSheet::cancelConfirmation);
    addItem(headerMenu_, "N23", QStringLiteral("取消订单"), &OrderHeaderSheet::cancelOrder);
    headerMenu_->addSeparator();
    addItem(headerMenu_, "N11", QStringLiteral("更改业务员……"), &OrderHeaderSheet::changeSalesman);
    addItem(headerMenu_, "N12", QStringLiteral("更改订单号……"), &OrderHeaderSheet::changeOrderNumber);
    headerMenu_->addSeparator();
    addItem(headerMenu_, "N61", QStringLiteral("显示本客户订单"), &OrderHeaderSheet::showCustomerOrders);
    // Picture printing and custom reports run through page methods rather than sheet commands,
    // because they open reports.
    QAction* picturePrintItem = headerMenu_->addAction(QStringLiteral("打印图片订单"));
    picturePrintItem->setObjectName("N37");
    connect(picturePrintItem, &QAction::triggered, this, &OrderEntryPage::printPictureOrder);
    // Holds 浏览 plus one item per report template; BuildCustomReportMenu adds the template items in
    // the PageHost constructor.
    customReportMenu_ = headerMenu_->addMenu(QStringLiteral("自定义报表"));
    customReportMenu_->setObjectName("N52");
    QAction* browseItem = customReportMenu_->addAction(QStringLiteral("浏览"));
    browseItem->setObjectName("N53");
    connect(browseItem, &QAction::triggered, this, &OrderEntryPage::browseCustomReports);
    addItem(headerMenu_, "N64", QStringLiteral("生成配件订单"), &OrderHeaderSheet::makePartsOrder);
    connect(headerGrid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { headerMenu_->popup(headerGrid_->viewport()->mapToGlobal(at)); });
    headerLayout->addWidget(headerGrid_);

    auto* buttons = new QHBoxLayout;
    addButton("SpeedButton9", QStringLiteral("新建"), &OrderEntryPage::newOrder);
    addButton("SpeedButton10", QStringLiteral("刷新"), &OrderEntryPage::refresh);
    // Enabled only when showCells finds the sheet ready to save. The event filter records the
    // modifiers held on this button for saveOrder.
    saveButton_ = addButton("SpeedButton11", QStringLiteral("保存"), &OrderEntryPage::saveOrder);
    saveButton_->setEnabled(false);
    saveButton_->setToolTip(
        QStringLiteral("保存订单头资料。同时按住 CTRL 键，将忽略客户资料检测，并直接打开订单编辑器。"));
    saveButton_->installEventFilter(this);
    addButton("SpeedButton12", QStringLiteral("删除"), &OrderEntryPage::deleteOrder);
    addButton("SpeedButton15", QStringLiteral("上"), &OrderEntryPage::showPreviousOrder);
    addButton("SpeedButton16", QStringLiteral("下"), &OrderEntryPage::showNextOrder);
    detailButton_ = addButton("SpeedButton21", QStringLiteral("详细…"), &OrderEntryPage::openOrderEditor);
    auditButton_ = addButton("Button27", QStringLiteral("审核"), &OrderEntryPage::auditOrder);
    auditButton_->setVisible(false);
    addButton("SpeedButton13", QStringLiteral("预览"), &OrderEntryPage::previewOrder);
    addButton("SpeedButton14", QStringLiteral("打印"), &OrderEntryPage::printOrder);
    addButton("Button45", QStringLiteral("简化"), &OrderEntryPage::openSimplifiedView);
    addButton("Button48", QStringLiteral("订单提醒"), &OrderEntryPage::openOrderReminder);
    // The row gives way to the docked order editor: a button needs no more than its caption.
    for (QAbstractButton* button : findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 16);
        buttons->addWidget(button);
    }
    // Mirrors docked_. A click calls setDockedDisplay with the new checked state.
    dockedCheck_ = new QCheckBox(QStringLiteral("订单直接显示"), header);
    dockedCheck_->setObjectName("CheckBox12");
    connect(dockedCheck_, &QCheckBox::clicked, this, &OrderEntryPage::setDockedDisplay);
    buttons->addWidget(dockedCheck_);
    buttons->addStretch();
    headerLayout->addLayout(buttons);
    layout->addWidget(header);

    auto* orders = new QGroupBox(QStringLiteral("订单列表"), headerSide_);
    orders->setObjectName("GroupBox4");
    auto* ordersLayout = new QVBoxLayout(orders);
    orderList_ = new QTreeView(orders);
    orderList_->setObjectName("ListView1");
    orderList_->setRootIsDecorated(false);
    orderList_->setUniformRowHeights(true);
    orderList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    orderList_->setSelectionMode(QAbstractItemView::SingleSelection);
    orderList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view shows the sheet's own model, so it must drop it before the sheet goes, as the
    // destructor does.
    orderList_->setModel(&sheet_->list());
    // The widths are set again at each fill; the last column keeps its own.
    const auto setWidths = [this] {
        const QList<int> widths = OrderListModel::widths();
        for (int column = 0; column < widths.size(); ++column)
            orderList_->setColumnWidth(column, widths.at(column));
    };
    setWidths();
    // A model reset would otherwise leave the view's widths as they were; they are applied again
    // after each fill.
    connect(&sheet_->list(), &QAbstractItemModel::modelReset, this, setWidths);
    orderList_->header()->setSectionsClickable(true);
    orderList_->header()->setSortIndicatorShown(false);
    // The sheet owns the sort. The indicator only shows the column and direction the sheet reports
    // after sortByColumn, so a second click on the same column shows whatever order the sheet
    // chose.
    connect(orderList_->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        sheet_->sortByColumn(column);
        orderList_->header()->setSortIndicatorShown(true);
        orderList_->header()->setSortIndicator(
            sheet_->sortColumn(), sheet_->sortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
    });
    connect(orderList_, &QAbstractItemView::doubleClicked, this, &OrderEntryPage::openSelectedOrder);
    // A row the user picks selects that order in the sheet, and an invalid index passes -1.
    // Changes made by showCells itself, or during a row removal, are ignored.
    connect(orderList_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!showingCells_ && !removingRows_)
                    sheet_->select(current.isValid() ? current.row() : -1);
            });
    // While a row goes the view names its neighbour by the old numbering; the neighbour is chosen
    // once the row is gone.
    connect(&sheet_->list(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this] { removingRows_ = true; });
    // After the removal the view's current row is final. The sheet is told only when its own
    // selected row differs, so a selection the sheet already kept stays as it is.
    connect(&sheet_->list(), &QAbstractItemModel::rowsRemoved, this, [this] {
        removingRows_ = false;
        const QModelIndex current = orderList_->currentIndex();
        if (!showingCells_ && current.isValid() && current.row() != sheet_->selectedRow())
            sheet_->select(current.row());
    });
    orderList_->setContextMenuPolicy(Qt::CustomContextMenu);
    orderListMenu_ = new QMenu(this);
    orderListMenu_->setObjectName("PopupMenu2");
    addItem(orderListMenu_, "N59", QStringLiteral("客户确认"), &OrderHeaderSheet::customerConfirmation);
    addItem(orderListMenu_, "N58", QStringLiteral("取消确认"), &OrderHeaderSheet::cancelConfirmation);
    // prepareOrderListMenu sets this item's caption and visibility before each showing.
    auditItem_ = addItem(orderListMenu_, "N56", QStringLiteral("审核"), &OrderHeaderSheet::auditCommand);
    orderListMenu_->addSeparator();
    addItem(orderListMenu_, "N62", QStringLiteral("显示当前客户订单"), &OrderHeaderSheet::showCustomerOrders);
    // Each filter item replaces the list's contents through showOrders; see addFilter.
    addFilter("N18", QStringLiteral("显示本周订单 (未确认)"), OrderListFilter::WeekUnconfirmed);
    addFilter("N24", QStringLiteral("显示本月订单 (未确认)"), OrderListFilter::MonthUnconfirmed);
    addFilter("N25", QStringLiteral("显示全部订单 (未确认)"), OrderListFilter::AllUnconfirmed);
    addFilter("N27", QStringLiteral("显示本周订单 (已确认)"), OrderListFilter::WeekConfirmed);
    addFilter("N28", QStringLiteral("显示本月订单 (已确认)"), OrderListFilter::MonthConfirmed);
    addFilter("N29", QStringLiteral("显示全部订单 (已确认)"), OrderListFilter::AllConfirmed);
    addFilter("N31", QStringLiteral("显示本周订单 (全部)"), OrderListFilter::Week);
    addFilter("N32", QStringLiteral("显示本月订单 (全部)"), OrderListFilter::Month);
    addFilter("N33", QStringLiteral("显示全部订单 (全部)"), OrderListFilter::All);
    orderListMenu_->addSeparator();
    QAction* searchItem = orderListMenu_->addAction(QStringLiteral("查找……"));
    searchItem->setObjectName("N35");
    connect(searchItem, &QAction::triggered, this, &OrderEntryPage::openSearch);
    addItem(orderListMenu_, "N44", QStringLiteral("查看当前订单数量"), &OrderHeaderSheet::showOrderCount);
    QAction* productionStatusItem = orderListMenu_->addAction(QStringLiteral("订单生产状况"));
    productionStatusItem->setObjectName("N48");
    // Passes the selected row's caption and its sub item 4, or two empty strings when nothing is
    // selected.
    connect(productionStatusItem, &QAction::triggered, this, [this] {
        const int row = sheet_->selectedRow();
        ShowProductionProgress(data_, row >= 0 ? sheet_->list().caption(row) : QString(),
                               row >= 0 ? sheet_->list().subItem(row, 4) : QString(), this);
    });
    connect(orderListMenu_, &QMenu::aboutToShow, this, &OrderEntryPage::prepareOrderListMenu);
    connect(orderList_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { orderListMenu_->popup(orderList_->viewport()->mapToGlobal(at)); });
    ordersLayout->addWidget(orderList_);
    auto* listButtons = new QHBoxLayout;
    orderListMenuButton_ = new QPushButton(QStringLiteral("订单显示……"), orders);
    orderListMenuButton_->setObjectName("Button17");
    connect(orderListMenuButton_, &QAbstractButton::clicked, this, [this] {
        // Opens the menu just below the button's lower left corner.
        orderListMenu_->popup(orderListMenuButton_->mapToGlobal(QPoint(0, orderListMenuButton_->height())));
    });
    auto* searchButton = new QPushButton(QStringLiteral("查找……"), orders);
    searchButton->setObjectName("BitBtn2");
    connect(searchButton, &QAbstractButton::clicked, this, &OrderEntryPage::openSearch);
    listButtons->addWidget(orderListMenuButton_);
    listButtons->addWidget(searchButton);
    listButtons->addStretch();
    ordersLayout->addLayout(listButtons);
    layout->addWidget(orders, 1);

    // A floating list parented to the page but in no layout. showPickList places it under the
    // current header cell and raises it above the other widgets.
    pickListBox_ = new QListWidget(this);
    pickListBox_->setObjectName("ListBox6");
    pickListBox_->setFixedSize(257, 97);
    // Mouse tracking makes itemEntered fire on hover, so the item under the pointer becomes
    // current; a press applies it.
    pickListBox_->setMouseTracking(true);
    pickListBox_->hide();
    pickListBox_->installEventFilter(this);
    connect(pickListBox_, &QListWidget::itemEntered, this,
            [this](QListWidgetItem* item) { pickListBox_->setCurrentItem(item); });
    connect(pickListBox_, &QListWidget::itemPressed, this,
            [this](QListWidgetItem* item) { applyPick(pickListBox_->row(item)); });

    // From here on, every sheet change repaints the page through showCells.
    sheet_->setChanged([this] { showCells(); });
}

// Builds the page and then hooks it to its host. The host reads the selected order from the sheet.
// The sheet's editor requests, notices, and close or hold checks all go to the OrderEditors the
// host installs.
OrderEntryPage::OrderEntryPage(PageHost& form, QWidget* parent) : OrderEntryPage(form.data(), parent) {
    form.setSelectedOrderCaption([this] { return sheet().selectedOrder(); });
    form_ = &form;
    editors_ = OrderEditors::install(form);
    OrderEditors* editors = editors_;
    sheet().setOpenEditor([this](const QString&) { openOrderEditor(); });
    sheet().setEditorNotice([editors](const QString& text, const QString& caption) {
        ui::information(text, caption, editors->showing());
    });
    sheet().setCloseEditorsOf([editors](const QString& order) { return editors->closeEditorsOf(order); });
    sheet().setEditorHolds([editors](const QString& order) { return editors->holds(order); });
    // When the docked editor closes by itself, the page leaves docked mode, unchecks the box and
    // hides the pane.
    editors->setDockedClosed([this] {
        docked_ = false;
        dockedCheck_->setChecked(false);
        dockedEditorGroup_->hide();
    });
    BuildCustomReportMenu();
    // 重定位.txt may hide "简化".
    QWidget* simplified = findChild<QWidget*>(QStringLiteral("Button45"));
    if (simplified && !form.simplifiedButtonVisible())
        simplified->hide();
}

OrderEntryPage::~OrderEntryPage() {
    // The view lets go of the model before the sheet that owns it goes.
    orderList_->setModel(nullptr);
}

// Creates a push button parented to the page but not yet placed; the constructor moves it into the
// button row. The button is returned so callers can keep the ones they update later.
QAbstractButton* OrderEntryPage::addButton(const char* name, const QString& caption,
                                           void (OrderEntryPage::*handler)()) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, handler);
    return button;
}

// Adds a menu item that runs an OrderHeaderSheet member on the owned sheet. Any open cell editor
// closes first so the command sees its text, and the pick list is closed afterwards. The action is
// returned so items changed later, such as the audit item, can be kept.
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

// Hands the bus sender to the sheet.
void OrderEntryPage::attachBus(BusSender& sender) {
    sheet_->setSender(&sender);
}

// Three watches share this filter. Viewport resizes refit the last column. Return or Enter in the
// pick list applies its current row and is consumed. Any press or release on 保存 has its modifiers
// remembered for saveOrder. Every other event passes on unchanged.
bool OrderEntryPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == headerGrid_->viewport() && event->type() == QEvent::Resize)
        fitLastColumn();
    if (watched == pickListBox_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            applyPick(pickListBox_->currentRow());
            return true;
        }
    }
    // Ctrl held while "保存" is clicked or pressed by its key.
    if (watched == saveButton_ &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::KeyPress))
        saveModifiers_ = static_cast<QInputEvent*>(event)->modifiers();
    return QWidget::eventFilter(watched, event);
}

// Copies the sheet into the widgets with showingCells_ set, so the edit and selection handlers
// don't send the values back; only cells that differ are written. It then sizes the label columns,
// refits the last column, updates the buttons and moves the list's current row to the sheet's
// selection.
void OrderEntryPage::showCells() {
    showingCells_ = true;
    for (int column = 0; column < OrderHeaderSheet::Columns; ++column)
        for (int row = 0; row < OrderHeaderSheet::Rows; ++row)
            if (headerGrid_->cell(column, row) != sheet_->cell(column, row))
                headerGrid_->setCell(column, row, sheet_->cell(column, row));
    // The label columns grow to their longest label in the font this desktop uses.
    for (int column : {0, 2, 4}) {
        // A label 95 pixels wide gives 107, above column 0's default of 62, so the column becomes
        // 107. Shorter labels leave the default in place.
        int width = ColumnWidths[column];
        for (int row = 0; row < OrderHeaderSheet::Rows; ++row)
            width =
                std::max(width, headerGrid_->fontMetrics().horizontalAdvance(sheet_->cell(column, row)) + 12);
        if (headerGrid_->columnWidth(column) != width)
            headerGrid_->setColumnWidth(column, width);
    }
    fitLastColumn();
    saveButton_->setEnabled(sheet_->saveEnabled());
    detailButton_->setEnabled(sheet_->detailEnabled());
    auditButton_->setText(sheet_->auditCaption());
    auditButton_->setVisible(sheet_->auditVisible());
    const int selected = sheet_->selectedRow();
    const QModelIndex current = orderList_->currentIndex();
    // No selection clears the view. Otherwise the current row is moved and scrolled into view only
    // when it differs, so a row the user just picked is left alone.
    if (selected < 0) {
        orderList_->selectionModel()->clear();
    } else if (!current.isValid() || current.row() != selected) {
        const QModelIndex index = sheet_->list().index(selected, 0);
        orderList_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
        orderList_->scrollTo(index);
    }
    showingCells_ = false;
}

// With columns 0 to 4 at their defaults (502 in all), a 700 pixel viewport gives the last column
// 198. A 1200 pixel viewport caps it at 461, and a 560 pixel one floors it at 120, leaving the
// scroll bar to show the rest.
void OrderEntryPage::fitLastColumn() {
    // Beside the docked editor the grid is narrower than its columns: the last one gives up what
    // is missing, down to a readable width, so that its values (本单总额 among them) stay in view.
    const int last = OrderHeaderSheet::Columns - 1;
    int others = 0;
    for (int column = 0; column < last; ++column)
        others += headerGrid_->columnWidth(column);
    const int width =
        std::clamp(headerGrid_->viewport()->width() - others, LastColumnMinimum, ColumnWidths[last]);
    if (headerGrid_->columnWidth(last) != width)
        headerGrid_->setColumnWidth(last, width);
}

// Moves focus from a cell editor inside the grid back to the grid itself. Nothing happens if the
// grid, or nothing inside it, has focus.
void OrderEntryPage::leaveEditor() {
    // A cell still being edited holds its text already; the editor closes before a command reads.
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != headerGrid_ && headerGrid_->isAncestorOf(focus))
        headerGrid_->setFocus();
}

// Runs when the tab is shown. The pick list is reset and redrawn, the sheet shows its tab, and the
// docked pane is rebuilt only while docked mode is on.
void OrderEntryPage::pageShown() {
    pick_->reset();
    showPickList();
    sheet_->showTab();
    if (!docked_) {
        dockedEditorGroup_->hide();
        return;
    }
    // The docked editor keeps its order and its unsaved lines; without them it shows the selected
    // order as stored now, and nothing when none is selected.
    OrderEditorWindow* editor = editors_ ? editors_->docked() : nullptr;
    if (editor && !editor->isHidden() && editor->saveEnabled())
        showDockedGroup();
    else if (!sheet_->selectedOrder().isEmpty())
        ShowOrderEditorDocked(sheet_->selectedOrder());
    else
        dockedEditorGroup_->hide();
}

// The audit item copies the audit button's caption and follows the sheet's visibility rule.
void OrderEntryPage::prepareOrderListMenu() {
    auditItem_->setText(auditButton_->text());
    auditItem_->setVisible(sheet_->auditVisible());
}

void OrderEntryPage::newOrder() {
    sheet_->newOrder();
}

void OrderEntryPage::refresh() {
    sheet_->refresh();
}

// Ctrl counts if it was held at the button's last press or release, or is held now. The recorded
// value is cleared so a later plain click does not inherit it. Focus returns to the grid first, so
// a cell still being edited closes before the sheet saves.
void OrderEntryPage::saveOrder() {
    const bool control = (saveModifiers_ | QApplication::keyboardModifiers()) & Qt::ControlModifier;
    saveModifiers_ = {};
    headerGrid_->setFocus();
    sheet_->save(control);
}

void OrderEntryPage::deleteOrder() {
    sheet_->deleteOrder();
}

void OrderEntryPage::showPreviousOrder() {
    sheet_->previous();
}

void OrderEntryPage::showNextOrder() {
    sheet_->next();
}

// Closes the pick list after the command, as the menu commands do.
void OrderEntryPage::auditOrder() {
    sheet_->auditCommand();
    closePickList();
}

void OrderEntryPage::closePickList() {
    // A command shows the header again, which may select the cell of an open list once more: the
    // list would lie over the cells below it after the command is done.
    pick_->reset();
    showPickList();
}

// Registers the order bus receivers under the sheet's module code. Additions and updates upsert a
// list row, with true marking an addition. Deletions remove the row, and status messages update
// it.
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
    // A transfer or its cancelling elsewhere gives a listed order its new state.
    for (const auto& [code, text] : {std::pair{BUS_ORDER_TRANSFERRED, QStringLiteral("已转单")},
                                     std::pair{BUS_TRANSFER_CANCELLED, QStringLiteral("未转单")}})
        dispatcher.registerReceiver(code, module, [this, state = text](const BusEvent& event) {
            sheet_->UpdateOrderListStatus(orders::TrimRight(event.payload) + QStringLiteral("^^^^来自工序^") +
                                          state + QStringLiteral("^^^^^^"));
        });
}

// Adds a list filter item; any open cell edit closes before the sheet refills the list.
void OrderEntryPage::addFilter(const char* name, const QString& caption, OrderListFilter filter) {
    QAction* action = orderListMenu_->addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [this, filter] {
        leaveEditor();
        sheet_->showOrders(filter);
    });
}

void OrderEntryPage::notBuilt() {
    ui::notBuilt();
}

// Without a host page, the search is reported as not built.
void OrderEntryPage::openSearch() {
    if (form_)
        FindDialog::open(*form_, FindDialog::Orders);
    else
        notBuilt();
}

// Mirrors pick_ into the list box. The box is hidden when pick_ shows nothing; otherwise it is
// refilled from pick_'s items, and customer picks make the first row current.
void OrderEntryPage::showPickList() {
    if (!pick_->visible()) {
        pickListBox_->hide();
        return;
    }
    pickListBox_->clear();
    pickListBox_->addItems(pick_->items());
    if (pick_->kind() == HeaderPickList::CustomerKind && pickListBox_->count() > 0)
        pickListBox_->setCurrentRow(0);
    // Under the cell, kept inside the header's group box on the right.
    const QRect cell = headerGrid_->cellRect(pick_->column(), pick_->row());
    const QPoint below = headerGrid_->viewport()->mapTo(this, QPoint(cell.left() + 9, cell.bottom() + 18));
    auto* header = findChild<QGroupBox*>("GroupBox3");
    const int right = header->mapTo(this, QPoint(header->width(), 0)).x();
    // With the group's right edge at 800 and the cell's point at x 700, min(700, 800 - 257) places
    // the box at 543. A negative x is clamped to 0.
    pickListBox_->move(std::max(0, std::min(below.x(), right - pickListBox_->width())), below.y());
    pickListBox_->raise();
    pickListBox_->show();
}

// Selecting a cell computes its pick list and turns the label to its left red. The previous red
// label is reset to the default look first, and redLabel_ holds {-1, -1} while no label is red.
void OrderEntryPage::headerCellSelected(int column, int row) {
    headerGrid_->viewport()->update();
    pick_->ShowHeaderPickList(column, row);
    showPickList();
    // The label of the value cell in red.
    if (redLabel_.first >= 0)
        headerGrid_->setCellLook(redLabel_.first, redLabel_.second, {});
    redLabel_ = {-1, -1};
    // Value columns 1, 3 and 5 have their labels in columns 0, 2 and 4.
    if (column == 1 || column == 3 || column == 5) {
        grid::CellLook red;
        red.textColour = Qt::red;
        headerGrid_->setCellLook(column - 1, row, red);
        redLabel_ = {column - 1, row};
    }
}

// Down arrow with the list open moves focus into it. Row 1 becomes current when there is more than
// one row, otherwise row 0. The key is set to 0 so the grid does not move too.
void OrderEntryPage::headerKeyDown(int& key) {
    if (key != Qt::Key_Down || !pickListBox_->isVisible())
        return;
    pickListBox_->setFocus();
    pickListBox_->setCurrentRow(pickListBox_->count() > 1 ? 1 : 0);
    key = 0;
}

// Keys the sheet refuses for the current cell are dropped. Return with an open, non empty list
// applies its first row instead of reaching the grid.
void OrderEntryPage::headerKeyPress(QChar& key) {
    const int column = headerGrid_->currentColumn();
    const int row = headerGrid_->currentRow();
    if (!sheet_->keyPress(column, row)) {
        key = QChar();
        return;
    }
    if (key == u'\r' && pickListBox_->isVisible() && pickListBox_->count() > 0) {
        key = QChar();
        applyPick(0);
        return;
    }
    // In cell (5, 4), '=' offers a worked out value from the cell's current text and is still
    // passed on to the grid; any other key there hides the list.
    if (column == 5 && row == 4) {
        if (key == u'=') {
            pick_->offerWorkedOut(sheet_->cell(5, 4));
        } else {
            pick_->HidePickList();
        }
        showPickList();
    }
}

// Out of range rows are ignored, including -1 from a list with no current row.
void OrderEntryPage::applyPick(int index) {
    if (index < 0 || index >= pickListBox_->count())
        return;
    leaveEditor();
    pick_->ApplyHeaderPick(index);
    showPickList();
    // Focus returns to the grid only when applying the pick closed the list; a list that stays
    // open keeps its focus.
    if (!pick_->visible())
        headerGrid_->setFocus();
}

// Double clicks act only for users with 录入 or 修改 on the sheet's rights module. Cell (5, 4) shows
// the order total pick, (0, 1) opens the customer report, and (0, 2) lists the customer's orders.
void OrderEntryPage::headerDoubleClicked(int column, int row) {
    const QString orders = OrderHeaderSheet::RightsModule;
    if (!data_.HasRight(orders, QStringLiteral("录入")) && !data_.HasRight(orders, QStringLiteral("修改")))
        return;
    if (column == 5 && row == 4) {
        leaveEditor();
        pick_->showOrderTotal();
        showPickList();
    } else if (column == 0 && row == 1) {
        // The customer card, for a customer of the user's own or for one who manages all.
        const QString customers = QStringLiteral("客户管理");
        const QString customer = sheet_->cell(1, 1);
        // Requires 打印, plus either 浏览 or 录入, on customers. It also requires 管理, or that the
        // customer belongs to the current user.
        if (data_.HasRight(customers, QStringLiteral("打印")) &&
            (data_.HasRight(customers, QStringLiteral("浏览")) ||
             data_.HasRight(customers, QStringLiteral("录入"))) &&
            (data_.HasRight(customers, QStringLiteral("管理")) ||
             CustomerStore::isCustomerOf(data_.IBTransaction3, customer, data_.CurrentUserId())))
            ShowReport(data_, 1, customer, false, {}, window());
    } else if (column == 0 && row == 2) {
        sheet_->showCustomerOrders();
    }
}

// Acts only when a left press lands on the cell that is already current, that is, a second click.
// Cell (5, 6) opens the production message viewer and (5, 7) the order memos; both need a host
// page and a selected order.
void OrderEntryPage::headerMouseDown(int column, int row) {
    if (column != 5 || (row != 6 && row != 7) || headerGrid_->currentColumn() != 5 ||
        headerGrid_->currentRow() != row)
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

// A list double click opens the simplified view when the host relocates to the parts store, and
// the order editor otherwise.
void OrderEntryPage::openSelectedOrder() {
    if (form_ && form_->relocateToPartsStore())
        openSimplifiedView();
    else
        openOrderEditor();
}

// Outside docked mode, the editor opens in its own window even for an empty order. Docked mode
// needs a selected order, raises any editor already holding it, and shows the order in the pane.
void OrderEntryPage::openOrderEditor() {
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

// Shows the docked pane with the results of a line query under the given caption, then widens the
// pane to fit.
void OrderEntryPage::ShowOrderEditorDocked(const OrderLineQuery& query, const QString& caption) {
    if (!editors_)
        return;
    showDockedGroup();
    editors_->showDockedQuery(dockedEditorGroup_, query, caption);
    fitDockedEditor();
}

// With a total of 1500 and a need of 900 while the pane has 600, the left side becomes max(500,
// 600) = 600 and the pane gets 900. A need of 1200 stops at the third: the left side gets 500 and
// the pane 1000.
void OrderEntryPage::fitDockedEditor() {
    // The editor's toolbar whole on view: the order list gives way, down to a third of the page.
    const QList<int> sizes = splitter_->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    const int need = dockedEditorGroup_->sizeHint().width();
    if (total > 0 && sizes.value(1) < need) {
        const int left = std::max(total / 3, total - need);
        splitter_->setSizes({left, total - left});
    }
}

// Sizes the split only on first showing. A 1600 pixel splitter gives 800 < 960, so the left side
// gets 665 and the pane 935; a 2400 pixel one gives the left side 960. Showing the pane also turns
// docked mode on.
void OrderEntryPage::showDockedGroup() {
    if (!dockedEditorGroup_->isVisible()) {
        const int total = splitter_->width();
        const int left = total / 2 < 960 ? 665 : 960;
        dockedEditorGroup_->show();
        splitter_->setSizes({left, std::max(0, total - left)});
        docked_ = true;
        dockedCheck_->setChecked(true);
    }
}

// Text starting with $$ is a query: "$$ABC" queries "ABC" (at most 255 characters), leaves the
// other two fields empty, and keeps the whole text as the caption. Any other text is an order
// shown directly.
void OrderEntryPage::ShowOrderEditorDocked(const QString& text) {
    if (!editors_)
        return;
    showDockedGroup();
    if (text.startsWith(QStringLiteral("$$")))
        editors_->showDockedQuery(dockedEditorGroup_, {text.mid(2).left(255), std::nullopt, std::nullopt},
                                  text);
    else
        editors_->showDocked(dockedEditorGroup_, text);
    fitDockedEditor();
}

void OrderEntryPage::HideDockedOrderEditor() {
    if (editors_)
        editors_->hideDocked();
    // An editor that kept its unsaved lines stays docked.
    if (editors_ && editors_->docked() && editors_->docked()->isVisible()) {
        dockedCheck_->setChecked(true);
        return;
    }
    docked_ = false;
    dockedCheck_->setChecked(false);
    dockedEditorGroup_->hide();
}

// The check box turns docked mode on with the selected order, or hides the pane.
void OrderEntryPage::setDockedDisplay(bool checked) {
    if (checked)
        ShowOrderEditorDocked(sheet_->selectedOrder());
    else
        HideDockedOrderEditor();
}

// Preview and print differ only in the print flag passed to ShowReport.
void OrderEntryPage::previewOrder() {
    if (sheet_->mayPrint(QStringLiteral("权限不足，不能打印预览。")))
        ShowReport(data_, OrderHeaderSheet::Module, sheet_->selectedOrder(), false, {}, window());
}

void OrderEntryPage::printOrder() {
    if (sheet_->mayPrint(QStringLiteral("权限不足，不能打印。")))
        ShowReport(data_, OrderHeaderSheet::Module, sheet_->selectedOrder(), true, {}, window());
}

// Uses the same rights check and preview as previewOrder, with report code 99 in place of the
// sheet's module.
void OrderEntryPage::printPictureOrder() {
    if (sheet_->mayPrint(QStringLiteral("权限不足，不能打印预览。")))
        ShowReport(data_, 99, sheet_->selectedOrder(), false, {}, window());
}

// Custom report templates live under the executable's folder.
QString OrderEntryPage::customReportFolder() const {
    return data_.exeFolder() + QStringLiteral("打印模板/自定义");
}

void OrderEntryPage::BuildCustomReportMenu() {
    const QDir folder(customReportFolder());
    if (!folder.exists())
        return;
    customReportMenu_->addSeparator();
    for (const QString& file : folder.entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name)) {
        const QString caption = file.chopped(4);
        QAction* item = customReportMenu_->addAction(caption);
        connect(item, &QAction::triggered, this, [this, caption] { OpenCustomReport(caption); });
    }
}

// Rebuilds the template path from the caption, so 月结 opens 月结.htm in the custom report folder.
void OrderEntryPage::OpenCustomReport(const QString& caption) {
    if (sheet_->mayPrint(QStringLiteral("权限不足，不能打印预览。")))
        ShowReport(data_, 100, sheet_->selectedOrder(), false, customReportFolder() + '/' + caption + ".htm",
                   window());
}

// Opens the folder itself, or warns when it does not exist.
void OrderEntryPage::browseCustomReports() {
    if (QDir(customReportFolder()).exists())
        ui::openFile(customReportFolder());
    else
        ui::warning(QStringLiteral("自定义报表不存在"), QStringLiteral("提示"));
}

// Needs 管理 on 订单录入. The dialog is created on first use and reused after that, filled from header
// cells (1, 1) and (1, 0). The list refreshes only when the dialog reports a save.
void OrderEntryPage::openSimplifiedView() {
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
        refresh();
}

// The reminder is a single shared window. When none exists nothing happens; otherwise it gets this
// page's data and is brought to the front.
void OrderEntryPage::openOrderReminder() {
    OrderReminderWindow* reminder = OrderReminderWindow::instance();
    if (!reminder)
        return;
    reminder->setData(&data_);
    reminder->show();
    reminder->raise();
}

} // namespace ordermgr
