#include "orderentry/OrderEntryPage.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "StringGrid.h"
#include "TDataModule7.h"
#include "app/TForm1.h"
#include "app/TabPage.h"
#include "editor/OrderEditors.h"
#include "orderentry/OrderHeaderSheet.h"
#include "orderentry/OrderListModel.h"

namespace ordermgr {

namespace {

constexpr int ColumnWidths[OrderHeaderSheet::Columns] = {62, 128, 86, 138, 88, 461};

} // namespace

OrderEntryPage* OrderEntryPage::install(TForm1& form) {
    auto* page = installTabPage(form, form.TabSheet2, TForm1::OrderEntryPage, &OrderEntryPage::TabSheet2Show);
    form.SelectedOrderCaption = [page] { return page->sheet().selectedOrder(); };
    OrderEditors::install(form, page->sheet());
    return page;
}

OrderEntryPage* OrderEntryPage::of(const TForm1& form) {
    return tabPageOf<OrderEntryPage>(form.TabSheet2);
}

OrderEntryPage::OrderEntryPage(TDataModule7& data, QWidget* parent)
    : QWidget(parent), sheet_(std::make_unique<OrderHeaderSheet>(data)) {
    setObjectName("OrderEntryPage");
    auto* layout = new QVBoxLayout(this);

    auto* header = new QGroupBox(QStringLiteral("订单头资料"), this);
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
    StringGrid2->setFixedHeight(StringGrid2->defaultRowHeight() * OrderHeaderSheet::Rows + 4);
    StringGrid2->setEditRule(&OrderHeaderSheet::mayEdit);
    StringGrid2->setKeyPressHandler([this](QChar& key) {
        if (!sheet_->keyPress(StringGrid2->currentColumn(), StringGrid2->currentRow()))
            key = QChar();
    });
    connect(StringGrid2, &grid::StringGrid::editTextChanged, this,
            [this](int column, int row, const QString& text) {
                if (!showingCells_)
                    sheet_->setCell(column, row, text);
            });
    StringGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    addItem(PopupMenu1, "N19", QStringLiteral("订单：客户确认"), &OrderHeaderSheet::customerConfirmation);
    addItem(PopupMenu1, "N20", QStringLiteral("订单：强制确认"), &OrderHeaderSheet::forcedConfirmation);
    addItem(PopupMenu1, "N21", QStringLiteral("订单：取消确认"), &OrderHeaderSheet::cancelConfirmation);
    addItem(PopupMenu1, "N23", QStringLiteral("取消订单"), &OrderHeaderSheet::cancelOrder);
    PopupMenu1->addSeparator();
    addItem(PopupMenu1, "N11", QStringLiteral("更改业务员……"), &OrderHeaderSheet::changeSalesman);
    addItem(PopupMenu1, "N12", QStringLiteral("更改订单号……"), &OrderHeaderSheet::changeOrderNumber);
    connect(StringGrid2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(StringGrid2->viewport()->mapToGlobal(at)); });
    headerLayout->addWidget(StringGrid2);

    auto* buttons = new QHBoxLayout;
    addButton("SpeedButton9", QStringLiteral("新建"), &OrderEntryPage::SpeedButton9Click);
    addButton("SpeedButton10", QStringLiteral("刷新"), &OrderEntryPage::SpeedButton10Click);
    SpeedButton11 = addButton("SpeedButton11", QStringLiteral("保存"), &OrderEntryPage::SpeedButton11Click);
    SpeedButton11->setEnabled(false);
    SpeedButton11->setToolTip(
        QStringLiteral("保存订单头资料。同时按住 CTRL 键，将忽略客户资料检测，并直接打开订单编辑器。"));
    SpeedButton11->installEventFilter(this);
    addButton("SpeedButton12", QStringLiteral("删除"), &OrderEntryPage::SpeedButton12Click);
    addButton("SpeedButton15", QStringLiteral("上"), &OrderEntryPage::SpeedButton15Click);
    addButton("SpeedButton16", QStringLiteral("下"), &OrderEntryPage::SpeedButton16Click);
    SpeedButton21 = addButton("SpeedButton21", QStringLiteral("详细…"), &OrderEntryPage::SpeedButton21Click);
    Button27 = addButton("Button27", QStringLiteral("审核"), &OrderEntryPage::Button27Click);
    Button27->setVisible(false);
    for (QAbstractButton* button : findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        buttons->addWidget(button);
    buttons->addStretch();
    headerLayout->addLayout(buttons);
    layout->addWidget(header);

    auto* orders = new QGroupBox(QStringLiteral("订单列表"), this);
    orders->setObjectName("GroupBox4");
    auto* ordersLayout = new QVBoxLayout(orders);
    ListView1 = new QTreeView(orders);
    ListView1->setObjectName("ListView1");
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setModel(&sheet_->list());
    const QList<int> widths = OrderListModel::widths();
    for (int column = 0; column < widths.size(); ++column)
        ListView1->setColumnWidth(column, widths.at(column));
    connect(ListView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!showingCells_)
                    sheet_->select(current.isValid() ? current.row() : -1);
            });
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    addItem(PopupMenu2, "N59", QStringLiteral("客户确认"), &OrderHeaderSheet::customerConfirmation);
    addItem(PopupMenu2, "N58", QStringLiteral("取消确认"), &OrderHeaderSheet::cancelConfirmation);
    N56 = addItem(PopupMenu2, "N56", QStringLiteral("审核"), &OrderHeaderSheet::auditCommand);
    connect(PopupMenu2, &QMenu::aboutToShow, this, &OrderEntryPage::PopupMenu2Popup);
    connect(ListView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(ListView1->viewport()->mapToGlobal(at)); });
    ordersLayout->addWidget(ListView1);
    layout->addWidget(orders, 1);

    sheet_->setChanged([this] { showCells(); });
}

OrderEntryPage::~OrderEntryPage() {
    // The view lets go of the model before the sheet that owns it goes.
    ListView1->setModel(nullptr);
}

QAbstractButton* OrderEntryPage::addButton(const char* name, const QString& caption,
                                           void (OrderEntryPage::*handler)()) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, handler);
    return button;
}

QAction* OrderEntryPage::addItem(QMenu* menu, const char* name, const QString& caption,
                                 void (OrderHeaderSheet::*command)()) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [this, command] {
        leaveEditor();
        (sheet_.get()->*command)();
    });
    return action;
}

void OrderEntryPage::attachBus(BusSender& sender) {
    sheet_->setSender(&sender);
}

bool OrderEntryPage::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl held while "保存" is clicked or pressed by its key.
    if (watched == SpeedButton11 &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::KeyPress))
        saveModifiers_ = static_cast<QInputEvent*>(event)->modifiers();
    return QWidget::eventFilter(watched, event);
}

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

void OrderEntryPage::leaveEditor() {
    // A cell still being edited holds its text already; the editor closes before a command reads.
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != StringGrid2 && StringGrid2->isAncestorOf(focus))
        StringGrid2->setFocus();
}

void OrderEntryPage::TabSheet2Show() {
    sheet_->TabSheet2Show();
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

void OrderEntryPage::SpeedButton21Click() {
    sheet_->openEditor();
}

void OrderEntryPage::Button27Click() {
    sheet_->auditCommand();
}

} // namespace ordermgr
