/*
 * Runs the finished-goods store tab: an entry grid whose lines are typed or read from an order and
 * then received, issued or moved between warehouses, and a query part that lists stock or writes
 * receipt and issue slips to a text file. Stock work is done by the owned FinishedStore. The page
 * turns grid rows into StoreLine values with entryLines, checks them with ValidateStoreGrid and
 * CheckStoreStock, and then books them. Column 0 of the entry grid holds the row number or a
 * shortage mark and row 0 holds the titles, so every row loop starts at row 1. TabSheet11Show must
 * run to fill the warehouse lists and set the buttons by rights.
 */
#include "store/FinishedStorePage.h"

#include <QComboBox>
#include <QDateEdit>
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
#include "DisplayFormat.h"
#include "Gbk.h"
#include "GbkTextFile.h"
#include "Launcher.h"
#include "OrderDataModule.h"
#include "StringGrid.h"
#include "WaitCursor.h"
#include "common/PageHost.h"
#include "common/TabPage.h"

namespace ordermgr {

namespace {

// Rights module passed to HasRight for each button check on this page.
const QString Module = QStringLiteral("$发货");
// First entry of the query warehouse list; chosenQueryStore turns it into an empty name.
const QString AllStores = QStringLiteral("全部仓库");
const QString InvalidEntry = QStringLiteral("待入库数据有误，数量或者单价内包含非法字符。");
const QString InvalidIssue = QStringLiteral("待出库数据有误，数量或者单价内包含非法字符。");
const QString DefaultUnit = QStringLiteral("个");
// Written before the missing quantity in column 0 of a short row, as in 缺3.
const QString ShortageMark = QStringLiteral("缺");

// Entry grid columns; column 0 is the row number, so entries start at column 1.
constexpr int ProductColumn = 1;
constexpr int QuantityColumn = 2;
constexpr int UnitColumn = 3;
constexpr int PriceColumn = 4;
// The pick list floats this far under the bottom of the cell it was opened from.
constexpr int PickListGap = 18;

// Store lists are filled by TabSheet11Show, not here.
QComboBox* makeStoreList(QWidget* parent, const char* name) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setMinimumWidth(120);
    return list;
}

} // namespace

// Registers the page with TabSheet11Show as its show handler; of() finds it again through the same
// slot.
FinishedStorePage* FinishedStorePage::install(PageHost& form) {
    return installTabPage(form, PageHost::FinishedStorePage, &FinishedStorePage::TabSheet11Show);
}

FinishedStorePage* FinishedStorePage::of(const PageHost& form) {
    return tabPageOf<FinishedStorePage>(form, PageHost::FinishedStorePage);
}

