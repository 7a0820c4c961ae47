/*
 * Builds the order-status tab and runs it. A group box holds six stage buttons and a marker label,
 * and the label's "tag" property records which list the grid shows. FillStageList reads that list
 * through OrderStatusStore and writes it row by row into the grid. The refreshers, the row report
 * and the pause and delete commands all depend on that tag. The commands act on the order in the
 * grid's current row, and after a change they broadcast on the bus, but only once attachBus has
 * set the sender. The page also registers a refresher with the host, which calls it with a
 * workflow step number.
 */
#include "ordermgr/orderstatus/OrderStatusPage.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Boxes.h"
#include "NotBuilt.h"
#include "StringGrid.h"
#include "WaitCursor.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusDispatcher.h"
#include "ordermgr/bus/BusSender.h"
#include "ordermgr/common/GridSort.h"
#include "ordermgr/common/PageHost.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/core/PlainRoutines.h"
#include "ordermgr/prodmsg/ProductionMessageDialog.h"
#include "ordermgr/report/ReportWindow.h"
#include "ordermgr/search/DecisionReportDialog.h"

namespace ordermgr {

namespace {

const QString StatusModule = QStringLiteral("订单状态");
const QString ProcessModule = QStringLiteral("工序管理");
const QString Manage = QStringLiteral("管理");
const QString Audit = QStringLiteral("审核");
const QString Remove = QStringLiteral("删除");

const QStringList TabHeaders = {"序号",     "订单号",       "生产进度",
                                "开始日期", "预计结束日期", "最新消息（双击查看历史消息）"};
// Matches the six entries of TabHeaders; writeHeaders drops any header past this count.
constexpr int Columns = 6;
constexpr int OrderColumn = 1;
// In the list 生产中订单 the order's status.
constexpr int StatusColumn = 4;
// The pause command and the caption switching in rowSelected apply only while list 3 is the one
// shown.
constexpr int InProductionList = 3;
// openRowReport adds the shown tag to this base, so a row of list 3 previews report kind 403.
constexpr int FirstStageReport = 400;

// The stored status text written by a pause; rowSelected compares the status cell with it to
// choose the button's caption.
const QString Paused = QStringLiteral("停止");
const QString Continued = QStringLiteral("继续生产中");
const QString PauseCaption = QStringLiteral("暂停");
const QString ContinueCaption = QStringLiteral("继续");

// autoDefault is off so a focused button does not become the default push button that Enter
// presses.
QAbstractButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The store works on the data module's transaction and order book, and both outlive this page
// through the host.
OrderStatusPage::OrderStatusPage(PageHost& form, QWidget* parent)
    : QWidget(parent), main_(form), data_(form.data()),
      store_(std::make_unique<OrderStatusStore>(form.data().IBTransaction3, form.data().orderBook())) {
    setObjectName("OrderStatusPage");
    auto* layout = new QVBoxLayout(this);

    stageBox_ = new QGroupBox(QStringLiteral("查看（无）"), this);
    stageBox_->setObjectName("GroupBox7");
    auto* stages = new QVBoxLayout(stageBox_);
    markerRow_ = new QWidget(stageBox_);
    markerRow_->setFixedHeight(16);
    listMarker_ = new QLabel(QStringLiteral("    ▽"), markerRow_);
    listMarker_->setObjectName("Label12");
    // Tag 0 means no list is shown; shownList reads this property, and placeMarker sets it to the
    // list's tag.
    listMarker_->setProperty("tag", 0);
    listMarker_->hide();
    stages->addWidget(markerRow_);
    auto* buttons = new QHBoxLayout;
    // Buttons go into stageButtons_ in tag order, so index tag - 1 finds a list's button in
    // placeMarker and pageShown.
    for (int tag = 1; tag <= stagelists::Count; ++tag) {
        const stagelists::StageList& list = stagelists::list(tag);
        QAbstractButton* button = makeButton(stageBox_, list.button, list.caption);
        button->setToolTip(list.hint);
        connect(button, &QAbstractButton::clicked, this, [this, tag] {
            // List 6 goes through showEndedOrders so the Ctrl key is read at click time: with Ctrl
            // held every ended order is listed, otherwise only the latest 100.
            if (tag == 6)
                showEndedOrders(QGuiApplication::keyboardModifiers());
            else
                FillStageList(tag);
        });
        buttons->addWidget(button);
        stageButtons_ << button;
    }
    buttons->addStretch();
    stages->addLayout(buttons);
    layout->addWidget(stageBox_);

    statusGrid_ = new grid::StringGrid(this);
    statusGrid_->setObjectName("StringGrid4");
    statusGrid_->setColumnCount(Columns);
    // The start size includes the header row; FillStageList adds rows as orders need them, and no
    // code here ever removes rows.
    statusGrid_->setRowCount(StartRows);
    statusGrid_->setFixedRows(1);
    statusGrid_->setFixedColumns(1);
    statusGrid_->setRowSelect(true);
    statusGrid_->setGridHint(QStringLiteral("双击鼠标查看详细情况。"));
    statusGrid_->setColumnWidth(0, 40);
    statusGrid_->setColumnWidth(OrderColumn, 130);
    for (int column = 2; column < Columns - 1; ++column)
        statusGrid_->setColumnWidth(column, 120);
    statusGrid_->setColumnWidth(Columns - 1, 360);
    // Row 0 holds the headers, so a double click there opens no report.
    connect(statusGrid_, &grid::StringGrid::cellDoubleClicked, this, [this](int, int row) {
        if (row >= 1)
            openRowReport();
    });
    connect(statusGrid_, &grid::StringGrid::cellSelected, this, [this](int, int row) { rowSelected(row); });
    connect(statusGrid_, &grid::StringGrid::titleClicked, this,
            [this](int column) { SortGridOnHeaderClick(*statusGrid_, column); });
    layout->addWidget(statusGrid_, 1);

    auto* commands = new QHBoxLayout;
    pauseButton_ = makeButton(this, "Button28", PauseCaption);
    connect(pauseButton_, &QAbstractButton::clicked, this, [this] { pauseOrContinue(); });
    deleteButton_ = makeButton(this, "Button26", QStringLiteral("删除订单"));
    connect(deleteButton_, &QAbstractButton::clicked, this, [this] { deleteOrder(); });
    messagesButton_ = makeButton(this, "Button25", QStringLiteral("消息"));
    connect(messagesButton_, &QAbstractButton::clicked, this, [this] { openMessages(); });
    decisionReportButton_ = makeButton(this, "Button29", QStringLiteral("决策报表"));
    connect(decisionReportButton_, &QAbstractButton::clicked, this, [this] { openDecisionReports(); });
    commands->addWidget(pauseButton_);
    commands->addWidget(deleteButton_);
    commands->addWidget(messagesButton_);
    commands->addStretch();
    commands->addWidget(decisionReportButton_);
    layout->addLayout(commands);

    // The host calls this refresher with a workflow step, and RefreshStageListForStep re-reads the
    // shown list only if that step affects it.
    form.setStageListRefresher([this](int step) { RefreshStageListForStep(step); });
}

OrderStatusPage::~OrderStatusPage() = default;

void OrderStatusPage::attachBus(BusDispatcher& dispatcher, BusSender& sender) {
    sender_ = &sender;
    // The event's content is not read; any status event re-reads list 1 if it is shown.
    dispatcher.registerReceiver(BUS_ORDER_STATUS, Module,
                                [this](const BusEvent&) { RefreshConfirmedOrdersIfShown(); });
}

// Every right in the list must be held on the order-status module; an empty list passes.
bool OrderStatusPage::hasRights(const QStringList& rights) const {
    for (const QString& right : rights)
        if (!data_.HasRight(StatusModule, right))
            return false;
    return true;
}

void OrderStatusPage::writeHeaders(const QStringList& headers) {
    // Copies at most Columns headers and leaves any column without a header as it is.
    for (int column = 0; column < headers.size() && column < Columns; ++column)
        statusGrid_->setCell(column, 0, headers.at(column));
}

// Returns the tab to its empty state (no list shown, marker tag 0, grid cleared) and enables the
// buttons that need rights. Index 4 is the tag-5 list, which needs Manage. Index 5 is the
// ended-orders list, which needs Manage and Audit, the same rights the stage table gives those
// lists.
void OrderStatusPage::pageShown() {
    if (!main_.pageShowEnabled())
        return;
    main_.SetCurrentModule(Module);
    stageBox_->setTitle(QStringLiteral("查看（无）"));
    listMarker_->hide();
    listMarker_->setProperty("tag", 0);
    ClearStatusGrid();
    writeHeaders(TabHeaders);
    stageButtons_.at(4)->setEnabled(data_.HasRight(StatusModule, Manage));
    stageButtons_.at(5)->setEnabled(hasRights({Manage, Audit}));
    decisionReportButton_->setEnabled(hasRights({Manage, Audit}));
    deleteButton_->setEnabled(hasRights({Manage, Audit, Remove}));
}

int OrderStatusPage::shownList() const {
    return listMarker_->property("tag").toInt();
}

void OrderStatusPage::RefreshConfirmedOrdersIfShown() {
    if (shownList() == 1)
        FillStageList(1);
}

void OrderStatusPage::RefreshTransferListsIfShown() {
    const int shown = shownList();
    if (shown == 1 || shown == 2)
        FillStageList(shown);
}

// For example, step 5 gives lists 4, 3 and 5. If list 3 is shown, it is re-read once and the loop
// ends.
void OrderStatusPage::RefreshStageListForStep(int step) {
    // Only the list shown can match: at most one list runs again.
    for (int tag : stagelists::listsForStep(step))
        if (shownList() == tag) {
            FillStageList(tag);
            return;
        }
}

void OrderStatusPage::showConfirmedOrders() {
    FillStageList(1);
}

void OrderStatusPage::showTransferredOrders() {
    FillStageList(2);
}

void OrderStatusPage::showOrdersInProduction() {
    FillStageList(3);
}

void OrderStatusPage::showOrdersToShip() {
    FillStageList(4);
}

void OrderStatusPage::showOrdersToSettle() {
    FillStageList(5);
}

void OrderStatusPage::showEndedOrders(Qt::KeyboardModifiers modifiers) {
    FillStageList(6, modifiers.testFlag(Qt::ControlModifier));
}

// Centres the marker over the button, in marker-row coordinates. For example, a button at x 100 in
// the box, a marker row at x 10, a button 80 wide and a marker 30 wide give x = 90, so the marker
// moves to 115. The tag is set last, and it is what marks the list as shown.
void OrderStatusPage::placeMarker(int tag) {
    QAbstractButton* button = stageButtons_.at(tag - 1);
    const int x = button->mapTo(stageBox_, QPoint(0, 0)).x() - markerRow_->mapTo(stageBox_, QPoint(0, 0)).x();
    listMarker_->adjustSize();
    listMarker_->move(x + (button->width() - listMarker_->width()) / 2, 0);
    listMarker_->show();
    listMarker_->setProperty("tag", tag);
}

// Lists that need rights clear the grid before the rights check, so a refused list leaves the
// earlier list's caption and marker over an empty grid. Lists without rights clear it after the
// marker moves. The hourglass lasts until the function returns.
void OrderStatusPage::FillStageList(int tag, bool all) {
    const stagelists::StageList& list = stagelists::list(tag);
    if (!list.rights.isEmpty()) {
        // Without the rights the grid is emptied and the caption and the marker stay.
        ClearStatusGrid();
        if (!hasRights(list.rights))
            return;
    }
    stageBox_->setTitle(list.groupCaption);
    ui::WaitCursor hourglass;
    placeMarker(tag);
    if (list.rights.isEmpty())
        ClearStatusGrid();
    // Column 0 (the row number) and column 1 (the order) keep the tab's titles, and the list
    // supplies the titles for columns 2 to 5.
    writeHeaders(QStringList{TabHeaders.at(0), TabHeaders.at(1)} + list.headers);
    int n = 0;
    // n is both the row and the running number. With 7 rows (0 to 6), the seventh order makes n 7,
    // which equals the row count, so a row is added before it is written.
    store_->readStageList(tag, all, [&](const QStringList& cells) {
        ++n;
        if (n == statusGrid_->rowCount())
            statusGrid_->addRow();
        statusGrid_->setCell(0, n, QString::number(n));
        // The first cell is the order number, so the cells fill columns 1 to 5.
        for (int column = 0; column < cells.size(); ++column)
            statusGrid_->setCell(OrderColumn + column, n, cells.at(column));
    });
    // After list 3 is re-read, the pause button's caption follows the status of the row that is
    // still current.
    if (tag == InProductionList)
        rowSelected(statusGrid_->currentRow());
}

// Keeps the header row and the row count and only blanks the cells.
void OrderStatusPage::ClearStatusGrid() {
    for (int row = 1; row < statusGrid_->rowCount(); ++row)
        for (int column = 0; column < statusGrid_->columnCount(); ++column)
            statusGrid_->setCell(column, row, QString());
}

QString OrderStatusPage::currentOrder() const {
    const int row = statusGrid_->currentRow();
    // Rows at or above 1 are orders. A blank row gives an empty string, which every command treats
    // as no order.
    return row >= 1 ? orders::TrimRight(statusGrid_->cell(OrderColumn, row)).trimmed() : QString();
}

void OrderStatusPage::rowSelected(int row) {
    if (shownList() != InProductionList || row < 1)
        return;
    // A row whose status cell reads 停止 offers 继续, and any other status offers 暂停.
    pauseButton_->setText(statusGrid_->cell(StatusColumn, row) == Paused ? ContinueCaption : PauseCaption);
}

void OrderStatusPage::openRowReport() {
    if (currentOrder().isEmpty())
        return;
    const int tag = shownList();
    // Also stops when no list is shown (tag 0).
    if (tag < 1 || tag > stagelists::Count)
        return;
    // The report window shows its own hourglass while it renders; none is held over the window.
    ShowStageReport(FirstStageReport + tag);
}

void OrderStatusPage::ShowStageReport(int kind) {
    if (!data_.HasRight(StatusModule, QStringLiteral("打印"))) {
        ui::warning(QStringLiteral("权限不足，不能打印预览。"), {}, this);
        return;
    }
    // Previews the report for the current row's order, with the host window as the parent.
    ShowReport(data_, kind, currentOrder(), false, {}, &main_.hostWindow());
}

// Checks, in order, the process-management right, that list 3 is shown, that a row holds an order,
// and the user's confirmation.
void OrderStatusPage::pauseOrContinue() {
    if (!data_.HasRight(ProcessModule, Manage)) {
        ui::error(QStringLiteral("此操作需工序管理模块的“管理”权限"), QStringLiteral("错误"), this);
        return;
    }
    if (shownList() != InProductionList) {
        ui::warning(QStringLiteral("此操作仅对当前生产中订单有效"), {}, this);
        return;
    }
    const QString order = currentOrder();
    if (order.isEmpty())
        return;
    if (!ui::askYesNo(QStringLiteral("确定要更改") + order + QStringLiteral("的生产状态？"),
                      QStringLiteral("更改状态"), ui::Icon::Question, this))
        return;
    const int row = statusGrid_->currentRow();
    // The direction comes from the button's caption, which rowSelected set from the status cell,
    // not from a fresh read.
    const bool pausing = pauseButton_->text() == PauseCaption;
    const QString status = pausing ? Paused : Continued;
    if (!store_->setStatus(order, status)) {
        ui::error(QStringLiteral("更改生产状态失败：") + store_->lastError(), QStringLiteral("错误"), this);
        // The list shows the order as it is stored now, and the button the command it allows.
        FillStageList(shownList());
        return;
    }
    // On success only the current row is updated, without a re-read.
    statusGrid_->setCell(StatusColumn, row, status);
    pauseButton_->setText(pausing ? ContinueCaption : PauseCaption);
    // Before attachBus the sender is null and no broadcast goes out.
    if (sender_)
        sender_->broadcast(BUS_ORDER_STATUS,
                           order + QStringLiteral("^^^^来自工序^") + status + QStringLiteral("^^^^^^"));
}

// Needs all three rights that pageShown checks to enable the delete button, then an order in the
// current row and a confirmation.
void OrderStatusPage::deleteOrder() {
    if (!hasRights({Manage, Audit, Remove})) {
        ui::error(QStringLiteral("权限不足，不能删除此订单"), QStringLiteral("错误"), this);
        return;
    }
    const QString order = currentOrder();
    if (order.isEmpty())
        return;
    if (!ui::askYesNo(QStringLiteral("真的要删除此订单？这是一个不可恢复的操作。是否删除？"),
                      QStringLiteral("确认删除"), ui::Icon::Warning, this))
        return;
    const int row = statusGrid_->currentRow();
    bool deleted = false;
    {
        ui::WaitCursor hourglass;
        deleted = store_->deleteOrder(order);
    }
    if (!deleted) {
        ui::error(QStringLiteral("删除订单失败，订单没有被删除。") + store_->lastError(),
                  QStringLiteral("错误"), this);
        // The list shows the order as it is stored now.
        if (shownList() >= 1)
            FillStageList(shownList());
        return;
    }
    // The deleted order's row is blanked in place; the rows below keep their numbers.
    for (int column = 0; column < statusGrid_->columnCount(); ++column)
        statusGrid_->setCell(column, row, QString());
    if (sender_)
        sender_->broadcast(BUS_ORDER_DELETED,
                           order + QStringLiteral("^").repeated(10) + data_.CurrentUserId() + '^');
}

void OrderStatusPage::openMessages() {
    const QString order = currentOrder();
    if (!order.isEmpty())
        ProductionMessageDialog::open(main_, QStringLiteral("生产消息查看器"), order, QString(),
                                      QStringLiteral("来自主管"));
}

void OrderStatusPage::openDecisionReports() {
    if (hasRights({Manage, Audit}))
        DecisionReportDialog::open(main_);
}

// A trimmed status that is empty, 未转单 or 已转单 only gets a warning. Any other status previews kind
// 403, the same kind a list-3 row gets in openRowReport.
void ShowProductionProgress(OrderDataModule& data, const QString& order, const QString& status,
                            QWidget* parent) {
    const QString shown = orders::TrimRight(status);
    if (shown.isEmpty() || shown == QStringLiteral("未转单") || shown == QStringLiteral("已转单")) {
        ui::warning(QStringLiteral("只有生产中的订单才能查看进度报表。"), QStringLiteral("提示"), parent);
        return;
    }
    ShowReport(data, 403, order, false, {}, parent);
}

} // namespace ordermgr
