/*
 * Runs one production step of one order line. StringGrid1 is a 12-row, 4-column form with captions
 * in columns 0 and 2 and values in columns 1 and 3, read and written by fixed (column, row)
 * through v and setV. StringGrid2 takes per-worker piecework. Callers set the order, product,
 * process and previous process before showing. Each show calls FormShow, which fills the form from
 * a stored record (view only), the step after a previous one, or the first step. Cell edits
 * recalculate the qualified count and the loss. Start, Skip and Complete read the form into a
 * ProcessRecord, pass it to ProcessStore, report through told and close. For the Shipping and
 * Payment pseudo processes, SettleAndShipDialog opens instead. Worker names are kept in a
 * per-process GBK text file.
 */
#include "process/ProcessStepDialog.h"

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
#include "BusCodes.h"
#include "BusSender.h"
#include "DisplayFormat.h"
#include "Gbk.h"
#include "OrderDataModule.h"
#include "PlainRoutines.h"
#include "StringGrid.h"
#include "WaitCursor.h"
#include "WindowMessages.h"
#include "picview/PictureOpeners.h"
#include "process/ProcessLists.h"
#include "process/ProcessSheet.h"
#include "process/SettleAndShipDialog.h"

namespace ordermgr {

namespace {

// Module name used in the HasRight checks of FormShow.
const QString Module = QStringLiteral("工序管理");
const QString Shipping = QStringLiteral("$发货");
const QString Payment = QStringLiteral("$结帐");
// Shown as the previous process of a first step, and stored with it.
const QString FirstMark = processlists::startMark();

// Formats with the "0.##" pattern, which allows at most two decimals, for every quantity shown in
// the form.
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
    // Results that are not finite are refused like text that is not a number.
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// Used by the live arithmetic, where a bad cell counts as 0. readRecord uses cellNumber instead
// and refuses such cells.
double orZero(const QString& cell) {
    return cellNumber(cell).value_or(0.0);
}

} // namespace

ProcessStepDialog::ProcessStepDialog(OrderDataModule& data, QWidget* parent)
    : QDialog(parent), data_(data), store_(data) {
    setObjectName("TForm5");
    setWindowTitle(QStringLiteral("工序管理器"));
    auto* layout = new QVBoxLayout(this);

    StringGrid1 = new grid::StringGrid(this);
    StringGrid1->setObjectName("StringGrid1");
    StringGrid1->setColumnCount(4);
    StringGrid1->setRowCount(12);
    StringGrid1->setFixedRows(0);
    StringGrid1->setFixedColumns(0);
    // Only the value columns 1 and 3 from row 2 down can be edited. The start date (1,3), the
    // current total (1,6) and the loss percentage (3,4) are excepted, because fillFresh and the
    // recalculation set them. viewOnly_ locks every cell.
    StringGrid1->setEditRule([this](int column, int row) {
        if (viewOnly_ || row < 2 || (column != 1 && column != 3))
            return false;
        return !((column == 1 && (row == 3 || row == 6)) || (column == 3 && row == 4));
    });
    connect(StringGrid1, &grid::StringGrid::editTextChanged, this,
            [this](int column, int row, const QString&) { recalculate(column, row); });
    connect(StringGrid1, &grid::StringGrid::mouseDown, this,
            [this](int column, int row, Qt::MouseButton, Qt::KeyboardModifiers) {
                // FormShow puts a click prompt in (3,8); clicking it opens messages only if a
                // callback was set.
                if (column == 3 && row == 8 && openMessages)
                    openMessages();
            });
    // The whole step on view without scrolling: captions in the even columns, values (date and
    // time among them) on one line in the odd ones.
    StringGrid1->setWordWrap(false);
    const QFontMetrics metrics = StringGrid1->fontMetrics();
    // The sample text is only measured, so that a full date-time value fits on one line with
    // padding.
    const int valueWidth = metrics.horizontalAdvance(QStringLiteral("2026-12-31 23:59:59")) + 24;
    const int captionWidth = metrics.horizontalAdvance(QStringLiteral("完成日期时间")) + 16;
    for (int column = 0; column < 4; ++column)
        StringGrid1->setColumnWidth(column, column % 2 ? valueWidth : captionWidth);
    // The height is 12 rows plus frame and the width is two caption/value pairs plus frame, so the
    // whole form shows without scrolling.
    StringGrid1->setMinimumHeight(12 * StringGrid1->defaultRowHeight() + 2 * StringGrid1->frameWidth() + 2);
    StringGrid1->setMinimumWidth(2 * (valueWidth + captionWidth) + 2 * StringGrid1->frameWidth() + 2);
    layout->addWidget(StringGrid1);

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    layout->addWidget(Label1);

    auto* noteRow = new QHBoxLayout;
    noteRow->addWidget(new QLabel(QStringLiteral("附注"), this));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setMaxLength(128);
    noteRow->addWidget(Edit1);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    // Only a user's pick in the list fires textActivated; it writes the next process name into
    // (3,2), which readRecord stores as handedTo.
    connect(ComboBox1, &QComboBox::textActivated, this, [this](const QString& text) { setV(3, 2, text); });
    noteRow->addWidget(ComboBox1);
    layout->addLayout(noteRow);

    auto* checks = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("完成时创建补数单"), this);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->setChecked(true);
    CheckBox2 = new QCheckBox(QStringLiteral("次品算合格数"), this);
    CheckBox2->setObjectName("CheckBox2");
    CheckBox2->setChecked(true);
    CheckBox3 = new QCheckBox(QStringLiteral("补数添加到总数"), this);
    CheckBox3->setObjectName("CheckBox3");
    connect(CheckBox3, &QCheckBox::clicked, this, [this] { CheckBox3Click(); });
    // Toggling whether defects count as qualified reruns the qualified calculation as if a defect
    // count had been edited.
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { recalculate(1, 9); });
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3})
        checks->addWidget(box);
    layout->addLayout(checks);

    StringGrid2 = new grid::StringGrid(this);
    StringGrid2->setObjectName("StringGrid2");
    StringGrid2->setColumnCount(7);
    StringGrid2->setRowCount(100);
    StringGrid2->setFixedRows(1);
    StringGrid2->setFixedColumns(1);
    // Columns 1–5 (worker, rate, qualified, defects, scrap) are editable; column 6 is the computed
    // row total.
    StringGrid2->setEditRule([](int column, int row) { return column >= 1 && column <= 5 && row >= 1; });
    connect(StringGrid2, &grid::StringGrid::editTextChanged, this,
            [this](int column, int row, const QString& text) {
                // A rate typed in one row is copied to every row below it, overwriting their
                // rates. For example, 1.5 typed in row 3 fills rows 4–99.
                if (column == 2)
                    for (int r = row + 1; r < StringGrid2->rowCount(); ++r)
                        StringGrid2->setCell(2, r, text);
                // The edited column uses the new text, and the row's other two counts come from
                // the grid. For example, 10, 2 and 1 give 13; text that is not a number counts as
                // 0.
                if (column >= 3 && column <= 5) {
                    int total = 0;
                    for (int c = 3; c <= 5; ++c)
                        total += orders::StrToIntOrZero(c == column ? text : StringGrid2->cell(c, row));
                    StringGrid2->setCell(6, row, QString::number(total));
                }
            });
    layout->addWidget(StringGrid2);

    auto* buttons = new QHBoxLayout;
    auto add = [&](QPushButton*& button, const char* name, const QString& caption,
                   void (ProcessStepDialog::*handler)()) {
        button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->setAutoDefault(false);
        // A null handler leaves the button to be wired separately below.
        if (handler)
            connect(button, &QPushButton::clicked, this, handler);
        buttons->addWidget(button);
    };
    add(Button5, "Button5", QStringLiteral("开始"), &ProcessStepDialog::Button5Click);
    add(Button4, "Button4", QStringLiteral("跳过"), &ProcessStepDialog::Button4Click);
    add(Button1, "Button1", QStringLiteral("完成"), &ProcessStepDialog::Button1Click);
    add(Button6, "Button6", QStringLiteral("发货与结帐……"), &ProcessStepDialog::Button6Click);
    add(Button7, "Button7", QStringLiteral("彩图"), nullptr);
    connect(Button7, &QPushButton::clicked, this, [this] {
        // The picture code is the reference in (3,6) when there is one, otherwise the product code
        // if it is longer than 14 characters, otherwise empty. An openPicture callback takes
        // precedence over the built-in viewer.
        const QString code = !v(3, 6).trimmed().isEmpty() ? v(3, 6).trimmed()
                             : product_.size() > 14       ? product_
                                                          : QString();
        if (openPicture)
            openPicture(code);
        else if (!picview::showCodePicture(this, data_, code))
            ui::information(QStringLiteral("没有图片可显示"), QStringLiteral("无图"), this);
    });
    add(Button8, "Button8", QStringLiteral("资料"), &ProcessStepDialog::Button8Click);
    add(Button2, "Button2", QStringLiteral("关闭"), nullptr);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    add(Button3, "Button3", QStringLiteral("审核"), &ProcessStepDialog::Button3Click);
    // Hidden, yet FormShow still enables it according to the audit right.
    Button3->hide();
    layout->addLayout(buttons);
    resize(720, 640);
}

