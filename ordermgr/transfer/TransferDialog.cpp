/*
 * Runs the order transfer form. A line grid shows the order's products, and for the selected line
 * a parts plan and a processes plan are read from and written to a TransferStore under the key of
 * order and product code. Selecting a line reloads both plans. Key handlers edit the plans, and a
 * hidden last column records which stored row each edited row was. Save validates the rows, writes
 * them and rereads, while confirm moves the line's mark through the store. The save buttons'
 * enabled state is the only record of unsaved edits, and the confirm buttons' captions record
 * whether a plan is confirmed.
 */
#include "ordermgr/transfer/TransferDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include "Boxes.h"
#include "CellLook.h"
#include "DisplayFormat.h"
#include "FieldNumbers.h"
#include "Gbk.h"
#include "NotBuilt.h"
#include "StringGrid.h"
#include "WaitCursor.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusSender.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/core/PlainRoutines.h"
#include "ordermgr/picview/PictureOpeners.h"
#include "ordermgr/report/PictureFile.h"

namespace ordermgr {

namespace {

const QString Module = QStringLiteral("转单");
const QString NewMarker = QStringLiteral("new");
const QString Unconfirm = QStringLiteral("取消审核");

// Plan grid columns after the row number; the marker is the last column.
constexpr int PartsColumns = 9;
constexpr int ProcessColumns = 7;
constexpr int LineColumns = 8;
constexpr int StockColumn = 7;

// Confirmed parts add 5 to a mark and confirmed processes add 6. Mark 5 shows "!", 6 shows "+",
// and 11, both confirmed, shows "*"; any other value shows nothing.
QString markSuffix(int mark) {
    switch (mark) {
    case 5:
        return QStringLiteral("!");
    case 6:
        return QStringLiteral("+");
    case 11:
        return QStringLiteral("*");
    default:
        return {};
    }
}

// Empty, or a finite number ("nan" and "inf" are none).
bool isFloat(const QString& text) {
    return text.trimmed().isEmpty() || fieldnumbers::parseNumber(text).has_value();
}

// An empty cell passes; anything else must read as an int once trimmed.
bool isInteger(const QString& text) {
    if (text.trimmed().isEmpty())
        return true;
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

TransferDialog::TransferDialog(OrderDataModule& data, QWidget* parent)
    : QDialog(parent), data_(data),
      store_(std::make_unique<TransferStore>(data.IBTransaction3, data.orderBook())) {
    setObjectName("TForm3");
    setWindowTitle(QStringLiteral("转单操作"));
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    lineGrid_ = new grid::StringGrid(this);
    lineGrid_->setObjectName("StringGrid1");
    lineGrid_->setColumnCount(LineColumns);
    lineGrid_->setRowCount(2);
    lineGrid_->setFixedRows(1);
    lineGrid_->setFixedColumns(1);
    const QStringList lineTitles = {"序号", "产品编号", "引用号", "数量",
                                    "单位", "成套标志", "要求",   "库存数"};
    const int lineWidths[LineColumns] = {48, 130, 130, 60, 44, 60, 300, 60};
    for (int column = 0; column < LineColumns; ++column) {
        lineGrid_->setCell(column, 0, lineTitles.at(column));
        lineGrid_->setColumnWidth(column, lineWidths[column]);
    }
    // Only the stock column of line rows can be edited, and its values feed
    // DeductFinishedStockList.
    lineGrid_->setEditRule([](int column, int row) { return column == StockColumn && row >= 1; });
    // The grid receives selectLine's answer, which is false when the user chooses to keep unsaved
    // plans.
    lineGrid_->setSelectCellHandler([this](int, int row) { return selectLine(row); });
    top->addWidget(lineGrid_, 3);

    auto* side = new QVBoxLayout;
    summaryMemo_ = new QPlainTextEdit(this);
    summaryMemo_->setObjectName("Memo1");
    summaryMemo_->setReadOnly(true);
    side->addWidget(new QLabel(QStringLiteral("整单要求"), this));
    side->addWidget(summaryMemo_);
    pictureLabel_ = new QLabel(this);
    pictureLabel_->setObjectName("Image1");
    pictureLabel_->setFixedSize(200, 150);
    pictureLabel_->setAlignment(Qt::AlignCenter);
    pictureLabel_->installEventFilter(this);
    side->addWidget(pictureLabel_);
    top->addLayout(side, 1);
    layout->addLayout(top, 2);

    auto* tools = new QHBoxLayout;
    tools->addWidget(new QLabel(QStringLiteral("替代产品编号"), this));
    substituteEdit_ = new QLineEdit(this);
    substituteEdit_->setObjectName("Edit1");
    substituteEdit_->setMaxLength(18);
    // Typed product codes are forced upper case, and the cursor position is restored because
    // setText moves it to the end.
    connect(substituteEdit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text != text.toUpper()) {
            const int at = substituteEdit_->cursorPosition();
            substituteEdit_->setText(text.toUpper());
            substituteEdit_->setCursorPosition(at);
        }
    });
    tools->addWidget(substituteEdit_);
    importPartsButton_ = addButton("SpeedButton2", QStringLiteral("配件导入"), &TransferDialog::importParts);
    importProcessesButton_ =
        addButton("SpeedButton3", QStringLiteral("工序导入"), &TransferDialog::importProcesses);
    savePartsButton_ = addButton("SpeedButton4", QStringLiteral("保存配件"), &TransferDialog::saveParts);
    saveProcessesButton_ =
        addButton("SpeedButton5", QStringLiteral("保存工序"), &TransferDialog::saveProcesses);
    confirmPartsButton_ =
        addButton("SpeedButton15", QStringLiteral("确认配件"), &TransferDialog::confirmParts);
    confirmProcessesButton_ =
        addButton("SpeedButton1", QStringLiteral("确认工序"), &TransferDialog::confirmProcesses);
    deductStockCheck_ = new QCheckBox(QStringLiteral("转单时抵扣库存"), this);
    deductStockCheck_->setObjectName("CheckBox1");
    confirmTransferButton_ =
        addButton("SpeedButton17", QStringLiteral("确认转单"), &TransferDialog::confirmTransfer);
    cancelTransferButton_ = addButton("Button1", QStringLiteral("取消转单"), &TransferDialog::cancelTransfer);
    workOrderButton_ = addButton("Button2", QStringLiteral("工单"), &TransferDialog::openWorkOrder);
    for (QAbstractButton* button : {importPartsButton_, importProcessesButton_, savePartsButton_,
                                    saveProcessesButton_, confirmPartsButton_, confirmProcessesButton_})
        tools->addWidget(button);
    tools->addWidget(deductStockCheck_);
    for (QAbstractButton* button : {confirmTransferButton_, cancelTransferButton_, workOrderButton_})
        tools->addWidget(button);
    tools->addStretch();
    layout->addLayout(tools);

