/*
 * Lists the orders waiting to become production orders and those already turned into them, and
 * opens the windows that act on them. Both lists are filled from the TransferStore when the tab is
 * shown or when an order changes on the bus. Transfer and cancel events instead move a single row
 * from one list to the other. Each dialog and document window is built on first use and then
 * reused; the transfer dialogs get a callback to MoveTransferListRow so their own transfers move
 * rows here. The tick in column 0 and the button's "tag" decide which orders and which list the
 * multi-order transfer uses.
 */
#include "ordermgr/transfer/TransferPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Boxes.h"
#include "StringGrid.h"
#include "WaitCursor.h"
#include "WindowPlacement.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusDispatcher.h"
#include "ordermgr/common/PageHost.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/core/PlainRoutines.h"
#include "ordermgr/plating/PlatingDocumentWindow.h"
#include "ordermgr/transfer/SimpleTransferDialog.h"
#include "ordermgr/transfer/TransferDialog.h"
#include "ordermgr/transfer/TransferStore.h"
#include "ordermgr/workorder/WorkOrderDialog.h"

namespace ordermgr {

namespace {

// Module name given to HasRight when opening an order and deciding what the dialog may do.
const QString Module = QStringLiteral("转单");
// Module number passed to SetCurrentModule and used when registering every bus receiver of this
// tab.
constexpr int TransferModule = 3;

// Column 0 is the row number and column 1 the order number; fill writes field c of a store row
// into column c + 1, so store rows follow these titles from the second on.
const QStringList WaitingTitles = {"序号",   "订单编号", "客户编号", "交货日期",
                                   "业务员", "订货日期", "订单要求"};
const QStringList TransferredTitles = {"序号",     "订单编号", "客户编号", "交货日期", "业务员",
                                       "订货日期", "配件审核", "工序审核", "订单要求"};
// The column of the order's requirement in each list.
constexpr int WaitingNote = 6;
// MoveTransferListRow copies only columns 1 to 5 and this note, so the two audit columns stay
// empty in a row moved into the transferred list.
constexpr int TransferredNote = 8;

// Two rows with one fixed, so an empty list still shows a blank body row under the header; the
// last column is widened for the order's requirement.
grid::StringGrid* makeList(QWidget* parent, const char* name, int columns) {
    auto* list = new grid::StringGrid(parent);
    list->setObjectName(name);
    list->setColumnCount(columns);
    list->setRowCount(2);
    list->setFixedRows(1);
    list->setFixedColumns(1);
    list->setColumnWidth(0, 40);
    list->setColumnWidth(1, 130);
    list->setColumnWidth(columns - 1, 300);
    return list;
}

} // namespace

// The store works on IBTransaction3 and the order book of the host's data module.
TransferPage::TransferPage(PageHost& form, QWidget* parent)
    : QWidget(parent), main_(form),
      store_(std::make_unique<TransferStore>(form.data().IBTransaction3, form.data().orderBook())) {
    setObjectName("TransferPage");
    auto* layout = new QVBoxLayout(this);

    auto* buttons = new QHBoxLayout;
    // Each button is connected with this page as context, so its handler stops once the page is
    // gone.
    const auto addButton = [this, buttons](const char* name, const QString& caption, auto handler) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, handler);
        buttons->addWidget(button);
        return button;
    };
    transferOneButton_ =
        addButton("SpeedButton17", QStringLiteral("一个定单转单"), [this] { transferOneOrder(); });
    transferSeveralButton_ =
        addButton("Button46", QStringLiteral("多个订单转单"), [this] { transferSeveralOrders(); });
    transferSeveralButton_->setToolTip(QStringLiteral("提供了简易的转单模式。"));
    // 0 means the waiting list; entering a list sets it to 0 or 1, and transferSeveralOrders reads
    // it to pick the list.
    transferSeveralButton_->setProperty("tag", 0);
    endOrderButton_ = addButton("Button47", QStringLiteral("结束订单"), [this] { endOrder(); });
    platingNoteButton_ =
        addButton("Button55", QStringLiteral("电镀送货单"), [this] { openPlatingDeliveryNote(); });
    productionListButton_ =
        addButton("Button57", QStringLiteral("生产总单"), [this] { openProductionList(); });
    buttons->addStretch();
    layout->addLayout(buttons);

    layout->addWidget(new QLabel(QStringLiteral("未转换的订单列表"), this));
    waitingGrid_ = makeList(this, "StringGrid11", int(WaitingTitles.size()));
    layout->addWidget(waitingGrid_, 1);
    layout->addWidget(new QLabel(QStringLiteral("已转换为生产单的订单列表"), this));
    transferredGrid_ = makeList(this, "StringGrid12", int(TransferredTitles.size()));
    layout->addWidget(transferredGrid_, 1);

    // Entering a list turns on row selection and records it as the last list used; leaving turns
    // row selection off; a mouse down may toggle the tick; a double click on a body row opens that
    // list's selected order.
    for (grid::StringGrid* list : {waitingGrid_, transferredGrid_}) {
        const bool transferred = list == transferredGrid_;
        connect(list, &grid::StringGrid::entered, this, [this, list, transferred] {
            list->setRowSelect(true);
            lastInTransferred_ = transferred;
            transferSeveralButton_->setProperty("tag", transferred ? 1 : 0);
        });
        connect(list, &grid::StringGrid::left, this, [list] { list->setRowSelect(false); });
        connect(list, &grid::StringGrid::mouseDown, this,
                [this, list](int column, int row, Qt::MouseButton, Qt::KeyboardModifiers) {
                    toggleTick(list, column, row);
                });
        connect(list, &grid::StringGrid::cellDoubleClicked, this, [this, transferred](int, int row) {
            if (row >= 1)
                openOrder(transferred);
        });
    }
    writeHeaders();
}