ProcessStepDialog::~ProcessStepDialog() = default;

void ProcessStepDialog::SetOrderId(const QString& order) {
    // Order and product lose trailing blanks, so the keys shown and passed to the store match
    // without them.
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
    // The list is filled only once per dialog; later calls are ignored even when they bring other
    // names.
    if (comboFilled_)
        return;
    // Names beginning with "$" are the built-in stages (shipping, payment, piece wages): a line is
    // never handed on to one of them as to a process.
    for (const QString& name : names)
        if (!name.startsWith(u'$'))
            ComboBox1->addItem(name);
    comboFilled_ = true;
}

QString ProcessStepDialog::v(int column, int row) const {
    return StringGrid1->cell(column, row);
}
void ProcessStepDialog::setV(int column, int row, const QString& text) {
    StringGrid1->setCell(column, row, text);
}

bool ProcessStepDialog::isPseudoProcess() const {
    return process_ == Shipping || process_ == Payment;
}

void ProcessStepDialog::showEvent(QShowEvent* event) {
    // Each show rebuilds both grids from the store and the worker file, so anything typed before a
    // hide is discarded.
    QDialog::showEvent(event);
    FormShow();
}

void ProcessStepDialog::FormShow() {
    setWindowTitle(process_);
    // There are 12 left captions, one per row, but only 9 right ones; value() gives an empty
    // caption for rows 9–11 of column 2.
    static const QStringList left{
        QStringLiteral("订单编号"),   QStringLiteral("产品编号"),       QStringLiteral("生产速度"),
        QStringLiteral("上线日期："), QStringLiteral("预计下线日期："), QString(),
        QStringLiteral("当前总数："), QStringLiteral("数量单位："),     QStringLiteral("合格数："),
        QStringLiteral("次品数："),   QStringLiteral("报废数："),       QStringLiteral("补数：")};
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
    // When the process name contains the given text, row 9 gets another caption; the cell still
    // maps to defects in readRecord.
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
        StringGrid2->setCell(column, 0, heads.at(column));
    for (int row = 1; row < 100; ++row) {
        StringGrid2->setCell(0, row, QString::number(row));
        for (int column = 1; column < 7; ++column)
            StringGrid2->setCell(column, row, {});
    }
    {
        ui::WaitCursor wait;
        const bool enter = data_.HasRight(Module, QStringLiteral("录入"));
        // Start and Skip need the entry right and are disabled once the step has started. Complete
        // needs the entry or the modify right.
        Button5->setEnabled(enter && !started_);
        Button4->setEnabled(enter && !started_);
        Button1->setEnabled(enter || data_.HasRight(Module, QStringLiteral("修改")));
        Button3->setEnabled(data_.HasRight(Module, QStringLiteral("审核")));
        // A view-only dialog shows the stored record and disables every action button, whatever
        // the rights allow.
        if (viewOnly_) {
            ShowProcessRecord();
            Button1->setEnabled(false);
            Button4->setEnabled(false);
            Button5->setEnabled(false);
        } else if (!previous_.isEmpty()) {
            ShowNextProcess();
        } else {
            ShowFirstProcess();
        }
        // The reference and set codes are read after any branch, so they show in every mode.
        const auto [reference, set] = store_.ReadLineReferences(order_, product_);
        setV(3, 6, reference);
        setV(3, 7, set);
    }
    // The settle-and-ship button appears only for the Shipping and Payment pseudo processes.
    Button6->setVisible(isPseudoProcess());
    loadWorkers();
}

