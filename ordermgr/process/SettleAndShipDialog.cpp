/*
 * Dialog for the shipping ($发货) and payment ($结帐) stages of one order; SetStage and SetOrderId
 * must be called before it is shown. Each showEvent runs loadStage, which enables the buttons by
 * stage and right and fills the grid from StageStore::view into shown_. Shipping quantities are
 * typed in column 8 and checked by shipmentsOk; a payment amount is typed in the edit and checked
 * by amount. ship or pay is then booked against shown_. On success, told notifies the workflow and
 * the dialog accepts. When the store reports a change, loadStage shows the stored state again.
 */
#include "ordermgr/process/SettleAndShipDialog.h"

#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <cmath>

#include "AppFolder.h"
#include "Boxes.h"
#include "DisplayFormat.h"
#include "StringGrid.h"
#include "TemplateWorkbook.h"
#include "WorkbookWriter.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/core/PlainRoutines.h"

namespace ordermgr {

namespace {

// Compared with the stage after SetStage has trimmed its trailing spaces.
const QString Shipping = QStringLiteral("$发货");
const QString Payment = QStringLiteral("$结帐");
// Matches the ten titles from headers and the ten cells built per line in loadStage.
constexpr int Columns = 10;

QString n2(double value) {
    // Up to two decimals, so 2.5 shows as "2.5".
    return displayformat::formatNumber(value, QStringLiteral("0.##"));
}

std::optional<double> number(const QString& cell) {
    bool ok = false;
    const double value = cell.trimmed().toDouble(&ok);
    // Rejects text that is not a number, as well as values that are not finite.
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// Columns 5 and 8 change meaning with the stage: unit price and shipped subtotal for payment, last
// shipment quantity and this shipment for shipping.
QStringList headers(bool payment) {
    return {QStringLiteral("序号"),
            QStringLiteral("产品编号"),
            QStringLiteral("订货数"),
            QStringLiteral("生产完成数"),
            QStringLiteral("发货次数"),
            payment ? QStringLiteral("单价") : QStringLiteral("上次发货数量"),
            QStringLiteral("上次发货日期"),
            QStringLiteral("累计实发"),
            payment ? QStringLiteral("实发小计") : QStringLiteral("本次发货"),
            QStringLiteral("单位")};
}

} // namespace

// Adds the cells of a column below the header row, skipping empty cells. The sum is kept in
// rounded units of 1/10000, so 0.1 plus 0.2 gives 1000 and then 3000 units, which is 0.3 rather
// than a float tail.
QString SumGridColumn(const grid::StringGrid& grid, int column) {
    double sum = 0;
    for (int row = 1; row < grid.rowCount(); ++row) {
        const QString cell = grid.cell(column, row).trimmed();
        if (cell.isEmpty())
            continue;
        sum = std::round(sum * 10000 + orders::StrToFloatOrZero(cell) * 10000.0);
        sum /= 10000;
    }
    return n2(sum);
}

SettleAndShipDialog::SettleAndShipDialog(OrderDataModule& data, QWidget* parent)
    : WorkflowStepDialog(data, parent) {
    setObjectName("TForm9");
    setWindowTitle(QStringLiteral("结帐与发货"));
    auto* layout = new QVBoxLayout(this);
    orderLabel_ = new QLabel(this);
    orderLabel_->setObjectName("Label1");
    layout->addWidget(orderLabel_);
    paymentsLabel_ = new QLabel(this);
    paymentsLabel_->setObjectName("Label2");
    paymentsLabel_->setWordWrap(true);
    layout->addWidget(paymentsLabel_);
    linesGrid_ = new grid::StringGrid(this);
    linesGrid_->setObjectName("StringGrid1");
    linesGrid_->setColumnCount(Columns);
    linesGrid_->setRowCount(2);
    linesGrid_->setFixedRows(1);
    linesGrid_->setFixedColumns(1);
    // Only column 8 below the header can be edited, and only in the shipping stage; in the payment
    // stage it holds computed subtotals.
    linesGrid_->setEditRule(
        [this](int column, int row) { return column == 8 && row >= 1 && !paymentStage(); });
    linesGrid_->setKeyPressHandler([](QChar& key) {
        // Lets through digits, '-', '.' and backspace (code 8); any other key is replaced by a
        // null character.
        if (!key.isDigit() && key != QLatin1Char('-') && key != QLatin1Char('.') && key != QChar(8))
            key = QChar();
    });
    connect(linesGrid_, &grid::StringGrid::cellDoubleClicked, this, [this](int column, int row) {
        // Passes the modifiers as they are at the double-click, so Ctrl can fill every row.
        lineCellDoubleClicked(column, row, QGuiApplication::keyboardModifiers());
    });
    layout->addWidget(linesGrid_);
    auto* payRow = new QHBoxLayout;
    paymentCaptionLabel_ = new QLabel(QStringLiteral("本次收款："), this);
    paymentCaptionLabel_->setObjectName("Label3");
    paymentEdit_ = new QLineEdit(this);
    paymentEdit_->setObjectName("Edit1");
    // Limits the characters that can be typed; whether the text forms a number is checked later by
    // amount.
    paymentEdit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.]*")), paymentEdit_));
    totalLabel_ = new QLabel(this);
    totalLabel_->setObjectName("Label4");
    totalLabel_->setToolTip(QStringLiteral("双击复制到收款栏"));
    // The label's double-click is handled in eventFilter, which copies the total into the payment
    // edit.
    totalLabel_->installEventFilter(this);
    payRow->addWidget(paymentCaptionLabel_);
    payRow->addWidget(paymentEdit_);
    payRow->addWidget(totalLabel_, 1);
    layout->addLayout(payRow);
    auto* buttons = new QHBoxLayout;
    auto add = [&](QPushButton*& button, const char* name, const QString& caption,
                   void (SettleAndShipDialog::*handler)()) {
        button = new QPushButton(caption, this);
        button->setObjectName(name);
        // Off, so Enter in the grid or edit does not press one of these buttons.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, handler);
        buttons->addWidget(button);
    };
    add(shippingInProgressButton_, "Button1", QStringLiteral("发货进行中"),
        &SettleAndShipDialog::markShippingInProgress);
    add(shippingDoneButton_, "Button2", QStringLiteral("发货完成"), &SettleAndShipDialog::markShippingDone);
    add(paymentInProgressButton_, "Button3", QStringLiteral("结帐进行中"),
        &SettleAndShipDialog::bookPaymentInProgress);
    add(paymentDoneButton_, "Button4", QStringLiteral("结帐完成"), &SettleAndShipDialog::bookFinalPayment);
    add(exportButton_, "Button5", QStringLiteral("导出…"), &SettleAndShipDialog::exportLines);
    layout->addLayout(buttons);
    resize(1000, 480);
}

SettleAndShipDialog::~SettleAndShipDialog() = default;

void SettleAndShipDialog::SetStage(const QString& stage) {
    stage_ = orders::TrimRight(stage);
}
void SettleAndShipDialog::SetOrderId(const QString& order) {
    order_ = orders::TrimRight(order);
}
bool SettleAndShipDialog::paymentStage() const {
    return stage_ == Payment;
}

void SettleAndShipDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    loadStage();
}