FinishedStorePage::FinishedStorePage(OrderDataModule& data, QWidget* parent)
    : EntryAndQueryPage("FinishedStorePage", QBoxLayout::LeftToRight, parent), data_(data),
      store_(std::make_unique<FinishedStore>(data)) {
    // The entry part: the grid and the booking controls.
    QGroupBox* entry = addPart(QStringLiteral("出入库"), 2);
    QVBoxLayout* entryLayout = partLayout(entry);
    addEntryGrid(entry, {"StringGrid7", EntryColumns, EntryRows, ProductColumn});
    entryGrid->setColumnWidth(0, 48);
    entryGrid->setColumnWidth(ProductColumn, 150);
    entryGrid->setColumnWidth(QuantityColumn, 64);
    entryGrid->setColumnWidth(UnitColumn, 48);
    entryGrid->setColumnWidth(PriceColumn, 72);

    auto* orderRow = new QHBoxLayout;
    orderRow->addWidget(new QLabel(QStringLiteral("订单号："), entry));
    Edit6 = new QLineEdit(entry);
    Edit6->setObjectName("Edit6");
    orderRow->addWidget(Edit6, 1);
    Button34 = makeButton(entry, "Button34", QStringLiteral("读取订单数据"));
    connect(Button34, &QAbstractButton::clicked, this, [this] { Button34Click(); });
    orderRow->addWidget(Button34);
    entryLayout->addLayout(orderRow);

    auto* modeRow = new QHBoxLayout;
    RadioButton3 = new QRadioButton(QStringLiteral("出入库"), entry);
    RadioButton3->setObjectName("RadioButton3");
    RadioButton3->setChecked(true);
    RadioButton4 = new QRadioButton(QStringLiteral("调拨"), entry);
    RadioButton4->setObjectName("RadioButton4");
    // Both mode buttons run the same handler, which reads RadioButton4 to choose the mode.
    connect(RadioButton3, &QRadioButton::clicked, this, [this] { RadioButton3Click(); });
    connect(RadioButton4, &QRadioButton::clicked, this, [this] { RadioButton3Click(); });
    modeRow->addWidget(RadioButton3);
    modeRow->addWidget(RadioButton4);
    modeRow->addStretch();
    entryLayout->addLayout(modeRow);

    auto* storeRow = new QHBoxLayout;
    Label2 = new QLabel(QStringLiteral("调出仓库："), entry);
    Label2->setObjectName("Label2");
    ComboBox2 = makeStoreList(entry, "ComboBox2");
    Label3 = new QLabel(QStringLiteral("仓库号："), entry);
    Label3->setObjectName("Label3");
    ComboBox3 = makeStoreList(entry, "ComboBox3");
    storeRow->addWidget(Label2);
    storeRow->addWidget(ComboBox2);
    storeRow->addWidget(Label3);
    storeRow->addWidget(ComboBox3);
    storeRow->addStretch();
    entryLayout->addLayout(storeRow);

    auto* bookRow = new QHBoxLayout;
    Button37 = makeButton(entry, "Button37", QStringLiteral("入库"));
    connect(Button37, &QAbstractButton::clicked, this, [this] { Button37Click(); });
    Button40 = makeButton(entry, "Button40", QStringLiteral("出库"));
    connect(Button40, &QAbstractButton::clicked, this, [this] { Button40Click(); });
    Button44 = makeButton(entry, "Button44", QStringLiteral("清空"));
    connect(Button44, &QAbstractButton::clicked, this, [this] { Button44Click(true); });
    bookRow->addWidget(Button37);
    bookRow->addWidget(Button40);
    bookRow->addStretch();
    bookRow->addWidget(Button44);
    entryLayout->addLayout(bookRow);

    // The query part.
    QGroupBox* query = addPart(QStringLiteral("查询"), 3);
    QVBoxLayout* queryLayout = partLayout(query);
    addPeriod(query, "DateTimePicker3", QStringLiteral("开始日期："), "DateTimePicker4",
              QStringLiteral("结束日期："))
        ->addStretch();

    auto* kinds = new QHBoxLayout;
    RadioButton5 = new QRadioButton(QStringLiteral("查询在库"), query);
    RadioButton5->setObjectName("RadioButton5");
    RadioButton5->setChecked(true);
    RadioButton6 = new QRadioButton(QStringLiteral("查询入库记录"), query);
    RadioButton6->setObjectName("RadioButton6");
    RadioButton7 = new QRadioButton(QStringLiteral("查询出库记录"), query);
    RadioButton7->setObjectName("RadioButton7");
    // Each query kind relabels the filter field through RadioButton5Click.
    for (QRadioButton* kind : {RadioButton5, RadioButton6, RadioButton7}) {
        connect(kind, &QRadioButton::clicked, this, [this] { RadioButton5Click(); });
        kinds->addWidget(kind);
    }
    kinds->addStretch();
    queryLayout->addLayout(kinds);

    auto* filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("仓库号："), query));
    ComboBox4 = makeStoreList(query, "ComboBox4");
    filter->addWidget(ComboBox4);
    Label7 = new QLabel(QStringLiteral("产品编号"), query);
    Label7->setObjectName("Label7");
    filter->addWidget(Label7);
    Edit7 = new QLineEdit(query);
    Edit7->setObjectName("Edit7");
    filter->addWidget(Edit7, 1);
    Button38 = makeButton(query, "Button38", QStringLiteral("查询"));
    connect(Button38, &QAbstractButton::clicked, this, [this] { Button38Click(); });
    Button39 = makeButton(query, "Button39", QStringLiteral("导出到Excel"));
    connect(Button39, &QAbstractButton::clicked, this, [this] { Button39Click(); });
    filter->addWidget(Button38);
    filter->addWidget(Button39);
    queryLayout->addLayout(filter);

    addResultGrid(query, "DBGridEh3");
    // Field names the grid reads from the dataset that TabSheet11Show binds.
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
    ListBox7 = new QListWidget(this);
    ListBox7->setObjectName("ListBox7");
    // A fixed-width font keeps the padded prices lined up from item to item.
    ListBox7->setFont(QFont(QStringLiteral("Monospace")));
    ListBox7->resize(320, 160);
    ListBox7->hide();
    // Activating an item copies it into the row that showProductList recorded on the list.
    connect(ListBox7, &QListWidget::itemActivated, this, [this] { ListBox7Pick(); });

    // Sets the start state without asking: 出入库 mode and empty, numbered rows.
    RadioButton3Click();
    Button44Click(false);
}