void ProcessStepDialog::ShowFirstProcess() {
    // This marker becomes the taken-from value shown in (3,0) and saved with the record.
    previous_ = FirstMark;
    QString unit;
    // The order line's net quantity seeds every count, and the unit comes back through the
    // pointer.
    const double total = store_.OrderLineNetQuantity(order_, product_, &unit);
    const QString today = displayformat::formatDate(QDate::currentDate());
    fillFresh(today, today, total, unit);
}

// For a step without a record, the one total seeds the current total, the qualified count, the
// taken-over count and the handed-over count. Defects, scrap and supplement start at 0 and the
// loss starts at 0%.
void ProcessStepDialog::fillFresh(const QString& start, const QString& end, double total,
                                  const QString& unit) {
    setV(1, 0, order_);
    setV(1, 1, product_);
    setV(1, 3, start);
    setV(1, 4, end);
    setV(1, 6, n2(total));
    setV(1, 7, unit);
    setV(1, 8, n2(total));
    for (int row : {9, 10, 11})
        setV(1, row, QStringLiteral("0"));
    setV(3, 0, previous_);
    setV(3, 1, n2(total));
    setV(3, 3, n2(total));
    setV(3, 4, QStringLiteral("0%"));
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    Label1->setText(lineRequirement_);
    Label1->setToolTip(lineRequirement_);
    Edit1->clear();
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
    // findText returns -1 for a name not in the list, which leaves the combo with no selection.
    ComboBox1->setCurrentIndex(ComboBox1->findText(r.handedTo));
    setV(3, 3, n2(r.handedOver));
    Label1->setText(r.requirement);
    Label1->setToolTip(r.requirement);
    Edit1->setText(r.note);
}