void SettleAndShipDialog::loadStage() {
    const bool shipping = stage_ == Shipping;
    // In-progress buttons need the 录入 right and done buttons need the 审核 right; a stage that is
    // neither leaves all four buttons disabled.
    shippingInProgressButton_->setEnabled(shipping && data_.HasRight(stage_, QStringLiteral("录入")));
    shippingDoneButton_->setEnabled(shipping && data_.HasRight(stage_, QStringLiteral("审核")));
    paymentInProgressButton_->setEnabled(paymentStage() && data_.HasRight(stage_, QStringLiteral("录入")));
    paymentDoneButton_->setEnabled(paymentStage() && data_.HasRight(stage_, QStringLiteral("审核")));
    orderLabel_->setText(QStringLiteral("订单号：") + order_);
    totalLabel_->clear();
    // A payment typed before is never offered for booking again.
    paymentEdit_->clear();
    const QStringList titles = headers(paymentStage());
    // Shrinks the grid to the header and one blank row before it is refilled.
    linesGrid_->setRowCount(2);
    for (int column = 0; column < Columns; ++column) {
        linesGrid_->setCell(column, 0, titles.at(column));
        linesGrid_->setCell(column, 1, {});
    }
    // What the window shows is what its bookings are decided on.
    shown_ = StageStore(data_.IBTransaction3, data_.orderBook()).view(order_);
    // One header row, the lines, and one spare blank row; for example, 3 lines give 5 rows.
    linesGrid_->setRowCount(shown_.lines.size() + 2);
    int row = 0;
    for (const StageLine& line : shown_.lines) {
        ++row;
        // In the shipping stage column 8 starts empty for typing. In the payment stage it shows
        // shipped times unit price, for example 120 × 2.5 = 300.
        const QStringList cells{QString::number(row),
                                line.product,
                                n2(line.ordered),
                                n2(line.completed),
                                QString::number(line.shipments),
                                paymentStage() ? n2(line.unitPrice) : n2(line.lastShipped),
                                line.lastShipment.isValid() ? displayformat::formatDate(line.lastShipment)
                                                            : QString(),
                                n2(line.shipped),
                                paymentStage() ? n2(line.shipped * line.unitPrice) : QString(),
                                line.unit};
        for (int column = 0; column < Columns; ++column)
            linesGrid_->setCell(column, row, cells.at(column));
    }
    // Every column as wide as its title and values, so that the one the user types in is on
    // view without scrolling sideways.
    linesGrid_->setWordWrap(false);
    linesGrid_->resizeColumnsToContents();
    paymentCaptionLabel_->setVisible(paymentStage());
    paymentEdit_->setVisible(paymentStage());
    paymentsLabel_->setText(paymentStage() ? shown_.summary : QString());
}

