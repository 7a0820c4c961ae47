/*
 * Runs the tab that converts orders into production orders: StringGrid11 lists the orders still
 * waiting and StringGrid12 those already converted, both filled from the TransferStore each time
 * the tab shows. Opening an order reuses one TransferDialog, created on first use and kept in
 * form3_. The same goes for the multi-order SimpleTransferDialog and for the two plating windows.
 * Those dialogs and the bus notices hand an order back to MoveTransferListRow, which shifts its
 * row from one grid to the other without reading the database again. lastInTransferred_ and
 * Button46's "tag" property remember which grid was entered last, so buttons pressed after the
 * grid loses focus still act on it.
 */
#include "transfer/TransferPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Boxes.h"
#include "BusCodes.h"
#include "BusDispatcher.h"
#include "OrderDataModule.h"
#include "PlainRoutines.h"
#include "StringGrid.h"
#include "WaitCursor.h"
#include "WindowPlacement.h"
#include "common/PageHost.h"
#include "common/TabPage.h"
#include "orderstatus/OrderStatusPage.h"
#include "plating/PlatingDocumentWindow.h"
#include "processtab/ProcessTabPage.h"
#include "simpletransfer/SimpleTransferDialog.h"
#include "transfer/TransferDialog.h"
#include "transfer/TransferStore.h"
#include "workorder/WorkOrderDialog.h"

namespace ordermgr {

namespace {

// Rights are looked up under this module name: "录入" and "修改" decide whether the dialog may edit or
// cancel.
const QString Module = QStringLiteral("转单");
// Passed to SetCurrentModule when the tab shows, and used as the module number the bus receivers
// are registered under.
constexpr int TransferModule = 3;

// The column count of StringGrid11 is the size of this list (7). Column 0 holds the row number or
// tick, and column 1 holds the order number.
const QStringList WaitingTitles = {"序号",   "订单编号", "客户编号", "交货日期",
                                   "业务员", "订货日期", "订单要求"};
// StringGrid12 has 9 columns. Columns 1 to 5 match the waiting list, and the two audit columns sit
// before the requirement.
const QStringList TransferredTitles = {"序号",     "订单编号", "客户编号", "交货日期", "业务员",
                                       "订货日期", "配件审核", "工序审核", "订单要求"};
// The column of the order's requirement in each list.
constexpr int WaitingNote = 6;
// A moved row copies columns 1 to 5 directly and the requirement from one note column to the
// other, because the two layouts differ only after column 5.
constexpr int TransferredNote = 8;

// Two rows keep one empty data row under the fixed title row even when there are no orders. The
// widths fit the numbering column, the order number and the last (requirement) column.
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

// Registers TabSheet3Show as the sheet's show handler, so the lists are read again each time the
// tab is shown.
TransferPage* TransferPage::install(PageHost& form) {
    QWidget* sheet = form.pageSheet(PageHost::TransferPage);
    auto* page = fillSheet(sheet, new TransferPage(form, sheet));
    form.setPageShowHandler(PageHost::TransferPage, [page] { page->TabSheet3Show(); });
    return page;
}

TransferPage* TransferPage::of(const PageHost& form) {
    return tabPageOf<TransferPage>(form, PageHost::TransferPage);
}

TransferPage::TransferPage(PageHost& form, QWidget* parent)
    : QWidget(parent), main_(form), store_(std::make_unique<TransferStore>(form.data())) {
    setObjectName("TransferPage");
    auto* layout = new QVBoxLayout(this);

    auto* buttons = new QHBoxLayout;
    const auto addButton = [this, buttons](const char* name, const QString& caption, auto handler) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, handler);
        buttons->addWidget(button);
        return button;
    };
    SpeedButton17 =
        addButton("SpeedButton17", QStringLiteral("一个定单转单"), [this] { SpeedButton17Click(); });
    Button46 = addButton("Button46", QStringLiteral("多个订单转单"), [this] { Button46Click(); });
    Button46->setToolTip(QStringLiteral("提供了简易的转单模式。"));
    // A tag of 0 makes Button46 gather ticks from StringGrid11. Entering StringGrid12 sets it to
    // 1.
    Button46->setProperty("tag", 0);
    Button47 = addButton("Button47", QStringLiteral("结束订单"), [this] { Button47Click(); });
    Button55 = addButton("Button55", QStringLiteral("电镀送货单"), [this] { Button55Click(); });
    Button57 = addButton("Button57", QStringLiteral("生产总单"), [this] { Button57Click(); });
    buttons->addStretch();
    layout->addLayout(buttons);