void ProcessStepDialog::ShowNextProcess() {
    // The amount taken over is what the previous process handed on, whether or not this step has a
    // record.
    const double total = store_.PreviousHandOverQuantity(order_, product_, previous_);
    const std::optional<ProcessRecord> record = store_.record(order_, product_, process_);
    if (!record) {
        QString unit;
        store_.OrderLineNetQuantity(order_, product_, &unit);
        const QDateTime now = QDateTime::currentDateTime();
        fillFresh(displayformat::formatDateTime(now),
                  displayformat::formatDateTime(now.addSecs(qint64(0.08 * 86400))), total, unit);
        return;
    }
    fillRecord(*record);
    // Overwrites the record's own taken-over count with the previous process's current hand-over.
    setV(3, 1, n2(total));
}

void ProcessStepDialog::ShowProcessRecord() {
    const std::optional<ProcessRecord> record = store_.record(order_, product_, process_);
    setV(1, 0, order_);
    setV(1, 1, product_);
    // With no stored record the step was skipped: the counts show 0 and the label says so.
    if (!record) {
        for (int row : {6, 8, 9, 10, 11})
            setV(1, row, QStringLiteral("0"));
        Label1->setText(QStringLiteral("此工序被跳过。"));
        return;
    }
    fillRecord(*record);
    setV(3, 1, n2(record->takenOver));
    // For example, taken over 200 and handed over 190 give (10 / 200) × 100 = "5%". A taken-over
    // count of 0 leaves the cell empty instead of dividing.
    setV(3, 4,
         record->takenOver == 0
             ? QString()
             : n2((record->takenOver - record->handedOver) / record->takenOver * 100) + QLatin1Char('%'));
}

