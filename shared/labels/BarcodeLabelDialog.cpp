/*
 * Runs the barcode label form: rows of product code, price and quantity are typed into a
 * StringGrid, with a lookup list under the code cell, or loaded from an order, and are then
 * printed. Every print path checks the rows first. It may store typed prices back through
 * LabelStore, and then either sends each row straight to the Zebra printer or queues the rows
 * (into the TSC label file, or under jobKey_ in the store) and starts one outside program for the
 * whole job. The grid is the only record of the rows; the key handlers, the lookup list and the
 * count label all read and write it. shownStoredPrices_ carries the stored prices that labelPrice
 * has read over to storeTypedPrices.
 */
#include "BarcodeLabelDialog.h"

#include "AppFolder.h"
#include "Boxes.h"
#include "CostFormulas.h"
#include "Gbk.h"
#include "GbkTextFile.h"
#include "Launcher.h"
#include "ReportRequest.h"
#include "StringGrid.h"
#include "WaitCursor.h"
#include "WorkstationSettings.h"

#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace labels {

namespace {

// Grid columns of a label row; row 0 is the fixed header row that showEvent writes.
constexpr int CodeColumn = 0;
constexpr int PriceColumn = 1;
constexpr int QuantityColumn = 2;

QString withoutTrailingBlanks(QString text) {
    while (!text.isEmpty() && text.back() == ' ')
        text.chop(1);
    return text;
}

// The list of codes under the code cell. Enter takes the code and ends there: a list lets the key
// go on to its parent, and the grid below would take it as its own Enter and move past the
// quantity cell.
class CodeList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            if (QListWidgetItem* item = currentItem())
                emit itemActivated(item);
            // Enter is accepted even when no item is current, so it never reaches the grid.
            event->accept();
            return;
        }
        QListWidget::keyPressEvent(event);
    }
};

} // namespace

// The template is loaded before any control is built, and the error text from ZebraTemplate::load
// becomes the exception's message. jobKey_ is fixed for the dialog's whole life.
BarcodeLabelDialog::BarcodeLabelDialog(db::Transaction& transaction, CodebarOptions options, QWidget* parent)
    : QDialog(parent), store_(transaction), options_(options), jobKey_(workstationJobKey()) {
    const QString templatePath = AppFolder::findFile(QStringLiteral("codemob.mob"));
    QString error;
    const std::optional<ZebraTemplate> layout = ZebraTemplate::load(templatePath, &error);
    if (!layout)
        throw std::runtime_error(error.toStdString());
    layout_ = *layout;
    setObjectName("Form_codebar");
    setWindowTitle(QStringLiteral("打印条码 V 2.0"));
    buildControls();
}

BarcodeLabelDialog::~BarcodeLabelDialog() = default;

