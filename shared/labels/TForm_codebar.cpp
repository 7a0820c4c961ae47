/*
 * A dialog where product codes, label prices and quantities are entered in a grid and printed on
 * one of four printer kinds. Rows come from typing, helped by code lookup lists, or from an order
 * number. A price is either the product's stored label price or is computed by the cost formula
 * from settings reloaded each time the dialog is shown. Printing first checks every row, stores
 * prices and clears this workstation's job. It then either sends each row to the Zebra port
 * directly, or queues the rows into the TSC file or CODEPRINT_TMP and starts the external program
 * once. A status label keeps the total of labels needed, with the compensation percent applied.
 */
#include "TForm_codebar.h"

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

// Grid column indexes. Row 0 is the fixed header, so data rows start at fixedRows().
constexpr int CodeColumn = 0;
constexpr int PriceColumn = 1;
constexpr int QuantityColumn = 2;

QString withoutTrailingBlanks(QString text) {
    while (!text.isEmpty() && text.back() == ' ')
        text.chop(1);
    return text;
}

} // namespace

// If the template codemob.mob cannot be loaded, the constructor throws with the loader's message.
// jobKey_ is fixed here from the host name for the dialog's whole life.
TForm_codebar::TForm_codebar(db::Transaction& transaction, CodebarOptions options, QWidget* parent)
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

TForm_codebar::~TForm_codebar() = default;