    auto* plans = new QHBoxLayout;
    const auto makePlan = [this](PlanKind kind, const char* boxName, const char* gridName,
                                 const QStringList& titles, const QList<int>& widths) {
        auto* box = new QGroupBox(this);
        box->setObjectName(boxName);
        box->installEventFilter(this);
        auto* boxLayout = new QVBoxLayout(box);
        auto* plan = new grid::StringGrid(box);
        plan->setObjectName(gridName);
        plan->setColumnCount(titles.size());
        plan->setRowCount(2);
        plan->setFixedRows(1);
        plan->setFixedColumns(1);
        for (int column = 0; column < titles.size(); ++column) {
            plan->setCell(column, 0, titles.at(column));
            plan->setColumnWidth(column, widths.at(column));
        }
        // The marker column is the form's own bookkeeping, never shown.
        const int marker = titles.size() - 1;
        plan->setColumnHidden(marker, true);
        // Editability is asked silently on every edit attempt; planKeyPress asks again and
        // explains any refusal.
        plan->setEditRule([this, kind, marker](int column, int row) {
            return row >= 1 && column < marker && planEditable(kind, false);
        });
        plan->setKeyPressHandler([this, kind](QChar& key) { planKeyPress(kind, key); });
        boxLayout->addWidget(plan);
        return std::pair{box, plan};
    };
    std::tie(partsBox_, partsGrid_) =
        makePlan(PlanKind::Parts, "GroupBox1", "StringGrid2",
                 {"序号", "配件编号", "配件名称", "数量", "单位", "损耗率(％)", "使用工序", "其他要求", ""},
                 {40, 120, 120, 50, 40, 70, 70, 160, 30});
    std::tie(processBox_, processGrid_) =
        makePlan(PlanKind::Processes, "GroupBox2", "StringGrid3",
                 {"序号", "工序名称", "难易度", "本款产品数", "单位", "生产部要求", ""},
                 {40, 110, 50, 80, 415, 160, 30});
    // Column 4 starts narrow, and toggleEnlarged later sets it to 665 or 415.
    processGrid_->setColumnWidth(4, 40);
    plans->addWidget(partsBox_);
    plans->addWidget(processBox_);
    layout->addLayout(plans, 3);

    lineGrid_->setKeyPressHandler([this](QChar& key) { lineKeyPress(key); });
    // Every command button starts disabled until EnableEditing runs, and cancel stays disabled
    // until setCancelEnabled(true).
    DisableEditing();
    cancelTransferButton_->setEnabled(false);
    resize(1200, 760);
}

TransferDialog::~TransferDialog() = default;

// handler is a member pointer, so each button calls that method on this dialog.
QAbstractButton* TransferDialog::addButton(const char* name, const QString& caption,
                                           void (TransferDialog::*handler)()) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    return button;
}

grid::StringGrid* TransferDialog::planGrid(PlanKind kind) const {
    return kind == PlanKind::Parts ? partsGrid_ : processGrid_;
}
QAbstractButton* TransferDialog::saveButton(PlanKind kind) const {
    return kind == PlanKind::Parts ? savePartsButton_ : saveProcessesButton_;
}
QAbstractButton* TransferDialog::confirmButton(PlanKind kind) const {
    return kind == PlanKind::Parts ? confirmPartsButton_ : confirmProcessesButton_;
}

// values are taken by position, and a missing one leaves its label with nothing after it.
void TransferDialog::setSummary(const QStringList& values) {
    const QStringList labels = {"订单号：", "订单要求：", "交货期：", "客户编号：", "业务员："};
    QStringList text;
    for (int i = 0; i < labels.size(); ++i)
        text << labels.at(i) + values.value(i);
    summaryMemo_->setPlainText(text.join('\n'));
}