// In the payment stage, a double-click on column 2, 3, 7 or 8 shows that column's total, and any
// other column clears it. In the shipping stage, it fills this shipment with completed minus
// shipped, for example 100 − 60 = 40.
void SettleAndShipDialog::lineCellDoubleClicked(int column, int row, Qt::KeyboardModifiers modifiers) {
    if (paymentStage()) {
        static const QHash<int, QString> names{{2, QStringLiteral("订货总数：")},
                                               {3, QStringLiteral("生产完成总数：")},
                                               {7, QStringLiteral("累计实发总数：")},
                                               {8, QStringLiteral("实发总金额：")}};
        totalLabel_->setText(names.contains(column) ? names.value(column) + SumGridColumn(*linesGrid_, column)
                                                    : QString());
        return;
    }
    const auto fill = [this](int r) {
        // Rows without a product code, such as the spare last row, are left alone.
        if (linesGrid_->cell(1, r).trimmed().isEmpty())
            return;
        linesGrid_->setCell(8, r,
                            n2(orders::StrToFloatOrZero(linesGrid_->cell(3, r)) -
                               orders::StrToFloatOrZero(linesGrid_->cell(7, r))));
    };
    // With Ctrl held, every row is filled, whichever cell was clicked.
    if (modifiers & Qt::ControlModifier) {
        for (int r = 1; r < linesGrid_->rowCount(); ++r)
            fill(r);
    } else if (row >= 1) {
        fill(row);
    }
}

void SettleAndShipDialog::copyTotalToPayment() {
    const QString text = totalLabel_->text();
    // Looks for the full-width colon that ends each caption.
    const int colon = text.indexOf(QStringLiteral("："));
    if (colon >= 0)
        paymentEdit_->setText(text.mid(colon + 1, 20));
}

bool SettleAndShipDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == totalLabel_ && event->type() == QEvent::MouseButtonDblClick)
        copyTotalToPayment();
    // The event is still passed on, so the label's own handling is unaffected.
    return QDialog::eventFilter(watched, event);
}

// The typed shipments: each a number above 0 that with what was shipped stays within the
// completed quantity.
bool SettleAndShipDialog::shipmentsOk(QList<Shipment>* shipments) {
    // Stops at the first bad row. shipments may by then hold earlier rows, which callers discard
    // when this returns false.
    for (int row = 1; row < linesGrid_->rowCount(); ++row) {
        const QString cell = linesGrid_->cell(8, row).trimmed();
        const QString product = linesGrid_->cell(1, row).trimmed();
        if (cell.isEmpty() || product.isEmpty())
            continue;
        const std::optional<double> quantity = number(cell);
        if (!quantity || *quantity <= 0) {
            ui::warning(QStringLiteral("“%1”的本次发货数应是大于0的数字。").arg(product), {}, this);
            return false;
        }
        // Uses a tolerance of 1e-6. For example, completed 100 with 60 shipped refuses a typed 41,
        // since 101 > 100.
        if (*quantity + orders::StrToFloatOrZero(linesGrid_->cell(7, row)) >
            orders::StrToFloatOrZero(linesGrid_->cell(3, row)) + 1e-6) {
            ui::warning(QStringLiteral("累计发货数不能多于生产完成数。"), {}, this);
            return false;
        }
        shipments->append({product, *quantity});
    }
    return true;
}