void BarcodeLabelDialog::buildControls() {
    auto* layout = new QVBoxLayout(this);

    auto* orderLine = new QHBoxLayout;
    orderLine->addWidget(new QLabel(QStringLiteral("输入订单号："), this));
    orderNumberEdit_ = new QLineEdit(this);
    orderNumberEdit_->setObjectName("Edit1");
    orderLine->addWidget(orderNumberEdit_);
    loadOrderButton_ = new QPushButton(QStringLiteral("确认"), this);
    loadOrderButton_->setObjectName("Button1");
    loadOrderButton_->setAutoDefault(false);
    orderLine->addWidget(loadOrderButton_);
    orderLine->addWidget(new QLabel(QStringLiteral("数量补偿％："), this));
    // The edit and the slider both start at 2. The validator lets in at most three digits, such as
    // "150", and the textChanged handler below brings the value back into 0..100.
    compensationEdit_ = new QLineEdit(QStringLiteral("2"), this);
    compensationEdit_->setObjectName("Edit2");
    compensationEdit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), compensationEdit_));
    compensationEdit_->setMaximumWidth(50);
    orderLine->addWidget(compensationEdit_);
    compensationSlider_ = new QSlider(Qt::Horizontal, this);
    compensationSlider_->setObjectName("TrackBar1");
    compensationSlider_->setRange(0, 100);
    compensationSlider_->setValue(2);
    orderLine->addWidget(compensationSlider_);
    layout->addLayout(orderLine);

    labelGrid_ = new grid::StringGrid(this);
    labelGrid_->setObjectName("Stringgrid1");
    labelGrid_->setColumnCount(3);
    labelGrid_->setRowCount(2);
    labelGrid_->setFixedRows(1);
    labelGrid_->setFixedColumns(0);
    labelGrid_->setGridHint(QStringLiteral("按CTRL + ENTER 键可以打印单行。"));
    // Only rows below the fixed header row can be edited, so the headers can't be typed over.
    labelGrid_->setEditRule([this](int, int row) { return row >= labelGrid_->fixedRows(); });
    // Key presses go to codeKeyPress and key downs to gridKeyDown. Both take the key by reference
    // and may change or clear it.
    labelGrid_->setKeyPressHandler([this](QChar& key) { codeKeyPress(key); });
    labelGrid_->setKeyDownHandler(
        [this](int& key, Qt::KeyboardModifiers modifiers) { gridKeyDown(key, modifiers); });
    labelGrid_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(labelGrid_, 1);

    // The list is a child of the grid's viewport so that it floats over the cells. showCodeList
    // places it from cellRect, and it stays hidden until a lookup finds codes.
    codeList_ = new CodeList(labelGrid_->viewport());
    codeList_->setObjectName("ListBox1");
    codeList_->hide();

    countLabel_ = new QLabel(this);
    countLabel_->setObjectName("Label2");
    layout->addWidget(countLabel_);

    auto* printers = new QGroupBox(this);
    auto* printerLine = new QHBoxLayout(printers);
    zebraButton_ = new QRadioButton(QStringLiteral("斑马条码机"), printers);
    tscButton_ = new QRadioButton(QStringLiteral("TSC条码机"), printers);
    laserButton_ = new QRadioButton(QStringLiteral("激光打印机"), printers);
    generalPrinterButton_ = new QRadioButton(QStringLiteral("通用条码机"), printers);
    zebraButton_->setObjectName("RadioButton1");
    tscButton_->setObjectName("RadioButton2");
    laserButton_->setObjectName("RadioButton3");
    generalPrinterButton_->setObjectName("RadioButton4");
    zebraButton_->setChecked(true);
    for (QRadioButton* button : {zebraButton_, tscButton_, laserButton_, generalPrinterButton_})
        printerLine->addWidget(button);
    layout->addWidget(printers);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    printButton_ = new QPushButton(QStringLiteral("打印"), this);
    printButton_->setObjectName("Button2");
    printButton_->setAutoDefault(false);
    designButton_ = new QPushButton(QStringLiteral("设计"), this);
    designButton_->setObjectName("Button3");
    designButton_->setAutoDefault(false);
    buttons->addWidget(printButton_);
    buttons->addWidget(designButton_);
    layout->addLayout(buttons);

    gridMenu_ = new QMenu(this);
    gridMenu_->setObjectName("PopupMenu1");
    // Each menu entry calls its handler through a member pointer, so all five entries are
    // connected the same way.
    auto entry = [this](const QString& caption, const char* name, void (BarcodeLabelDialog::*handler)()) {
        QAction* action = gridMenu_->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return action;
    };
    entry(QStringLiteral("删除选中行"), "DeleteRowEntry", &BarcodeLabelDialog::deleteSelectedRow);
    entry(QStringLiteral("删除全部"), "DeleteAllEntry", &BarcodeLabelDialog::deleteAllRows);
    entry(QStringLiteral("打印选中行"), "PrintRowEntry", &BarcodeLabelDialog::printSelectedRow);
    entry(QStringLiteral("打印全部"), "PrintAllEntry", &BarcodeLabelDialog::printAllRows);
    entry(QStringLiteral("打印并删除首行"), "PrintFirstRowEntry",
          &BarcodeLabelDialog::printAndRemoveFirstRow);
    connect(labelGrid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { gridMenu_->popup(labelGrid_->mapToGlobal(at)); });
    // The hidden main-menu entry that pauses between rows: its keys print the first row.
    auto* pausable = new QAction(QStringLiteral("可暂停打印"), this);
    pausable->setObjectName("PausablePrint");
    // Ctrl with either Enter key, which is the key the grid hint names, prints the first label row
    // and blanks it. WindowShortcut makes the keys work wherever the focus is inside the dialog.
    pausable->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    pausable->setShortcutContext(Qt::WindowShortcut);
    addAction(pausable);
    connect(pausable, &QAction::triggered, this, &BarcodeLabelDialog::printAndRemoveFirstRow);

    connect(orderNumberEdit_, &QLineEdit::returnPressed, this, &BarcodeLabelDialog::loadOrderLines);
    connect(loadOrderButton_, &QPushButton::clicked, this, &BarcodeLabelDialog::loadOrderLines);
    // Worked example: typing "150" gives value 100, so the slider moves to 100. The slider's
    // handler then sets the edit to "100", which runs this handler again with nothing left to
    // change. The count is refreshed for each text.
    connect(compensationEdit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        const int value = qBound(0, text.toInt(), 100);
        if (compensationSlider_->value() != value)
            compensationSlider_->setValue(value);
        refreshLabelCount();
    });
    connect(compensationSlider_, &QSlider::valueChanged, this, [this](int value) {
        // The comparison stops the edit and the slider from setting each other back and forth
        // without end.
        if (compensationEdit_->text().toInt() != value)
            compensationEdit_->setText(QString::number(value));
    });
    connect(printButton_, &QPushButton::clicked, this, &BarcodeLabelDialog::printAllRows);
    connect(designButton_, &QPushButton::clicked, this, &BarcodeLabelDialog::designLabel);
    connect(codeList_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { takeListedCode(item->text()); });
    connect(codeList_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { takeListedCode(item->text()); });
    connect(labelGrid_, &grid::StringGrid::keyUp, this,
            [this](int key, Qt::KeyboardModifiers) { gridKeyUp(key); });
    // Clicking in the grid, or moving to any column other than the code column, hides the lookup
    // list.
    connect(labelGrid_, &grid::StringGrid::mouseDown, this, [this] { codeList_->hide(); });
    connect(labelGrid_, &grid::StringGrid::cellSelected, this, [this](int column, int) {
        if (column != CodeColumn)
            codeList_->hide();
    });
    resize(560, 480);
}