void TForm_codebar::buildControls() {
    auto* layout = new QVBoxLayout(this);

    auto* orderLine = new QHBoxLayout;
    orderLine->addWidget(new QLabel(QStringLiteral("输入订单号："), this));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    orderLine->addWidget(Edit1);
    Button1 = new QPushButton(QStringLiteral("确认"), this);
    Button1->setObjectName("Button1");
    Button1->setAutoDefault(false);
    orderLine->addWidget(Button1);
    orderLine->addWidget(new QLabel(QStringLiteral("数量补偿％："), this));
    Edit2 = new QLineEdit(QStringLiteral("2"), this);
    Edit2->setObjectName("Edit2");
    // The validator accepts 0 to 3 digits, so text like 150 is possible; compensation() and the
    // slider sync clamp it to 100.
    Edit2->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), Edit2));
    Edit2->setMaximumWidth(50);
    orderLine->addWidget(Edit2);
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName("TrackBar1");
    TrackBar1->setRange(0, 100);
    TrackBar1->setValue(2);
    orderLine->addWidget(TrackBar1);
    layout->addLayout(orderLine);

    Stringgrid1 = new grid::StringGrid(this);
    Stringgrid1->setObjectName("Stringgrid1");
    Stringgrid1->setColumnCount(3);
    Stringgrid1->setRowCount(2);
    Stringgrid1->setFixedRows(1);
    Stringgrid1->setFixedColumns(0);
    Stringgrid1->setGridHint(QStringLiteral("按CTRL + ENTER 键可以打印单行。"));
    // Only data rows are editable, never the header row.
    Stringgrid1->setEditRule([this](int, int row) { return row >= Stringgrid1->fixedRows(); });
    Stringgrid1->setKeyPressHandler([this](QChar& key) { codeKeyPress(key); });
    Stringgrid1->setKeyDownHandler([this](int& key, Qt::KeyboardModifiers modifiers) { gridKeyDown(key, modifiers); });
    Stringgrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(Stringgrid1, 1);

    // The lookup list is a child of the grid's viewport, so cellRect coordinates place it directly
    // under the cell.
    ListBox1 = new QListWidget(Stringgrid1->viewport());
    ListBox1->setObjectName("ListBox1");
    ListBox1->hide();

    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    layout->addWidget(Label2);

    auto* printers = new QGroupBox(this);
    auto* printerLine = new QHBoxLayout(printers);
    RadioButton1 = new QRadioButton(QStringLiteral("斑马条码机"), printers);
    RadioButton2 = new QRadioButton(QStringLiteral("TSC条码机"), printers);
    RadioButton3 = new QRadioButton(QStringLiteral("激光打印机"), printers);
    RadioButton4 = new QRadioButton(QStringLiteral("通用条码机"), printers);
    RadioButton1->setObjectName("RadioButton1");
    RadioButton2->setObjectName("RadioButton2");
    RadioButton3->setObjectName("RadioButton3");
    RadioButton4->setObjectName("RadioButton4");
    RadioButton1->setChecked(true);
    for (QRadioButton* button : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        printerLine->addWidget(button);
    layout->addWidget(printers);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button2 = new QPushButton(QStringLiteral("打印"), this);
    Button2->setObjectName("Button2");
    Button2->setAutoDefault(false);
    Button3 = new QPushButton(QStringLiteral("设计"), this);
    Button3->setObjectName("Button3");
    Button3->setAutoDefault(false);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    layout->addLayout(buttons);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    // Each menu entry calls its member handler through a captured pointer-to-member; the object
    // name lets the action be found by name.
    auto entry = [this](const QString& caption, const char* name, void (TForm_codebar::*handler)()) {
        QAction* action = PopupMenu1->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return action;
    };
    entry(QStringLiteral("删除选中行"), "DeleteRowEntry", &TForm_codebar::deleteSelectedRow);
    entry(QStringLiteral("删除全部"), "DeleteAllEntry", &TForm_codebar::deleteAllRows);
    entry(QStringLiteral("打印选中行"), "PrintRowEntry", &TForm_codebar::printSelectedRow);
    entry(QStringLiteral("打印全部"), "PrintAllEntry", &TForm_codebar::Button2Click);
    entry(QStringLiteral("打印并删除首行"), "PrintFirstRowEntry", &TForm_codebar::printAndRemoveFirstRow);
    connect(Stringgrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(Stringgrid1->mapToGlobal(at)); });
    // The hidden main-menu entry that pauses between rows: its keys print the first row.
    auto* pausable = new QAction(QStringLiteral("可暂停打印"), this);
    pausable->setObjectName("PausablePrint");
    // Ctrl with either Return or keypad Enter triggers it anywhere in the window.
    pausable->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    pausable->setShortcutContext(Qt::WindowShortcut);
    addAction(pausable);
    connect(pausable, &QAction::triggered, this, &TForm_codebar::printAndRemoveFirstRow);

    connect(Edit1, &QLineEdit::returnPressed, this, &TForm_codebar::dingdanxianshi);
    connect(Button1, &QPushButton::clicked, this, &TForm_codebar::dingdanxianshi);
    // Edit2 and TrackBar1 mirror each other, and the inequality checks stop the loop. Typing 150
    // sets the slider to 100, and the slider's signal rewrites the text to 100. That second
    // textChanged stops at the equality check and only refreshes the total.
    connect(Edit2, &QLineEdit::textChanged, this, [this](const QString& text) {
        const int value = qBound(0, text.toInt(), 100);
        if (TrackBar1->value() != value)
            TrackBar1->setValue(value);
        shuaxinbiaoqian();
    });
    connect(TrackBar1, &QSlider::valueChanged, this, [this](int value) {
        if (Edit2->text().toInt() != value)
            Edit2->setText(QString::number(value));
    });
    connect(Button2, &QPushButton::clicked, this, &TForm_codebar::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm_codebar::Button3Click);
    // Clicking an entry or activating it (Enter or double-click) puts that code into the current
    // row.
    connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { mohushousuo(item->text()); });
    connect(ListBox1, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { mohushousuo(item->text()); });
    connect(Stringgrid1, &grid::StringGrid::keyUp, this, [this](int key, Qt::KeyboardModifiers) { gridKeyUp(key); });
    connect(Stringgrid1, &grid::StringGrid::mouseDown, this, [this] { ListBox1->hide(); });
    // Moving to any column other than the code column hides the lookup list.
    connect(Stringgrid1, &grid::StringGrid::cellSelected, this, [this](int column, int) {
        if (column != CodeColumn)
            ListBox1->hide();
    });
    resize(560, 480);
}