void ProcessStepDialog::recalculate(int column, int row) {
    // A qualified count typed by hand is also the default amount handed over.
    if (column == 1 && row == 8)
        setV(3, 3, v(1, 8));
    if (column == 1 && (row == 6 || row == 7 || row == 9 || row == 10 || row == 11)) {
        // With a supplement present and CheckBox3 checked, the total becomes the supplement plus
        // the taken-over amount. For example, 10 + 100 gives 110.
        if (!v(1, 11).trimmed().isEmpty() && CheckBox3->isChecked())
            setV(1, 6, n2(orZero(v(1, 11)) + orZero(v(3, 1))));
        // Qualified is the total minus scrap, and also minus defects when defects do not count as
        // qualified. For example, a total of 100 with 3 scrap and 5 defects gives 97 when checked
        // and 92 when unchecked.
        double qualified = orZero(v(1, 6)) - orZero(v(1, 10));
        if (!CheckBox2->isChecked())
            qualified -= orZero(v(1, 9));
        setV(1, 8, n2(qualified));
        setV(3, 3, n2(qualified));
    }
    updateLoss();
}

void ProcessStepDialog::updateLoss() {
    // The loss waits until both counts are filled. For example, 200 taken over and 180 handed over
    // give (20 / 200) × 100 = "10%"; 0 taken over gives "0%".
    if (v(3, 1).trimmed().isEmpty() || v(3, 3).trimmed().isEmpty())
        return;
    const double takenOver = orZero(v(3, 1));
    setV(3, 4,
         takenOver == 0 ? QStringLiteral("0%")
                        : n2((takenOver - orZero(v(3, 3))) / takenOver * 100) + QLatin1Char('%'));
}

void ProcessStepDialog::CheckBox3Click() {
    // By the time the clicked signal arrives the box has already changed state, so checked adds
    // the supplement and unchecked subtracts it: 100 and 10 give 110, then 100 again.
    const double supplement = orZero(v(1, 11));
    setV(1, 6, n2(orZero(v(1, 6)) + (CheckBox3->isChecked() ? supplement : -supplement)));
    // This reruns the calculation, which with the box checked recomputes the total from the
    // supplement and the taken-over amount.
    recalculate(1, 11);
}

std::optional<ProcessRecord> ProcessStepDialog::readRecord() {
    struct Cell {
        int column, row;
        double ProcessRecord::*field;
    };
    // Each entry maps a form cell to a double field through a pointer to member, so one loop reads
    // every count.
    static const Cell cells[] = {{1, 6, &ProcessRecord::total},     {3, 1, &ProcessRecord::takenOver},
                                 {1, 8, &ProcessRecord::qualified}, {1, 9, &ProcessRecord::defects},
                                 {1, 10, &ProcessRecord::scrap},    {1, 11, &ProcessRecord::supplement},
                                 {3, 3, &ProcessRecord::handedOver}};
    ProcessRecord record;
    for (const Cell& cell : cells) {
        const std::optional<double> value = cellNumber(v(cell.column, cell.row));
        if (!value) {
            // Reading stops at the first cell that is not a number, and the warning names the
            // caption left of it. Empty cells read as 0.
            ui::warning(QStringLiteral("“%1”不是数字，请检查。").arg(v(cell.column - 1, cell.row)),
                        QStringLiteral("提示"), this);
            return std::nullopt;
        }
        record.*cell.field = *value;
    }
    record.takenFrom = v(3, 0);
    record.unit = v(1, 7);
    record.handedTo = v(3, 2);
    record.note = Edit1->text();
    record.requirement = Label1->text();
    return record;
}

void ProcessStepDialog::told(int step, int busCode, const QString& status) {
    // The step number (1 start, 2 skip, 3 complete) is posted to the main window if one was set,
    // otherwise to the parent.
    QObject* window = mainWindow_ ? mainWindow_ : parent();
    if (window)
        ui::postMessage(window, ui::WM_WORKFLOW_STEP, step);
    // Without a bus sender only the window message is sent.
    if (!sender_)
        return;
    // The bus text is process, order and product joined by '^'.
    sender_->broadcast(busCode, process_ + '^' + order_ + '^' + product_);
    if (!status.isEmpty())
        sender_->broadcast(BUS_ORDER_STATUS,
                           order_ + QStringLiteral("^^^^来自工序^") + status + QStringLiteral("^^^^^^"));
}