// Each showing rewrites the headers and resets the grid to one blank label row, so rows put in
// with setRows before the dialog is shown do not survive it. Price settings are read on every
// showing.
void BarcodeLabelDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    labelGrid_->setCell(CodeColumn, 0, QStringLiteral("产品编号"));
    labelGrid_->setCell(PriceColumn, 0, QStringLiteral("售价"));
    labelGrid_->setCell(QuantityColumn, 0, QStringLiteral("数量(PCS.)"));
    labelGrid_->setRowCount(2);
    for (int column = 0; column < 3; ++column)
        labelGrid_->setCell(column, 1, QString());
    readPriceSettings();
    store_.EnsureCodePrintTable();
    refreshLabelCount();
}

void BarcodeLabelDialog::readPriceSettings() {
    // The flag passed is true outside the module build.
    prices_ = store_.readPriceSettings(!options_.moduleBuild);
    store_.commit();
    // When the coefficient can't be read the user is warned, and reading goes on to load the
    // formula rows.
    if (!prices_.labelCoefficientRead)
        ui::warning(QStringLiteral("条码系数获取失败，将使用默认的系数‘4’，您需要在产品管理界面内重设此系数"),
                    QString(), this);
    costformulas::LoadStoredFormulas(prices_.formulaRows);
}

void BarcodeLabelDialog::choosePrinter(LabelPrinter printer) {
    // The array follows the enum's order (Zebra, Tsc, Laser, General), so the enum value is the
    // index; a new printer needs both lists kept in step.
    QRadioButton* buttons[] = {zebraButton_, tscButton_, laserButton_, generalPrinterButton_};
    buttons[static_cast<int>(printer)]->setChecked(true);
}

LabelPrinter BarcodeLabelDialog::printer() const {
    // With Zebra checked, or with no button checked, the answer is Zebra.
    if (tscButton_->isChecked())
        return LabelPrinter::Tsc;
    if (laserButton_->isChecked())
        return LabelPrinter::Laser;
    if (generalPrinterButton_->isChecked())
        return LabelPrinter::General;
    return LabelPrinter::Zebra;
}

void BarcodeLabelDialog::setOrderNumber(const QString& number) {
    orderNumberEdit_->setText(number);
}

int BarcodeLabelDialog::compensation() const {
    // Uses the same bounds as the edit's handler: empty or non-number text gives 0, and "250"
    // gives 100.
    return qBound(0, compensationEdit_->text().toInt(), 100);
}

// Returns every row after the header, blank ones included, as three texts each.
QList<LabelRow> BarcodeLabelDialog::rows() const {
    QList<LabelRow> result;
    for (int row = labelGrid_->fixedRows(); row < labelGrid_->rowCount(); ++row)
        result.append({labelGrid_->cell(CodeColumn, row), labelGrid_->cell(PriceColumn, row),
                       labelGrid_->cell(QuantityColumn, row)});
    return result;
}