TransferPage::~TransferPage() = default;

TransferDialog* TransferPage::transferDialog() const {
    return transferDialog_;
}

// Payloads are right-trimmed because MoveTransferListRow compares them with right-trimmed order
// numbers from the lists.
void TransferPage::attachBus(BusDispatcher& dispatcher, BusSender& sender) {
    sender_ = &sender;
    if (transferDialog_)
        transferDialog_->setBus(sender_);
    dispatcher.registerReceiver(BUS_ORDER_TRANSFERRED, TransferModule, [this](const BusEvent& event) {
        MoveTransferListRow(orders::TrimRight(event.payload), true);
    });
    dispatcher.registerReceiver(BUS_TRANSFER_CANCELLED, TransferModule, [this](const BusEvent& event) {
        MoveTransferListRow(orders::TrimRight(event.payload), false);
    });
    // Any other change to an order reloads both lists rather than moving a row.
    for (const int code : {BUS_ORDER_UPDATED, BUS_ORDER_DELETED, BUS_ORDER_STATUS})
        dispatcher.registerReceiver(code, TransferModule, [this](const BusEvent&) { reloadLists(); });
}

void TransferPage::writeHeaders() {
    for (int column = 0; column < WaitingTitles.size(); ++column)
        waitingGrid_->setCell(column, 0, WaitingTitles.at(column));
    for (int column = 0; column < TransferredTitles.size(); ++column)
        transferredGrid_->setCell(column, 0, TransferredTitles.at(column));
}

// clearCells also wipes the header row, so the titles are rewritten; writeHeaders rewrites both
// lists' titles. Rows: 0 orders give 2 rows (header plus a blank one), 3 orders give 4.
void TransferPage::fill(grid::StringGrid* list, const QList<QStringList>& rows) {
    list->cellModel()->clearCells();
    writeHeaders();
    list->setRowCount(std::max(2, int(rows.size()) + 1));
    for (int i = 0; i < rows.size(); ++i) {
        list->setCell(0, i + 1, QString::number(i + 1));
        for (int c = 0; c < rows.at(i).size(); ++c)
            list->setCell(c + 1, i + 1, rows.at(i).at(c));
    }
}

// Does nothing while the host has page showing turned off.
void TransferPage::pageShown() {
    if (!main_.pageShowEnabled())
        return;
    main_.SetCurrentModule(TransferModule);
    ui::WaitCursor wait;
    fill(waitingGrid_, store_->waitingOrders());
    fill(transferredGrid_, store_->transferredOrders());
}