// Save buttons stay off, because only an edit or an import turns them on, and their state means
// unsaved changes.
void TransferDialog::EnableEditing() {
    for (QAbstractButton* button : {confirmProcessesButton_, importPartsButton_, importProcessesButton_,
                                    confirmPartsButton_, confirmTransferButton_})
        button->setEnabled(true);
    savePartsButton_->setEnabled(false);
    saveProcessesButton_->setEnabled(false);
}

void TransferDialog::DisableEditing() {
    for (QAbstractButton* button :
         {confirmProcessesButton_, importPartsButton_, importProcessesButton_, confirmPartsButton_,
          confirmTransferButton_, savePartsButton_, saveProcessesButton_})
        button->setEnabled(false);
}

void TransferDialog::setCancelEnabled(bool on) {
    cancelTransferButton_->setEnabled(on);
}

bool TransferDialog::hasUnsavedPlans() const {
    return savePartsButton_->isEnabled() || saveProcessesButton_->isEnabled();
}

QString TransferDialog::lineNumberText(int line) const {
    return QString::number(line + 1) + markSuffix(lines_.at(line).mark);
}

void TransferDialog::SetOrderId(const QString& order) {
    order_ = orders::TrimRight(order);
    // filling_ makes selectLine ignore selection changes caused by refilling the grid.
    filling_ = true;
    lineGrid_->cellModel()->clearCells();
    // clearCells empties the header row too, so the titles are written again.
    const QStringList lineTitles = {"序号", "产品编号", "引用号", "数量",
                                    "单位", "成套标志", "要求",   "库存数"};
    for (int column = 0; column < LineColumns; ++column)
        lineGrid_->setCell(column, 0, lineTitles.at(column));
    lines_ = store_->lines(order_);
    // One data row is kept beside the fixed header row even for an order without lines.
    lineGrid_->setRowCount(std::max<qsizetype>(2, lines_.size() + 1));
    for (int i = 0; i < lines_.size(); ++i) {
        const TransferLine& line = lines_.at(i);
        const int row = i + 1;
        lineGrid_->setCell(0, row, lineNumberText(i));
        lineGrid_->setCell(1, row, line.code);
        lineGrid_->setCell(2, row, line.reference);
        lineGrid_->setCell(3, row, displayformat::formatNumber(line.quantity, QStringLiteral("0.##")));
        lineGrid_->setCell(4, row, line.unit);
        lineGrid_->setCell(5, row, QString::number(line.set));
        lineGrid_->setCell(6, row, line.description);
        lineGrid_->setCell(StockColumn, row, QString::number(line.stock));
    }
    // Reset so that selecting row 1 counts as a change and loads that line's plans and picture.
    selectedLine_ = -1;
    filling_ = false;
    if (!lines_.isEmpty()) {
        selectLine(1);
        lineGrid_->selectCell(1, 1);
    } else {
        // Without lines, the plans are blanked to one empty row. selectedLine_ stays -1, so
        // planEditable refuses every edit.
        for (PlanKind kind : {PlanKind::Parts, PlanKind::Processes}) {
            planGrid(kind)->setRowCount(2);
            for (int column = 0; column < planGrid(kind)->columnCount(); ++column)
                planGrid(kind)->setCell(column, 1, QString());
        }
        showMarkCaptions(0);
    }
}

bool TransferDialog::selectLine(int row) {
    // Returning true accepts the selection.
    if (filling_ || row < 1)
        return true;
    const int line = row - 1;
    // A row past the last line is accepted only when the order has no lines, since selectedLine_
    // is then -1 or below lines_.size().
    if (line >= lines_.size())
        return line == selectedLine_ || lines_.isEmpty();
    bool pending = false;
    // Leaving a line with unsaved plans needs consent; declining keeps the old line selected along
    // with its edits.
    if (line != selectedLine_ && hasUnsavedPlans()) {
        if (!ui::askYesNo(QStringLiteral("有配件列表或工序列表修改后未保存，更改将会丢失，要继续吗？"), {},
                          ui::Icon::Question, this))
            return false;
        pending = true;
    }
    if (line == selectedLine_)
        return true;
    selectedLine_ = line;
    // loadPlan turns both save buttons off, so edits the user agreed to lose are gone.
    loadPlans(line);
    if (!pending)
        showPicture(line);
    showMarkCaptions(lines_.at(line).mark);
    return true;
}

QString TransferDialog::planKeyOfSelected() const {
    if (selectedLine_ < 0 || selectedLine_ >= lines_.size())
        return {};
    return TransferStore::planKey(order_, lines_.at(selectedLine_).code);
}

void TransferDialog::loadPlans(int line) {
    const QString code = lines_.at(line).code;
    partsBox_->setTitle(code + QStringLiteral("－的配件列表"));
    processBox_->setTitle(code + QStringLiteral("－的工序列表"));
    for (PlanKind kind : {PlanKind::Parts, PlanKind::Processes})
        loadPlan(kind, line);
    // The reads end with a commit of the shared transaction.
    data_.IBTransaction3.commit();
}

