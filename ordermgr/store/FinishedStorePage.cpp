/*
 * The finished-goods store tab: an entry grid of product, quantity, unit and price rows, typed or
 * read from an order, and a query part that lists stock or opens voucher lists. Every database
 * read and booking goes through the FinishedStore held in store_. receiveOrTransfer and issue
 * check the grid rows in a fixed order: usable numbers (firstInvalid), texts that fit the columns
 * (refusedText), then for issues and transfers the stock, marking each short row in column 0. Only
 * then do they book, and they clear the grid when the booking succeeds. pageShown binds the result
 * grid to the store's stock listing, refills the three store lists and sets the buttons by the
 * user's rights.
 */
#include "ordermgr/store/FinishedStorePage.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "AppFolder.h"
#include "Boxes.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "DisplayFormat.h"
#include "Gbk.h"
#include "GbkTextFile.h"
#include "Launcher.h"
#include "StringGrid.h"
#include "WaitCursor.h"
#include "ordermgr/common/PageHost.h"
#include "ordermgr/core/OrderDataModule.h"

namespace ordermgr {

namespace {

// The rights module that HasRight is asked about, for both the entry right and the browse right.
const QString Module = QStringLiteral("$发货");
// The first item of the query store list; chosenQueryStore turns it into an empty store, which the
// stock and voucher queries read as every store.
const QString AllStores = QStringLiteral("全部仓库");
const QString InvalidEntry = QStringLiteral("待入库数据有误，数量或者单价内包含非法字符。");
const QString InvalidIssue = QStringLiteral("待出库数据有误，数量或者单价内包含非法字符。");
const QString DefaultUnit = QStringLiteral("个");
// Written into column 0 of a short row, followed by the missing quantity, e.g. "缺3"; clearMarks
// puts the row numbers back.
const QString ShortageMark = QStringLiteral("缺");

// Entry grid columns. Column 0 holds the row number or a shortage mark, and row 0 holds the titles
// (writeHeaders), so data rows start at 1.
constexpr int ProductColumn = 1;
constexpr int QuantityColumn = 2;
constexpr int UnitColumn = 3;
constexpr int PriceColumn = 4;
// The pick list floats this far under the bottom of the cell it was opened from.
constexpr int PickListGap = 18;

// A store combo box with a fixed minimum width and the object name given; its items are filled in
// pageShown.
QComboBox* makeStoreList(QWidget* parent, const char* name) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setMinimumWidth(120);
    return list;
}

} // namespace

