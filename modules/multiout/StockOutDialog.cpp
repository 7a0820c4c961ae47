/*
 * Builds one stock issue in a six-column grid whose row 0 holds the titles, so every loop over
 * parts starts at row 1. A part code is typed into the code column, and the floating list
 * codeLookup_ offers codes from queries_. fillPartRow then fills name, unit, stock and colour, one
 * row per colour. Quantities are typed, or summed in from products and orders gathered on the side
 * panel. checkRows compares each quantity with its stock, and issue packs the rows into
 * stockOutItems_ and accepts, writing nothing to the database itself.
 */
#include "modules/multiout/StockOutDialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

#include "Boxes.h"
#include "DisplayFormat.h"
#include "FieldNumbers.h"
#include "StringGrid.h"
#include "WaitCursor.h"
#include "modules/multiout/StockOutQueries.h"
#include "modules/multiout/StockOutSlip.h"

namespace multiout {

namespace {

// Every text is made on the heap: the module is unloaded after each call, and a text whose
// characters lay in its file would point nowhere if the program kept it (a box the ui seam
// recorded).
QString T(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString quantityText(double value) {
    return displayformat::formatNumber(value, T("0.##"));
}

// Auto-default is off on every button, so Return, which the grid and the product field handle
// themselves, never presses a button as well.
QPushButton* button(const char* caption, const char* name, QWidget* parent, const char* hint = "") {
    auto* result = new QPushButton(T(caption), parent);
    result->setObjectName(T(name));
    result->setToolTip(T(hint));
    result->setAutoDefault(false);
    return result;
}

} // namespace

StockOutDialog::StockOutDialog(QWidget* owner, const IssueCall& call, db::Transaction& transaction)
    : QDialog(owner), call_(call),
      queries_(std::make_unique<StockOutQueries>(transaction, call.stockKind != 0)) {
    setObjectName(T("TForm1"));
    const QString kindCaption = blanks() ? T("毛胚出库") : T("配件出库");
    setWindowTitle(kindCaption);
    resize(760, 520);

    partGrid_ = new grid::StringGrid(this);
    partGrid_->setObjectName(T("StringGrid1"));
    partGrid_->setGridHint(T("请在输入配件编号后按回车键来确认。"));
    partGrid_->setColumnCount(6);
    partGrid_->setRowCount(6);
    partGrid_->setFixedRows(1);
    const char* titles[] = {"配件编号", "配件名称", "单位", "存量", "颜色", "出库数量"};
    const int widths[] = {120, 160, 60, 80, 80, 90};
    for (int column = 0; column < 6; ++column) {
        partGrid_->setCell(column, 0, T(titles[column]));
        partGrid_->setColumnWidth(column, widths[column]);
    }
    partGrid_->setEditRule(
        [](int column, int row) { return row > 0 && (column == Code || column == Quantity); });
    // Every column stays in sight, also with the product list open beside the grid: the window
    // grows to hold both rather than hide 颜色 and 出库数量 behind a scroll bar.
    int gridWidth =
        2 * partGrid_->frameWidth() + partGrid_->verticalScrollBar()->sizeHint().width() +
        (partGrid_->verticalHeader()->isHidden() ? 0 : partGrid_->verticalHeader()->sizeHint().width());
    // The six widths alone make 590 pixels; the two frame widths, the vertical scroll bar and any
    // row header are added on top.
    for (const int width : widths)
        gridWidth += width;
    partGrid_->setMinimumWidth(gridWidth);

    // The lookup list is a child of the dialog but sits in no layout, so it floats over the grid
    // wherever lookUp places it. The event filter handles its keys.
    codeLookup_ = new QListWidget(this);
    codeLookup_->setObjectName(T("ListBox1"));
    codeLookup_->hide();
    codeLookup_->installEventFilter(this);

    issueButton_ = button(blanks() ? "毛胚出库" : "配件出库", "Button1", this);
    clearButton_ = button("取消", "Button2", this);
    printButton_ = button("打印", "Button3", this);
    printButton_->setEnabled(false);
    printAndIssueButton_ = button("打印并出库", "Button4", this);
    addRowButton_ = button("增加空行", "Button5", this, "增加空白行，或者可在输入数量后按回车来增加空行");
    byOrderButton_ = button("按单出库", "Button6", this, "可以输入订单或者产品编号来读取其配件信息");

    productPanel_ = new QGroupBox(T("产品列表"), this);
    productPanel_->setObjectName(T("GroupBox1"));
    productList_ = new QListWidget(productPanel_);
    productList_->setObjectName(T("CheckListBox1"));
    productList_->installEventFilter(this);
    productNumberEdit_ = new QLineEdit(productPanel_);
    productNumberEdit_->setObjectName(T("Edit1"));
    productNumberEdit_->setToolTip(T("输入产品或订单编号"));
    auto* addProductButton = button("添加产品", "Button7", productPanel_);
    auto* addOrderButton = button("添加订单", "Button8", productPanel_);
    auto* confirmButton = button("确定", "Button9", productPanel_);
    auto* closePanelButton = button("关闭", "Button10", productPanel_);
    auto* clearProductsButton = button("清空", "Button11", productPanel_);
    auto* tickAllButton = button("全选", "Button12", productPanel_);
    auto* tickNoneButton = button("全不选", "Button13", productPanel_);
    auto* invertTicksButton = button("反选", "Button14", productPanel_);
    auto* panel = new QVBoxLayout(productPanel_);
    panel->addWidget(productNumberEdit_);
    auto* adds = new QHBoxLayout;
    adds->addWidget(addProductButton);
    adds->addWidget(addOrderButton);
    panel->addLayout(adds);
    panel->addWidget(productList_);
    auto* ticks = new QHBoxLayout;
    for (QPushButton* b : {tickAllButton, tickNoneButton, invertTicksButton, clearProductsButton})
        ticks->addWidget(b);
    panel->addLayout(ticks);
    auto* ends = new QHBoxLayout;
    ends->addWidget(confirmButton);
    ends->addWidget(closePanelButton);
    panel->addLayout(ends);
    productPanel_->setFixedWidth(250);
    productPanel_->hide();

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b :
         {addRowButton_, byOrderButton_, printButton_, printAndIssueButton_, issueButton_, clearButton_})
        buttons->addWidget(b);
    auto* top = new QHBoxLayout;
    top->addWidget(partGrid_, 1);
    top->addWidget(productPanel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    // Down with the lookup open moves focus into it and selects its second entry, since lookUp
    // already made the first one current. Clearing key keeps the grid from moving its own cursor.
    partGrid_->setKeyDownHandler([this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Down && !codeLookup_->isHidden() && codeLookup_->count() > 0) {
            codeLookup_->setFocus();
            codeLookup_->setCurrentRow(codeLookup_->count() > 1 ? 1 : 0);
            key = 0;
        }
    });
    // Returning early leaves key as typed, while an empty QChar swallows it. This makes every
    // column except code and quantity read-only to typing.
    partGrid_->setKeyPressHandler([this](QChar& key) {
        const int column = partGrid_->currentColumn();
        const int row = partGrid_->currentRow();
        if (row < 1)
            return;
        if (column == Code) {
            if (key == QChar('\r')) {
                key = QChar();
                fillPartRow();
                return;
            }
            // A filled stock cell means the row came from a lookup. Typing over it first asks to
            // clear the whole row, and answering no discards the key.
            if (!partGrid_->cell(Stock, row).isEmpty()) {
                if (ui::askYesNo(T("您要清空这一行，重新输入吗？"), {}, ui::Icon::Question, this))
                    clearRow(row);
                else
                    key = QChar();
                return;
            }
            // Typed codes are forced to upper case before they reach the cell.
            key = key.toUpper();
        } else if (column == Quantity) {
            if (key == QChar('\r')) {
                key = QChar();
                quantityEnter(row);
            }
        } else {
            key = QChar();
        }
    });
    // The lookup refreshes on every key release except Down, Return and Enter. Those keys have
    // just moved into the list or filled the row, and refreshing would reopen the list.
    connect(partGrid_, &grid::StringGrid::keyUp, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter)
            return;
        lookUp();
    });
    connect(partGrid_, &grid::StringGrid::mouseDown, this, [this] { codeLookup_->hide(); });
    connect(codeLookup_, &QListWidget::itemClicked, this, [this] { fillPartRow(); });

    connect(issueButton_, &QPushButton::clicked, this, [this] { issue(); });
    connect(clearButton_, &QPushButton::clicked, this, [this] { clearList(); });
    connect(printButton_, &QPushButton::clicked, this, [this] { printSlip(); });
    connect(printAndIssueButton_, &QPushButton::clicked, this, [this] { printAndIssue(); });
    connect(addRowButton_, &QPushButton::clicked, this, [this] { addEmptyRow(); });
    connect(byOrderButton_, &QPushButton::clicked, this, [this] { productPanel_->show(); });
    connect(addProductButton, &QPushButton::clicked, this, [this] { addProduct(); });
    connect(productNumberEdit_, &QLineEdit::returnPressed, this, [this] { addProduct(); });
    connect(addOrderButton, &QPushButton::clicked, this, [this] { addOrder(); });
    connect(confirmButton, &QPushButton::clicked, this, [this] { addTickedProducts(); });
    connect(closePanelButton, &QPushButton::clicked, productPanel_, &QWidget::hide);
    connect(clearProductsButton, &QPushButton::clicked, this, [this] {
        if (ui::askYesNo(T("是否清空列表?"), T("询问"), ui::Icon::Question, this))
            productList_->clear();
    });
    connect(tickAllButton, &QPushButton::clicked, this, [this] { setTicks(1); });
    connect(tickNoneButton, &QPushButton::clicked, this, [this] { setTicks(0); });
    connect(invertTicksButton, &QPushButton::clicked, this, [this] { setTicks(2); });
    // Replaces only the quantity after the first colon, so an item "P1:2" answered with 5 becomes
    // "P1:5". A cancelled or empty answer keeps the item as it was.
    connect(productList_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const std::optional<QString> answer = ui::inputText(T("数量 "), T("请输入新数量   "), {}, this);
        if (answer && !answer->isEmpty())
            item->setText(item->text().section(':', 0, 0) + ':' + *answer);
    });
    partGrid_->selectCell(Code, 1);
}