// Keeps the selected order across the reload: its number from column 1 is remembered, and after
// refilling the row with that number is selected again, at column 1 or later since column 0 is
// fixed. An order no longer listed is not reselected.
void TransferPage::reloadLists() {
    ui::WaitCursor wait;
    for (auto [list, rows] : {std::pair{waitingGrid_, store_->waitingOrders()},
                              std::pair{transferredGrid_, store_->transferredOrders()}}) {
        const int current = list->currentRow();
        const QString order = current >= 1 ? list->cell(1, current) : QString();
        fill(list, rows);
        for (int row = 1; !order.isEmpty() && row < list->rowCount(); ++row)
            if (list->cell(1, row) == order) {
                list->selectCell(std::max(1, list->currentColumn()), row);
                break;
            }
    }
}

// The transferred list is used when it has focus, or when it was entered last and the waiting list
// lacks focus.
void TransferPage::transferOneOrder() {
    openOrder(transferredGrid_->hasFocus() || (lastInTransferred_ && !waitingGrid_->hasFocus()));
}

// Nothing happens without a selected body row or when its order number is blank. The dialog is a
// top-level window owned by the host window and is reused for every order.
void TransferPage::openOrder(bool fromTransferred) {
    grid::StringGrid* list = fromTransferred ? transferredGrid_ : waitingGrid_;
    const int row = list->currentRow();
    if (row < 1 || list->cell(1, row).trimmed().isEmpty())
        return;
    OrderDataModule& data = main_.data();
    if (!transferDialog_) {
        transferDialog_ = new TransferDialog(data, &main_.hostWindow());
        transferDialog_->setWindowFlag(Qt::Window);
        transferDialog_->setBus(sender_);
        transferDialog_->setMoveListRow(
            [this](const QString& order, bool transferred) { MoveTransferListRow(order, transferred); });
        transferDialog_->openWorkOrders = [this](const QString& order) {
            ShowWorkOrders(main_.data(), order, transferDialog_);
        };
    }
    const int note = fromTransferred ? TransferredNote : WaitingNote;
    // Order is number, requirement, delivery date (column 3), customer (column 2), salesman
    // (column 4), matching setSummary.
    transferDialog_->setSummary({list->cell(1, row), list->cell(note, row), list->cell(3, row),
                                 list->cell(2, row), list->cell(4, row)});
    transferDialog_->SetOrderId(list->cell(1, row));
    // A transferred order is read-only, and cancelling needs the 录入 right; a waiting order cannot
    // be cancelled and is editable with 录入 or 修改.
    if (fromTransferred) {
        transferDialog_->DisableEditing();
        transferDialog_->setCancelEnabled(data.HasRight(Module, QStringLiteral("录入")));
    } else {
        transferDialog_->setCancelEnabled(false);
        if (data.HasRight(Module, QStringLiteral("录入")) || data.HasRight(Module, QStringLiteral("修改")))
            transferDialog_->EnableEditing();
        else
            transferDialog_->DisableEditing();
    }
    ui::showMaximised(transferDialog_);
    transferDialog_->raise();
    transferDialog_->activateWindow();
}

PlatingDocumentWindow* TransferPage::platingWindow() const {
    return plating_;
}

PlatingDocumentWindow* TransferPage::productionListWindow() const {
    return productionList_;
}

void TransferPage::openPlatingDeliveryNote() {
    openPlating(plating_, false);
}

void TransferPage::openProductionList() {
    openPlating(productionList_, true);
}

// The order comes from the transferred list only, empty when no body row is selected. The QPointer
// turns null when the window is destroyed, so the next call builds a new one.
void TransferPage::openPlating(QPointer<PlatingDocumentWindow>& window, bool productionList) {
    const int row = transferredGrid_->currentRow();
    const QString order = row >= 1 ? orders::TrimRight(transferredGrid_->cell(1, row)).trimmed() : QString();
    if (!window) {
        window = new PlatingDocumentWindow(
            main_.data(), productionList ? PlatingKind::ProductionList : PlatingKind::DeliveryNote,
            &main_.hostWindow());
        window->setWindowFlag(Qt::Window);
    }
    window->openDocument(order);
}