// The user callback is run at each booking, so the id is read when a booking is made, not when the
// page is built.
FinishedStorePage::FinishedStorePage(OrderDataModule& data, QWidget* parent)
    : EntryAndQueryPage("FinishedStorePage", QBoxLayout::LeftToRight, parent), data_(data),
      store_(std::make_unique<FinishedStore>(data.IBDatabase3ord, data.IBTransaction3,
                                             [&data] { return data.CurrentUserId(); })) {
    // The entry part: the grid and the booking controls.
    QGroupBox* entry = addPart(QStringLiteral("出入库"), 2);
    QVBoxLayout* entryLayout = partLayout(entry);
    addEntryGrid(entry, EntryGrid);
    entryGrid->setColumnWidth(0, 48);
    entryGrid->setColumnWidth(ProductColumn, 150);
    entryGrid->setColumnWidth(QuantityColumn, 64);
    entryGrid->setColumnWidth(UnitColumn, 48);
    entryGrid->setColumnWidth(PriceColumn, 72);

    auto* orderRow = new QHBoxLayout;
    orderRow->addWidget(new QLabel(QStringLiteral("订单号："), entry));
    orderEdit_ = new QLineEdit(entry);
    orderEdit_->setObjectName("Edit6");
    orderRow->addWidget(orderEdit_, 1);
    readOrderButton_ = makeButton(entry, "Button34", QStringLiteral("读取订单数据"));
    connect(readOrderButton_, &QAbstractButton::clicked, this, [this] { readOrderLines(); });
    orderRow->addWidget(readOrderButton_);
    entryLayout->addLayout(orderRow);

    auto* modeRow = new QHBoxLayout;
    inOutRadio_ = new QRadioButton(QStringLiteral("出入库"), entry);
    inOutRadio_->setObjectName("RadioButton3");
    inOutRadio_->setChecked(true);
    transferRadio_ = new QRadioButton(QStringLiteral("调拨"), entry);
    transferRadio_->setObjectName("RadioButton4");
    connect(inOutRadio_, &QRadioButton::clicked, this, [this] { entryModeChanged(); });
    connect(transferRadio_, &QRadioButton::clicked, this, [this] { entryModeChanged(); });
    modeRow->addWidget(inOutRadio_);
    modeRow->addWidget(transferRadio_);
    modeRow->addStretch();
    entryLayout->addLayout(modeRow);

    auto* storeRow = new QHBoxLayout;
    fromStoreLabel_ = new QLabel(QStringLiteral("调出仓库："), entry);
    fromStoreLabel_->setObjectName("Label2");
    fromStoreCombo_ = makeStoreList(entry, "ComboBox2");
    storeLabel_ = new QLabel(QStringLiteral("仓库号："), entry);
    storeLabel_->setObjectName("Label3");
    storeCombo_ = makeStoreList(entry, "ComboBox3");
    storeRow->addWidget(fromStoreLabel_);
    storeRow->addWidget(fromStoreCombo_);
    storeRow->addWidget(storeLabel_);
    storeRow->addWidget(storeCombo_);
    storeRow->addStretch();
    entryLayout->addLayout(storeRow);

    auto* bookRow = new QHBoxLayout;
    receiveButton_ = makeButton(entry, "Button37", QStringLiteral("入库"));
    connect(receiveButton_, &QAbstractButton::clicked, this, [this] { receiveOrTransfer(); });
    issueButton_ = makeButton(entry, "Button40", QStringLiteral("出库"));
    connect(issueButton_, &QAbstractButton::clicked, this, [this] { issue(); });
    clearButton_ = makeButton(entry, "Button44", QStringLiteral("清空"));
    connect(clearButton_, &QAbstractButton::clicked, this, [this] { clearEntryGrid(true); });
    bookRow->addWidget(receiveButton_);
    bookRow->addWidget(issueButton_);
    bookRow->addStretch();
    bookRow->addWidget(clearButton_);
    entryLayout->addLayout(bookRow);

    // The query part.
    QGroupBox* query = addPart(QStringLiteral("查询"), 3);
    QVBoxLayout* queryLayout = partLayout(query);
    addPeriod(query, "DateTimePicker3", QStringLiteral("开始日期："), "DateTimePicker4",
              QStringLiteral("结束日期："))
        ->addStretch();

    auto* kinds = new QHBoxLayout;
    stockQueryRadio_ = new QRadioButton(QStringLiteral("查询在库"), query);
    stockQueryRadio_->setObjectName("RadioButton5");
    stockQueryRadio_->setChecked(true);
    receiptsQueryRadio_ = new QRadioButton(QStringLiteral("查询入库记录"), query);
    receiptsQueryRadio_->setObjectName("RadioButton6");
    issuesQueryRadio_ = new QRadioButton(QStringLiteral("查询出库记录"), query);
    issuesQueryRadio_->setObjectName("RadioButton7");
    for (QRadioButton* kind : {stockQueryRadio_, receiptsQueryRadio_, issuesQueryRadio_}) {
        connect(kind, &QRadioButton::clicked, this, [this] { queryKindChanged(); });
        kinds->addWidget(kind);
    }
    kinds->addStretch();
    queryLayout->addLayout(kinds);

    auto* filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("仓库号："), query));
    queryStoreCombo_ = makeStoreList(query, "ComboBox4");
    filter->addWidget(queryStoreCombo_);
    queryKeyLabel_ = new QLabel(QStringLiteral("产品编号"), query);
    queryKeyLabel_->setObjectName("Label7");
    filter->addWidget(queryKeyLabel_);
    queryKeyEdit_ = new QLineEdit(query);
    queryKeyEdit_->setObjectName("Edit7");
    filter->addWidget(queryKeyEdit_, 1);
    queryButton_ = makeButton(query, "Button38", QStringLiteral("查询"));
    connect(queryButton_, &QAbstractButton::clicked, this, [this] { runQuery(); });
    exportButton_ = makeButton(query, "Button39", QStringLiteral("导出到Excel"));
    connect(exportButton_, &QAbstractButton::clicked, this, [this] { exportQuery(); });
    filter->addWidget(queryButton_);
    filter->addWidget(exportButton_);
    queryLayout->addLayout(filter);

    addResultGrid(query, "DBGridEh3");
    resultGrid->addColumn("fb_cph", QStringLiteral("产品编号"), 130);
    resultGrid->addColumn("fb_sl", QStringLiteral("数量"), 56);
    resultGrid->addColumn("fb_dw", QStringLiteral("单位"), 40);
    resultGrid->addColumn("fb_dj", QStringLiteral("单价"), 64);
    resultGrid->addColumn("fb_zj", QStringLiteral("总价"), 72);
    resultGrid->addColumn("fb_ckh", QStringLiteral("仓库号"), 80);
    resultGrid->addColumn("fb_zhrksj", QStringLiteral("最后入库时间"), 130);
    resultGrid->addColumn("fb_rkczr", QStringLiteral("入库人"), 64);
    resultGrid->addColumn("fb_zhcksj", QStringLiteral("最后出库时间"), 130);
    resultGrid->addColumn("fb_ckczr", QStringLiteral("出库人"), 64);

    // The product pick list floats over the page under the cell it was opened from.
    productList_ = new QListWidget(this);
    productList_->setObjectName("ListBox7");
    productList_->setFont(QFont(QStringLiteral("Monospace")));
    productList_->resize(320, 160);
    productList_->hide();
    connect(productList_, &QListWidget::itemActivated, this, [this] { productPicked(); });

    // Brings the labels, the visibility of the source store and the buttons into line with the
    // checked in/out mode, then empties the grid without asking.
    entryModeChanged();
    clearEntryGrid(false);
}