StockOutDialog::~StockOutDialog() = default;

bool StockOutDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // In the lookup, Up and Down pass through for navigation. Any other key takes the current
    // entry into the row and is consumed.
    if (watched == codeLookup_) {
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)
            return false;
        fillPartRow();
        return true;
    }
    // Delete on the product list asks first, and the key is consumed whether or not the item is
    // removed.
    if (watched == productList_ && key->key() == Qt::Key_Delete && productList_->currentItem()) {
        if (ui::askYesNo(T("是否删除该产品？"), T("询问"), ui::Icon::Question, this))
            delete productList_->takeItem(productList_->currentRow());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void StockOutDialog::clearRow(int row) {
    for (int column = 0; column < 6; ++column)
        partGrid_->setCell(column, row, {});
}

// Adds rows until the target row exists, so Return in the bottom row's quantity never selects a
// cell outside the grid.
void StockOutDialog::moveTo(int column, int row) {
    while (row >= partGrid_->rowCount())
        partGrid_->addRow();
    partGrid_->selectCell(column, row);
    partGrid_->setFocus();
}

// Runs after each key release in the grid. It hides the list unless the cursor sits in the code
// cell of a data row that holds text and queries_ returns at least one code.
void StockOutDialog::lookUp() {
    const int column = partGrid_->currentColumn();
    const int row = partGrid_->currentRow();
    const QString typed = row > 0 ? partGrid_->cell(column, row).trimmed() : QString();
    if (column != Code || typed.isEmpty()) {
        codeLookup_->hide();
        return;
    }
    const QStringList codes = queries_->codesStartingWith(typed);
    if (codes.isEmpty()) {
        codeLookup_->hide();
        return;
    }
    codeLookup_->clear();
    codeLookup_->addItems(codes);
    codeLookup_->setCurrentRow(0);
    const QRect cell = partGrid_->cellRect(Code, row);
    // The cell rectangle is in viewport coordinates; mapping it to the dialog places the list one
    // pixel under the cell's bottom-left corner.
    const QPoint below = partGrid_->viewport()->mapTo(this, cell.bottomLeft());
    codeLookup_->setGeometry(below.x(), below.y() + 1, 180, 120);
    codeLookup_->show();
    codeLookup_->raise();
}

void StockOutDialog::fillPartRow() {
    const int row = std::max(1, partGrid_->currentRow());
    if (!codeLookup_->isHidden() && codeLookup_->currentItem())
        partGrid_->setCell(Code, row, codeLookup_->currentItem()->text());
    codeLookup_->hide();
    const QString code = partGrid_->cell(Code, row).trimmed();
    if (code.isEmpty())
        return;
    // The duplicate test compares colours as they stand in this row, which is empty for a freshly
    // typed row. So it matches other rows of that code whose colour is empty.
    const QString colour = partGrid_->cell(Colour, row);
    for (int other = 1; other < partGrid_->rowCount(); ++other)
        if (other != row && partGrid_->cell(Code, other).trimmed() == code &&
            partGrid_->cell(Colour, other) == colour) {
            ui::information(T("该配件编号已经存在列表中了，请勿重复输入。"), {}, this);
            partGrid_->setCell(Code, row, {});
            return;
        }
    ui::WaitCursor hourglass;
    const QList<PartStock> records = queries_->partRecords(code);
    bool first = true;
    // The typed row always takes the first record. Later records whose code and colour already
    // have a row with stock are skipped. For colours red, blue, blue, the typed row takes red, a
    // new row takes the first blue, and the second blue is dropped.
    for (const PartStock& record : records) {
        // The first colour takes the typed row; further colours go to rows of their own, so that
        // no row typed before is overwritten.
        int target = row;
        if (!first) {
            target = findOrAddPartRow(code, record.colour);
            if (!partGrid_->cell(Stock, target).isEmpty())
                continue; // that part and colour is listed already
        }
        first = false;
        partGrid_->setCell(Code, target, record.code);
        partGrid_->setCell(Name, target, record.name);
        partGrid_->setCell(Unit, target, record.unit);
        partGrid_->setCell(Stock, target, quantityText(record.stock));
        partGrid_->setCell(Colour, target, record.colour);
    }
    // With no records, the typed code stays in the row and the cursor does not move.
    const bool found = !records.isEmpty();
    if (!found) {
        ui::information(T("仓库查无此货！注意：需输入完整编号，且区分大小写。"), {}, this);
        return;
    }
    // Filling the last row adds five more, so typing can continue downwards.
    if (row == partGrid_->rowCount() - 1)
        for (int i = 0; i < 5; ++i)
            partGrid_->addRow();
    moveTo(Quantity, row);
}

// Returns the first row from row 1 that either has an empty code or holds this code and colour,
// whichever comes first, so a matching row below an empty one is not found. When the scan passes
// the end, ten rows are added and the scan goes on.
int StockOutDialog::findOrAddPartRow(const QString& code, const QString& colour) {
    for (int row = 1;; ++row) {
        if (row >= partGrid_->rowCount())
            for (int i = 0; i < 10; ++i)
                partGrid_->addRow();
        const QString rowCode = partGrid_->cell(Code, row).trimmed();
        if (rowCode.isEmpty() || (rowCode == code && partGrid_->cell(Colour, row) == colour))
            return row;
    }
}

// Return in a quantity cell. If stock or quantity is empty, the cursor drops to the next row's
// quantity. If both are numeric and stock is at least the quantity, e.g. 10 against 10, it moves
// to the next row's code; 10 against 12 only warns and stays.
void StockOutDialog::quantityEnter(int row) {
    const QString stock = partGrid_->cell(Stock, row).trimmed();
    const QString quantity = partGrid_->cell(Quantity, row).trimmed();
    if (stock.isEmpty() || quantity.isEmpty()) {
        moveTo(Quantity, row + 1);
        return;
    }
    const std::optional<double> s = fieldnumbers::parseNumber(stock);
    const std::optional<double> q = fieldnumbers::parseNumber(quantity);
    if (!s || !q) {
        ui::information(T("第：") + QString::number(row) + T(" 行使用了无效数字或者出库数量为空，请检查。"),
                        {}, this);
        return;
    }
    if (*s >= *q)
        moveTo(Code, row + 1);
    else
        ui::information(T("库存数量不足，请适当减少出库数量！"), {}, this);
}

// Rows with no code are ignored. A coded row fails if its quantity or stock is empty or not a
// number, or if the quantity is above the stock. The row number in the message is the grid row,
// which equals the data line number because the titles take row 0.
bool StockOutDialog::checkRows() {
    for (int row = 1; row < partGrid_->rowCount(); ++row) {
        if (partGrid_->cell(Code, row).trimmed().isEmpty())
            continue;
        const std::optional<double> s = fieldnumbers::parseNumber(partGrid_->cell(Stock, row));
        const std::optional<double> q = fieldnumbers::parseNumber(partGrid_->cell(Quantity, row));
        if (!s || !q) {
            ui::information(T("第：") + QString::number(row) +
                                T(" 行使用了无效数字或者出库数量为空，请检查。"),
                            {}, this);
            return false;
        }
        if (*q > *s) {
            ui::information(T("第：") + QString::number(row) + T(" 行出库数量大于库存。"), {}, this);
            return false;
        }
    }
    return true;
}

// printAndIssue passes fromPrint to skip the question, but checkRows still runs. Each coded row
// adds code;colour^quantity@, so code A1, colour red and quantity 3 give A1;red^3@.
void StockOutDialog::issue(bool fromPrint) {
    if (!fromPrint && !ui::askYesNo(blanks() ? T("确认要把这些毛胚出库吗？") : T("确认要把这些配件出库吗？"),
                                    {}, ui::Icon::Question, this))
        return;
    if (!checkRows())
        return;
    QString items;
    for (int row = 1; row < partGrid_->rowCount(); ++row) {
        const QString code = partGrid_->cell(Code, row).trimmed();
        if (code.isEmpty())
            continue;
        items +=
            code + ';' + partGrid_->cell(Colour, row) + '^' + partGrid_->cell(Quantity, row).trimmed() + '@';
    }
    stockOutItems_ = items;
    accept();
}

void StockOutDialog::clearList() {
    // Shrinks the grid to the title row and one data row, then clears that row so no earlier entry
    // survives.
    partGrid_->setRowCount(2);
    clearRow(1);
    codeLookup_->hide();
    moveTo(Code, 1);
}

// Prints every coded row with its trimmed quantity without running checkRows. The heading lines
// come from the caller's IssueCall.
void StockOutDialog::printSlip() {
    QList<StockOutSlip::Line> lines;
    for (int row = 1; row < partGrid_->rowCount(); ++row)
        if (!partGrid_->cell(Code, row).trimmed().isEmpty())
            lines.append({partGrid_->cell(Code, row).trimmed(), partGrid_->cell(Name, row),
                          partGrid_->cell(Unit, row), partGrid_->cell(Quantity, row).trimmed()});
    StockOutSlip::print(T("出库操作：") + call_.operatorName + T("  到达：") + call_.destination,
                        T("单号：") + call_.documentNumber, lines, this);
}

void StockOutDialog::printAndIssue() {
    // Only a list that may be issued is printed: the slip shows what leaves the warehouse.
    if (!checkRows())
        return;
    printSlip();
    issue(true);
}

void StockOutDialog::addEmptyRow() {
    partGrid_->addRow();
}

// Lists the typed product with an asked quantity, defaulting to 1, as a ticked "product:quantity"
// item. Cancel or an empty answer adds nothing, and the field keeps its text either way.
void StockOutDialog::addProduct() {
    const QString product = productNumberEdit_->text().trimmed();
    if (product.isEmpty()) {
        ui::information(T("请输入产品编号"), T("询问"), this);
        return;
    }
    const std::optional<QString> answer = ui::inputText(T("数量 "), T("请输入数量"), T("1"), this);
    if (!answer || answer->isEmpty())
        return;
    auto* item = new QListWidgetItem(product + ':' + *answer, productList_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
}

// Reads the same field as an order id and lists each order line as a ticked "product:quantity"
// item. The field is cleared only when something was added.
void StockOutDialog::addOrder() {
    int added = 0;
    for (const OrderProductLine& line : queries_->orderLines(productNumberEdit_->text().trimmed())) {
        auto* item = new QListWidgetItem(line.product + ':' + quantityText(line.quantity), productList_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        ++added;
    }
    if (added == 0)
        ui::information(T("该订单不存在或者订单内产品为空。"), T("提示"), this);
    else
        productNumberEdit_->clear();
}

void StockOutDialog::addTickedProducts() {
    ui::WaitCursor hourglass;
    QList<QListWidgetItem*> done;
    for (int i = 0; i < productList_->count(); ++i) {
        QListWidgetItem* item = productList_->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        const QString product = item->text().section(':', 0, 0);
        // The quantity is read from at most eight characters after the first colon, and is 0 when
        // they are not a number.
        const double n = fieldnumbers::parseNumber(item->text().section(':', 1).left(8)).value_or(0);
        // The stock of a line is the issued kind's, over every record of that part and colour.
        for (const ProductPart& part : queries_->productParts(product)) {
            const int row = findOrAddPartRow(part.code, part.colour);
            // Quantities add up: a part already at 4, needing 3 per product for a product quantity
            // of 2, ends at 4 + 3 × 2 = 10. The stock cell is overwritten with the query's sum.
            const double already = fieldnumbers::parseNumber(partGrid_->cell(Quantity, row)).value_or(0);
            partGrid_->setCell(Code, row, part.code);
            partGrid_->setCell(Name, row, part.name);
            partGrid_->setCell(Unit, row, part.unit);
            partGrid_->setCell(Stock, row, quantityText(part.stock));
            partGrid_->setCell(Colour, row, part.colour);
            partGrid_->setCell(Quantity, row, quantityText(already + part.perProduct * n));
        }
        done.append(item);
    }
    // Only the items taken are freed, which removes them from the list; unticked items stay for
    // later.
    qDeleteAll(done);
    productPanel_->hide();
}

void StockOutDialog::setTicks(int how) {
    for (int i = 0; i < productList_->count(); ++i) {
        QListWidgetItem* item = productList_->item(i);
        const bool on = how == 2 ? item->checkState() != Qt::Checked : how == 1;
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

} // namespace multiout