FinishedStorePage::~FinishedStorePage() = default;

// Row 0 titles; column 0 stays untitled because it holds row numbers.
void FinishedStorePage::writeHeaders() {
    writeEntryTitles({QString(), QStringLiteral("产品编号"), QStringLiteral("数量"), QStringLiteral("单位"),
                      QStringLiteral("单价")});
}

// The 录入 right gates receiving and issuing; 浏览 gates query and export.
void FinishedStorePage::setButtonsByRights() {
    const bool enter = data_.HasRight(Module, QStringLiteral("录入"));
    const bool browse = data_.HasRight(Module, QStringLiteral("浏览"));
    Button37->setEnabled(enter);
    Button40->setEnabled(enter);
    Button38->setEnabled(browse);
    Button39->setEnabled(browse);
}

// Runs on each show: binds the result grid to IBQuery5, writes the titles, applies rights and
// refills the three warehouse lists from the store.
void FinishedStorePage::TabSheet11Show() {
    resultGrid->setDataset(&data_.IBQuery5);
    showLastDays(3);
    writeHeaders();
    setButtonsByRights();
    const QStringList stores = store_->warehouses();
    for (QComboBox* list : {ComboBox2, ComboBox3, ComboBox4})
        list->clear();
    ComboBox2->addItems(stores);
    ComboBox3->addItems(stores);
    ComboBox4->addItem(AllStores);
    ComboBox4->addItems(stores);
    // When stores exist, all three lists start on their first entry, which for ComboBox4 is 全部仓库.
    if (!stores.isEmpty())
        for (QComboBox* list : {ComboBox2, ComboBox3, ComboBox4})
            list->setCurrentIndex(0);
}

// Transfer mode shows the source list, relabels ComboBox3 as the target, turns Button37 into 调拨
// and hides 出库. In 出入库 mode ComboBox3 is the one store used by both receipt and issue.
void FinishedStorePage::RadioButton3Click() {
    const bool transfer = RadioButton4->isChecked();
    Label2->setVisible(transfer);
    ComboBox2->setVisible(transfer);
    Label3->setText(transfer ? QStringLiteral("目的仓库：") : QStringLiteral("仓库号："));
    Button37->setText(transfer ? QStringLiteral("调拨") : QStringLiteral("入库"));
    Button40->setVisible(!transfer);
}

// Edit7 filters by slip number for the two record queries and by product code for stock.
void FinishedStorePage::RadioButton5Click() {
    if (RadioButton6->isChecked())
        Label7->setText(QStringLiteral("入库单号"));
    else if (RadioButton7->isChecked())
        Label7->setText(QStringLiteral("出库单号"));
    else
        Label7->setText(QStringLiteral("产品编号"));
}

// --- Typing in the entry grid ---

void FinishedStorePage::entryKeyPress(QChar& key) {
    // Return is replaced by a null character and handled here as a move to the next cell; letters
    // are upper-cased as they are typed.
    if (key == QLatin1Char('\r')) {
        key = QChar();
        entryEnter(entryGrid->currentColumn(), entryGrid->currentRow());
        return;
    }
    if (key.isLetter())
        key = key.toUpper();
}

void FinishedStorePage::entryEnter(int column, int row) {
    // Row 0 and column 0 hold titles and numbers, so Return there does nothing.
    if (row < 1 || column < ProductColumn)
        return;
    // Return in the price cell ends the line and moves to the next row's product cell. If the
    // current row is the last one, a row is added and numbered first: with 10 rows, Return on row
    // 9 appends row 10 numbered 10.
    if (column == PriceColumn) {
        if (row + 1 >= entryGrid->rowCount()) {
            entryGrid->addRow();
            entryGrid->setCell(0, row + 1, QString::number(row + 1));
        }
        entryGrid->selectCell(ProductColumn, row + 1);
        return;
    }
    // After the quantity, the unit is prefilled with 个 so the next Return can accept it.
    if (column == QuantityColumn)
        entryGrid->setCell(UnitColumn, row, DefaultUnit);
    entryGrid->selectCell(column + 1, row);
    // The cursor has already moved on to quantity when the pick list opens for the typed code.
    if (column == ProductColumn)
        showProductList(row);
}