FinishedStorePage::~FinishedStorePage() = default;

void FinishedStorePage::writeHeaders() {
    writeEntryTitles({QString(), QStringLiteral("产品编号"), QStringLiteral("数量"), QStringLiteral("单位"),
                      QStringLiteral("单价")});
}

void FinishedStorePage::setButtonsByRights() {
    const bool enter = data_.HasRight(Module, QStringLiteral("录入"));
    const bool browse = data_.HasRight(Module, QStringLiteral("浏览"));
    receiveButton_->setEnabled(enter);
    issueButton_->setEnabled(enter);
    queryButton_->setEnabled(browse);
    exportButton_->setEnabled(browse);
}

void FinishedStorePage::pageShown() {
    resultGrid->setDataset(&store_->stockListing());
    showLastDays(3);
    writeHeaders();
    setButtonsByRights();
    // The stores are read again each time the page is shown, so stores added elsewhere appear.
    const QStringList stores = store_->warehouses();
    // The stores chosen before the page was left stay chosen while they exist: rows typed for
    // store B are not booked into the first store of the list.
    const QList<QComboBox*> lists{fromStoreCombo_, storeCombo_, queryStoreCombo_};
    QStringList chosen;
    for (QComboBox* list : lists) {
        chosen << list->currentText();
        list->clear();
    }
    fromStoreCombo_->addItems(stores);
    storeCombo_->addItems(stores);
    queryStoreCombo_->addItem(AllStores);
    queryStoreCombo_->addItems(stores);
    // findText gives -1 when the store chosen before no longer exists, and std::max then picks the
    // first item; for the query list that item is AllStores. A list left empty has no stores to
    // choose.
    for (int index = 0; index < lists.size(); ++index)
        if (lists.at(index)->count() > 0)
            lists.at(index)->setCurrentIndex(std::max(0, lists.at(index)->findText(chosen.at(index))));
}

// A row counts as soon as its product cell has text, even when its quantity is empty.
bool FinishedStorePage::hasUnbookedRows() const {
    return !entryLines().isEmpty();
}