void BarcodeLabelDialog::setRows(const QList<LabelRow>& rows) {
    // Keeps at least the header and one editable row: no rows gives 2, three rows give 4. Row 1 is
    // blanked first because an empty list writes nothing into it.
    labelGrid_->setRowCount(qMax(2, static_cast<int>(rows.size()) + 1));
    for (int column = 0; column < 3; ++column)
        labelGrid_->setCell(column, 1, QString());
    int row = 1;
    for (const LabelRow& label : rows) {
        labelGrid_->setCell(CodeColumn, row, label.code);
        labelGrid_->setCell(PriceColumn, row, label.price);
        labelGrid_->setCell(QuantityColumn, row, label.quantity);
        ++row;
    }
    refreshLabelCount();
}

void BarcodeLabelDialog::loadOrderLines() {
    // The grid is cleared before the number is read, so an empty number or an unknown order leaves
    // one blank row.
    setRows({});
    const QString number = orderNumberEdit_->text();
    if (number.isEmpty())
        return;
    const QList<LabelRow> lines = store_.orderRows(number);
    if (lines.isEmpty()) {
        ui::information(QStringLiteral("该订单不存在或订单内没有相应的物品！"), QString(), this);
        return;
    }
    setRows(lines);
}

QString BarcodeLabelDialog::statusText() const {
    return countLabel_->text();
}

int BarcodeLabelDialog::rowQuantity(int row) const {
    return labelGrid_->cell(QuantityColumn, row).toInt();
}

void BarcodeLabelDialog::refreshLabelCount() {
    // A row counts only when it has both a code and a quantity; quantity text that is not a number
    // counts as 0. Example: quantities 10 and 5 give a total of 15, and the second figure is
    // compensatedCount of 15 at the current percentage.
    long long total = 0;
    for (int row = labelGrid_->fixedRows(); row < labelGrid_->rowCount(); ++row)
        if (!labelGrid_->cell(CodeColumn, row).isEmpty() && !labelGrid_->cell(QuantityColumn, row).isEmpty())
            total += rowQuantity(row);
    countLabel_->setText(QStringLiteral("总计产品数：%1 需标签数：%2个")
                             .arg(total)
                             .arg(compensatedCount(total, compensation())));
}

// An unknown code gives empty text, and a non-empty stored label price is returned as it is.
// Outside the module build the stored price is also remembered, even when empty, for
// storeTypedPrices. Otherwise the price comes from the label price formula.
QString BarcodeLabelDialog::labelPrice(const QString& code) {
    const auto product = store_.productPrice(code, !options_.moduleBuild);
    store_.commit();
    if (!product)
        return QString();
    if (!options_.moduleBuild)
        shownStoredPrices_.insert(code, product->storedLabelPrice);
    if (!product->storedLabelPrice.isEmpty())
        return product->storedLabelPrice;
    // For code "AB12" the class coefficient is looked up under "A" and the subclass coefficient
    // under "B", and the two are multiplied.
    const double coefficient =
        prices_.classCoefficients.value(code.left(1)) * prices_.subclassCoefficients.value(code.mid(1, 1));
    const float price = costformulas::EvalCostFormula(
        costformulas::LabelPriceFormula, prices_.manufacturing, prices_.management, 0, 0,
        static_cast<float>(product->netCost), static_cast<float>(product->addedValue),
        static_cast<float>(coefficient), static_cast<float>(prices_.labelCoefficient), prices_.finance,
        prices_.sales, prices_.tax,
        options_.moduleBuild ? costformulas::FormulaEvaluator::Strict
                             : costformulas::FormulaEvaluator::WithScriptFallback);
    // The result always has one decimal, so 12.34 gives "12.3". Because the text then holds a '.',
    // storeTypedPrices never writes a formula price back unless the user retypes it without one.
    return QString::number(price, 'f', 1);
}

void BarcodeLabelDialog::takeListedCode(const QString& code) {
    // The header row is never written: with the cursor on row 0, the code goes into row 1.
    const int row = qMax(labelGrid_->currentRow(), labelGrid_->fixedRows());
    labelGrid_->setCell(CodeColumn, row, code);
    labelGrid_->setCell(PriceColumn, row, labelPrice(code));
    codeList_->clear();
    codeList_->hide();
    // Moves on to the quantity cell and gives focus back to the grid, where typing continues.
    labelGrid_->selectCell(QuantityColumn, row);
    labelGrid_->setFocus();
}