// Returns at once when the host refreshes the lists itself.
void TransferPage::MoveTransferListRow(const QString& order, bool transferred) {
    // The process and order-status tabs re-run their own lists; this tab moves the row.
    if (main_.refreshTransferLists())
        return;
    grid::StringGrid* from = transferred ? waitingGrid_ : transferredGrid_;
    grid::StringGrid* to = transferred ? transferredGrid_ : waitingGrid_;
    int source = -1;
    for (int row = 1; row < from->rowCount(); ++row)
        if (orders::TrimRight(from->cell(1, row)) == order) {
            source = row;
            break;
        }
    if (source < 0)
        return;
    // The target is the first row with an empty order number, either one blanked by an earlier
    // move or the row just added. Example: moving waiting row 3 into the transferred list copies
    // columns 1 to 5 and the note from column 6 to column 8, then blanks all of waiting row 3.
    to->addRow();
    int target = -1;
    for (int row = 1; row < to->rowCount(); ++row)
        if (to->cell(1, row).isEmpty()) {
            target = row;
            break;
        }
    to->setCell(0, target, QString::number(target));
    for (int column = 1; column <= 5; ++column)
        to->setCell(column, target, from->cell(column, source));
    to->setCell(transferred ? TransferredNote : WaitingNote, target,
                from->cell(transferred ? WaitingNote : TransferredNote, source));
    // The source row is blanked, not removed, so later moves into this list fill it first.
    for (int column = 0; column < from->columnCount(); ++column)
        from->setCell(column, source, QString());
}

SimpleTransferDialog* TransferPage::simpleForm() const {
    return simpleForm_;
}

// Only column 0 of a body row reacts: row 4 showing "4" becomes "√", and a second click gives "4"
// again.
void TransferPage::toggleTick(grid::StringGrid* list, int column, int row) {
    if (column != 0 || row < 1 || row >= list->rowCount())
        return;
    const QString tick = QStringLiteral("√");
    list->setCell(0, row, list->cell(0, row) == tick ? QString::number(row) : tick);
}

// Collects ticked rows with an order number as "A;B;", each followed by a semicolon; rows blanked
// by moves are skipped.
void TransferPage::transferSeveralOrders() {
    grid::StringGrid* list =
        transferSeveralButton_->property("tag").toInt() == 1 ? transferredGrid_ : waitingGrid_;
    QString orders;
    for (int row = 1; row < list->rowCount(); ++row)
        if (list->cell(0, row) == QStringLiteral("√") && !list->cell(1, row).isEmpty())
            orders += list->cell(1, row) + ';';
    if (orders.isEmpty()) {
        ui::information(QStringLiteral("请点击订单前的序号来选中订单。"), QStringLiteral("提示"), this);
        return;
    }
    if (!simpleForm_) {
        simpleForm_ = new SimpleTransferDialog(main_.data(), &main_.hostWindow());
        simpleForm_->setMoveListRow(
            [this](const QString& order, bool transferred) { MoveTransferListRow(order, transferred); });
    }
    // The dialog is reused and shown modally with the host's relocateToPartsStore setting.
    simpleForm_->setOrderList(orders, main_.relocateToPartsStore());
    ui::maximise(simpleForm_);
    simpleForm_->exec();
}

// The list is the one entered last, not the one with focus.
void TransferPage::endOrder() {
    grid::StringGrid* list = lastInTransferred_ ? transferredGrid_ : waitingGrid_;
    const int row = list->currentRow();
    const QString order = row >= 1 ? orders::TrimRight(list->cell(1, row)).trimmed() : QString();
    if (order.isEmpty())
        return;
    if (!ui::askYesNo(QStringLiteral("是否结束订单：") + order, QStringLiteral("提示"), ui::Icon::Question,
                      this))
        return;
    bool ended = false;
    // A database error leaves ended false and falls into the generic write error below; a refusal
    // shows its own message instead.
    try {
        ended = main_.data().orderBook().end(order);
    } catch (const db::Error&) {
    } catch (const OrderRefused& refusal) {
        ui::error(refusal.message(), {}, this);
        return;
    }
    if (!ended) {
        ui::error(QStringLiteral("结束订单失败，写入数据库出错。"), {}, this);
        return;
    }
    // The ended order's row is blanked in place, like a moved row.
    for (int column = 0; column < list->columnCount(); ++column)
        list->setCell(column, row, QString());
}

} // namespace ordermgr