// Also closes the stock listing, so the result grid shows nothing of the previous user's query.
void FinishedStorePage::forgetUser() {
    EntryAndQueryPage::forgetUser();
    orderEdit_->clear();
    productList_->hide();
    store_->stockListing().close();
}

// In transfer mode storeCombo_ becomes the target store, the receive button books the transfer and
// the issue button is hidden.
void FinishedStorePage::entryModeChanged() {
    const bool transfer = transferRadio_->isChecked();
    fromStoreLabel_->setVisible(transfer);
    fromStoreCombo_->setVisible(transfer);
    storeLabel_->setText(transfer ? QStringLiteral("目的仓库：") : QStringLiteral("仓库号："));
    receiveButton_->setText(transfer ? QStringLiteral("调拨") : QStringLiteral("入库"));
    issueButton_->setVisible(!transfer);
}

void FinishedStorePage::queryKindChanged() {
    if (receiptsQueryRadio_->isChecked())
        queryKeyLabel_->setText(QStringLiteral("入库单号"));
    else if (issuesQueryRadio_->isChecked())
        queryKeyLabel_->setText(QStringLiteral("出库单号"));
    else
        queryKeyLabel_->setText(QStringLiteral("产品编号"));
}

// --- Typing in the entry grid ---

void FinishedStorePage::entryKeyPress(QChar& key) {
    // Enter is consumed by setting the key to a null character, so the grid does not also act on
    // it; entryEnter moves the cursor instead. Letters are turned to upper case as they are typed.
    if (key == QLatin1Char('\r')) {
        key = QChar();
        entryEnter(entryGrid->currentColumn(), entryGrid->currentRow());
        return;
    }
    if (key.isLetter())
        key = key.toUpper();
}

// Enter walks along a row: product to quantity (opening the pick list), quantity to unit (filling
// the default unit), unit to price, and from price to the product of the next row. Example: Enter
// in the price of row 5 when the grid has 6 rows adds a row, because 6 >= 6, then selects the
// product of row 6.
void FinishedStorePage::entryEnter(int column, int row) {
    if (row < 1 || column < ProductColumn)
        return;
    if (column == PriceColumn) {
        if (row + 1 >= entryGrid->rowCount())
            addEntryRow();
        entryGrid->selectCell(ProductColumn, row + 1);
        return;
    }
    // Replaces whatever unit the row already had.
    if (column == QuantityColumn)
        entryGrid->setCell(UnitColumn, row, DefaultUnit);
    entryGrid->selectCell(column + 1, row);
    // The cell is selected first, so once the pick list takes the focus and is closed, typing goes
    // on in the quantity column.
    if (column == ProductColumn)
        showProductList(row);
}

void FinishedStorePage::showProductList(int row) {
    QList<StoreProduct> products;
    {
        ui::WaitCursor hourglass;
        // The wait cursor ends with this block, before any message box is shown.
        products = store_->products(entryGrid->cell(ProductColumn, row).trimmed());
    }
    // With no match the message is shown and the list stays hidden, leaving the typed text in the
    // cell.
    if (products.isEmpty()) {
        ui::information(QStringLiteral("该产品不存在."), {}, this);
        return;
    }
    productList_->clear();
    for (const StoreProduct& product : products) {
        const QString price = displayformat::formatNumber(product.price, QStringLiteral("0.00"));
        // Each item is the code, a space, the price padded on the right to 8 characters, then the
        // colours. The monospace font lines the columns up, and productPicked reads the code and
        // price back by splitting on spaces.
        productList_->addItem(product.code + ' ' + QStringLiteral("%1").arg(price, -8) + product.colours);
    }
    // The row is kept as a dynamic property so productPicked knows which grid row to fill.
    productList_->setProperty("row", row);
    const QRect cell = entryGrid->cellRect(ProductColumn, row);
    // The list is a child of the page, so the cell's position is mapped from grid to page
    // coordinates and the list is placed PickListGap pixels under the cell's bottom.
    productList_->move(entryGrid->mapTo(this, QPoint(cell.left(), cell.bottom() + PickListGap)));
    productList_->setCurrentRow(0);
    productList_->show();
    productList_->raise();
    productList_->setFocus();
}