void ProcessStepDialog::Button5Click() {
    if (isPseudoProcess()) {
        Button6Click();
        return;
    }
    // Piecework is only saved by Complete, so entries made before Start are announced as lost.
    if (!StringGrid2->cell(1, 1).trimmed().isEmpty())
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
    // Start stores the record with no piecework rows and no supplement order.
    const ProcessStore::Outcome outcome = store_.start({order_, product_, process_, *record, {}, false});
    if (!outcome.done) {
        ui::error(QStringLiteral("开始工序没有保存：") + outcome.error, {}, this);
        return;
    }
    // Start and Skip are disabled on success, before the dialog is accepted.
    Button5->setEnabled(false);
    Button4->setEnabled(false);
    told(1, BUS_PROCESS_STARTED, outcome.status);
    accept();
}

void ProcessStepDialog::Button4Click() {
    if (!ui::askYesNo(QStringLiteral("确认“%1”订单的“%2”产品跳过%3工序？").arg(order_, product_, process_),
                      {}, ui::Icon::Warning, this))
        return;
    // Skip reads nothing from the form; the store records the skip by its keys alone.
    const ProcessStore::Outcome outcome = store_.skip(order_, product_, process_);
    if (!outcome.done) {
        ui::error(QStringLiteral("跳过工序没有保存：") + outcome.error, {}, this);
        return;
    }
    told(2, BUS_PROCESS_SKIPPED, {});
    // The dialog closes as rejected even though the skip was stored.
    reject();
}

ProcessStepDialog::Piecework ProcessStepDialog::CheckPiecework(QList<PieceworkRow>* rows) {
    int qualified = 0, defects = 0, scrap = 0;
    QList<PieceworkRow> found;
    for (int row = 1; row < StringGrid2->rowCount(); ++row) {
        const QString worker = StringGrid2->cell(1, row).trimmed();
        // Rows without a worker are ignored.
        if (worker.isEmpty())
            continue;
        const float rate = orders::StrToFloatOrZero(StringGrid2->cell(2, row).trimmed());
        // A rate that is zero or not a number stops the check with the rate cell focused.
        if (rate == 0) {
            ui::error(QStringLiteral("工价不能为零"), QStringLiteral("错误"), this);
            StringGrid2->setCurrentIndex(StringGrid2->model()->index(row, 2));
            StringGrid2->setFocus();
            return Piecework::Mismatch;
        }
        PieceworkRow r;
        r.worker = worker;
        r.rate = orders::StrToFloatOrZero(StringGrid2->cell(2, row).trimmed());
        r.qualified = orders::StrToIntOrZero(StringGrid2->cell(3, row).trimmed());
        r.defects = orders::StrToIntOrZero(StringGrid2->cell(4, row).trimmed());
        r.scrap = orders::StrToIntOrZero(StringGrid2->cell(5, row).trimmed());
        r.total = orders::StrToIntOrZero(StringGrid2->cell(6, row).trimmed());
        qualified += r.qualified;
        defects += r.defects;
        scrap += r.scrap;
        // Only rows with a positive total are returned, but every named row counts toward the
        // sums.
        if (r.total > 0)
            found << r;
    }
    // No qualified pieces means no piecework was entered; rows is left untouched.
    if (qualified == 0)
        return Piecework::None;
    // The form values are truncated to whole numbers before comparing: 97.6 compares as 97.
    const auto whole = [this](int row) { return int(orZero(v(1, row))); };
    // The qualified, defect and scrap sums must each equal the form's rows 8, 9 and 10. For
    // example, workers with 60 and 37 qualified match a form count of 97.
    if (qualified != whole(8) || defects != whole(9) || scrap != whole(10))
        return Piecework::Mismatch;
    *rows = found;
    return Piecework::Rows;
}

