/*
 * Builds the customers tab: a fixed form grid that mirrors the CustomerSheet's cells, a row of
 * buttons that forward to the sheet, and a list grid over the data module's IBQuery3. Data flows
 * in a loop. Typing goes to the sheet through setCell, and the sheet's changed callback runs
 * showCells, which copies the sheet's cells back into the grid. showingCells_ keeps that copy from
 * being sent back to the sheet. Moving in the list, tab shows, searches and bus events all end in
 * the sheet's M_show_cst, which refreshes the form.
 */
#include "customers/CustomersPage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include "BusCodes.h"
#include "BusDispatcher.h"
#include "DataGrid.h"
#include "NotBuilt.h"
#include "OrderDataModule.h"
#include "StringGrid.h"
#include "common/PageHost.h"
#include "common/TabPage.h"
#include "customers/CustomerSheet.h"
#include "report/ReportWindow.h"
#include "search/FindDialog.h"
#include "search/MemoDialog.h"
#include "search/SearchQuery.h"

namespace ordermgr {

namespace {

// One width per form column. If CustomerSheet::Columns grows past six, the extra entries are zero;
// if it shrinks below six, this no longer compiles.
constexpr int ColumnWidths[CustomerSheet::Columns] = {72, 128, 84, 168, 76, 892};
// Only a left click on the cell at this column and row opens the customer memo dialog.
constexpr int MemoColumn = 3;
constexpr int MemoRow = 6;

} // namespace

CustomersPage* CustomersPage::install(PageHost& form) {
    return installTabPage(form, PageHost::CustomersPage, &CustomersPage::TabSheet1Show);
}

CustomersPage* CustomersPage::of(const PageHost& form) {
    return tabPageOf<CustomersPage>(form, PageHost::CustomersPage);
}

CustomersPage::CustomersPage(OrderDataModule& data, QWidget* parent)
    : QWidget(parent), data_(data), sheet_(std::make_unique<CustomerSheet>(data)) {
    setObjectName("CustomersPage");
    auto* layout = new QVBoxLayout(this);

    StringGrid1 = new grid::StringGrid(this);
    StringGrid1->setObjectName("StringGrid1");
    StringGrid1->setColumnCount(CustomerSheet::Columns);
    StringGrid1->setRowCount(CustomerSheet::Rows);
    StringGrid1->setFixedRows(1);
    StringGrid1->setFixedColumns(0);
    for (int column = 0; column < CustomerSheet::Columns; ++column)
        StringGrid1->setColumnWidth(column, ColumnWidths[column]);
    // The last column (addresses and the hint) takes the room that is left, so that the sheet
    // needs no scrolling sideways on the small screen.
    StringGrid1->horizontalHeader()->setSectionResizeMode(CustomerSheet::Columns - 1, QHeaderView::Stretch);
    // Sized to the row count plus one spare row's height, so every row fits without a vertical
    // scroll bar.
    StringGrid1->setFixedHeight(StringGrid1->defaultRowHeight() * (CustomerSheet::Rows + 1));
    StringGrid1->setEditRule(&CustomerSheet::mayEdit);
    // When the sheet refuses a key for the current cell, the key is replaced by a null QChar so
    // the grid drops it.
    StringGrid1->setKeyPressHandler([this](QChar& key) {
        if (!sheet_->keyPress(StringGrid1->currentColumn(), StringGrid1->currentRow()))
            key = QChar();
    });
    connect(StringGrid1, &grid::StringGrid::editTextChanged, this,
            [this](int column, int row, const QString& text) {
                // Grid edits made by showCells itself are not sent back to the sheet, which would
                // otherwise receive its own values again.
                if (!showingCells_)
                    sheet_->setCell(column, row, text);
            });
    connect(StringGrid1, &grid::StringGrid::mouseDown, this,
            [this](int column, int row, Qt::MouseButton button, Qt::KeyboardModifiers) {
                if (button == Qt::LeftButton)
                    StringGrid1MouseDown(column, row);
            });
    layout->addWidget(StringGrid1);

    auto* buttons = new QHBoxLayout;
    addButton("SpeedButton1", QStringLiteral("新建"), &CustomersPage::SpeedButton1Click);
    addButton("SpeedButton2", QStringLiteral("刷新"), &CustomersPage::SpeedButton2Click);
    SpeedButton3 = addButton("SpeedButton3", QStringLiteral("保存"), &CustomersPage::SpeedButton3Click);
    SpeedButton3->setEnabled(false);
    addButton("SpeedButton4", QStringLiteral("删除"), &CustomersPage::SpeedButton4Click);
    addButton("SpeedButton5", QStringLiteral("预览"), &CustomersPage::SpeedButton5Click);
    addButton("SpeedButton6", QStringLiteral("打印"), &CustomersPage::SpeedButton6Click);
    addButton("SpeedButton7", QStringLiteral("上"), &CustomersPage::SpeedButton7Click);
    addButton("SpeedButton8", QStringLiteral("下"), &CustomersPage::SpeedButton8Click);
    addButton("BitBtn1", QStringLiteral("查找……"), &CustomersPage::BitBtn1Click);
    // At this point the only direct button children are those made by addButton, so they join the
    // bar in the order they were created.
    for (QAbstractButton* button : findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons);

    DBGridEh1 = new grid::DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->addColumn("cstid", QStringLiteral("编号"), 96);
    DBGridEh1->addColumn("cstnane", QStringLiteral("客户名"), 128);
    DBGridEh1->addColumn("cstcom", QStringLiteral("公司名"), 200);
    DBGridEh1->addColumn("cstdate", QStringLiteral("建档日期"), 84);
    DBGridEh1->addColumn("cstywy", QStringLiteral("业务员"), 84);
    DBGridEh1->addColumn("cstzxdj", QStringLiteral("资信等级"), 72);
    // The stretch factor 1 gives the list all the height the form grid and the buttons leave over.
    layout->addWidget(DBGridEh1, 1);
    // Every move of IBQuery3's current row refreshes the form from the sheet.
    connect(&data_.IBQuery3, &db::Dataset::afterScroll, this, &CustomersPage::DataSource1DataChange);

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

// The same reload answers all three bus codes. The sender is handed to the sheet before any
// receiver is registered.
void CustomersPage::attachBus(BusDispatcher& dispatcher, BusSender& sender) {
    sheet_->setSender(&sender);
    // The dispatcher lets these through only while the tab shows, and only for the own user's
    // changes unless the user manages every customer.
    for (int code : {BUS_CUSTOMER_LIST_CHANGED, BUS_CUSTOMER_SAVED, BUS_CUSTOMER_DELETED})
        dispatcher.registerReceiver(code, CustomerSheet::Module, [this](const BusEvent&) { reload(); });
}

// Only cells whose text differs are written, so cells that did not change are left as they are.
void CustomersPage::showCells() {
    showingCells_ = true;
    for (int column = 0; column < CustomerSheet::Columns; ++column)
        for (int row = 0; row < CustomerSheet::Rows; ++row)
            if (StringGrid1->cell(column, row) != sheet_->cell(column, row))
                StringGrid1->setCell(column, row, sheet_->cell(column, row));
    // The header cell of the last column doubles as the grid's hint text.
    StringGrid1->setGridHint(sheet_->cell(5, 0));
    // The save button follows the sheet's state after each refresh.
    SpeedButton3->setEnabled(sheet_->saveEnabled());
    showingCells_ = false;
}

// The sheet writes its labels before the reload. The list grid is bound to IBQuery3 only on the
// first show or if it was rebound.
void CustomersPage::TabSheet1Show() {
    sheet_->writeLabels();
    if (DBGridEh1->dataset() != &data_.IBQuery3)
        DBGridEh1->setDataset(&data_.IBQuery3);
    reload();
}

void CustomersPage::reload() {
    sheet_->M_r_cst();
    sheet_->M_show_cst();
}

void CustomersPage::DataSource1DataChange() {
    sheet_->M_show_cst();
}

void CustomersPage::SpeedButton1Click() {
    sheet_->newCustomer();
}

void CustomersPage::SpeedButton2Click() {
    sheet_->refresh();
}

void CustomersPage::SpeedButton3Click() {
    // A cell still being edited holds its text already; the editor closes before the save reads.
    StringGrid1->setFocus();
    sheet_->save();
}

void CustomersPage::SpeedButton4Click() {
    sheet_->deleteCustomer();
}

void CustomersPage::printSheet(bool print) {
    if (!sheet_->mayPrint(print))
        return;
    // The report is for the sheet's current customer; the empty braces pass no extra values.
    ShowReport(data_, CustomerSheet::Module, sheet_->currentCustomerId(), print, {}, window());
}

void CustomersPage::SpeedButton5Click() {
    printSheet(false);
}

void CustomersPage::SpeedButton6Click() {
    printSheet(true);
}

void CustomersPage::SpeedButton7Click() {
    sheet_->previous();
}

void CustomersPage::SpeedButton8Click() {
    sheet_->next();
}

void CustomersPage::notBuilt() {
    ui::notBuilt(this);
}

void CustomersPage::BitBtn1Click() {
    // The find dialog needs the top window to be the PageHost; otherwise the user gets the
    // not-built notice.
    if (auto* form = dynamic_cast<PageHost*>(window()))
        FindDialog::open(*form, FindDialog::Customers);
    else
        notBuilt();
}

void CustomersPage::showSearch(const SearchCondition& search) {
    db::Dataset& list = data_.IBQuery3;
    list.close();
    // An empty condition lists every customer. For example, a condition of "cstywy= :a" with
    // params {a: "Li"} runs "select * from customertable where cstywy= :a" with :a bound to "Li".
    list.setSql(QStringLiteral("select * from customertable") +
                (search.condition.isEmpty() ? QString() : QStringLiteral(" where ") + search.condition));
    for (auto value = search.params.cbegin(); value != search.params.cend(); ++value)
        list.setParam(value.key(), value.value());
    list.open();
    sheet_->M_show_cst();
}

void CustomersPage::StringGrid1MouseDown(int column, int row) {
    if (column != MemoColumn || row != MemoRow)
        return;
    auto* form = dynamic_cast<PageHost*>(window());
    // A blank cell at column 1, row 1 opens no memo dialog.
    const QString customer = sheet_->cell(1, 1).trimmed();
    if (form && !customer.isEmpty())
        MemoDialog::open(*form, QStringLiteral("客户备忘录"), MemoDialog::CustomerMemos, customer);
}

} // namespace ordermgr