// Any finite number passes, including 0 and negative amounts.
bool SettleAndShipDialog::amount(double* value) {
    const QString text = paymentEdit_->text().trimmed();
    if (text.isEmpty()) {
        ui::warning(QStringLiteral("收款金额不能为空。"), {}, this);
        return false;
    }
    const std::optional<double> typed = number(text);
    if (!typed) {
        ui::warning(QStringLiteral("收款金额应是数字。"), {}, this);
        return false;
    }
    *value = *typed;
    return true;
}

// The product codes in grid order; the store receives them along with shown_.
QStringList SettleAndShipDialog::shownLines() const {
    QStringList products;
    for (int row = 1; row < linesGrid_->rowCount(); ++row)
        if (const QString product = linesGrid_->cell(1, row).trimmed(); !product.isEmpty())
            products << product;
    return products;
}

void SettleAndShipDialog::told(int step, int busCode, const QString& status) {
    // Uses stage^order as the key, with the order and the status.
    WorkflowStepDialog::told(step, busCode, stage_ + '^' + order_, order_, status);
}

void SettleAndShipDialog::markShippingInProgress() {
    if (!ui::askYesNo(QStringLiteral("确认“%1”订单开始发货？").arg(order_), {}, ui::Icon::Question, this))
        return;
    // Nothing is reported to the workflow unless the shipments were booked.
    if (!bookShipments(false))
        return;
    told(4, BUS_SHIPPING_IN_PROGRESS, QStringLiteral("发货进行中"));
    accept();
}

void SettleAndShipDialog::markShippingDone() {
    // Checked again at click time, not only through the button's enabled state.
    if (!data_.HasRight(stage_, QStringLiteral("审核"))) {
        ui::warning(QStringLiteral("此操作需有当前工序的审核权限。"), {}, this);
        return;
    }
    if (!ui::askYesNo(
            QStringLiteral("确认“%1”订单完成发货？只有在订单全部发货完毕后才应该进行此操作。").arg(order_),
            {}, ui::Icon::Question, this))
        return;
    if (!bookShipments(true))
        return;
    told(5, BUS_SHIPPING_DONE, QStringLiteral("发货完成"));
    accept();
}

bool SettleAndShipDialog::bookShipments(bool final) {
    QList<Shipment> shipments;
    if (!shipmentsOk(&shipments))
        return false;
    // Only the first shipment of a line the process window opened without a completed process
    // sets the production start date.
    const StageStore::Outcome outcome = StageStore(data_.IBTransaction3, data_.orderBook())
                                            .ship(order_, stage_, shownLines(), shipments, final,
                                                  !final && openerCompleted_.isEmpty(), &shown_);
    // Reloads before warning, so the grid shows the stored totals the refusal was based on.
    if (!outcome.tooMuch.isEmpty()) {
        ui::warning(QStringLiteral("累计发货数不能多于生产完成数。"), {}, this);
        // The refusal went by the stored totals: the grid shows them now.
        loadStage();
        return false;
    }
    if (outcome.changed) {
        // The window shows what is stored while the user reads why nothing was booked.
        loadStage();
        ui::warning(outcome.error, {}, this);
        return false;
    }
    // Any other failure shows the store's error after a fixed prefix, and the window keeps its
    // contents.
    if (!outcome.done) {
        ui::error(QStringLiteral("发货没有保存：") + outcome.error, {}, this);
        return false;
    }
    return true;
}

void SettleAndShipDialog::bookPaymentInProgress() {
    bookPayment(false);
}