void ProcessStepDialog::Button1Click() {
    if (isPseudoProcess()) {
        Button6Click();
        return;
    }
    // An empty first worker row asks for confirmation, because Complete is the only point where
    // piecework is stored.
    if (StringGrid2->cell(1, 1).trimmed().isEmpty() &&
        !ui::askYesNo(QStringLiteral("员工计件信息没有输入，现在是保存此类信息的唯一机会。继续操作请点是，要"
                                     "输入计件信息请点击“否”"),
                      QStringLiteral("提示"), ui::Icon::Question, this))
        return;
    const std::optional<ProcessRecord> record = readRecord();
    if (!record)
        return;
    QList<PieceworkRow> rows;
    if (CheckPiecework(&rows) == Piecework::Mismatch) {
        ui::information(QStringLiteral("本次录入的数量和当前工序的实际数量不符，请修改。"),
                        QStringLiteral("提示"), this);
        return;
    }
    // Defects join the sum only when they are not counted as qualified. For example, 92 + 3 + 5 =
    // 100 matches a total of 100 within 0.1.
    const double sum = record->qualified + record->scrap + (CheckBox2->isChecked() ? 0 : record->defects);
    if (std::fabs(sum - record->total) > 0.1) {
        ui::warning(QStringLiteral("合格数加次品数加报废数应等于当前总数，请检查。"), {}, this);
        return;
    }
    if (record->total < record->handedOver) {
        ui::warning(QStringLiteral("交下工序数不能多于当前总数，请检查。"), {}, this);
        return;
    }
    // A hand-over smaller than the qualified count needs a reason in the note field.
    if (record->handedOver < record->qualified && Edit1->text().trimmed().isEmpty()) {
        ui::warning(QStringLiteral("交下工序数少于合格数，请在“附注”内写明原因或检查数量。"), {}, this);
        return;
    }
    if (!ui::askYesNo(
            QStringLiteral("确认“%1”订单的“%2”产品的%3工序已完成？").arg(order_, product_, process_), {},
            ui::Icon::Question, this))
        return;
    ProcessStore::Outcome outcome;
    {
        // The wait cursor covers only the store call, so the messages that follow show the normal
        // cursor.
        ui::WaitCursor wait;
        outcome = store_.complete({order_, product_, process_, *record, rows, CheckBox1->isChecked()});
    }
    if (!outcome.done) {
        ui::error(QStringLiteral("完成工序没有保存：") + outcome.error, {}, this);
        return;
    }
    // Worker names are written only after the step was stored.
    saveWorkers();
    told(3, BUS_PROCESS_COMPLETED, outcome.status);
    accept();
}

void ProcessStepDialog::Button6Click() {
    // Without a browse right on Shipping, Payment or all processes, the button does nothing and
    // shows no message.
    if (!data_.HasRight(Shipping, QStringLiteral("浏览")) &&
        !data_.HasRight(Payment, QStringLiteral("浏览")) &&
        !data_.HasRight(QStringLiteral("全部工序"), QStringLiteral("浏览")))
        return;
    // The settle dialog is created once and reused. Bus, main window, stage, order and completed
    // list are set again before each modal run.
    if (!form9_)
        form9_ = new SettleAndShipDialog(data_, parentWidget() ? parentWidget() : this);
    form9_->setBus(sender_);
    form9_->setMainWindow(mainWindow_ ? mainWindow_ : parent());
    form9_->SetStage(process_);
    form9_->SetOrderId(order_);
    form9_->setOpenerCompletedList(completedList_);
    form9_->exec();
}

void ProcessStepDialog::Button8Click() {
    OpenProcessSheet(order_, product_);
}

void ProcessStepDialog::Button3Click() {
    ui::askYesNo(QStringLiteral("确认“%1”订单的“%2”产品的%3工序审核？").arg(order_, product_, process_), {},
                 ui::Icon::Question, this);
}

void ProcessStepDialog::loadWorkers() {
    // The list file depends on the process and the executable folder. A missing file leaves the
    // worker column blank.
    QFile file(WorkerListPath(data_.exeFolder(), process_));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QStringList lines = gbk::decode(file.readAll()).split(QLatin1Char('\n'));
    for (int row = 1; row < StringGrid2->rowCount() && row < lines.size(); ++row)
        StringGrid2->setCell(1, row, QString(lines.at(row)).remove(QLatin1Char('\r')));
}

void ProcessStepDialog::saveWorkers() {
    const QString path = WorkerListPath(data_.exeFolder(), process_);
    // The folder is created before writing, in case this process has never saved a list.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QStringList lines;
    // Row 0 is written as well, so that on reload line i again lands in row i.
    for (int row = 0; row < StringGrid2->rowCount(); ++row)
        lines << StringGrid2->cell(1, row);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(gbk::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

} // namespace ordermgr