// Each time the dialog is shown, the grid is reset to its header plus one empty row. Settings are
// then reloaded and the job table checked before the total is drawn.
void TForm_codebar::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Stringgrid1->setCell(CodeColumn, 0, QStringLiteral("产品编号"));
    Stringgrid1->setCell(PriceColumn, 0, QStringLiteral("售价"));
    Stringgrid1->setCell(QuantityColumn, 0, QStringLiteral("数量(PCS.)"));
    Stringgrid1->setRowCount(2);
    for (int column = 0; column < 3; ++column)
        Stringgrid1->setCell(column, 1, QString());
    readPriceSettings();
    store_.EnsureCodePrintTable();
    shuaxinbiaoqian();
}

void TForm_codebar::readPriceSettings() {
    // The manufacturing rate, like the stored label price in labelPrice, is used only outside
    // moduleBuild.
    prices_ = store_.readPriceSettings(!options_.moduleBuild);
    store_.commitRetaining();
    if (!prices_.labelCoefficientRead)
        ui::warning(QStringLiteral("条码系数获取失败，将使用默认的系数‘4’，您需要在产品管理界面内重设此系数"),
                    QString(), this);
    // The Velkexp rows are handed to the cost formulas that labelPrice evaluates.
    costformulas::LoadStoredFormulas(prices_.formulaRows);
}