void FinishedStorePage::productPicked() {
    const QListWidgetItem* item = productList_->currentItem();
    if (!item)
        return;
    // The second field of the item is the price as formatted by showProductList ("0.00").
    const int row = productList_->property("row").toInt();
    const QStringList fields = item->text().split(' ', Qt::SkipEmptyParts);
    entryGrid->setCell(ProductColumn, row, fields.value(0));
    entryGrid->setCell(PriceColumn, row, fields.value(1));
    // Row 1 is the first data row, so only later rows can copy the unit from the row above;
    // otherwise the default unit is used.
    const QString above = row > 1 ? entryGrid->cell(UnitColumn, row - 1).trimmed() : QString();
    entryGrid->setCell(UnitColumn, row, above.isEmpty() ? DefaultUnit : above);
    productList_->hide();
    entryGrid->setFocus();
}

// --- The entry grid's rows ---

void FinishedStorePage::readOrderLines() {
    const QString order = orderEdit_->text().trimmed();
    if (order.isEmpty())
        return;
    // Clearing the grid also empties the order field, so the trimmed order number is written back
    // afterwards.
    clearEntryGrid(false);
    orderEdit_->setText(order);
    const QList<StoreLine> lines = store_->orderLines(order);
    for (int index = 0; index < lines.size(); ++index) {
        const int row = index + 1;
        // Adds one row whenever the order has more lines than the grid has rows.
        if (row >= entryGrid->rowCount())
            entryGrid->addRow();
        const StoreLine& line = lines.at(index);
        entryGrid->setCell(0, row, QString::number(row));
        entryGrid->setCell(ProductColumn, row, line.product);
        entryGrid->setCell(QuantityColumn, row, line.quantity);
        entryGrid->setCell(UnitColumn, row, line.unit);
        entryGrid->setCell(PriceColumn, row, line.price);
    }
}

void FinishedStorePage::clearEntryGrid(bool ask) {
    // With ask set, nothing is cleared unless the user confirms.
    if (ask && !askToClearEntries())
        return;
    clearEntryRows();
    orderEdit_->clear();
}

QList<StoreLine> FinishedStorePage::entryLines() const {
    QList<StoreLine> lines;
    for (int row = 1; row < entryGrid->rowCount(); ++row) {
        StoreLine line;
        line.row = row;
        line.product = entryGrid->cell(ProductColumn, row).trimmed();
        if (line.product.isEmpty())
            continue;
        line.quantity = entryGrid->cell(QuantityColumn, row).trimmed();
        line.unit = entryGrid->cell(UnitColumn, row).trimmed();
        line.price = entryGrid->cell(PriceColumn, row).trimmed();
        lines << line;
    }
    return lines;
}

bool FinishedStorePage::ValidateStoreGrid(const QList<StoreLine>& lines) {
    const int bad = FinishedStore::firstInvalid(lines);
    if (bad < 0)
        return true;
    // Selects the quantity cell of the bad row even when it is the price that is unusable.
    entryGrid->selectCell(QuantityColumn, lines.at(bad).row);
    return false;
}

bool FinishedStorePage::textsFit(const QList<StoreLine>& lines, const QString& title) {
    const std::optional<FinishedStore::TextRefusal> refusal =
        FinishedStore::refusedText(orderEdit_->text().trimmed(), lines);
    if (!refusal)
        return true;
    // A refusal for line -1 concerns the order number, so the order field gets the focus rather
    // than a grid cell.
    if (refusal->field == FinishedStore::TextField::Order)
        orderEdit_->setFocus();
    else
        entryGrid->selectCell(refusal->field == FinishedStore::TextField::Product ? ProductColumn
                                                                                  : UnitColumn,
                              lines.at(refusal->line).row);
    ui::warning(refusal->message, title, this);
    return false;
}

