/*
 * Builds the customers tab: a form grid whose cells mirror the `CustomerSheet`, a row of command
 * buttons, a notice label, and a grid over the sheet's customer list. Clicks, keys and cell edits
 * go to the sheet. Whenever the sheet reports a change, `showCells()` copies its cells, the state
 * of "保存" and its notice back into the widgets. The `showingCells_` flag keeps that copy from
 * being echoed back into the sheet as typing. Moving the list's current row shows that customer,
 * and bus texts from other workstations reach `changedElsewhere()`.
 */
#include "ordermgr/customers/CustomersPage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "DataGrid.h"
#include "NotBuilt.h"
#include "StringGrid.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusDispatcher.h"
#include "ordermgr/common/PageHost.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/customers/CustomerSheet.h"
#include "ordermgr/report/ReportWindow.h"
#include "ordermgr/search/FindDialog.h"
#include "ordermgr/search/MemoDialog.h"
#include "ordermgr/search/SearchQuery.h"

namespace ordermgr {

namespace {

// One width per form column; the sixth is later stretched, so its 892 is only its starting width.
constexpr int ColumnWidths[CustomerSheet::Columns] = {72, 128, 84, 168, 76, 892};
// The memo cell (3,6), which opens the customer's memos on a left click.
constexpr int MemoColumn = 3;
constexpr int MemoRow = 6;

} // namespace

CustomersPage::CustomersPage(OrderDataModule& data, QWidget* parent)
    : QWidget(parent), data_(data), sheet_(std::make_unique<CustomerSheet>(data, prompts_)) {
    setObjectName("CustomersPage");
    auto* layout = new QVBoxLayout(this);

    formGrid_ = new grid::StringGrid(this);
    formGrid_->setObjectName("StringGrid1");
    formGrid_->setColumnCount(CustomerSheet::Columns);
    formGrid_->setRowCount(CustomerSheet::Rows);
    formGrid_->setFixedRows(1);
    formGrid_->setFixedColumns(0);
    for (int column = 0; column < CustomerSheet::Columns; ++column)
        formGrid_->setColumnWidth(column, ColumnWidths[column]);
    // The last column (addresses and the hint) takes the room that is left, so that the sheet
    // needs no scrolling sideways on the small screen.
    formGrid_->horizontalHeader()->setSectionResizeMode(CustomerSheet::Columns - 1, QHeaderView::Stretch);
    // A fixed height of eight default row heights for the seven rows, so the form does not grow
    // with the window.
    formGrid_->setFixedHeight(formGrid_->defaultRowHeight() * (CustomerSheet::Rows + 1));
    formGrid_->setEditRule(&CustomerSheet::mayEdit);
    // Setting the key to a null `QChar` swallows it when the sheet refuses typing in the current
    // cell.
    formGrid_->setKeyPressHandler([this](QChar& key) {
        if (!sheet_->keyPress(formGrid_->currentColumn(), formGrid_->currentRow()))
            key = QChar();
    });
    connect(formGrid_, &grid::StringGrid::editTextChanged, this,
            [this](int column, int row, const QString& text) {
                // While `showCells()` is writing cells, their edit signals are ignored; otherwise
                // each copied value would be handed back to the sheet as if typed.
                if (!showingCells_)
                    sheet_->setCell(column, row, text);
            });
    connect(formGrid_, &grid::StringGrid::mouseDown, this,
            [this](int column, int row, Qt::MouseButton button, Qt::KeyboardModifiers) {
                if (button == Qt::LeftButton)
                    formMouseDown(column, row);
            });
    layout->addWidget(formGrid_);

    notice_ = new QLabel(this);
    notice_->setObjectName("ChangedElsewhereNotice");
    notice_->setStyleSheet(QStringLiteral("color: #b00000;"));
    notice_->setWordWrap(true);
    notice_->hide();
    layout->addWidget(notice_);

    auto* buttons = new QHBoxLayout;
    addButton("SpeedButton1", QStringLiteral("新建"), &CustomersPage::newCustomer);
    addButton("SpeedButton2", QStringLiteral("刷新"), &CustomersPage::refresh);
    saveButton_ = addButton("SpeedButton3", QStringLiteral("保存"), &CustomersPage::saveCustomer);
    saveButton_->setEnabled(false);
    addButton("SpeedButton4", QStringLiteral("删除"), &CustomersPage::deleteCustomer);
    addButton("SpeedButton5", QStringLiteral("预览"), &CustomersPage::previewCustomer);
    addButton("SpeedButton6", QStringLiteral("打印"), &CustomersPage::printCustomer);
    addButton("SpeedButton7", QStringLiteral("上"), &CustomersPage::showPreviousCustomer);
    addButton("SpeedButton8", QStringLiteral("下"), &CustomersPage::showNextCustomer);
    addButton("BitBtn1", QStringLiteral("查找……"), &CustomersPage::openSearch);
    // Only the buttons are direct children of type `QAbstractButton`, and they come in the order
    // `addButton` created them, which gives the order of the bar.
    for (QAbstractButton* button : findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons);

    customerGrid_ = new grid::DataGrid(this);
    customerGrid_->setObjectName("DBGridEh1");
    customerGrid_->addColumn("cstid", QStringLiteral("编号"), 96);
    customerGrid_->addColumn("cstnane", QStringLiteral("客户名"), 128);
    customerGrid_->addColumn("cstcom", QStringLiteral("公司名"), 200);
    customerGrid_->addColumn("cstdate", QStringLiteral("建档日期"), 84);
    customerGrid_->addColumn("cstywy", QStringLiteral("业务员"), 84);
    customerGrid_->addColumn("cstzxdj", QStringLiteral("资信等级"), 72);
    layout->addWidget(customerGrid_, 1);
    // Every move of the list's current row, from the grid or from 上/下, shows that customer in the
    // form.
    connect(&sheet_->list(), &db::Dataset::afterScroll, this, &CustomersPage::showCurrentCustomer);

    // The sheet calls this after each change of its cells, notice or save state.
    sheet_->setChanged([this] { showCells(); });
}

CustomersPage::~CustomersPage() = default;

QAbstractButton* CustomersPage::addButton(const char* name, const QString& caption,
                                          void (CustomersPage::*handler)()) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, handler);
    return button;
}

