/*
 * Runs one process step of an order line. The process grid shows captions and values, the
 * piecework grid holds each worker's counts, and the buttons start, skip or complete the step
 * through the ProcessStore. showEvent calls loadStep, which clears both grids, sets the buttons
 * from the user's rights, and fills the values by one of three paths: the recorded step when
 * view-only, the next process after a previous one, or the line's first process. Edits to value
 * cells run recalculate, which keeps qualified, handed-over and loss in step. A step refused
 * because of a change elsewhere reloads the lists and the whole window.
 */
#include "ordermgr/process/ProcessStepDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "Boxes.h"
#include "DisplayFormat.h"
#include "Gbk.h"
#include "Launcher.h"
#include "ReportRequest.h"
#include "StringGrid.h"
#include "WaitCursor.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/core/PlainRoutines.h"
#include "ordermgr/picview/PictureOpeners.h"
#include "ordermgr/process/ProcessLists.h"
#include "ordermgr/process/ProcessSheet.h"
#include "ordermgr/process/SettleAndShipDialog.h"

namespace ordermgr {

namespace {

const QString Module = QStringLiteral("工序管理");
const QString Shipping = QStringLiteral("$发货");
const QString Payment = QStringLiteral("$结帐");
// The taken-from name that ShowFirstProcess gives a line's first process, in place of a real
// previous process.
const QString FirstMark = processlists::startMark();

// The one format of every number written to the grid, so readRecord can parse back what the window
// wrote.
QString n2(double value) {
    return displayformat::formatNumber(value, QStringLiteral("0.##"));
}

// An empty cell is 0; nullopt for a text that is no number.
std::optional<double> cellNumber(const QString& cell) {
    const QString t = cell.trimmed();
    if (t.isEmpty())
        return 0.0;
    bool ok = false;
    const double value = t.toDouble(&ok);
    // The isfinite test also refuses a parse that is infinite or not a number, so later sums and
    // the loss percentage stay finite.
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// For live recalculation, where a half-typed cell must not stop the update. A non-number counts as
// 0 here, while readRecord still refuses it when saving.
double orZero(const QString& cell) {
    return cellNumber(cell).value_or(0.0);
}

} // namespace

ProcessStepDialog::ProcessStepDialog(OrderDataModule& data, QWidget* parent)
    : WorkflowStepDialog(data, parent), store_(data.IBTransaction3, data.orderBook()) {
    setObjectName("TForm5");
    setWindowTitle(QStringLiteral("工序管理器"));
    auto* layout = new QVBoxLayout(this);

    processGrid_ = new grid::StringGrid(this);
    processGrid_->setObjectName("StringGrid1");
    processGrid_->setColumnCount(4);
    processGrid_->setRowCount(12);
    processGrid_->setFixedRows(0);
    processGrid_->setFixedColumns(0);
    // Only value columns 1 and 3, from row 2 down, are editable, and none in a view-only step.
    // Column 1 rows 3 and 6 (start date, current total) and column 3 row 4 (loss, written by
    // updateLoss) stay read-only.
    processGrid_->setEditRule([this](int column, int row) {
        if (viewOnly_ || row < 2 || (column != 1 && column != 3))
            return false;
        return !((column == 1 && (row == 3 || row == 6)) || (column == 3 && row == 4));
    });
    connect(processGrid_, &grid::StringGrid::editTextChanged, this,
            [this](int column, int row, const QString&) { recalculate(column, row); });
    connect(processGrid_, &grid::StringGrid::mouseDown, this,
            [this](int column, int row, Qt::MouseButton, Qt::KeyboardModifiers) {
                // Column 3 row 8 holds the message prompt set by loadStep; clicking it opens
                // messages only when a handler has been given.
                if (column == 3 && row == 8 && openMessages)
                    openMessages();
            });
    // The whole step on view without scrolling: captions in the even columns, values (date and
    // time among them) on one line in the odd ones.
    processGrid_->setWordWrap(false);
    const QFontMetrics metrics = processGrid_->fontMetrics();
    // A full date-time plus padding, so a value cell never cuts off the start or end time.
    const int valueWidth = metrics.horizontalAdvance(QStringLiteral("2026-12-31 23:59:59")) + 24;
    // The longest caption of the even columns.
    const int captionWidth = metrics.horizontalAdvance(QStringLiteral("预计下线日期：")) + 16;
    for (int column = 0; column < 4; ++column)
        processGrid_->setColumnWidth(column, column % 2 ? valueWidth : captionWidth);
    // Room for all twelve rows, so the process grid never scrolls.
    processGrid_->setMinimumHeight(12 * processGrid_->defaultRowHeight() + 2 * processGrid_->frameWidth() +
                                   2);
    processGrid_->setMinimumWidth(2 * (valueWidth + captionWidth) + 2 * processGrid_->frameWidth() + 2);
    layout->addWidget(processGrid_);

    requirementLabel_ = new QLabel(this);
    requirementLabel_->setObjectName("Label1");
    requirementLabel_->setWordWrap(true);
    layout->addWidget(requirementLabel_);

    auto* noteRow = new QHBoxLayout;
    noteRow->addWidget(new QLabel(QStringLiteral("附注"), this));
    noteEdit_ = new QLineEdit(this);
    noteEdit_->setObjectName("Edit1");
    noteEdit_->setMaxLength(128);
    noteRow->addWidget(noteEdit_);
    handOverCombo_ = new QComboBox(this);
    handOverCombo_->setObjectName("ComboBox1");
    connect(handOverCombo_, &QComboBox::textActivated, this,
            [this](const QString& text) { setV(3, 2, text); });
    noteRow->addWidget(handOverCombo_);
    layout->addLayout(noteRow);

    auto* checks = new QHBoxLayout;
    makeUpSlipCheck_ = new QCheckBox(QStringLiteral("完成时创建补数单"), this);
    makeUpSlipCheck_->setObjectName("CheckBox1");
    makeUpSlipCheck_->setChecked(true);
    defectsQualifyCheck_ = new QCheckBox(QStringLiteral("次品算合格数"), this);
    defectsQualifyCheck_->setObjectName("CheckBox2");
    defectsQualifyCheck_->setChecked(true);
    makeUpToTotalCheck_ = new QCheckBox(QStringLiteral("补数添加到总数"), this);
    makeUpToTotalCheck_->setObjectName("CheckBox3");
    connect(makeUpToTotalCheck_, &QCheckBox::clicked, this, [this] { makeUpToTotalToggled(); });
    // Row 9 (defects) is one of the rows recalculate reacts to, so switching whether defects count
    // as qualified recomputes qualified at once.
    connect(defectsQualifyCheck_, &QCheckBox::clicked, this, [this] { recalculate(1, 9); });
    for (QCheckBox* box : {makeUpSlipCheck_, defectsQualifyCheck_, makeUpToTotalCheck_})
        checks->addWidget(box);
    layout->addLayout(checks);

    pieceworkGrid_ = new grid::StringGrid(this);
    pieceworkGrid_->setObjectName("StringGrid2");
    pieceworkGrid_->setColumnCount(7);
    pieceworkGrid_->setRowCount(100);
    pieceworkGrid_->setFixedRows(1);
    pieceworkGrid_->setFixedColumns(1);
    // Column 0 holds the row number and column 6 the computed total, so only the worker, the rate
    // and the three counts are editable.
    pieceworkGrid_->setEditRule([](int column, int row) { return column >= 1 && column <= 5 && row >= 1; });
    connect(pieceworkGrid_, &grid::StringGrid::editTextChanged, this,
            [this](int column, int row, const QString& text) {
                // A rate typed in a row is copied to every row below it, so one rate entered at
                // the top serves the whole list. Rows above keep their own rate.
                if (column == 2)
                    for (int r = row + 1; r < pieceworkGrid_->rowCount(); ++r)
                        pieceworkGrid_->setCell(2, r, text);
                // The row total is qualified + defects + scrap, with the edited column's value
                // taken from the signal's text; for example 5, 1 and 0 give 6.
                if (column >= 3 && column <= 5) {
                    int total = 0;
                    for (int c = 3; c <= 5; ++c)
                        total += orders::StrToIntOrZero(c == column ? text : pieceworkGrid_->cell(c, row));
                    pieceworkGrid_->setCell(6, row, QString::number(total));
                }
            });
    layout->addWidget(pieceworkGrid_);

    auto* buttons = new QHBoxLayout;
    // With a null handler, the button is only created and placed; its click is connected
    // separately below.
    auto add = [&](QPushButton*& button, const char* name, const QString& caption,
                   void (ProcessStepDialog::*handler)()) {
        button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->setAutoDefault(false);
        if (handler)
            connect(button, &QPushButton::clicked, this, handler);
        buttons->addWidget(button);
    };
    add(startButton_, "Button5", QStringLiteral("开始"), &ProcessStepDialog::startProcess);
    add(skipButton_, "Button4", QStringLiteral("跳过"), &ProcessStepDialog::skipProcess);
    add(completeButton_, "Button1", QStringLiteral("完成"), &ProcessStepDialog::completeProcess);
    add(settleAndShipButton_, "Button6", QStringLiteral("发货与结帐……"),
        &ProcessStepDialog::openSettleAndShip);
    add(pictureButton_, "Button7", QStringLiteral("彩图"), nullptr);
    connect(pictureButton_, &QPushButton::clicked, this, [this] {
        // An injected openPicture takes precedence. Otherwise the program's own viewer is tried,
        // and a notice is shown when it finds nothing.
        const QString code = pictureCode();
        if (openPicture)
            openPicture(code);
        else if (!picview::showCodePicture(this, data_, code))
            ui::information(QStringLiteral("没有图片可显示"), QStringLiteral("无图"), this);
    });
    add(detailsButton_, "Button8", QStringLiteral("资料"), &ProcessStepDialog::showProcessDetails);
    add(closeButton_, "Button2", QStringLiteral("关闭"), nullptr);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
    add(auditButton_, "Button3", QStringLiteral("审核"), &ProcessStepDialog::auditProcess);
    auditButton_->hide();
    layout->addLayout(buttons);
    resize(720, 640);
}

ProcessStepDialog::~ProcessStepDialog() = default;

void ProcessStepDialog::SetOrderId(const QString& order) {
    // Trailing spaces are dropped from the order and product codes before they key any store query
    // or message.
    order_ = orders::TrimRight(order);
}
void ProcessStepDialog::SetProductId(const QString& product) {
    product_ = orders::TrimRight(product);
}
void ProcessStepDialog::SetProcessName(const QString& process) {
    process_ = process;
}
void ProcessStepDialog::SetPreviousProcess(const QString& previous) {
    previous_ = previous;
}

void ProcessStepDialog::setProcessNames(const QStringList& names) {
    // The combo box is filled once; later calls are ignored even when they pass other names.
    if (comboFilled_)
        return;
    // Names beginning with "$" are the built-in stages (shipping, payment, piece wages): a line is
    // never handed on to one of them as to a process.
    for (const QString& name : names)
        if (!name.startsWith(u'$'))
            handOverCombo_->addItem(name);
    comboFilled_ = true;
}

QString ProcessStepDialog::v(int column, int row) const {
    return processGrid_->cell(column, row);
}
void ProcessStepDialog::setV(int column, int row, const QString& text) {
    processGrid_->setCell(column, row, text);
}

bool ProcessStepDialog::isPseudoProcess() const {
    // Shipping and payment are stages, not processes: start and complete open the settle-and-ship
    // dialog for them instead.
    return process_ == Shipping || process_ == Payment;
}

void ProcessStepDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The step is reloaded on every show, so a reused dialog reflects the order line and process
    // set since the last showing.
    loadStep();
}

void ProcessStepDialog::loadStep() {
    setWindowTitle(process_);
    // Captions of column 0 for rows 0 to 11. The empty entry leaves row 5 blank.
    static const QStringList left{
        QStringLiteral("订单编号"),   QStringLiteral("产品编号"),       QStringLiteral("生产速度"),
        QStringLiteral("上线日期："), QStringLiteral("预计下线日期："), QString(),
        QStringLiteral("当前总数："), QStringLiteral("数量单位："),     QStringLiteral("合格数："),
        QStringLiteral("次品数："),   QStringLiteral("报废数："),       QStringLiteral("补数：")};
    // Captions of column 2 for rows 0 to 8; value() gives an empty caption for rows 9 to 11.
    static const QStringList right{
        QStringLiteral("承上工序名："), QStringLiteral("承上工序数："), QStringLiteral("交下工序名："),
        QStringLiteral("交下工序数："), QStringLiteral("产损："),       QString(),
        QStringLiteral("引用编号："),   QStringLiteral("成套编号："),   QStringLiteral("消息：")};
    for (int row = 0; row < 12; ++row) {
        for (int column = 0; column < 4; ++column)
            setV(column, row, {});
        setV(0, row, left.value(row));
        setV(2, row, right.value(row));
    }
    // A process whose name contains "电镀" gives row 9 a different caption; the cell still maps to
    // defects.
    if (process_.contains(QStringLiteral("电镀")))
        setV(0, 9, QStringLiteral("反镀数："));
    setV(3, 8, QStringLiteral("点击此处查看和发送消息"));
    static const QStringList heads{QString(),
                                   QStringLiteral("工号\\姓名"),
                                   QStringLiteral("工价"),
                                   QStringLiteral("合格数"),
                                   QStringLiteral("次品数"),
                                   QStringLiteral("报废数"),
                                   QStringLiteral("总数")};
    for (int column = 0; column < 7; ++column)
        pieceworkGrid_->setCell(column, 0, heads.at(column));
    // Rows 1 to 99 are numbered and cleared; loadWorkers then refills the worker names from the
    // saved list.
    for (int row = 1; row < 100; ++row) {
        pieceworkGrid_->setCell(0, row, QString::number(row));
        for (int column = 1; column < 7; ++column)
            pieceworkGrid_->setCell(column, row, {});
    }
    {
        ui::WaitCursor wait;
        // Entry right enables start and skip, but only before the step has started. Complete needs
        // the entry or modify right. The view-only branch below then disables all three.
        const bool enter = data_.HasRight(Module, QStringLiteral("录入"));
        startButton_->setEnabled(enter && !started_);
        skipButton_->setEnabled(enter && !started_);
        completeButton_->setEnabled(enter || data_.HasRight(Module, QStringLiteral("修改")));
        auditButton_->setEnabled(data_.HasRight(Module, QStringLiteral("审核")));
        if (viewOnly_) {
            ShowProcessRecord();
            completeButton_->setEnabled(false);
            skipButton_->setEnabled(false);
            startButton_->setEnabled(false);
        } else if (!previous_.isEmpty()) {
            ShowNextProcess();
        } else {
            ShowFirstProcess();
        }
        // Reference and set codes fill column 3 rows 6 and 7 on every path; pictureCode reads the
        // reference from row 6.
        const auto [reference, set] = store_.ReadLineReferences(order_, product_);
        setV(3, 6, reference);
        setV(3, 7, set);
    }
    settleAndShipButton_->setVisible(isPseudoProcess());
    loadWorkers();
}

QString ProcessStepDialog::pictureCode() const {
    // A reference code, when present, takes priority over the product code.
    if (!v(3, 6).trimmed().isEmpty())
        return v(3, 6).trimmed();
    // A supplement line shows the picture of the product it was made for, as its process sheet does.
    const QString product = ProcessStore::suppliedProduct(product_);
    // Only a product code longer than 14 characters is used; a shorter one gives an empty code.
    return product.size() > 14 ? product : QString();
}

void ProcessStepDialog::ShowFirstProcess() {
    // previous_ becomes FirstMark here, so fillFresh shows it as the taken-from name.
    previous_ = FirstMark;
    // A supplement line of a line's first process is started with the pieces it was made for:
    // its record holds them, its order row neither the unit nor the pieces taken from stock.
    if (store_.isSupplementLine(order_, product_)) {
        const std::optional<ProcessRecord> record = store_.record(order_, product_, process_);
        // Only a record that was started or ended is shown. A planned row with neither falls
        // through to a fresh fill from the order line.
        if (record && (record->started.isValid() || record->ended.isValid())) {
            fillRecord(*record);
            setV(3, 1, n2(record->takenOver));
            updateLoss();
            return;
        }
    }
    QString unit;
    // The line's net quantity becomes the whole incoming total; unit receives the line's unit.
    const double total = store_.OrderLineNetQuantity(order_, product_, &unit);
    const QString today = displayformat::formatDate(QDate::currentDate());
    // Both dates are today's date with no time, unlike ShowNextProcess, which shows date-times.
    fillFresh(today, today, total, unit);
}

void ProcessStepDialog::fillFresh(const QString& start, const QString& end, double total,
                                  const QString& unit) {
    setV(1, 0, order_);
    setV(1, 1, product_);
    setV(1, 3, start);
    setV(1, 4, end);
    // On a fresh step, total, qualified, taken-over and handed-over all equal the incoming total,
    // and defects, scrap and supplement are 0, so the loss starts at 0%. For example, 500 in puts
    // 500 in each of those four cells.
    setV(1, 6, n2(total));
    setV(1, 7, unit);
    setV(1, 8, n2(total));
    for (int row : {9, 10, 11})
        setV(1, row, QStringLiteral("0"));
    setV(3, 0, previous_);
    setV(3, 1, n2(total));
    setV(3, 3, n2(total));
    setV(3, 4, QStringLiteral("0%"));
    // Nothing is handed on until a process is chosen: the box shows what its cell holds.
    handOverCombo_->setCurrentIndex(-1);
    // Set by setLineRequirement from the opener; a fresh step has no record of its own
    // requirement.
    requirementLabel_->setText(lineRequirement_);
    requirementLabel_->setToolTip(lineRequirement_);
    noteEdit_->clear();
}

void ProcessStepDialog::fillRecord(const ProcessRecord& r) {
    setV(1, 0, order_);
    setV(1, 1, product_);
    setV(1, 3, displayformat::formatDateTime(r.started));
    setV(1, 4, displayformat::formatDateTime(r.ended));
    setV(1, 6, n2(r.total));
    setV(1, 7, r.unit);
    setV(1, 8, n2(r.qualified));
    setV(1, 9, n2(r.defects));
    setV(1, 10, n2(r.scrap));
    setV(1, 11, n2(r.supplement));
    setV(3, 0, r.takenFrom);
    setV(3, 2, r.handedTo);
    // findText gives -1 when handedTo is not among the listed processes, which leaves the box
    // blank while the cell keeps the name.
    handOverCombo_->setCurrentIndex(handOverCombo_->findText(r.handedTo));
    setV(3, 3, n2(r.handedOver));
    requirementLabel_->setText(r.requirement);
    requirementLabel_->setToolTip(r.requirement);
    noteEdit_->setText(r.note);
}

void ProcessStepDialog::ShowNextProcess() {
    const std::optional<double> handedOver = store_.PreviousHandOverQuantity(order_, product_, previous_);
    // With no hand-over found for the previous process, the step starts from 0.
    const double total = handedOver.value_or(0.0);
    const std::optional<ProcessRecord> record = store_.record(order_, product_, process_);
    // Transfer planning writes a row for every process it plans; one that production has neither
    // started nor completed is worked on like a process without a row: from what the previous
    // process handed over.
    if (!record || (!record->started.isValid() && !record->ended.isValid())) {
        QString unit;
        // Called only for the unit; the quantity returned is discarded, because the total comes
        // from the previous process.
        store_.OrderLineNetQuantity(order_, product_, &unit);
        const QDateTime now = QDateTime::currentDateTime();
        fillFresh(displayformat::formatDateTime(now),
                  displayformat::formatDateTime(now.addSecs(qint64(0.08 * 86400))), total, unit);
        return;
    }
    fillRecord(*record);
    // A supplement line starts in the process with the pieces it was made for: no previous process
    // of its own handed anything over, so the quantity it took over is its own.
    setV(3, 1, n2(handedOver ? total : record->takenOver));
}

void ProcessStepDialog::ShowProcessRecord() {
    const std::optional<ProcessRecord> record = store_.record(order_, product_, process_);
    setV(1, 0, order_);
    setV(1, 1, product_);
    // With no record, the process was never worked on, so the counts show 0 and the step is
    // labelled skipped.
    if (!record) {
        for (int row : {6, 8, 9, 10, 11})
            setV(1, row, QStringLiteral("0"));
        requirementLabel_->setText(QStringLiteral("此工序被跳过。"));
        return;
    }
    fillRecord(*record);
    setV(3, 1, n2(record->takenOver));
    // Loss is (taken over − handed over) / taken over × 100; for example, 200 taken and 190 handed
    // give 5%. A zero taken-over leaves the cell blank rather than dividing by zero.
    setV(3, 4,
         record->takenOver == 0
             ? QString()
             : n2((record->takenOver - record->handedOver) / record->takenOver * 100) + QLatin1Char('%'));
    if (processlists::stateOf(currentList_, completedList_, skippedList_, process_) ==
        processlists::State::Skipped)
        requirementLabel_->setText(QStringLiteral("此工序被跳过。"));
}

void ProcessStepDialog::recalculate(int column, int row) {
    // Editing qualified copies it to handed-over, so by default everything qualified is passed on.
    if (column == 1 && row == 8)
        setV(3, 3, v(1, 8));
    if (column == 1 && (row == 6 || row == 7 || row == 9 || row == 10 || row == 11)) {
        // With a supplement and the add-to-total box checked, total = supplement + taken-over; for
        // example, 100 taken and 8 supplement give 108.
        if (!v(1, 11).trimmed().isEmpty() && makeUpToTotalCheck_->isChecked())
            setV(1, 6, n2(orZero(v(1, 11)) + orZero(v(3, 1))));
        // Qualified = total − scrap, less defects when defects do not count as qualified. For
        // example, total 108, scrap 3 and defects 5 give 105, or 100 with the box unchecked.
        double qualified = orZero(v(1, 6)) - orZero(v(1, 10));
        if (!defectsQualifyCheck_->isChecked())
            qualified -= orZero(v(1, 9));
        setV(1, 8, n2(qualified));
        setV(3, 3, n2(qualified));
    }
    updateLoss();
}

void ProcessStepDialog::updateLoss() {
    // With either quantity blank, the loss cell is left as it is.
    if (v(3, 1).trimmed().isEmpty() || v(3, 3).trimmed().isEmpty())
        return;
    const double takenOver = orZero(v(3, 1));
    // A zero taken-over shows 0% here, where ShowProcessRecord shows a blank.
    setV(3, 4,
         takenOver == 0 ? QStringLiteral("0%")
                        : n2((takenOver - orZero(v(3, 3))) / takenOver * 100) + QLatin1Char('%'));
}

void ProcessStepDialog::makeUpToTotalToggled() {
    // The supplement is added to or taken off the total once per click; with total 100 and
    // supplement 8, checking gives 108 and unchecking gives 100 again. recalculate then derives
    // qualified and handed-over from the new total.
    const double supplement = orZero(v(1, 11));
    setV(1, 6, n2(orZero(v(1, 6)) + (makeUpToTotalCheck_->isChecked() ? supplement : -supplement)));
    recalculate(1, 11);
}

std::optional<ProcessRecord> ProcessStepDialog::readRecord() {
    struct Cell {
        int column, row;
        double ProcessRecord::*field;
    };
    // Value cells and the record fields they fill, checked in this order; the first cell that is
    // not a number stops the read.
    static const Cell cells[] = {{1, 6, &ProcessRecord::total},     {3, 1, &ProcessRecord::takenOver},
                                 {1, 8, &ProcessRecord::qualified}, {1, 9, &ProcessRecord::defects},
                                 {1, 10, &ProcessRecord::scrap},    {1, 11, &ProcessRecord::supplement},
                                 {3, 3, &ProcessRecord::handedOver}};
    ProcessRecord record;
    for (const Cell& cell : cells) {
        const std::optional<double> value = cellNumber(v(cell.column, cell.row));
        if (!value) {
            // The message names the caption to the left of the bad value; for example, "12a" in
            // column 1 row 9 names the defects caption.
            ui::warning(QStringLiteral("“%1”不是数字，请检查。").arg(v(cell.column - 1, cell.row)),
                        QStringLiteral("提示"), this);
            return std::nullopt;
        }
        record.*cell.field = *value;
    }
    // Text fields are taken as shown; the requirement comes from the label, which fillFresh or
    // fillRecord set.
    record.takenFrom = v(3, 0);
    record.unit = v(1, 7);
    record.handedTo = v(3, 2);
    record.note = noteEdit_->text();
    record.requirement = requirementLabel_->text();
    return record;
}

void ProcessStepDialog::told(int step, int busCode, const QString& status) {
    // Steps are told with a status key of process^order^product, plus the order and the store's
    // status text.
    WorkflowStepDialog::told(step, busCode, process_ + '^' + order_ + '^' + product_, order_, status);
}

void ProcessStepDialog::refused(const QString& prefix, const ProcessStore::Outcome& outcome) {
    // An ordinary failure is only reported. A change made elsewhere is shown as a warning, and the
    // window is then rebuilt from the stored lists.
    if (!outcome.changedElsewhere) {
        ui::error(prefix + outcome.error, {}, this);
        return;
    }
    ui::warning(outcome.error, QStringLiteral("提示"), this);
    readAgain();
}

void ProcessStepDialog::readAgain() {
    const std::optional<LineLists> lists = store_.lists(order_, product_);
    // When the lists cannot be read, the lists already shown are kept and the state is worked out
    // from them.
    if (lists) {
        currentList_ = lists->current;
        completedList_ = lists->completed;
        skippedList_ = lists->skipped;
    }
    const processlists::State state =
        processlists::stateOf(currentList_, completedList_, skippedList_, process_);
    previous_ = processlists::last(completedList_);
    // A completed or skipped process reopens view-only, and a started one keeps start and skip
    // disabled; loadStep then refills everything.
    viewOnly_ = state == processlists::State::Completed || state == processlists::State::Skipped;
    started_ = state == processlists::State::Started;
    loadStep();
}

void ProcessStepDialog::startProcess() {
    if (isPseudoProcess()) {
        openSettleAndShip();
        return;
    }
    // A worker name in the first piecework row means the user has typed piecework that starting
    // will not keep.
    if (!pieceworkGrid_->cell(1, 1).trimmed().isEmpty())
        ui::information(
            QStringLiteral("员工计件信息在开始流程时不会被保存，这些信息是在工序流程“完成”时才会保存的。"),
            QStringLiteral("提示"), this);
    if (!ui::askYesNo(
            QStringLiteral("确认“%1”订单的“%2”产品开始进入%3工序？").arg(order_, product_, process_), {},
            ui::Icon::Question, this))
        return;
    const std::optional<ProcessRecord> record = readRecord();
    if (!record)
        return;
    const ProcessStore::Outcome outcome =
        store_.start({order_, product_, process_, *record, {}, false}, data_.CurrentUserId(), shownLists());
    if (!outcome.done) {
        refused(QStringLiteral("开始工序没有保存："), outcome);
        return;
    }
    startButton_->setEnabled(false);
    skipButton_->setEnabled(false);
    told(1, BUS_PROCESS_STARTED, outcome.status);
    accept();
}

void ProcessStepDialog::skipProcess() {
    if (!ui::askYesNo(QStringLiteral("确认“%1”订单的“%2”产品跳过%3工序？").arg(order_, product_, process_),
                      {}, ui::Icon::Warning, this))
        return;
    const ProcessStore::Outcome outcome = store_.skip(order_, product_, process_, shownLists());
    if (!outcome.done) {
        refused(QStringLiteral("跳过工序没有保存："), outcome);
        return;
    }
    // Step 2 is told with an empty status, and the dialog closes through reject rather than
    // accept.
    told(2, BUS_PROCESS_SKIPPED, {});
    reject();
}

ProcessStepDialog::Piecework ProcessStepDialog::CheckPiecework(QList<PieceworkRow>* rows) {
    int qualified = 0, defects = 0, scrap = 0;
    QList<PieceworkRow> found;
    // Every row with a worker name adds to the sums, but only rows with a positive total are
    // returned.
    for (int row = 1; row < pieceworkGrid_->rowCount(); ++row) {
        const QString worker = pieceworkGrid_->cell(1, row).trimmed();
        if (worker.isEmpty())
            continue;
        const float rate = orders::StrToFloatOrZero(pieceworkGrid_->cell(2, row).trimmed());
        // A blank or non-numeric rate reads as 0 too, so it is refused the same way, with focus
        // moved to the rate cell.
        if (rate == 0) {
            ui::error(QStringLiteral("工价不能为零"), QStringLiteral("错误"), this);
            pieceworkGrid_->setCurrentIndex(pieceworkGrid_->model()->index(row, 2));
            pieceworkGrid_->setFocus();
            return Piecework::Mismatch;
        }
        PieceworkRow r;
        r.worker = worker;
        r.rate = orders::StrToFloatOrZero(pieceworkGrid_->cell(2, row).trimmed());
        r.qualified = orders::StrToIntOrZero(pieceworkGrid_->cell(3, row).trimmed());
        r.defects = orders::StrToIntOrZero(pieceworkGrid_->cell(4, row).trimmed());
        r.scrap = orders::StrToIntOrZero(pieceworkGrid_->cell(5, row).trimmed());
        r.total = orders::StrToIntOrZero(pieceworkGrid_->cell(6, row).trimmed());
        qualified += r.qualified;
        defects += r.defects;
        scrap += r.scrap;
        if (r.total > 0)
            found << r;
    }
    // When no qualified pieces are entered, there is no piecework to save, and rows stays
    // untouched.
    if (qualified == 0)
        return Piecework::None;
    // The process cells are cut to whole numbers before the comparison; for example, 12.7 becomes
    // 12.
    const auto whole = [this](int row) { return int(orZero(v(1, row))); };
    // The three worker sums must equal the step's qualified, defects and scrap counts exactly.
    if (qualified != whole(8) || defects != whole(9) || scrap != whole(10))
        return Piecework::Mismatch;
    *rows = found;
    return Piecework::Rows;
}

void ProcessStepDialog::completeProcess() {
    if (isPseudoProcess()) {
        openSettleAndShip();
        return;
    }
    if (pieceworkGrid_->cell(1, 1).trimmed().isEmpty() &&
        !ui::askYesNo(QStringLiteral("员工计件信息没有输入，现在是保存此类信息的唯一机会。继续操作请点是，要"
                                     "输入计件信息请点击“否”"),
                      QStringLiteral("提示"), ui::Icon::Question, this))
        return;
    const std::optional<ProcessRecord> record = readRecord();
    if (!record)
        return;
    QList<PieceworkRow> rows;
    // A zero rate also returns Mismatch, so the user sees the rate error and then this notice.
    if (CheckPiecework(&rows) == Piecework::Mismatch) {
        ui::information(QStringLiteral("本次录入的数量和当前工序的实际数量不符，请修改。"),
                        QStringLiteral("提示"), this);
        return;
    }
    const double sum =
        record->qualified + record->scrap + (defectsQualifyCheck_->isChecked() ? 0 : record->defects);
    if (std::fabs(sum - record->total) > 0.1) {
        ui::warning(QStringLiteral("合格数加次品数加报废数应等于当前总数，请检查。"), {}, this);
        return;
    }
    if (record->total < record->handedOver) {
        ui::warning(QStringLiteral("交下工序数不能多于当前总数，请检查。"), {}, this);
        return;
    }
    // Handing on fewer than the qualified count is allowed only with a note giving the reason.
    if (record->handedOver < record->qualified && noteEdit_->text().trimmed().isEmpty()) {
        ui::warning(QStringLiteral("交下工序数少于合格数，请在“附注”内写明原因或检查数量。"), {}, this);
        return;
    }
    // A supplement slip is made only when asked for and when there is a supplement; a supplement
    // line already taken for this process refuses the step.
    const bool supplement = makeUpSlipCheck_->isChecked() && record->supplement > 0;
    if (supplement && store_.supplementLineTaken(order_, product_, process_)) {
        ui::warning(ProcessStore::supplementRefusal(order_, product_, record->supplement),
                    QStringLiteral("提示"), this);
        return;
    }
    if (!ui::askYesNo(
            QStringLiteral("确认“%1”订单的“%2”产品的%3工序已完成？").arg(order_, product_, process_), {},
            ui::Icon::Question, this))
        return;
    ProcessStore::Outcome outcome;
    {
        // The wait cursor covers only the store call, not the questions asked before it.
        ui::WaitCursor wait;
        outcome = store_.complete({order_, product_, process_, *record, rows, makeUpSlipCheck_->isChecked()},
                                  data_.CurrentUserId(), shownLists());
    }
    if (!outcome.done) {
        refused(QStringLiteral("完成工序没有保存："), outcome);
        return;
    }
    // Worker names are written only after the store has accepted the step.
    saveWorkers();
    told(3, BUS_PROCESS_COMPLETED, outcome.status);
    accept();
}

void ProcessStepDialog::openSettleAndShip() {
    // Opening needs the browse right on shipping, on payment, or on 全部工序; without any of them the
    // click does nothing.
    if (!data_.HasRight(Shipping, QStringLiteral("浏览")) &&
        !data_.HasRight(Payment, QStringLiteral("浏览")) &&
        !data_.HasRight(QStringLiteral("全部工序"), QStringLiteral("浏览")))
        return;
    // Created once and reused. Its parent is this dialog's parent when there is one.
    if (!settleAndShip_)
        settleAndShip_ = new SettleAndShipDialog(data_, parentWidget() ? parentWidget() : this);
    settleAndShip_->setBus(bus());
    settleAndShip_->setMainWindow(mainWindow());
    settleAndShip_->SetStage(process_);
    settleAndShip_->SetOrderId(order_);
    settleAndShip_->setOpenerCompletedList(completedList_);
    settleAndShip_->exec();
}

void ProcessStepDialog::showProcessDetails() {
    // The details button opens the process sheet as a preview for the default quantity of 1.
    ui::startProgram(ReportRequest::programName(), {ProcessSheetRequest(order_, product_)});
}

void ProcessStepDialog::auditProcess() {
    ui::askYesNo(QStringLiteral("确认“%1”订单的“%2”产品的%3工序审核？").arg(order_, product_, process_), {},
                 ui::Icon::Question, this);
}

void ProcessStepDialog::loadWorkers() {
    QFile file(WorkerListPath(data_.exeFolder(), process_));
    // Without a saved list, the worker column stays as loadStep cleared it.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QStringList lines = gbk::decode(file.readAll()).split(QLatin1Char('\n'));
    for (int row = 1; row < pieceworkGrid_->rowCount() && row < lines.size(); ++row)
        pieceworkGrid_->setCell(1, row, QString(lines.at(row)).remove(QLatin1Char('\r')));
}

void ProcessStepDialog::saveWorkers() {
    const QString path = WorkerListPath(data_.exeFolder(), process_);
    // Creates the chat folder when it is missing, so the first save of a process succeeds.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QStringList lines;
    // Row 0, the header, is written too, so saved lines line up with grid rows when loadWorkers
    // reads them back.
    for (int row = 0; row < pieceworkGrid_->rowCount(); ++row)
        lines << pieceworkGrid_->cell(1, row);
    QFile file(path);
    // Lines are joined with CRLF and end with one. When the file cannot be opened, nothing is
    // written and no message is shown.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(gbk::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

} // namespace ordermgr