void FinishedStorePage::showProductList(int row) {
    QList<StoreProduct> products;
    {
        ui::WaitCursor hourglass;
        products = store_->products(entryGrid->cell(ProductColumn, row).trimmed());
    }
    // With no match a message is shown and the list stays hidden; the cursor is left on quantity.
    if (products.isEmpty()) {
        ui::information(QStringLiteral("该产品不存在."), {}, this);
        return;
    }
    ListBox7->clear();
    for (const StoreProduct& product : products) {
        const QString price = displayformat::formatNumber(product.price, QStringLiteral("0.00"));
        ListBox7->addItem(product.code + ' ' + QStringLiteral("%1").arg(price, -8) + product.colours);
    }
    // The target row is stored on the list itself, so the pick still knows it after focus moves.
    ListBox7->setProperty("row", row);
    const QRect cell = entryGrid->cellRect(ProductColumn, row);
    // Placed PickListGap pixels under the product cell, in page coordinates because the list is a
    // child of the page.
    ListBox7->move(entryGrid->mapTo(this, QPoint(cell.left(), cell.bottom() + PickListGap)));
    ListBox7->setCurrentRow(0);
    ListBox7->show();
    ListBox7->raise();
    ListBox7->setFocus();
}

// Copies the first two space-separated fields, code and price, into the stored row. The unit
// repeats the one above, or 个 when this is row 1 or that cell is blank. Focus then returns to the
// grid.
void FinishedStorePage::ListBox7Pick() {
    const QListWidgetItem* item = ListBox7->currentItem();
    if (!item)
        return;
    const int row = ListBox7->property("row").toInt();
    const QStringList fields = item->text().split(' ', Qt::SkipEmptyParts);
    entryGrid->setCell(ProductColumn, row, fields.value(0));
    entryGrid->setCell(PriceColumn, row, fields.value(1));
    const QString above = row > 1 ? entryGrid->cell(UnitColumn, row - 1).trimmed() : QString();
    entryGrid->setCell(UnitColumn, row, above.isEmpty() ? DefaultUnit : above);
    ListBox7->hide();
    entryGrid->setFocus();
}

// --- The entry grid's rows ---