    layout->addWidget(new QLabel(QStringLiteral("未转换的订单列表"), this));
    StringGrid11 = makeList(this, "StringGrid11", int(WaitingTitles.size()));
    layout->addWidget(StringGrid11, 1);
    layout->addWidget(new QLabel(QStringLiteral("已转换为生产单的订单列表"), this));
    StringGrid12 = makeList(this, "StringGrid12", int(TransferredTitles.size()));
    layout->addWidget(StringGrid12, 1);

    // Both grids get the same handlers. Entering a grid turns on row selection and records which
    // grid it was. A press in column 0 toggles a tick, and a double click on a data row opens that
    // order.
    for (grid::StringGrid* list : {StringGrid11, StringGrid12}) {
        const bool transferred = list == StringGrid12;
        connect(list, &grid::StringGrid::entered, this, [this, list, transferred] {
            list->setRowSelect(true);
            lastInTransferred_ = transferred;
            Button46->setProperty("tag", transferred ? 1 : 0);
        });
        // Leaving clears only the row selection. lastInTransferred_ and the tag survive, because
        // clicking a button moves the focus away from the grid.
        connect(list, &grid::StringGrid::left, this, [list] { list->setRowSelect(false); });
        connect(list, &grid::StringGrid::mouseDown, this,
                [this, list](int column, int row, Qt::MouseButton, Qt::KeyboardModifiers) {
                    StringGrid11MouseDown(list, column, row);
                });
        connect(list, &grid::StringGrid::cellDoubleClicked, this, [this, transferred](int, int row) {
            if (row >= 1)
                openOrder(transferred);
        });
    }
    writeHeaders();
}

TransferPage::~TransferPage() = default;

TransferDialog* TransferPage::form3() const {
    return form3_;
}

// A dialog that already exists gets the sender now, and one created later gets it in openOrder.
// Payloads are right-trimmed because MoveTransferListRow matches right-trimmed order cells.
void TransferPage::attachBus(BusDispatcher& dispatcher, BusSender& sender) {
    sender_ = &sender;
    if (form3_)
        form3_->setBus(sender_);
    dispatcher.registerReceiver(BUS_ORDER_TRANSFERRED, TransferModule, [this](const BusEvent& event) {
        MoveTransferListRow(orders::TrimRight(event.payload), true);
    });
    dispatcher.registerReceiver(BUS_TRANSFER_CANCELLED, TransferModule, [this](const BusEvent& event) {
        MoveTransferListRow(orders::TrimRight(event.payload), false);
    });
}

void TransferPage::writeHeaders() {
    for (int column = 0; column < WaitingTitles.size(); ++column)
        StringGrid11->setCell(column, 0, WaitingTitles.at(column));
    for (int column = 0; column < TransferredTitles.size(); ++column)
        StringGrid12->setCell(column, 0, TransferredTitles.at(column));
}

// clearCells also wipes the title row, so the headers are written again. Example: 3 records give 4
// rows, numbered 1 to 3 in column 0, with each record's fields starting at column 1. No records
// still leave 2 rows.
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