void FinishedStorePage::clearMarks() {
    // Runs over every row, blank ones included, so no mark from an earlier check stays.
    for (int row = 1; row < entryGrid->rowCount(); ++row)
        entryGrid->setCell(0, row, QString::number(row));
}

bool FinishedStorePage::CheckStoreStock(const QString& store, const QList<StoreLine>& lines) {
    clearMarks();
    // The map is keyed by index in lines, and each key is turned into a grid row through lines.
    // Example: rows 2 and 4 hold the same product with quantities 3 and 4 and a stock of 5; the
    // total reaches 7 at row 4, which is marked "缺2".
    const QMap<int, int> shortages = store_->shortages(store, lines);
    for (auto it = shortages.cbegin(); it != shortages.cend(); ++it)
        entryGrid->setCell(0, lines.at(it.key()).row, ShortageMark + QString::number(it.value()));
    if (shortages.isEmpty())
        return true;
    // firstKey is the lowest index, so the cursor goes to the first short row from the top.
    entryGrid->selectCell(ProductColumn, lines.at(shortages.firstKey()).row);
    return false;
}

// --- Bookings ---

void FinishedStorePage::receiveOrTransfer() {
    const bool transfer = transferRadio_->isChecked();
    const QList<StoreLine> lines = entryLines();
    if (!ValidateStoreGrid(lines)) {
        ui::warning(InvalidEntry, QStringLiteral("入库"), this);
        return;
    }
    if (!textsFit(lines, QStringLiteral("入库")))
        return;
    const QString target = storeCombo_->currentText().trimmed();
    const QString source = fromStoreCombo_->currentText().trimmed();
    if (transfer) {
        // Equal stores are refused before empty ones; two empty stores pass this test and fail the
        // next.
        if (source == target && !source.isEmpty()) {
            ui::warning(QStringLiteral("调拨操作时两个仓库号不能相同。"), QStringLiteral("入库"), this);
            return;
        }
        if (source.isEmpty() || target.isEmpty()) {
            ui::warning(QStringLiteral("仓库号不存在。"), QStringLiteral("入库"), this);
            return;
        }
        if (!ui::askYesNo(QStringLiteral("现在进行调拨操作，是否继续?"), QStringLiteral("入库"),
                          ui::Icon::Question, this))
            return;
        // Stock is checked only for the source of a transfer; a receipt adds stock and is never
        // checked.
        if (!CheckStoreStock(source, lines)) {
            ui::warning(QStringLiteral("调出仓库库存不足，不能调出。"), QStringLiteral("入库"), this);
            return;
        }
    } else {
        if (target.isEmpty()) {
            ui::warning(QStringLiteral("仓库号不存在。"), QStringLiteral("入库"), this);
            return;
        }
        if (!ui::askYesNo(QStringLiteral("是否入库到") + target + QStringLiteral("?"), QStringLiteral("入库"),
                          ui::Icon::Question, this))
            return;
    }

    FinishedStore::Booking booking;
    // Starts as Booked, so with no lines nothing is sent to the database and the grid is simply
    // cleared.
    booking.outcome = FinishedStore::Outcome::Booked;
    {
        // The button is disabled while the booking runs and enabled again once it returns.
        receiveButton_->setEnabled(false);
        ui::WaitCursor hourglass;
        if (!lines.isEmpty())
            booking = transfer ? store_->transfer(source, target, orderEdit_->text().trimmed(), lines)
                               : store_->receive(target, orderEdit_->text().trimmed(), lines);
        receiveButton_->setEnabled(true);
    }
    switch (booking.outcome) {
    case FinishedStore::Outcome::Booked:
        clearEntryGrid(false);
        break;
    case FinishedStore::Outcome::Shortage:
        // Another workstation took the stock since the check.
        CheckStoreStock(source, lines);
        ui::warning(QStringLiteral("调出仓库库存不足，不能调出。"), QStringLiteral("入库"), this);
        break;
    case FinishedStore::Outcome::Failed:
        ui::error((transfer ? QStringLiteral("调拨失败。") : QStringLiteral("入库失败。")) + booking.error,
                  QStringLiteral("入库"), this);
        break;
    }
}

