/*
 * Builds work orders for products of given orders. Products are gathered in ListBox1 as "order >
 * code" entries, either read from the WorkOrderStore for orders typed in Edit2 or typed by hand
 * under the order DEFAULT. One of five buttons then chooses which entries are used and whether
 * parts, processes or both are listed. The radio groups and the allowance slider fill the
 * WorkOrderOptions. The finished document is saved to a file and opened with the desktop's
 * handler. ShowWorkOrders runs the dialog modally, preset to one order.
 */
#include "workorder/WorkOrderDialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

#include "Boxes.h"
#include "DbError.h"
#include "ErrorText.h"
#include "Launcher.h"
#include "OrderDataModule.h"
#include "WaitCursor.h"
#include "report/HtmlTemplates.h"
#include "workorder/WorkOrderDocument.h"
#include "workorder/WorkOrderEntries.h"
#include "workorder/WorkOrderStore.h"

namespace ordermgr {

namespace {

// Shown by kinds 4 and 5 when no entry is selected.
const QString ChooseFirst = QStringLiteral("请先选择产品资料。");

// A group of two choices, the first ticked.
QGroupBox* choiceGroup(QWidget* parent, const QString& title, QRadioButton*& first, const char* firstName,
                       const QString& firstCaption, QRadioButton*& second, const char* secondName,
                       const QString& secondCaption) {
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QHBoxLayout(group);
    first = new QRadioButton(firstCaption, group);
    first->setObjectName(firstName);
    first->setChecked(true);
    second = new QRadioButton(secondCaption, group);
    second->setObjectName(secondName);
    layout->addWidget(first);
    layout->addWidget(second);
    return group;
}

} // namespace

WorkOrderDialog::WorkOrderDialog(OrderDataModule& data, QWidget* parent)
    : QDialog(parent), data_(data), store_(std::make_unique<WorkOrderStore>(data)) {
    setObjectName(QStringLiteral("TForm21"));
    setWindowTitle(QStringLiteral("工单"));
    auto* layout = new QVBoxLayout(this);

    auto* orders = new QHBoxLayout;
    orders->addWidget(new QLabel(QStringLiteral("订单号"), this));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    orders->addWidget(Edit2, 1);
    // The button and Return in the order field both run the same extraction.
    auto* extract = addButton("Button2", QStringLiteral("提取"));
    orders->addWidget(extract);
    layout->addLayout(orders);
    connect(extract, &QAbstractButton::clicked, this, &WorkOrderDialog::Button2Click);
    connect(Edit2, &QLineEdit::returnPressed, this, &WorkOrderDialog::Button2Click);

    auto* lines = new QHBoxLayout;
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // Extended selection lets "选择部分列表" use several entries.
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lines->addWidget(ListBox1, 1);
    auto* add = addButton("Button3", QStringLiteral("<<<添加产品编号"));
    connect(add, &QAbstractButton::clicked, this, &WorkOrderDialog::Button3Click);
    lines->addWidget(add, 0, Qt::AlignTop);
    layout->addLayout(lines, 1);

    auto* options = new QHBoxLayout;
    options->addWidget(choiceGroup(this, QStringLiteral("选择数据源"), RadioButton1, "RadioButton1",
                                   QStringLiteral("原始工艺数据"), RadioButton2, "RadioButton2",
                                   QStringLiteral("转单数据")));
    options->addWidget(choiceGroup(this, QStringLiteral("智能区分工艺效果"), RadioButton3, "RadioButton3",
                                   QStringLiteral("使用"), RadioButton4, "RadioButton4",
                                   QStringLiteral("不使用")));
    options->addWidget(choiceGroup(this, QStringLiteral("统计时包含损耗"), RadioButton9, "RadioButton9",
                                   QStringLiteral("包含"), RadioButton10, "RadioButton10",
                                   QStringLiteral("不包含")));
    layout->addLayout(options);

    auto* allowance = new QGroupBox(QStringLiteral("抛数(％)"), this);
    allowance->setToolTip(QStringLiteral("如果统计时已经包含了合理损耗，那么可不再进行抛数补偿"));
    auto* allowanceLayout = new QHBoxLayout(allowance);
    // The validator allows zero to three digits, so values up to 999 can be typed. The textEdited
    // handler then caps them.
    Edit1 = new QLineEdit(QStringLiteral("0"), allowance);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), Edit1));
    Edit1->setMaximumWidth(60);
    TrackBar1 = new QSlider(Qt::Horizontal, allowance);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setRange(0, 100);
    allowanceLayout->addWidget(Edit1);
    allowanceLayout->addWidget(TrackBar1, 1);
    layout->addWidget(allowance);
    // Runs only on user edits. Example: "250" is written back as "100" and the slider goes to 100.
    // An empty box moves the slider to 0 but stays empty. Blocking the slider's signal stops it
    // from rewriting the text while typing, so "05" does not become "5". A slider move sets the
    // text with setText, which emits no textEdited, so the two never loop.
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int value = text.isEmpty() ? 0 : text.toInt();
        // The allowance is at most 100 %: a larger figure is written back as 100.
        if (value > TrackBar1->maximum())
            Edit1->setText(QString::number(TrackBar1->maximum()));
        const QSignalBlocker quiet(TrackBar1);
        TrackBar1->setValue(std::min(value, TrackBar1->maximum()));
    });
    connect(TrackBar1, &QSlider::valueChanged, this,
            [this](int value) { Edit1->setText(QString::number(value)); });

    auto* builds = new QHBoxLayout;
    const std::pair<const char*, QString> kinds[] = {{"Button1", QStringLiteral("整单配件列表")},
                                                     {"Button4", QStringLiteral("整单工序列表")},
                                                     {"Button5", QStringLiteral("整单综合列表")},
                                                     {"Button7", QStringLiteral("选择部分列表")},
                                                     {"Button6", QStringLiteral("单个工单")}};
    // Each button captures the next number in array order: 1 parts list, 2 process list, 3
    // combined, 4 selected part, 5 single work order.
    int kind = 0;
    for (const auto& [name, caption] : kinds) {
        auto* button = addButton(name, caption);
        connect(button, &QAbstractButton::clicked, this, [this, build = ++kind] { BuildWorkOrders(build); });
        builds->addWidget(button);
    }
    builds->addStretch();
    layout->addLayout(builds);
    resize(760, 520);
}