// Setting the current module here makes later moves land in this tab's grids. MoveTransferListRow
// hands moves to other pages only when the module is 4 or 5.
void TransferPage::TabSheet3Show() {
    if (!main_.pageShowEnabled())
        return;
    main_.SetCurrentModule(TransferModule);
    ui::WaitCursor wait;
    fill(StringGrid11, store_->waitingOrders());
    fill(StringGrid12, store_->transferredOrders());
}

// If StringGrid12 has focus, the order comes from it. If neither grid has focus (the button took
// it), the grid entered last decides. If StringGrid11 still has focus, the waiting list is used.
void TransferPage::SpeedButton17Click() {
    openOrder(StringGrid12->hasFocus() || (lastInTransferred_ && !StringGrid11->hasFocus()));
}

// The title row and rows emptied by an earlier move or by ending an order are ignored. The dialog
// is a separate top-level window parented to the host window, and it is reused for every order.
void TransferPage::openOrder(bool fromTransferred) {
    grid::StringGrid* list = fromTransferred ? StringGrid12 : StringGrid11;
    const int row = list->currentRow();
    if (row < 1 || list->cell(1, row).trimmed().isEmpty())
        return;
    OrderDataModule& data = main_.data();
    if (!form3_) {
        form3_ = new TransferDialog(data, &main_.hostWindow());
        form3_->setWindowFlag(Qt::Window);
        form3_->setBus(sender_);
        form3_->setMoveListRow(
            [this](const QString& order, bool transferred) { MoveTransferListRow(order, transferred); });
        form3_->openWorkOrders = [this](const QString& order) {
            ShowWorkOrders(main_.data(), order, form3_);
        };
    }
    // The summary is the order, its requirement, delivery date (column 3), customer (column 2) and
    // salesperson (column 4). Only the requirement's column differs between the two lists.
    const int note = fromTransferred ? TransferredNote : WaitingNote;
    form3_->setSummary({list->cell(1, row), list->cell(note, row), list->cell(3, row), list->cell(2, row),
                        list->cell(4, row)});
    form3_->SetOrderId(list->cell(1, row));
    // Converted orders are read-only and may be cancelled only with the "录入" right. Waiting orders
    // can never be cancelled here, but they can be edited with either "录入" or "修改".
    if (fromTransferred) {
        form3_->DisableEditing();
        form3_->setCancelEnabled(data.HasRight(Module, QStringLiteral("录入")));
    } else {
        form3_->setCancelEnabled(false);
        if (data.HasRight(Module, QStringLiteral("录入")) || data.HasRight(Module, QStringLiteral("修改")))
            form3_->EnableEditing();
        else
            form3_->DisableEditing();
    }
    // Raising and activating brings a dialog that is already open back to the front.
    ui::showMaximised(form3_);
    form3_->raise();
    form3_->activateWindow();
}

PlatingDocumentWindow* TransferPage::platingWindow() const {
    return plating_;
}

PlatingDocumentWindow* TransferPage::productionListWindow() const {
    return productionList_;
}

void TransferPage::Button55Click() {
    openPlating(plating_, false);
}

void TransferPage::Button57Click() {
    openPlating(productionList_, true);
}

// The order comes from the current row of the converted list, trimmed on both sides. On the title
// row it is empty. Each button keeps its own window in a QPointer, so a window that has been
// deleted is built again.
void TransferPage::openPlating(QPointer<PlatingDocumentWindow>& window, bool productionList) {
    const int row = StringGrid12->currentRow();
    const QString order = row >= 1 ? orders::TrimRight(StringGrid12->cell(1, row)).trimmed() : QString();
    if (!window) {
        window = new PlatingDocumentWindow(
            main_.data(), productionList ? PlatingKind::ProductionList : PlatingKind::DeliveryNote,
            &main_.hostWindow());
        window->setWindowFlag(Qt::Window);
    }
    window->openDocument(order);
}