void BarcodeLabelDialog::showCodeList(const QStringList& codes, int below) {
    codeList_->clear();
    codeList_->addItems(codes);
    const QRect cell = labelGrid_->cellRect(CodeColumn, qMax(labelGrid_->currentRow(), 1));
    // The list sits under the code cell of the current row (row 1 at the least), `below` pixels
    // lower. It is at least 140 wide and 120 high, and the first code is made current.
    codeList_->setGeometry(cell.left(), cell.bottom() + below, qMax(cell.width(), 140), 120);
    codeList_->setCurrentRow(0);
    codeList_->show();
    codeList_->raise();
}

void BarcodeLabelDialog::codeKeyPress(QChar& key) {
    const int column = labelGrid_->currentColumn();
    const int row = labelGrid_->currentRow();
    if (column == CodeColumn) {
        // Enter in the code cell runs the contains-search. The key is cleared so that the grid
        // does not act on it as well.
        if (key == QChar('\r')) {
            key = QChar();
            const QString text = labelGrid_->cell(CodeColumn, row);
            // Three characters or fewer are refused: "AB1" gets the message, while "AB12" is
            // searched.
            if (text.size() <= 3) {
                ui::information(QStringLiteral("输入太少会导致搜索返回结果过多，请多输入几位关键字。"),
                                QString(), this);
                return;
            }
            const QStringList codes = store_.codesContaining(text);
            store_.commit();
            if (codes.isEmpty()) {
                codeList_->hide();
                ui::information(QStringLiteral("没有匹配的产品编号。"), QString(), this);
                return;
            }
            showCodeList(codes, 0);
            // In the module build, focus goes to the list at once, since that build has no lookup
            // while typing and gridKeyDown does nothing for it.
            if (options_.moduleBuild)
                codeList_->setFocus();
            return;
        }
        // Codes are typed in upper case, so "ab" comes in as "AB".
        if (key.isLower())
            key = key.toUpper();
        return;
    }
    const bool digit = key >= QChar('0') && key <= QChar('9');
    const bool control = key == QChar('\b') || key == QChar('\r');
    // Price cells take digits, '.', backspace and Enter; quantity cells take the same keys except
    // '.'. Any other key is cleared.
    if (column == PriceColumn && !(digit || control || key == QChar('.'))) {
        key = QChar();
        return;
    }
    if (column == QuantityColumn && !(digit || control)) {
        key = QChar();
        return;
    }
    if (key != QChar('\r'))
        return;
    key = QChar();
    if (column == PriceColumn) {
        labelGrid_->selectCell(QuantityColumn, row);
        return;
    }
    // Enter in the quantity cell goes to the next row's code cell, adding a row when the current
    // one is the last.
    if (row + 1 >= labelGrid_->rowCount())
        labelGrid_->addRow();
    labelGrid_->selectCell(CodeColumn, row + 1);
}

void BarcodeLabelDialog::gridKeyDown(int& key, Qt::KeyboardModifiers) {
    // Down moves into the list only outside the module build, while the list is shown and the
    // cursor is in the code column. The key is cleared; with five codes the second becomes
    // current, and with one code the only one does.
    if (options_.moduleBuild || key != Qt::Key_Down || !codeList_->isVisible() ||
        labelGrid_->currentColumn() != CodeColumn)
        return;
    key = 0;
    codeList_->setFocus();
    codeList_->setCurrentRow(codeList_->count() > 1 ? 1 : 0);
}

void BarcodeLabelDialog::gridKeyUp(int key) {
    const int column = labelGrid_->currentColumn();
    // Each key release in a quantity cell refreshes the count, so the count label follows the
    // typing.
    if (column == QuantityColumn) {
        refreshLabelCount();
        return;
    }
    // Releases of Enter and Down are left to codeKeyPress and gridKeyDown, so they don't start a
    // second search.
    if (options_.moduleBuild || column != CodeColumn || key == Qt::Key_Return || key == Qt::Key_Enter ||
        key == Qt::Key_Down)
        return;
    const QString text = labelGrid_->cell(CodeColumn, labelGrid_->currentRow());
    if (text.isEmpty()) {
        codeList_->hide();
        return;
    }
    // Runs a prefix search on each key release, and shows the list 4 pixels below the cell when
    // codes are found.
    const QStringList codes = store_.codesStartingWith(text);
    store_.commit();
    if (!codes.isEmpty())
        showCodeList(codes, 4);
}