WorkOrderDialog::~WorkOrderDialog() = default;

QAbstractButton* WorkOrderDialog::addButton(const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    // Enter in the order field extracts; it presses no button.
    button->setAutoDefault(false);
    return button;
}

// Only fills the box and empties the list. Nothing is read until extraction runs.
void WorkOrderDialog::SetOrderId(const QString& order) {
    Edit2->setText(order);
    ListBox1->clear();
}

// The box is emptied before reading. Each order's product codes are appended as "order > code". A
// database error stops the loop but keeps the entries already added, and commit runs after an
// error too.
void WorkOrderDialog::Button2Click() {
    const QString typed = Edit2->text();
    if (typed.trimmed().isEmpty()) {
        ui::warning(QStringLiteral("请输入订单号，一次输入多个订单号请用逗号隔开。"), QStringLiteral("输入"),
                    this);
        return;
    }
    Edit2->clear();
    ui::WaitCursor wait;
    try {
        for (const QString& order : workorder::orderIds(typed))
            for (const QString& code : store_->productCodes(order))
                ListBox1->addItem(order + QStringLiteral(" > ") + code);
    } catch (const db::Error& e) {
        ui::error(errortext::databaseFailure(e), {}, this);
    }
    store_->commit();
}

// A cancelled or empty input adds nothing.
void WorkOrderDialog::Button3Click() {
    const std::optional<QString> code =
        ui::inputText(QStringLiteral("输入产品编号"), QStringLiteral("请输入产品编号     "), {}, this);
    if (code && !code->isEmpty())
        ListBox1->addItem(QStringLiteral("DEFAULT > ") + *code);
}