void TransferDialog::loadPlan(PlanKind kind, int line) {
    const QString key = TransferStore::planKey(order_, lines_.at(line).code);
    grid::StringGrid* plan = planGrid(kind);
    const QList<PlanRow> rows = store_->plan(kind, key);
    // The titles are copied first, because clearCells empties the header row too.
    const QStringList titles = [plan] {
        QStringList t;
        for (int column = 0; column < plan->columnCount(); ++column)
            t << plan->cell(column, 0);
        return t;
    }();
    plan->cellModel()->clearCells();
    for (int column = 0; column < titles.size(); ++column)
        plan->setCell(column, 0, titles.at(column));
    plan->setRowCount(std::max<qsizetype>(2, rows.size() + 1));
    for (int i = 0; i < rows.size(); ++i) {
        plan->setCell(0, i + 1, QString::number(i + 1));
        for (int c = 0; c < rows.at(i).cells.size(); ++c)
            plan->setCell(c + 1, i + 1, rows.at(i).cells.at(c));
        // Loaded rows start with an empty marker; planKeyPress writes their code there on the
        // first change.
        plan->setCell(plan->columnCount() - 1, i + 1, QString());
    }
    saveButton(kind)->setEnabled(false);
}

void TransferDialog::showPicture(int line) {
    const TransferLine& l = lines_.at(line);
    // The product code is used when it has 15 characters or more, else the reference. A picture is
    // looked up only for a code of that length.
    const QString code = l.code.size() >= 15 ? l.code : l.reference;
    pictureLabel_->clear();
    pictureLabel_->setProperty("pictureCode", QString());
    if (code.size() > 14) {
        const QString file = GetPictureFile(data_, code);
        QPixmap picture(file);
        if (!picture.isNull())
            pictureLabel_->setPixmap(
                picture.scaled(pictureLabel_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        // The code is kept even when the file gives no picture, so a double-click still opens the
        // viewer for it.
        pictureLabel_->setProperty("pictureCode", code);
    }
}

void TransferDialog::showMarkCaptions(int mark) {
    const QString suffix = markSuffix(mark);
    // Example: mark 6 shows "+", so only the processes button reads 取消审核.
    confirmPartsButton_->setText(suffix == "!" || suffix == "*" ? Unconfirm : QStringLiteral("确认配件"));
    confirmProcessesButton_->setText(suffix == "+" || suffix == "*" ? Unconfirm : QStringLiteral("确认工序"));
}

int TransferDialog::selectedMark() const {
    return selectedLine_ >= 0 ? lines_.at(selectedLine_).mark : 0;
}

void TransferDialog::setLineMark(int line, int mark) {
    lines_[line].mark = mark;
    lineGrid_->setCell(0, line + 1, lineNumberText(line));
    if (line == selectedLine_)
        showMarkCaptions(mark);
}

// A non-empty refusal text from the rights check is shown as an error and stops the command.
bool TransferDialog::refuse(TransferCommand command) {
    const QString refusal = transferRefusal(data_.rights(), command);
    if (refusal.isEmpty())
        return false;
    ui::error(refusal, {}, this);
    return true;
}

// --- Editing the plans ---

bool TransferDialog::planEditable(PlanKind kind, bool tell) {
    // A confirm button captioned 取消审核 means that plan is confirmed and read-only.
    if (confirmButton(kind)->text() == Unconfirm) {
        if (tell)
            ui::warning(kind == PlanKind::Parts
                            ? QStringLiteral("已确认的配件列表不能被修改，要修改请先取消确认。")
                            : QStringLiteral("已确认的工序列表不能被修改，要修改请先取消确认。"),
                        {}, this);
        return false;
    }
    // Without a selected line, or for a line with an empty code, the plans are not editable.
    if (selectedLine_ < 0 || lines_.at(selectedLine_).code.isEmpty())
        return false;
    // Plans cannot be edited while cancelling the transfer is enabled.
    if (cancelTransferButton_->isEnabled())
        return false;
    // Last, the user needs the 录入 right of the 转单 module.
    return data_.HasRight(Module, QStringLiteral("录入"));
}

void TransferDialog::planKeyPress(PlanKind kind, QChar& key) {
    grid::StringGrid* plan = planGrid(kind);
    const int column = plan->currentColumn();
    const int row = plan->currentRow();
    const int marker = plan->columnCount() - 1;
    // Setting key to a null QChar swallows it. The header row and the marker column are never
    // typed into.
    if (row < 1 || column == marker || !planEditable(kind, true)) {
        key = QChar();
        return;
    }
    // Enter moves through the row instead of reaching the cell.
    if (key == QLatin1Char('\r')) {
        key = QChar();
        planEnter(kind, column, row);
        return;
    }
    // Parts columns 3 and 5 and processes column 3 take only digits, '.' and backspace.
    const bool numeric = kind == PlanKind::Parts ? (column == 3 || column == 5) : column == 3;
    if (numeric && !(key == QLatin1Char('\b') || key == QLatin1Char('.') || key.isDigit())) {
        key = QChar();
        return;
    }
    // The row remembers which stored row it was before its first change.
    if (plan->cell(marker, row).isEmpty())
        plan->setCell(marker, row, plan->cell(1, row).trimmed().isEmpty() ? NewMarker : plan->cell(1, row));
    // Code columns are forced upper case, and typing into them renumbers the row.
    const bool upper = kind == PlanKind::Parts ? column == 1 : (column == 1 || column == 2);
    if (upper) {
        key = key.toUpper();
        plan->setCell(0, row, QString::number(row));
    }
    // Any key that gets this far marks the plan unsaved.
    saveButton(kind)->setEnabled(true);
}

void TransferDialog::planEnter(PlanKind kind, int column, int row) {
    grid::StringGrid* plan = planGrid(kind);
    const TransferLine& line = lines_.at(selectedLine_);
    // The last editable column is the one just before the marker.
    const int last = plan->columnCount() - 2;
    int next = column + 1;
    // Enter on an empty code cell leaves the cursor where it is.
    if (column == 1) {
        if (plan->cell(1, row).trimmed().isEmpty())
            return;
        plan->setCell(0, row, QString::number(row));
    }
    if (kind == PlanKind::Parts) {
        // Leaving a part's unit column fills an empty loss rate with 0.
        if (column == 4 && plan->cell(5, row).trimmed().isEmpty())
            plan->setCell(5, row, QStringLiteral("0"));
    } else {
        if (column == 2) {
            // Example: one Chinese character is 2 GBK bytes and passes, and "AB" passes, but "ABC"
            // is 3 bytes and is refused with the cursor left in the cell.
            if (gbk::byteLength(plan->cell(2, row)) >= 3) {
                // Enter typed in the cell's editor closes it by a queued call; a box taking the focus
                // first would close it under its own key.
                QTimer::singleShot(0, this, [this] {
                    ui::warning(QStringLiteral("难易程度只能输入一个中文，或者两个字母。"), {}, this);
                });
                return;
            }
            // Defaults come from the line: its quantity for the count column, then its unit for
            // the unit column.
            if (plan->cell(3, row).trimmed().isEmpty())
                plan->setCell(3, row, displayformat::formatNumber(line.quantity, QStringLiteral("0.##")));
        }
        if (column == 3 && plan->cell(4, row).trimmed().isEmpty())
            plan->setCell(4, row, line.unit);
    }
    // Enter past the last column moves to the next row's code cell, adding a row when at the end
    // of the grid.
    if (column >= last) {
        if (row + 1 >= plan->rowCount())
            plan->addRow();
        plan->selectCell(1, row + 1);
        return;
    }
    plan->selectCell(next, row);
}

void TransferDialog::lineKeyPress(QChar& key) {
    // In the line grid, only the stock column accepts typing.
    if (lineGrid_->currentColumn() != StockColumn)
        key = QChar();
}

// --- Importing and saving ---

void TransferDialog::importParts() {
    importPlan(PlanKind::Parts);
}
void TransferDialog::importProcesses() {
    importPlan(PlanKind::Processes);
}

void TransferDialog::importPlan(PlanKind kind) {
    if (refuse(TransferCommand::Import))
        return;
    if (selectedLine_ < 0)
        return;
    if (confirmButton(kind)->text() == Unconfirm) {
        planEditable(kind, true); // says why
        return;
    }
    // The save button goes on before a source code is found and goes off again if none is, so an
    // import leaves the plan unsaved.
    saveButton(kind)->setEnabled(true);
    const TransferLine& line = lines_.at(selectedLine_);
    QString code;
    // The first candidate with 3 or more characters wins: the substitute code, then the line's
    // code, then its reference.
    for (const QString& candidate :
         {substituteEdit_->text().trimmed(), line.code.trimmed(), line.reference.trimmed()})
        if (candidate.size() >= 3) {
            code = candidate;
            break;
        }
    if (code.isEmpty()) {
        ui::error(kind == PlanKind::Parts
                      ? QStringLiteral(
                            "主产品号或引用产品号均不是有效的产品号，读取配件列表失败，有效的产品号需15位。"
                            "或者也可以在“替代产品编号”处输入一个产品编号。")
                      : QStringLiteral(
                            "主产品号或引用产品号均不是有效的产品号，读取工序列表失败，有效的产品号需15位。"
                            "或者也可以在“替代产品编号”处输入一个产品编号。"),
                  QStringLiteral("错误"), this);
        saveButton(kind)->setEnabled(false);
        return;
    }
    grid::StringGrid* plan = planGrid(kind);
    // A plan that already holds any code is left as it is; import only fills an empty plan.
    for (int row = 1; row < plan->rowCount(); ++row)
        if (!plan->cell(1, row).trimmed().isEmpty())
            return;
    // Each catalogue row carries the marker the store gives it, and save passes that marker back.
    const QList<PlanRow> rows = store_->catalogue(kind, code, line.quantity, line.unit);
    plan->setRowCount(std::max<qsizetype>(plan->rowCount(), rows.size() + 1));
    const int marker = plan->columnCount() - 1;
    for (int i = 0; i < rows.size(); ++i) {
        plan->setCell(0, i + 1, QString::number(i + 1));
        for (int c = 0; c < rows.at(i).cells.size(); ++c)
            plan->setCell(c + 1, i + 1, rows.at(i).cells.at(c));
        plan->setCell(marker, i + 1, rows.at(i).marker);
    }
}

void TransferDialog::saveParts() {
    savePlan(PlanKind::Parts);
}
void TransferDialog::saveProcesses() {
    savePlan(PlanKind::Processes);
}

void TransferDialog::markRow(PlanKind kind, int row) {
    grid::StringGrid* plan = planGrid(kind);
    plan->setCell(0, row, QString::number(row));
    // A red, size-14 row number is how errors are pointed out to the user.
    plan->setCellLook(0, row, grid::CellLook{QColor(Qt::red), false, 14});
}

TransferDialog::PlanCheck TransferDialog::CheckPlanRows(PlanKind kind) {
    grid::StringGrid* plan = planGrid(kind);
    const int marker = plan->columnCount() - 1;
    for (int row = 1; row < plan->rowCount(); ++row) {
        // Each row's look is reset as it is reached, so earlier red marks vanish.
        plan->setCellLook(0, row, grid::CellLook{});
        const QString code = plan->cell(1, row).trimmed();
        const QString stored = plan->cell(marker, row);
        if (code.isEmpty()) {
            // An empty code with an empty or "new" marker was never stored, so there is nothing to
            // delete.
            if (stored.isEmpty() || stored == NewMarker)
                continue;
            // A stored row whose code was erased is offered for deletion. Declining leaves the row
            // marked red and stops the check.
            if (ui::askYesNo(QStringLiteral("第 ") + QString::number(row) +
                                 QStringLiteral("行编号为空，是否删除？"),
                             {}, ui::Icon::Question, this)) {
                switch (RemovePlanRow(kind, row)) {
                case TransferStore::Removal::Removed:
                    // Removed blanks the row and the check goes on. Changed means the plan was
                    // reread, so the check ends.
                    continue;
                case TransferStore::Removal::Changed:
                    return PlanCheck::ReadAgain;
                case TransferStore::Removal::Failed:
                    markRow(kind, row);
                    return PlanCheck::Invalid;
                }
            }
            markRow(kind, row);
            return PlanCheck::Invalid;
        }
        // Parts need a numeric quantity and an integer loss rate. Processes need a numeric count
        // and a difficulty of under 3 GBK bytes.
        const bool valid =
            kind == PlanKind::Parts
                ? isFloat(plan->cell(3, row)) && isInteger(plan->cell(5, row))
                : isFloat(plan->cell(3, row)) && gbk::byteLength(plan->cell(2, row).trimmed()) < 3;
        if (!valid) {
            plan->selectCell(1, row);
            markRow(kind, row);
            return PlanCheck::Invalid;
        }
    }
    return PlanCheck::Valid;
}

TransferStore::Removal TransferDialog::RemovePlanRow(PlanKind kind, int row) {
    grid::StringGrid* plan = planGrid(kind);
    const int marker = plan->columnCount() - 1;
    const QString stored = plan->cell(marker, row);
    // A "new" row exists only in the grid and is just blanked.
    if (stored != NewMarker) {
        // The stored code comes from the marker, else from the code cell.
        const QString item = stored.isEmpty() ? plan->cell(1, row) : stored;
        switch (store_->removeRow(kind, planKeyOfSelected(), item)) {
        case TransferStore::Removal::Removed:
            break;
        case TransferStore::Removal::Changed:
            // Changed or deleted elsewhere since it was read: the plan shows what is stored now.
            loadPlan(kind, selectedLine_);
            data_.IBTransaction3.commit();
            ui::warning(store_->lastError() + QStringLiteral("本次删除没有删除任何数据，列表已重新读取。"),
                        {}, this);
            return TransferStore::Removal::Changed;
        case TransferStore::Removal::Failed:
            ui::error(QStringLiteral("删除第 ") + QString::number(row) + QStringLiteral(" 行失败，") +
                          store_->lastError(),
                      {}, this);
            return TransferStore::Removal::Failed;
        }
    }
    for (int column = 0; column < plan->columnCount(); ++column)
        plan->setCell(column, row, QString());
    return TransferStore::Removal::Removed;
}

void TransferDialog::savePlan(PlanKind kind) {
    if (refuse(TransferCommand::Save))
        return;
    if (selectedLine_ < 0)
        return;
    switch (CheckPlanRows(kind)) {
    case PlanCheck::Valid:
        break;
    case PlanCheck::Invalid:
        // The rows stay as typed and the save button stays on: closing still warns of them.
        ui::information(QStringLiteral("红色显示的行有错误数据，请检查。"), {}, this);
        return;
    case PlanCheck::ReadAgain:
        return;
    }
    grid::StringGrid* plan = planGrid(kind);
    const int marker = plan->columnCount() - 1;
    QList<PlanRow> rows;
    QList<int> gridRows;
    // Every grid row goes to the store, empty ones included. gridRows maps the store's row index
    // back to a grid row for error marking.
    for (int row = 1; row < plan->rowCount(); ++row) {
        PlanRow planRow;
        for (int column = 1; column < marker; ++column)
            planRow.cells << plan->cell(column, row);
        planRow.marker = plan->cell(marker, row);
        rows << planRow;
        gridRows << row;
    }
    const TransferStore::SaveResult result = store_->save(kind, planKeyOfSelected(), rows);
    // On changed, the store refused the write because the stored plan no longer matches what was
    // read.
    if (result.changed) {
        // Saved elsewhere since this list was read: the user sees what is stored now.
        // The other list keeps what was typed into it.
        loadPlan(kind, selectedLine_);
        data_.IBTransaction3.commit();
        ui::warning(result.error, {}, this);
        return;
    }
    // On failure nothing is saved; the failing row turns red and the save button stays on.
    if (!result.saved) {
        QString text = QStringLiteral("保存失败。");
        if (result.failedRow >= 0) {
            markRow(kind, gridRows.at(result.failedRow));
            text += QStringLiteral("第 ") + QString::number(gridRows.at(result.failedRow)) +
                    QStringLiteral(" 行不能保存，整个列表都没有保存：") + result.error;
        }
        ui::error(text, {}, this);
        return;
    }
    // The grid shows what is stored now, every marker empty again.
    const int line = selectedLine_;
    // Rereading both plans would drop the other plan's unsaved edits. In that case only this
    // plan's markers are cleared, and rows without a code keep theirs.
    const bool otherPending =
        saveButton(kind == PlanKind::Parts ? PlanKind::Processes : PlanKind::Parts)->isEnabled();
    if (!otherPending) {
        loadPlans(line);
    } else {
        for (int row = 1; row < plan->rowCount(); ++row)
            if (!plan->cell(1, row).trimmed().isEmpty())
                plan->setCell(marker, row, QString());
    }
    saveButton(kind)->setEnabled(false);
}

// --- Confirming the plans ---

void TransferDialog::confirmParts() {
    confirmPlan(PlanKind::Parts);
}
void TransferDialog::confirmProcesses() {
    confirmPlan(PlanKind::Processes);
}

void TransferDialog::confirmPlan(PlanKind kind) {
    if (refuse(TransferCommand::Confirm))
        return;
    if (selectedLine_ < 0)
        return;
    const bool parts = kind == PlanKind::Parts;
    // Confirming parts adds 5 to the mark and confirming processes adds 6; cancelling subtracts
    // the same step. Example: mark 6, confirmed for parts, becomes 11 and shows "*".
    const int step = parts ? 5 : 6;
    const bool confirming = confirmButton(kind)->text() != Unconfirm;
    QGroupBox* own = parts ? partsBox_ : processBox_;
    if (confirming) {
        // Unsaved edits must be saved first, so the confirmation covers what is stored.
        if (saveButton(kind)->isEnabled()) {
            ui::information(parts ? QStringLiteral("请先检查无误并保存配件列表，再进行此操作。")
                                  : QStringLiteral("请先检查无误并保存工序列表，再进行此操作。"),
                            {}, this);
            return;
        }
        // If this plan is hidden, the other one is enlarged; toggling while enlarged shows both
        // boxes again.
        if (own->isHidden()) {
            ui::information(parts ? QStringLiteral("请先显示并检查配件列表，并确认无误后再进行此操作。")
                                  : QStringLiteral("请先显示并检查工序列表，并确认无误后再进行此操作。"),
                            {}, this);
            toggleEnlarged(parts ? PlanKind::Processes : PlanKind::Parts);
            return;
        }
        if (!ui::askYesNo(parts ? QStringLiteral("确定这些配件对于此产品都是正确的吗？")
                                : QStringLiteral("确定上列工序对于此产品都是正确的吗？"),
                          {}, ui::Icon::Question, this))
            return;
    } else if (!ui::askYesNo(parts ? QStringLiteral("取消审核？") : QStringLiteral("取消工序审核？"), {},
                             ui::Icon::Question, this)) {
        return;
    }
    const int shown = selectedMark();
    const int to = confirming ? shown + step : shown - step;
    int stored = shown;
    const int line = selectedLine_;
    // shown goes as the mark expected in store. On Changed, the store reports the mark it holds,
    // and that mark is shown instead.
    switch (store_->changeMark(order_, lines_.at(line).code, shown, to, &stored)) {
    case TransferStore::MarkChange::Done:
        setLineMark(line, to);
        break;
    case TransferStore::MarkChange::Changed:
        setLineMark(line, stored);
        ui::warning(
            QStringLiteral("此产品的确认状态已被其他用户更改，现显示的是保存的状态，请检查后再操作。"), {},
            this);
        break;
    case TransferStore::MarkChange::Failed:
        ui::error(QStringLiteral("操作失败，写入数据库出错。"), {}, this);
        break;
    }
}

// --- Transfer ---

void TransferDialog::DeductFinishedStockList(QList<std::pair<QString, int>>& taken) const {
    // Line i sits in grid row i + 1. Only stock cells holding a positive whole number are taken;
    // "2.5" or an empty cell is skipped.
    for (int i = 0; i < lines_.size(); ++i) {
        bool whole = false;
        const int count = lineGrid_->cell(StockColumn, i + 1).trimmed().toInt(&whole);
        if (whole && count > 0)
            taken.append({lines_.at(i).code, count});
    }
}

void TransferDialog::confirmTransfer() {
    if (refuse(TransferCommand::Transfer))
        return;
    bool allConfirmed = true;
    // A line counts as fully confirmed only with the "*" suffix, mark 11. Empty number cells, such
    // as the padding row, are ignored.
    for (int row = 1; row < lineGrid_->rowCount(); ++row) {
        const QString number = lineGrid_->cell(0, row);
        if (!number.isEmpty() && !number.contains('*'))
            allConfirmed = false;
    }
    if (!allConfirmed &&
        !ui::askOkCancel(QStringLiteral("工序或配件没有全部确认，是否忽略配件工序检查，然后强制转单？"),
                         QStringLiteral("提示"), ui::Icon::Warning, this))
        return;
    // The list stays empty unless the deduct-stock box is ticked.
    QList<std::pair<QString, int>> taken;
    if (deductStockCheck_->isChecked())
        DeductFinishedStockList(taken);
    TransferStore::Outcome outcome;
    {
        ui::WaitCursor wait;
        outcome = store_->transfer(order_, taken);
    }
    switch (outcome) {
    case TransferStore::Outcome::Done:
        DisableEditing();
        ui::information(QStringLiteral("转单完成。"), {}, this);
        // moveListRow_ is told true after a transfer, and false after a cancel.
        if (moveListRow_)
            moveListRow_(order_, true);
        if (sender_)
            sender_->broadcast(BUS_ORDER_TRANSFERRED, order_);
        // closing_ lets mayClose pass without asking once the transfer is done.
        closing_ = true;
        close();
        closing_ = false;
        break;
    case TransferStore::Outcome::StateChanged:
        ui::error(QStringLiteral("此订单已不在等待转单的状态（可能已被其他用户转单），本次转单没有执行。"),
                  {}, this);
        break;
    case TransferStore::Outcome::Failed:
        ui::error(QStringLiteral("转单失败，写入数据库出错。"), {}, this);
        break;
    }
}

void TransferDialog::cancelTransfer() {
    if (refuse(TransferCommand::Cancel))
        return;
    if (!ui::askYesNo(QStringLiteral("真的要取消转单？"), {}, ui::Icon::Question, this))
        return;
    switch (store_->cancel(order_)) {
    case TransferStore::Outcome::Done:
        ui::information(QStringLiteral("转单已取消。"), {}, this);
        if (moveListRow_)
            moveListRow_(order_, false);
        if (sender_)
            sender_->broadcast(BUS_TRANSFER_CANCELLED, order_);
        closing_ = true;
        close();
        closing_ = false;
        break;
    case TransferStore::Outcome::StateChanged:
        ui::error(QStringLiteral("此订单已不是已转单的状态（可能已被其他用户取消），本次取消没有执行。"), {},
                  this);
        break;
    case TransferStore::Outcome::Failed:
        ui::error(QStringLiteral("取消转单失败，写入数据库出错。"), {}, this);
        break;
    }
}

void TransferDialog::openWorkOrder() {
    if (openWorkOrders)
        openWorkOrders(order_);
    else
        ui::notBuilt(this);
}

// --- Enlarging and closing ---

void TransferDialog::toggleEnlarged(PlanKind kind) {
    QGroupBox* own = kind == PlanKind::Parts ? partsBox_ : processBox_;
    QGroupBox* other = kind == PlanKind::Parts ? processBox_ : partsBox_;
    // enlarged_ is -1 while both boxes show, else the kind that fills the space. Any toggle while
    // enlarged restores both, whichever kind is passed.
    if (enlarged_ < 0) {
        other->hide();
        enlarged_ = int(kind);
        // The processes grid's column 4 widens with its box and goes back to 415 when both boxes
        // show.
        if (kind == PlanKind::Processes)
            processGrid_->setColumnWidth(4, 665);
    } else {
        own->show();
        other->show();
        if (enlarged_ == int(PlanKind::Processes))
            processGrid_->setColumnWidth(4, 415);
        enlarged_ = -1;
    }
}

bool TransferDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == partsBox_) {
            toggleEnlarged(PlanKind::Parts);
            return true;
        }
        if (watched == processBox_) {
            toggleEnlarged(PlanKind::Processes);
            return true;
        }
        if (watched == pictureLabel_) {
            // This is the code stored by showPicture, which may be empty. The external viewer is
            // used when one is set.
            const QString code = pictureLabel_->property("pictureCode").toString();
            if (openPictureViewer)
                openPictureViewer(code);
            else
                picview::showCodePicture(this, data_, code);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TransferDialog::mayClose() {
    if (closing_ || !hasUnsavedPlans())
        return true;
    if (!ui::askYesNo(QStringLiteral("有配件列表或工序列表修改后未保存，更改将会丢失，要退出吗？"),
                      QStringLiteral("提示"), ui::Icon::Warning, this))
        return false;
    // The save buttons are cleared, so a second check during the same close does not ask again.
    savePartsButton_->setEnabled(false);
    saveProcessesButton_->setEnabled(false);
    return true;
}

void TransferDialog::closeEvent(QCloseEvent* event) {
    if (!mayClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TransferDialog::reject() {
    if (mayClose()) {
        // closing_ is set only around the base reject, so mayClose passes if it is reached again
        // during it.
        closing_ = true;
        QDialog::reject();
        closing_ = false;
    }
}

} // namespace ordermgr