void SettleAndShipDialog::bookPayment(bool final) {
    double paid = 0;
    // The amount is checked before the confirmation is asked.
    if (!amount(&paid))
        return;
    if (!ui::askYesNo(QStringLiteral("确认“%1”订单开始结帐？").arg(order_), {}, ui::Icon::Question, this))
        return;
    const StageStore::Outcome outcome = StageStore(data_.IBTransaction3, data_.orderBook())
                                            .pay(order_, stage_, shownLines(), paid, final, &shown_);
    if (outcome.changed) {
        // Booked or changed elsewhere since this window showed the order: what is stored now is
        // shown, and a payment is typed again for it.
        loadStage();
        ui::warning(outcome.error, {}, this);
        return;
    }
    if (!outcome.done) {
        ui::error(QStringLiteral("收款没有保存：") + outcome.error, {}, this);
        return;
    }
    // Cleared after booking, so the same payment is not offered again.
    paymentEdit_->clear();
    // Final payment reports step 7; a payment in progress reports step 6 with the 等待结帐 status.
    if (final)
        told(7, BUS_PAYMENT_DONE, QStringLiteral("结帐完成"));
    else
        told(6, BUS_PAYMENT_IN_PROGRESS, QStringLiteral("等待结帐"));
    accept();
}

void SettleAndShipDialog::bookFinalPayment() {
    // Only the final payment needs the 审核 right at click time.
    if (!data_.HasRight(stage_, QStringLiteral("审核"))) {
        ui::warning(QStringLiteral("此操作需有当前工序的审核权限。"), {}, this);
        return;
    }
    bookPayment(true);
}

void SettleAndShipDialog::exportLines() {
    if (!data_.HasRight(stage_, QStringLiteral("打印"))) {
        ui::warning(QStringLiteral("此操作需有当前工序的打印权限。"), {}, this);
        return;
    }
    // A new file in the documents folder for each export, named order + 数据- + a yyyyMMddhhmmss
    // timestamp, so earlier exports are kept.
    const QString path =
        AppFolder::documentsFolder() + order_ +
        QStringLiteral("数据-%1.xlsx").arg(QDateTime::currentDateTime().toString("yyyyMMddhhmmss"));
    if (!exportTo(path))
        return;
    // If no spreadsheet program opens the file, the user is told where it was kept.
    if (!sheet::openInSpreadsheetProgram(path))
        ui::information(sheet::workbookKeptText(path), QStringLiteral("提示"), this);
}

bool SettleAndShipDialog::exportTo(const QString& path) {
    sheet::WorkbookWriter writer(path);
    sheet::CellFont body;
    body.points = 10;
    sheet::CellFont title;
    title.points = 18;
    title.alignment = Qt::AlignHCenter;
    writer.repeatTitleRows(1, 3);
    // Title row 1 spans columns 1 to 9; row 2 holds the current user and the print time.
    writer.mergeCells(1, 1, 1, 9, order_ + QStringLiteral("数据"), title);
    writer.mergeCells(2, 1, 2, 5,
                      data_.CurrentUserId() + QStringLiteral("  打印时间:") +
                          displayformat::formatDateTime(QDateTime::currentDateTime()),
                      body);
    int rows = 0;
    // Writes the header row and every row that has a product from sheet row 3 on, leaving out the
    // 序号 column 0; blank rows leave no gaps.
    for (int row = 0; row < linesGrid_->rowCount(); ++row) {
        if (row > 0 && linesGrid_->cell(1, row).trimmed().isEmpty())
            continue;
        for (int column = 1; column < Columns; ++column)
            writer.writeText(3 + rows, column, linesGrid_->cell(column, row).trimmed(), body);
        ++rows;
    }
    // Covers the two title rows and the data rows. For example, a header and 3 lines give rows =
    // 4, with data in rows 3 to 6, so heights are set for rows 1 to 6.
    for (int row = 1; row <= rows + 2; ++row)
        writer.setRowHeight(row, 25);
    // Centred footer with the page number (&P) and page count (&N).
    writer.setHeaderFooter({}, QStringLiteral("&C第 &P 页，共 &N 页"));
    QString error;
    // The writer's error text is shown, and false stops exportLines from opening the file.
    if (!writer.close(&error)) {
        ui::warning(QStringLiteral("导出没有完成：") + error, {}, this);
        return false;
    }
    return true;
}

} // namespace ordermgr