// With transferred true the order moves from the waiting list to the converted list, and with
// false it moves back. If no row holds the order, nothing happens.
void TransferPage::MoveTransferListRow(const QString& order, bool transferred) {
    // The process and order-status tabs re-run their own lists; this tab moves the row.
    const int module = main_.currentModule();
    if (module == 4) {
        if (OrderStatusPage* status = OrderStatusPage::of(main_))
            status->RefreshTransferListsIfShown();
        return;
    }
    if (module == 5) {
        if (ProcessTabPage* processes = ProcessTabPage::of(main_))
            processes->TransferListChanged(main_.hostWindow().isActiveWindow());
        return;
    }
    grid::StringGrid* from = transferred ? StringGrid11 : StringGrid12;
    grid::StringGrid* to = transferred ? StringGrid12 : StringGrid11;
    int source = -1;
    for (int row = 1; row < from->rowCount(); ++row)
        if (orders::TrimRight(from->cell(1, row)) == order) {
            source = row;
            break;
        }
    if (source < 0)
        return;
    // A row is added, but the first row with an empty order cell receives the order. Example: if
    // row 2 was emptied by an earlier move, the order goes to row 2, it is numbered 2, and the
    // added row stays blank.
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
    // The source row is blanked, not removed, so the row count only grows until the next fill.
    for (int column = 0; column < from->columnCount(); ++column)
        from->setCell(column, source, QString());
}

SimpleTransferDialog* TransferPage::simpleForm() const {
    return simpleForm_;
}

// Only data-row clicks in column 0 count. Each click swaps "√" and the row's number.
void TransferPage::StringGrid11MouseDown(grid::StringGrid* list, int column, int row) {
    if (column != 0 || row < 1 || row >= list->rowCount())
        return;
    const QString tick = QStringLiteral("√");
    list->setCell(0, row, list->cell(0, row) == tick ? QString::number(row) : tick);
}

// Ticked rows that have an order number are joined with a trailing ';', for example "A;B;". With
// none, a hint is shown instead.
void TransferPage::Button46Click() {
    grid::StringGrid* list = Button46->property("tag").toInt() == 1 ? StringGrid12 : StringGrid11;
    QString orders;
    for (int row = 1; row < list->rowCount(); ++row)
        if (list->cell(0, row) == QStringLiteral("√") && !list->cell(1, row).isEmpty())
            orders += list->cell(1, row) + ';';
    if (orders.isEmpty()) {
        ui::information(QStringLiteral("请点击订单前的序号来选中订单。"), QStringLiteral("提示"), this);
        return;
    }
    // The dialog is built once and moves rows through the same callback as the single-order
    // dialog. It also receives the host's relocate-to-parts-store setting, and it runs modal.
    if (!simpleForm_) {
        simpleForm_ = new SimpleTransferDialog(main_.data(), &main_.hostWindow());
        simpleForm_->setMoveListRow(
            [this](const QString& order, bool transferred) { MoveTransferListRow(order, transferred); });
    }
    simpleForm_->setOrderList(orders, main_.relocateToPartsStore());
    ui::maximise(simpleForm_);
    simpleForm_->exec();
}

// Acts on the current row of the grid entered last, after a yes/no confirmation.
void TransferPage::Button47Click() {
    grid::StringGrid* list = lastInTransferred_ ? StringGrid12 : StringGrid11;
    const int row = list->currentRow();
    const QString order = row >= 1 ? orders::TrimRight(list->cell(1, row)).trimmed() : QString();
    if (order.isEmpty())
        return;
    if (!ui::askYesNo(QStringLiteral("是否结束订单：") + order, QStringLiteral("提示"), ui::Icon::Question,
                      this))
        return;
    bool ended = false;
    try {
        // A db::Error leaves ended false and is reported as a database write failure. OrderRefused
        // shows its own message and leaves the row alone.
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
    // An ended order's row is blanked in place, the same way a moved row is.
    for (int column = 0; column < list->columnCount(); ++column)
        list->setCell(column, row, QString());
}

} // namespace ordermgr