void TForm_codebar::choosePrinter(LabelPrinter printer) {
    QRadioButton* buttons[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
    // Relies on LabelPrinter cast to int giving 0 to 3 in the same order as the buttons, the order
    // printer() maps back.
    buttons[static_cast<int>(printer)]->setChecked(true);
}

LabelPrinter TForm_codebar::printer() const {
    if (RadioButton2->isChecked())
        return LabelPrinter::Tsc;
    if (RadioButton3->isChecked())
        return LabelPrinter::Laser;
    if (RadioButton4->isChecked())
        return LabelPrinter::General;
    // Zebra is also the answer when no button is checked.
    return LabelPrinter::Zebra;
}

void TForm_codebar::setOrderNumber(const QString& number) {
    Edit1->setText(number);
}

int TForm_codebar::compensation() const {
    // Same 0 to 100 clamp as the slider sync; non-numeric text gives 0.
    return qBound(0, Edit2->text().toInt(), 100);
}

QList<LabelRow> TForm_codebar::rows() const {
    QList<LabelRow> result;
    // Every data row is returned, empty ones included.
    for (int row = Stringgrid1->fixedRows(); row < Stringgrid1->rowCount(); ++row)
        result.append({Stringgrid1->cell(CodeColumn, row), Stringgrid1->cell(PriceColumn, row),
                       Stringgrid1->cell(QuantityColumn, row)});
    return result;
}

void TForm_codebar::setRows(const QList<LabelRow>& rows) {
    // The +1 is the header, and the minimum of 2 keeps one data row. Row 1 is blanked first, so an
    // empty list leaves a single blank row.
    Stringgrid1->setRowCount(qMax(2, static_cast<int>(rows.size()) + 1));
    for (int column = 0; column < 3; ++column)
        Stringgrid1->setCell(column, 1, QString());
    int row = 1;
    for (const LabelRow& label : rows) {
        Stringgrid1->setCell(CodeColumn, row, label.code);
        Stringgrid1->setCell(PriceColumn, row, label.price);
        Stringgrid1->setCell(QuantityColumn, row, label.quantity);
        ++row;
    }
    shuaxinbiaoqian();
}

// The grid is cleared before the lookup, so an empty number or an unknown order leaves it empty.
void TForm_codebar::dingdanxianshi() {
    setRows({});
    const QString number = Edit1->text();
    if (number.isEmpty())
        return;
    const QList<LabelRow> lines = store_.orderRows(number);
    if (lines.isEmpty()) {
        ui::information(QStringLiteral("该订单不存在或订单内没有相应的物品！"), QString(), this);
        return;
    }
    setRows(lines);
}

QString TForm_codebar::statusText() const {
    return Label2->text();
}

// Non-numeric or empty text counts as 0.
int TForm_codebar::rowQuantity(int row) const {
    return Stringgrid1->cell(QuantityColumn, row).toInt();
}

// A row counts only when both its code and quantity are filled. compensatedCount turns the sum and
// the percent into the label count.
void TForm_codebar::shuaxinbiaoqian() {
    long long total = 0;
    for (int row = Stringgrid1->fixedRows(); row < Stringgrid1->rowCount(); ++row)
        if (!Stringgrid1->cell(CodeColumn, row).isEmpty() && !Stringgrid1->cell(QuantityColumn, row).isEmpty())
            total += rowQuantity(row);
    Label2->setText(QStringLiteral("总计产品数：%1 需标签数：%2个")
                        .arg(total)
                        .arg(compensatedCount(total, compensation())));
}

// Returns an empty string for an unknown code, and the stored label price when there is one.
// Otherwise the first character of the code picks the class coefficient and the second picks the
// subclass one; a key missing from either map gives 0. For example, "AB12" with class A at 1.5 and
// subclass B at 2 uses 3.0. The computed price is formatted with one decimal, so it always
// contains '.'.
QString TForm_codebar::labelPrice(const QString& code) {
    const auto product = store_.productPrice(code, !options_.moduleBuild);
    store_.commitRetaining();
    if (!product)
        return QString();
    if (!product->storedLabelPrice.isEmpty())
        return product->storedLabelPrice;
    const double coefficient = prices_.classCoefficients.value(code.left(1)) *
                               prices_.subclassCoefficients.value(code.mid(1, 1));
    const float price = costformulas::EvalCostFormula(
        costformulas::LabelPriceFormula, prices_.manufacturing, prices_.management, 0, 0,
        static_cast<float>(product->netCost), static_cast<float>(product->addedValue),
        static_cast<float>(coefficient), static_cast<float>(prices_.labelCoefficient), prices_.finance,
        prices_.sales, prices_.tax,
        options_.moduleBuild ? costformulas::FormulaEvaluator::Strict
                             : costformulas::FormulaEvaluator::WithScriptFallback);
    return QString::number(price, 'f', 1);
}

// Runs when a code is picked from the list. The header row maps to the first data row; the code
// and its price are filled in, and the cursor moves to that row's quantity cell.
void TForm_codebar::mohushousuo(const QString& code) {
    const int row = qMax(Stringgrid1->currentRow(), Stringgrid1->fixedRows());
    Stringgrid1->setCell(CodeColumn, row, code);
    Stringgrid1->setCell(PriceColumn, row, labelPrice(code));
    ListBox1->clear();
    ListBox1->hide();
    Stringgrid1->selectCell(QuantityColumn, row);
    Stringgrid1->setFocus();
}

// below adds a pixel gap under the code cell. The list is at least 140 wide and 120 high, with its
// first entry current.
void TForm_codebar::showCodeList(const QStringList& codes, int below) {
    ListBox1->clear();
    ListBox1->addItems(codes);
    const QRect cell = Stringgrid1->cellRect(CodeColumn, qMax(Stringgrid1->currentRow(), 1));
    ListBox1->setGeometry(cell.left(), cell.bottom() + below, qMax(cell.width(), 140), 120);
    ListBox1->setCurrentRow(0);
    ListBox1->show();
    ListBox1->raise();
}

// Setting key to a null QChar consumes the keystroke. In the code column, Enter runs the
// containing search and lowercase letters are uppercased; other columns filter keys.
void TForm_codebar::codeKeyPress(QChar& key) {
    const int column = Stringgrid1->currentColumn();
    const int row = Stringgrid1->currentRow();
    if (column == CodeColumn) {
        if (key == QChar('\r')) {
            key = QChar();
            const QString text = Stringgrid1->cell(CodeColumn, row);
            // Three characters or fewer are refused: "AB1" shows a notice, while "AB12" searches.
            if (text.size() <= 3) {
                ui::information(QStringLiteral("输入太少会导致搜索返回结果过多，请多输入几位关键字。"), QString(), this);
                return;
            }
            const QStringList codes = store_.codesContaining(text);
            store_.commitRetaining();
            if (codes.isEmpty()) {
                ListBox1->hide();
                ui::information(QStringLiteral("没有匹配的产品编号。"), QString(), this);
                return;
            }
            showCodeList(codes, 0);
            // In moduleBuild the list takes focus at once, since gridKeyDown's Down-arrow route
            // into the list is off there.
            if (options_.moduleBuild)
                ListBox1->setFocus();
            return;
        }
        if (key.isLower())
            key = key.toUpper();
        return;
    }
    const bool digit = key >= QChar('0') && key <= QChar('9');
    const bool control = key == QChar('\b') || key == QChar('\r');
    // Price cells accept digits, '.', Backspace and Enter; quantity cells accept the same without
    // '.'.
    if (column == PriceColumn && !(digit || control || key == QChar('.'))) {
        key = QChar();
        return;
    }
    if (column == QuantityColumn && !(digit || control)) {
        key = QChar();
        return;
    }
    // Enter moves from price to quantity, and from quantity to the next row's code cell, adding a
    // row when on the last one.
    if (key != QChar('\r'))
        return;
    key = QChar();
    if (column == PriceColumn) {
        Stringgrid1->selectCell(QuantityColumn, row);
        return;
    }
    if (row + 1 >= Stringgrid1->rowCount())
        Stringgrid1->addRow();
    Stringgrid1->selectCell(CodeColumn, row + 1);
}

// Outside moduleBuild, Down on a code cell while the list is showing moves focus into the list.
// The list then selects its second entry when there are two or more entries, else the first.
void TForm_codebar::gridKeyDown(int& key, Qt::KeyboardModifiers) {
    if (options_.moduleBuild || key != Qt::Key_Down || !ListBox1->isVisible() ||
        Stringgrid1->currentColumn() != CodeColumn)
        return;
    key = 0;
    ListBox1->setFocus();
    ListBox1->setCurrentRow(ListBox1->count() > 1 ? 1 : 0);
}

// Every key release in a quantity cell refreshes the total. In the code column outside
// moduleBuild, other keys rerun the prefix search, while Enter and Down are left to codeKeyPress
// and gridKeyDown. An empty cell hides the list, and no match leaves it as it was.
void TForm_codebar::gridKeyUp(int key) {
    const int column = Stringgrid1->currentColumn();
    if (column == QuantityColumn) {
        shuaxinbiaoqian();
        return;
    }
    if (options_.moduleBuild || column != CodeColumn || key == Qt::Key_Return || key == Qt::Key_Enter ||
        key == Qt::Key_Down)
        return;
    const QString text = Stringgrid1->cell(CodeColumn, Stringgrid1->currentRow());
    if (text.isEmpty()) {
        ListBox1->hide();
        return;
    }
    const QStringList codes = store_.codesStartingWith(text);
    store_.commitRetaining();
    if (!codes.isEmpty())
        showCodeList(codes, 4);
}

// Waits in a nested event loop so the window keeps handling events. A delay of zero or less
// returns at once.
void TForm_codebar::pause(int milliseconds) {
    if (milliseconds <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Prints one row straight to the Zebra port taken from WorkstationSettings, passing the
// compensation percent and the row index. On failure it shows the error text and returns false.
bool TForm_codebar::SingleRowPrintBM(int row) {
    ui::WaitCursor hourglass;
    QString error;
    const bool printed = printZebraRow(layout_, zebraPort(WorkstationSettings()),
                                       Stringgrid1->cell(CodeColumn, row), Stringgrid1->cell(PriceColumn, row),
                                       rowQuantity(row), compensation(), row, &error);
    if (!printed)
        ui::error(error, QString(), this);
    return printed;
}

QString TForm_codebar::tscFilePath() {
    return AppFolder::findFile(QStringLiteral("fr3_files/data.asc"));
}

// For TSC, the data file is read, a quoted comma-separated line is appended per label, and the
// whole file is rewritten GBK-encoded with CRLF endings. A product not found adds no lines, but
// the file is still rewritten. For other printers, the rows go into CODEPRINT_TMP under this
// workstation's job key.
void TForm_codebar::QueueLabelRow(int row) {
    const QString code = Stringgrid1->cell(CodeColumn, row);
    const QString price = Stringgrid1->cell(PriceColumn, row);
    const int quantity = rowQuantity(row);
    if (printer() == LabelPrinter::Tsc) {
        const QString path = tscFilePath();
        QStringList lines = gbktextfile::readLines(path).value_or(QStringList());
        // An empty last entry is dropped so that rewriting with a CRLF after every line does not
        // add a blank line on each pass.
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        if (const auto fields = store_.labelFields(code, price)) {
            QStringList quoted;
            for (const QString& field : *fields)
                quoted.append('"' + field + '"');
            for (int i = 0; i < quantity; ++i)
                lines.append(quoted.join(','));
        }
        QByteArray bytes;
        for (const QString& line : lines)
            bytes += gbk::encode(line) + "\r\n";
        QString error;
        if (!gbktextfile::replace(path, bytes, &error))
            throw std::runtime_error(QStringLiteral("无法写入 %1：%2").arg(path, error).toStdString());
    } else {
        store_.queueRows(jobKey_, code, price, quantity);
    }
    store_.commitRetaining();
}

// printType goes straight into ReportRequest: StartLabelJob passes 0 and the design button passes
// 2. The view selects only this workstation's rows, with the key quoted by sqlLiteral. Laser uses
// its own report, and the other non-TSC printers use the general one.
QString TForm_codebar::reportRequest(int printType) const {
    const QString name = printer() == LabelPrinter::Laser ? QStringLiteral("激光打条码.fr3")
                                                          : QStringLiteral("通用条码.fr3");
    ReportRequest request(name, static_cast<ReportRequest::PrintType>(printType));
    request.setView(1, QStringLiteral("select * from CODEPRINT_TMP where JOBKEY=") + ReportRequest::sqlLiteral(jobKey_));
    return request.text();
}

// TSC starts tagwriter on the data file's absolute path; Laser and General start the report
// program with the request text.
void TForm_codebar::StartLabelJob() {
    bool started = false;
    QString program;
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

// Zebra has no design step. TSC opens tagwriter without a file, and the others open the report in
// design mode.
void TForm_codebar::Button3Click() {
    switch (printer()) {
    case LabelPrinter::Zebra:
        ui::information(QStringLiteral("斑马条码格式不可设计，不过可以用通用条码机来打斑马的条码。"), QString(), this);
        return;
    case LabelPrinter::Tsc:
        if (!ui::startProgram(QStringLiteral("tagwriter")))
            ui::error(QStringLiteral("无法启动 %1").arg(ui::programPath(QStringLiteral("tagwriter"))), QString(), this);
        return;
    default:
        if (!ui::startProgram(ReportRequest::programName(), {reportRequest(2)}))
            ui::error(QStringLiteral("无法启动 %1").arg(ui::programPath(ReportRequest::programName())), QString(),
                      this);
        return;
    }
}

void TForm_codebar::Button2Click() {
    // printing_ blocks a second run, which the nested pause loop would otherwise let through while
    // Zebra rows are printing.
    if (printing_)
        return;
    QList<int> labelRows;
    for (int row = Stringgrid1->fixedRows(); row < Stringgrid1->rowCount(); ++row)
        if (!Stringgrid1->cell(CodeColumn, row).isEmpty())
            labelRows.append(row);
    // Every row is checked before any price is written, and the prices are written together.
    for (int row : labelRows) {
        const QString price = Stringgrid1->cell(PriceColumn, row);
        const QString quantity = Stringgrid1->cell(QuantityColumn, row);
        bool number = false;
        price.toDouble(&number);
        // A row needs a numeric price and a non-empty, non-zero quantity. The row number shown
        // equals the data row's position, because the header is row 0.
        if (price.isEmpty() || quantity.isEmpty() || quantity.toInt() == 0 || !number) {
            ui::information(QStringLiteral("第：%1 行的数量或价格无效！请更正。").arg(row), QString(), this);
            return;
        }
    }
    // Prices are stored only outside moduleBuild and only when written without a '.'. This leaves
    // out every price labelPrice computes, since those always carry one decimal.
    if (!options_.moduleBuild) {
        for (int row : labelRows) {
            const QString price = Stringgrid1->cell(PriceColumn, row);
            if (!price.contains('.'))
                store_.storeLabelPrice(Stringgrid1->cell(CodeColumn, row), price);
        }
    }
    store_.commitRetaining();
    // This workstation's earlier job rows and the old TSC file are removed, so the job holds only
    // this print.
    store_.clearJob(jobKey_);
    store_.commitRetaining();
    if (printer() == LabelPrinter::Tsc)
        QFile::remove(tscFilePath());

    printing_ = true;
    // Disabled while the loop runs, and enabled again even when a Zebra row fails.
    Button2->setEnabled(false);
    bool complete = true;
    {
        ui::WaitCursor hourglass;
        for (int index = 0; index < labelRows.size(); ++index) {
            const int row = labelRows[index];
            // Zebra rows print one by one, with zebraPause_ between them but not after the last.
            // The first failure stops the loop.
            if (printer() == LabelPrinter::Zebra) {
                if (!SingleRowPrintBM(row)) {
                    complete = false;
                    break;
                }
                if (index + 1 < labelRows.size())
                    pause(zebraPause_);
            } else {
                QueueLabelRow(row);
            }
        }
        // The external program starts once, after all rows are queued. The grid is cleared only
        // when every row went through.
        if (complete && printer() != LabelPrinter::Zebra)
            StartLabelJob();
    }
    printing_ = false;
    Button2->setEnabled(true);
    if (complete)
        setRows({});
}

// Prints one row without clearing the job first. For queued printers, the started program also
// gets any rows still in the job.
void TForm_codebar::printRowAlone(int row) {
    if (printer() == LabelPrinter::Zebra) {
        SingleRowPrintBM(row);
        return;
    }
    QueueLabelRow(row);
    StartLabelJob();
}

void TForm_codebar::printSelectedRow() {
    const int row = Stringgrid1->currentRow();
    // The header row and rows without a code are ignored.
    if (row < Stringgrid1->fixedRows() || Stringgrid1->cell(CodeColumn, row).isEmpty())
        return;
    printRowAlone(row);
}

// Clears the job first, then prints only the first row that has a code and blanks that row's
// cells. The grid's row count stays the same.
void TForm_codebar::printAndRemoveFirstRow() {
    store_.clearJob(jobKey_);
    store_.commitRetaining();
    if (printer() == LabelPrinter::Tsc)
        QFile::remove(tscFilePath());
    for (int row = Stringgrid1->fixedRows(); row < Stringgrid1->rowCount(); ++row) {
        if (Stringgrid1->cell(CodeColumn, row).isEmpty())
            continue;
        printRowAlone(row);
        for (int column = 0; column < 3; ++column)
            Stringgrid1->setCell(column, row, QString());
        shuaxinbiaoqian();
        return;
    }
}

void TForm_codebar::deleteSelectedRow() {
    const int row = Stringgrid1->currentRow();
    // The cells are cleared rather than the row removed, so the row count stays the same.
    if (row >= Stringgrid1->fixedRows())
        for (int column = 0; column < 3; ++column)
            Stringgrid1->setCell(column, row, QString());
    shuaxinbiaoqian();
}

void TForm_codebar::deleteAllRows() {
    setRows({});
}

} // namespace labels