// Kinds 4 and 5 use only the selected entries, and kind 5 refuses more than one. Kinds 1 to 3 use
// every entry, whatever is selected, and an empty list yields an empty result rather than nullopt.
std::optional<QStringList> WorkOrderDialog::entriesFor(int kind) {
    QStringList entries;
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    if (kind == 4 || kind == 5) {
        if (kind == 5 && selected.size() > 1) {
            ui::information(QStringLiteral("只允许选择一个产品资料。"), {}, this);
            return std::nullopt;
        }
        if (ListBox1->currentRow() < 0 || selected.isEmpty()) {
            ui::information(ChooseFirst, {}, this);
            return std::nullopt;
        }
        // In the list's order, as they are shown.
        for (int row = 0; row < ListBox1->count(); ++row)
            if (ListBox1->item(row)->isSelected())
                entries << ListBox1->item(row)->text();
        return entries;
    }
    for (int row = 0; row < ListBox1->count(); ++row)
        entries << ListBox1->item(row)->text();
    return entries;
}

// With "使用" ticked, SplitEffects receives the entries before the orders are taken from them. A
// database error there stops the build.
void WorkOrderDialog::BuildWorkOrders(int kind) {
    std::optional<QStringList> entries = entriesFor(kind);
    if (!entries)
        return;
    try {
        ui::WaitCursor wait;
        if (RadioButton3->isChecked())
            workorder::SplitEffects(*entries, *store_);
    } catch (const db::Error& e) {
        ui::error(errortext::databaseFailure(e), {}, this);
        return;
    }
    // In "转单数据" mode every DEFAULT order is removed, with one notice per removal.
    QStringList orders = workorder::ordersOf(*entries);
    if (RadioButton2->isChecked())
        while (orders.removeOne(QStringLiteral("DEFAULT")))
            ui::information(QStringLiteral("在“转单数据”模式下，DEFAULT订单将被过虑。"), {}, this);
    if (orders.isEmpty()) {
        ui::warning(QStringLiteral("订单列表为空。"), QStringLiteral("无数据"), this);
        return;
    }

    // The slider value (0 to 100) is the allowance. Parts are listed for every kind except 2 and
    // processes for every kind except 1, so kinds 3 to 5 get both.
    WorkOrderOptions options;
    options.catalogue = RadioButton1->isChecked();
    options.loss = RadioButton9->isChecked();
    options.allowance = TrackBar1->value();
    options.parts = kind != 2;
    options.processes = kind != 1;
    QStringList document;
    try {
        ui::WaitCursor wait;
        document = BuildWorkOrderDocument(data_, orders, *entries, options);
    } catch (const TemplateError& e) {
        ui::error(e.message(), {}, this);
        return;
    } catch (const db::Error& e) {
        ui::error(errortext::databaseFailure(e), {}, this);
        return;
    }
    // An empty path means saving failed, and the error text then explains why.
    QString error;
    const QString path = SaveWorkOrderDocument(document, &error);
    if (path.isEmpty()) {
        ui::error(error, {}, this);
        return;
    }
    // A desktop without a handler for web pages opens nothing: say where the work orders are.
    if (!ui::openFile(path, ui::OpenFailure::LeftToCaller))
        ui::warning(QStringLiteral("工艺单已保存为 %1，但无法打开它。").arg(path), {}, this);
}

// The dialog lives on the stack and is destroyed when exec returns, so nothing of it outlives the
// call.
void ShowWorkOrders(OrderDataModule& data, const QString& order, QWidget* parent) {
    WorkOrderDialog window(data, parent);
    window.SetOrderId(order);
    window.exec();
}

} // namespace ordermgr