void CustomersPage::attachBus(BusDispatcher& dispatcher, BusSender& sender) {
    // The sender is what lets save and delete tell the other workstations.
    sheet_->setSender(&sender);
    // The dispatcher lets these through only while the tab shows, and only for the own user's
    // changes unless the user manages every customer.
    for (int code : {BUS_CUSTOMER_LIST_CHANGED, BUS_CUSTOMER_SAVED, BUS_CUSTOMER_DELETED})
        dispatcher.registerReceiver(code, CustomerSheet::Module,
                                    [this](const BusEvent&) { changedElsewhere(); });
}

void CustomersPage::showCells() {
    showingCells_ = true;
    for (int column = 0; column < CustomerSheet::Columns; ++column)
        for (int row = 0; row < CustomerSheet::Rows; ++row)
            if (formGrid_->cell(column, row) != sheet_->cell(column, row))
                formGrid_->setCell(column, row, sheet_->cell(column, row));
    formGrid_->setGridHint(sheet_->cell(5, 0));
    saveButton_->setEnabled(sheet_->saveEnabled());
    notice_->setText(sheet_->notice());
    notice_->setVisible(!sheet_->notice().isEmpty());
    showingCells_ = false;
}

void CustomersPage::pageShown() {
    sheet_->writeLabels();
    // The list grid is bound to the sheet's dataset once, on the first showing.
    if (customerGrid_->dataset() != &sheet_->list())
        customerGrid_->setDataset(&sheet_->list());
    // Back on the customer shown before, as stored now; unsaved typing stays with its customer
    // while the list catches up with the other copies.
    sheet_->changedElsewhere();
}

// Typing counts as unsaved exactly while "保存" is enabled.
bool CustomersPage::hasUnsavedTyping() const {
    return sheet_->saveEnabled();
}

// Cell (1,1) holds the customer number.
QString CustomersPage::shownCustomer() const {
    return sheet_->cell(1, 1).trimmed();
}

bool CustomersPage::saveForUserChange() {
    // Moving focus to the grid closes any open cell editor before the save reads the cells.
    formGrid_->setFocus();
    return sheet_->save();
}

void CustomersPage::forgetUser() {
    sheet_->forgetUser();
}

void CustomersPage::changedElsewhere() {
    sheet_->changedElsewhere();
}

void CustomersPage::showCurrentCustomer() {
    sheet_->showCurrent();
}

void CustomersPage::newCustomer() {
    sheet_->newCustomer();
}

void CustomersPage::refresh() {
    sheet_->refresh();
}

void CustomersPage::saveCustomer() {
    // A cell still being edited holds its text already; the editor closes before the save reads.
    formGrid_->setFocus();
    sheet_->save();
}

void CustomersPage::deleteCustomer() {
    sheet_->deleteCustomer();
}

void CustomersPage::printSheet(bool print) {
    // The sheet checks the print right and shows the matching refusal itself; nothing is reported
    // without it.
    if (!sheet_->mayPrint(print ? QStringLiteral("权限不足，不能打印。")
                                : QStringLiteral("权限不足，不能打印预览。")))
        return;
    ShowReport(data_, CustomerSheet::Module, sheet_->currentCustomerId(), print, {}, window());
}

void CustomersPage::previewCustomer() {
    printSheet(false);
}

void CustomersPage::printCustomer() {
    printSheet(true);
}

void CustomersPage::showPreviousCustomer() {
    sheet_->previous();
}

void CustomersPage::showNextCustomer() {
    sheet_->next();
}

void CustomersPage::notBuilt() {
    ui::notBuilt(this);
}

void CustomersPage::openSearch() {
    // The find dialog needs the main window as its `PageHost`; under any other window the command
    // is reported as not built.
    if (auto* form = dynamic_cast<PageHost*>(window()))
        FindDialog::open(*form, FindDialog::Customers);
    else
        notBuilt();
}

void CustomersPage::showSearch(const SearchCondition& search) {
    sheet_->showSearch(search);
}

db::Dataset& CustomersPage::customerList() const {
    return sheet_->list();
}

void CustomersPage::formMouseDown(int column, int row) {
    if (column != MemoColumn || row != MemoRow)
        return;
    auto* form = dynamic_cast<PageHost*>(window());
    // The memo belongs to the shown number, so a form without a number opens no memo.
    const QString customer = sheet_->cell(1, 1).trimmed();
    if (form && !customer.isEmpty())
        MemoDialog::open(*form, QStringLiteral("客户备忘录"), MemoDialog::CustomerMemos, customer);
}

} // namespace ordermgr