void FinishedStorePage::issue() {
    // Issues ask for confirmation before any check, while receipts and transfers ask only after
    // the rows and stores have passed their checks.
    if (!ui::askYesNo(QStringLiteral("现在进行出库操作，是否继续?"), QStringLiteral("出库"),
                      ui::Icon::Question, this))
        return;
    const QList<StoreLine> lines = entryLines();
    if (!ValidateStoreGrid(lines)) {
        ui::warning(InvalidIssue, QStringLiteral("出库"), this);
        return;
    }
    if (!textsFit(lines, QStringLiteral("出库")))
        return;
    const QString store = storeCombo_->currentText().trimmed();
    if (store.isEmpty()) {
        ui::warning(QStringLiteral("仓库号不存在。"), QStringLiteral("出库"), this);
        return;
    }
    if (!CheckStoreStock(store, lines)) {
        ui::warning(QStringLiteral("库存不足，不能出库。"), QStringLiteral("出库"), this);
        return;
    }
    // Only reached once the checks pass; with no lines nothing is booked and the grid is left as
    // it is.
    if (lines.isEmpty())
        return;
    FinishedStore::Booking booking;
    {
        issueButton_->setEnabled(false);
        ui::WaitCursor hourglass;
        booking = store_->issue(store, orderEdit_->text().trimmed(), lines);
        issueButton_->setEnabled(true);
    }
    switch (booking.outcome) {
    case FinishedStore::Outcome::Booked:
        clearEntryGrid(false);
        break;
    case FinishedStore::Outcome::Shortage:
        // Another workstation took the stock since the check.
        CheckStoreStock(store, lines);
        ui::warning(QStringLiteral("库存不足，不能出库。"), QStringLiteral("出库"), this);
        break;
    case FinishedStore::Outcome::Failed:
        ui::error(QStringLiteral("出库失败。") + booking.error, QStringLiteral("出库"), this);
        break;
    }
}

// --- Queries ---

QString FinishedStorePage::chosenQueryStore() const {
    const QString store = queryStoreCombo_->currentText().trimmed();
    // The label text of every store becomes an empty store, which the queries take as no store
    // filter.
    return store == AllStores ? QString() : store;
}

void FinishedStorePage::runQuery() {
    // For the two voucher kinds the key field holds a voucher number, and the report is opened as
    // a text file instead of being shown in the grid.
    if (receiptsQueryRadio_->isChecked() || issuesQueryRadio_->isChecked()) {
        StoreSlipReport(receiptsQueryRadio_->isChecked());
        return;
    }
    ui::WaitCursor hourglass;
    // The stock query fills store_'s own stock listing, which pageShown bound to the result grid,
    // so the grid shows the rows without being bound again.
    store_->openStock(periodStart->date(), periodEnd->date(), queryKeyEdit_->text().trimmed(),
                      chosenQueryStore());
}

void FinishedStorePage::StoreSlipReport(bool receipts) {
    QStringList lines;
    {
        ui::WaitCursor hourglass;
        lines = store_->slipReport(receipts, queryKeyEdit_->text().trimmed(), chosenQueryStore(),
                                   queryStoreCombo_->currentText(), periodStart->date(), periodEnd->date());
    }
    // The report replaces temp.txt in the application folder each time. It is written as GBK text
    // with CRLF line ends, and a trailing CRLF after the last line.
    const QString path = AppFolder::filePath(QStringLiteral("temp.txt"));
    QString error;
    if (!gbktextfile::replace(path, gbk::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")),
                              &error)) {
        ui::error(QStringLiteral("文件保存失败：") + error, {}, this);
        return;
    }
    // The file is opened only after it was written; when writing fails the error is shown and
    // nothing is opened.
    ui::openFile(path);
}

void FinishedStorePage::exportQuery() {
    const QString written = exportResults();
    // An empty path means nothing was written, and then no message is shown.
    if (!written.isEmpty())
        ui::information(QStringLiteral("数据已导出到：") + QDir::toNativeSeparators(written),
                        QStringLiteral("导出完成"), this);
}

} // namespace ordermgr