void FinishedStorePage::Button34Click() {
    // Reads an order's lines into the grid from row 1, adding rows as needed. The grid is first
    // cleared without asking, which also empties Edit6, so the order number is written back.
    const QString order = Edit6->text().trimmed();
    if (order.isEmpty())
        return;
    Button44Click(false);
    Edit6->setText(order);
    const QList<StoreLine> lines = store_->orderLines(order);
    for (int index = 0; index < lines.size(); ++index) {
        const int row = index + 1;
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

// With ask true the user must confirm first. Existing rows are kept: they are renumbered, which
// also erases shortage marks, and emptied, and the order number is cleared.
void FinishedStorePage::Button44Click(bool ask) {
    if (ask && !askToClearEntries())
        return;
    for (int row = 1; row < entryGrid->rowCount(); ++row) {
        entryGrid->setCell(0, row, QString::number(row));
        for (int column = ProductColumn; column < EntryColumns; ++column)
            entryGrid->setCell(column, row, QString());
    }
    Edit6->clear();
}

// Rows with a blank product are skipped, so the lines may jump over grid rows; each line keeps its
// grid row in line.row for later marking and selection.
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

// firstInvalid returns an index into lines, or a negative value when all pass; the quantity cell
// of that line's grid row is selected.
bool FinishedStorePage::ValidateStoreGrid(const QList<StoreLine>& lines) {
    const int bad = FinishedStore::firstInvalid(lines);
    if (bad < 0)
        return true;
    entryGrid->selectCell(QuantityColumn, lines.at(bad).row);
    return false;
}

void FinishedStorePage::clearMarks() {
    for (int row = 1; row < entryGrid->rowCount(); ++row)
        entryGrid->setCell(0, row, QString::number(row));
}

// Old marks are cleared first, so only the current check shows. Shortage keys are indices into
// lines, not grid rows: if lines[0] sits on row 4 and is short by 3, row 4 shows 缺3. The lowest
// key's row is selected.
bool FinishedStorePage::CheckStoreStock(const QString& store, const QList<StoreLine>& lines) {
    clearMarks();
    const QMap<int, int> shortages = store_->shortages(store, lines);
    for (auto it = shortages.cbegin(); it != shortages.cend(); ++it)
        entryGrid->setCell(0, lines.at(it.key()).row, ShortageMark + QString::number(it.value()));
    if (shortages.isEmpty())
        return true;
    entryGrid->selectCell(ProductColumn, lines.at(shortages.firstKey()).row);
    return false;
}

// --- Bookings ---

void FinishedStorePage::Button37Click() {
    // Receives into ComboBox3, or in transfer mode moves stock from ComboBox2 to ComboBox3. The
    // order is: validate lines, check store names, confirm, then for a transfer check stock at the
    // source, then book.
    const bool transfer = RadioButton4->isChecked();
    const QList<StoreLine> lines = entryLines();
    if (!ValidateStoreGrid(lines)) {
        ui::warning(InvalidEntry, QStringLiteral("入库"), this);
        return;
    }
    const QString target = ComboBox3->currentText().trimmed();
    const QString source = ComboBox2->currentText().trimmed();
    if (transfer) {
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

    // Booked is the starting outcome, so an empty grid skips the store call and is treated as done
    // and cleared.
    FinishedStore::Booking booking;
    booking.outcome = FinishedStore::Outcome::Booked;
    {
        // The button stays disabled and the wait cursor shows only while this block runs.
        Button37->setEnabled(false);
        ui::WaitCursor hourglass;
        if (!lines.isEmpty())
            booking = transfer ? store_->transfer(source, target, Edit6->text().trimmed(), lines)
                               : store_->receive(target, Edit6->text().trimmed(), lines);
        Button37->setEnabled(true);
    }
    // A booked result clears the grid. A shortage reported by the store marks the short rows
    // again. A failure shows the store's error text after the fixed message.
    switch (booking.outcome) {
    case FinishedStore::Outcome::Booked:
        Button44Click(false);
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

// Issues from ComboBox3, asking before validation, the store check and the stock check; an empty
// grid stops after these checks without booking.
void FinishedStorePage::Button40Click() {
    if (!ui::askYesNo(QStringLiteral("现在进行出库操作，是否继续?"), QStringLiteral("出库"),
                      ui::Icon::Question, this))
        return;
    const QList<StoreLine> lines = entryLines();
    if (!ValidateStoreGrid(lines)) {
        ui::warning(InvalidIssue, QStringLiteral("出库"), this);
        return;
    }
    const QString store = ComboBox3->currentText().trimmed();
    if (store.isEmpty()) {
        ui::warning(QStringLiteral("仓库号不存在。"), QStringLiteral("出库"), this);
        return;
    }
    // An issue checks stock before booking, as a transfer does.
    if (!CheckStoreStock(store, lines)) {
        ui::warning(QStringLiteral("库存不足，不能出库。"), QStringLiteral("出库"), this);
        return;
    }
    if (lines.isEmpty())
        return;
    FinishedStore::Booking booking;
    {
        Button40->setEnabled(false);
        ui::WaitCursor hourglass;
        booking = store_->issue(store, Edit6->text().trimmed(), lines);
        Button40->setEnabled(true);
    }
    // Outcomes are handled as in Button37Click, against the issuing store.
    switch (booking.outcome) {
    case FinishedStore::Outcome::Booked:
        Button44Click(false);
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
    // An empty name takes the place of the 全部仓库 entry.
    const QString store = ComboBox4->currentText().trimmed();
    return store == AllStores ? QString() : store;
}

// Record queries go to a slip report; otherwise stock matching the period, Edit7 and the store is
// opened in IBQuery5, the dataset the result grid shows.
void FinishedStorePage::Button38Click() {
    if (RadioButton6->isChecked() || RadioButton7->isChecked()) {
        StoreSlipReport(RadioButton6->isChecked());
        return;
    }
    ui::WaitCursor hourglass;
    store_->openStock(data_.IBQuery5, periodStart->date(), periodEnd->date(), Edit7->text().trimmed(),
                      chosenQueryStore());
}

void FinishedStorePage::StoreSlipReport(bool receipts) {
    QStringList lines;
    {
        ui::WaitCursor hourglass;
        lines = store_->slipReport(receipts, Edit7->text().trimmed(), chosenQueryStore(),
                                   ComboBox4->currentText(), periodStart->date(), periodEnd->date());
    }
    const QString path = AppFolder::filePath(QStringLiteral("temp.txt"));
    QString error;
    if (!gbktextfile::replace(path, gbk::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")),
                              &error)) {
        ui::error(QStringLiteral("文件保存失败：") + error, {}, this);
        return;
    }
    ui::openFile(path);
}

// Exports the result grid's contents through the base class.
void FinishedStorePage::Button39Click() {
    exportResults();
}

} // namespace ordermgr