// Waits in a nested event loop, so the window keeps painting and taking input meanwhile. That
// input can include another print, which printAllRows turns away through printing_. A wait of zero
// or less returns at once.
void BarcodeLabelDialog::pause(int milliseconds) {
    if (milliseconds <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Prints one row on the Zebra printer through the port read from the workstation settings, with
// the row's quantity and the compensation. On failure the error is shown, and when the error names
// the port, a hint naming the settings file is added.
bool BarcodeLabelDialog::SingleRowPrintBM(int row) {
    ui::WaitCursor hourglass;
    QString error;
    const WorkstationSettings settings;
    const QString port = zebraPort(settings);
    const bool printed =
        printZebraRow(layout_, port, labelGrid_->cell(CodeColumn, row), labelGrid_->cell(PriceColumn, row),
                      rowQuantity(row), compensation(), row, &error);
    if (!printed) {
        // A port that takes no job is mended in the settings file: say which file and which line.
        if (error.contains(port) || error.contains(QStringLiteral("打印机端口")))
            error += QStringLiteral("\n斑马条码机的端口在设置文件 %1 中设置（文件没有时新建它），"
                                    "LPT1= 后写条码机的设备路径，网络条码机写“地址:端口”：\n\n"
                                    "[Printers]\nLPT1=/dev/usb/lp0")
                         .arg(QDir::toNativeSeparators(settings.filePath()));
        ui::error(error, QString(), this);
    }
    return printed;
}

bool BarcodeLabelDialog::refuseRowWithoutProduct(int row) {
    // Zebra rows are never looked up here and give false. For the other printers, a code without a
    // product is reported with its grid row number and true is returned.
    if (printer() == LabelPrinter::Zebra)
        return false;
    const QString code = labelGrid_->cell(CodeColumn, row);
    const bool found = store_.productPrice(code, false).has_value();
    store_.commit();
    if (found)
        return false;
    ui::information(QStringLiteral("第：%1 行的产品编号 %2 不存在！请更正后再打印。").arg(row).arg(code),
                    QString(), this);
    return true;
}

QString BarcodeLabelDialog::tscFilePath() {
    return AppFolder::findFile(QStringLiteral("fr3_files/data.asc"));
}

bool BarcodeLabelDialog::QueueLabelRow(int row) {
    const QString code = labelGrid_->cell(CodeColumn, row);
    const QString price = labelGrid_->cell(PriceColumn, row);
    const int quantity = rowQuantity(row);
    // For TSC the whole label file is read, extended and written back; for the other printers the
    // row goes to the store under jobKey_. Every path commits, and only a missing product gives
    // false.
    if (printer() == LabelPrinter::Tsc) {
        const QString path = tscFilePath();
        // A missing or unreadable file starts as an empty list. A trailing empty line is dropped
        // so that no blank line ends up between the old and the new labels.
        QStringList lines = gbktextfile::readLines(path).value_or(QStringList());
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        const auto fields = store_.labelFields(code, price);
        if (!fields) {
            store_.commit();
            return false;
        }
        QStringList quoted;
        for (const QString& field : *fields)
            quoted.append('"' + field + '"');
        // One line per label: fields "A12" and "9.5" with quantity 3 give three lines reading
        // "A12","9.5".
        for (int i = 0; i < quantity; ++i)
            lines.append(quoted.join(','));
        QByteArray bytes;
        for (const QString& line : lines)
            bytes += gbk::encode(line) + "\r\n";
        QString error;
        // A failed write throws std::runtime_error naming the file, rather than returning false,
        // which callers treat as a missing product.
        if (!gbktextfile::replace(path, bytes, &error))
            throw std::runtime_error(QStringLiteral("无法写入 %1：%2").arg(path, error).toStdString());
    } else if (!store_.queueRows(jobKey_, code, price, quantity)) {
        store_.commit();
        return false;
    }
    store_.commit();
    return true;
}

QString BarcodeLabelDialog::reportRequest(int printType) const {
    // The laser printer uses its own template and the general printer the other one. The view
    // selects only this form's rows by jobKey_. StartLabelJob passes type 0 and designLabel passes
    // 2.
    const QString name =
        printer() == LabelPrinter::Laser ? QStringLiteral("激光打条码.fr3") : QStringLiteral("通用条码.fr3");
    ReportRequest request(name, static_cast<ReportRequest::PrintType>(printType));
    request.setView(1, QStringLiteral("select * from CODEPRINT_TMP where JOBKEY=") +
                           ReportRequest::sqlLiteral(jobKey_));
    return request.text();
}

void BarcodeLabelDialog::StartLabelJob() {
    bool started = false;
    QString program;
    // One program runs the whole queued job: tagwriter with the absolute path of the TSC file, or
    // the report program with the request text. A failed start names the program's path.
    if (printer() == LabelPrinter::Tsc) {
        program = QStringLiteral("tagwriter");
        started = ui::startProgram(program, {QFileInfo(tscFilePath()).absoluteFilePath()});
    } else {
        program = ReportRequest::programName();
        started = ui::startProgram(program, {reportRequest(0)});
    }
    if (!started)
        ui::error(QStringLiteral("无法启动 %1").arg(ui::programPath(program)), QString(), this);
}

void BarcodeLabelDialog::designLabel() {
    // Zebra labels come from the fixed template and can't be designed. TSC opens tagwriter with no
    // file, and the other printers open the report program with request type 2.
    switch (printer()) {
    case LabelPrinter::Zebra:
        ui::information(QStringLiteral("斑马条码格式不可设计，不过可以用通用条码机来打斑马的条码。"),
                        QString(), this);
        return;
    case LabelPrinter::Tsc:
        if (!ui::startProgram(QStringLiteral("tagwriter")))
            ui::error(QStringLiteral("无法启动 %1").arg(ui::programPath(QStringLiteral("tagwriter"))),
                      QString(), this);
        return;
    default:
        if (!ui::startProgram(ReportRequest::programName(), {reportRequest(2)}))
            ui::error(QStringLiteral("无法启动 %1").arg(ui::programPath(ReportRequest::programName())),
                      QString(), this);
        return;
    }
}

void BarcodeLabelDialog::printAllRows() {
    // printing_ turns away a second run started while pause() spins the event loop between Zebra
    // rows.
    if (printing_)
        return;
    QList<int> labelRows;
    for (int row = labelGrid_->fixedRows(); row < labelGrid_->rowCount(); ++row)
        if (!labelGrid_->cell(CodeColumn, row).isEmpty())
            labelRows.append(row);
    // Every row is checked before any price is written, and the prices are written together.
    for (int row : labelRows) {
        const QString price = labelGrid_->cell(PriceColumn, row);
        const QString quantity = labelGrid_->cell(QuantityColumn, row);
        bool number = false;
        price.toDouble(&number);
        if (price.isEmpty() || quantity.isEmpty() || quantity.toInt() == 0 || !number) {
            ui::information(QStringLiteral("第：%1 行的数量或价格无效！请更正。").arg(row), QString(), this);
            return;
        }
    }
    // A label without its product would come out empty; the rows stay to be mended.
    for (int row : labelRows)
        if (refuseRowWithoutProduct(row))
            return;
    // Outside the module build, typed prices are stored before anything prints. A conflict with
    // another workstation stops the run and leaves the rows in place.
    if (!options_.moduleBuild && !storeTypedPrices(labelRows))
        return;
    store_.commit();
    // The old job and the TSC file are cleared so that this run's queue holds only its own rows.
    store_.clearJob(jobKey_);
    store_.commit();
    if (printer() == LabelPrinter::Tsc)
        QFile::remove(tscFilePath());

    printing_ = true;
    printButton_->setEnabled(false);
    bool complete = true;
    {
        ui::WaitCursor hourglass;
        for (int index = 0; index < labelRows.size(); ++index) {
            const int row = labelRows[index];
            if (printer() == LabelPrinter::Zebra) {
                if (!SingleRowPrintBM(row)) {
                    complete = false;
                    break;
                }
                // A pause goes between Zebra rows but not after the last one: three rows get two
                // pauses of zebraPause_.
                if (index + 1 < labelRows.size())
                    pause(zebraPause_);
            } else if (!QueueLabelRow(row)) {
                // Deleted since it was checked.
                refuseRowWithoutProduct(row);
                complete = false;
                break;
            }
        }
        // Queued printers start one job after every row is queued. When a row fails, nothing
        // starts and the rows stay.
        if (complete && printer() != LabelPrinter::Zebra)
            StartLabelJob();
    }
    printing_ = false;
    printButton_->setEnabled(true);
    // Only a complete run clears the grid.
    if (complete)
        setRows({});
}

bool BarcodeLabelDialog::storeTypedPrices(const QList<int>& labelRows) {
    // One price per product, the last row's, as the rows are written in their order.
    QMap<QString, LabelStore::PriceToStore> prices;
    for (int row : labelRows) {
        const QString code = labelGrid_->cell(CodeColumn, row);
        const QString price = labelGrid_->cell(PriceColumn, row);
        // A price containing '.' is never stored, and that includes every formula price from
        // labelPrice.
        if (price.contains('.'))
            continue;
        if (!shownStoredPrices_.contains(code)) {
            // A code typed without its lookup: the form has shown no stored price; the one stored
            // now is the one the row's price replaces.
            const auto product = store_.productPrice(code, true);
            store_.commit();
            shownStoredPrices_.insert(code, product ? product->storedLabelPrice : QString());
        }
        // A later row with the same code replaces the earlier entry in the map.
        prices.insert(code, {code, price, shownStoredPrices_.value(code)});
    }
    // A price the user left as stored is not written again over another workstation's.
    for (auto it = prices.begin(); it != prices.end();)
        if (!it->shownStored.isEmpty() && it->price.toDouble() == it->shownStored.toDouble())
            it = prices.erase(it);
        else
            ++it;
    // Example: with stored "25", a typed "25" is dropped and a typed "30" is written; when nothing
    // is stored, any typed price is written.
    try {
        store_.storeLabelPrices(prices.values());
    } catch (const LabelPriceChanged& changed) {
        const bool reread = ui::question(changed.message() + QStringLiteral("\n\n是否重新读取？"), QString(),
                                         ui::Buttons::YesNo, ui::Icon::Warning, this) == ui::Button::Yes;
        // Either way the form now knows the stored price: a second 打印 without a reread writes the
        // row's price over it by the user's choice.
        shownStoredPrices_.insert(changed.code(), changed.storedPrice());
        // On yes, every row with the changed code is priced again through labelPrice. Either way,
        // false stops the print.
        if (reread)
            for (int row : labelRows)
                if (labelGrid_->cell(CodeColumn, row) == changed.code())
                    labelGrid_->setCell(PriceColumn, row, labelPrice(changed.code()));
        return false;
    }
    // What this form stored is what it now knows as stored.
    for (const LabelStore::PriceToStore& price : std::as_const(prices))
        shownStoredPrices_.insert(price.code, QString::number(price.price.toDouble(), 'g', 7));
    return true;
}

bool BarcodeLabelDialog::printRowAlone(int row) {
    // A Zebra row prints at once. Other printers check the product, queue the row and start a job
    // of their own. This clears neither the job nor the TSC file; printAndRemoveFirstRow does that
    // before it calls here.
    if (printer() == LabelPrinter::Zebra)
        return SingleRowPrintBM(row);
    if (refuseRowWithoutProduct(row))
        return false;
    if (!QueueLabelRow(row)) {
        refuseRowWithoutProduct(row);
        return false;
    }
    StartLabelJob();
    return true;
}

void BarcodeLabelDialog::printSelectedRow() {
    const int row = labelGrid_->currentRow();
    // On the header row, or on a row without a code, nothing happens.
    if (row < labelGrid_->fixedRows() || labelGrid_->cell(CodeColumn, row).isEmpty())
        return;
    printRowAlone(row);
}

void BarcodeLabelDialog::printAndRemoveFirstRow() {
    // The job and the TSC file are cleared first so that the started job holds only this row. The
    // first row with a code is printed and its cells are blanked while the row itself stays; a
    // failed print leaves the row as it was. With no code rows, nothing prints.
    store_.clearJob(jobKey_);
    store_.commit();
    if (printer() == LabelPrinter::Tsc)
        QFile::remove(tscFilePath());
    for (int row = labelGrid_->fixedRows(); row < labelGrid_->rowCount(); ++row) {
        if (labelGrid_->cell(CodeColumn, row).isEmpty())
            continue;
        if (!printRowAlone(row))
            return;
        for (int column = 0; column < 3; ++column)
            labelGrid_->setCell(column, row, QString());
        refreshLabelCount();
        return;
    }
}

void BarcodeLabelDialog::deleteSelectedRow() {
    const int row = labelGrid_->currentRow();
    // The row is blanked, not removed, so the grid keeps its size. With the cursor on the header
    // row nothing is blanked, but the count is still refreshed.
    if (row >= labelGrid_->fixedRows())
        for (int column = 0; column < 3; ++column)
            labelGrid_->setCell(column, row, QString());
    refreshLabelCount();
}

void BarcodeLabelDialog::deleteAllRows() {
    // Leaves one blank label row, the same as loading an empty list.
    setRows({});
}

} // namespace labels
