/*
 * Runs the work-order dialog. Order ids typed into the order field are looked up through the
 * WorkOrderStore and listed as "order > product" lines, and codes typed by hand are added under
 * the DEFAULT order. Each build button passes its kind number to BuildWorkOrders. That method
 * takes all lines or the selected ones, may split them into effect parts, and reduces them to
 * their distinct orders. It then builds the document from those orders and the chosen options,
 * saves it and opens it. The store is made once per dialog on the data module's IBTransaction3.
 */
#include "ordermgr/workorder/WorkOrderDialog.h"

#include <QDir>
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
#include "WaitCursor.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/report/DataModuleTemplateSource.h"
#include "ordermgr/report/HtmlTemplates.h"
#include "ordermgr/workorder/WorkOrderDocument.h"
#include "ordermgr/workorder/WorkOrderEntries.h"
#include "ordermgr/workorder/WorkOrderStore.h"

namespace ordermgr {

namespace {

const QString ChooseFirst = QStringLiteral("请先选择产品资料。");

// A group of two choices, the first ticked.
QGroupBox* choiceGroup(QWidget* parent, const QString& title, QRadioButton*& first, const char* firstName,
                       const QString& firstCaption, QRadioButton*& second, const char* secondName,
                       const QString& secondCaption) {
    // The two buttons share the group as parent, so Qt's auto-exclusive radio buttons untick one
    // when the other is ticked; callers read only isChecked, through the pointers written into
    // first and second.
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
    : QDialog(parent), data_(data), store_(std::make_unique<WorkOrderStore>(data.IBTransaction3)) {
    setObjectName(QStringLiteral("TForm21"));
    setWindowTitle(QStringLiteral("工单"));
    auto* layout = new QVBoxLayout(this);

    auto* orders = new QHBoxLayout;
    orders->addWidget(new QLabel(QStringLiteral("订单号"), this));
    orderEdit_ = new QLineEdit(this);
    orderEdit_->setObjectName(QStringLiteral("Edit2"));
    orders->addWidget(orderEdit_, 1);
    auto* extract = addButton("Button2", QStringLiteral("提取"));
    orders->addWidget(extract);
    layout->addLayout(orders);
    connect(extract, &QAbstractButton::clicked, this, &WorkOrderDialog::extractOrder);
    connect(orderEdit_, &QLineEdit::returnPressed, this, &WorkOrderDialog::extractOrder);

    auto* lines = new QHBoxLayout;
    entryList_ = new QListWidget(this);
    entryList_->setObjectName(QStringLiteral("ListBox1"));
    // Extended selection lets 选择部分列表 take several lines; 单个工单 refuses more than one later.
    entryList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lines->addWidget(entryList_, 1);
    auto* add = addButton("Button3", QStringLiteral("<<<添加产品编号"));
    connect(add, &QAbstractButton::clicked, this, &WorkOrderDialog::addProductCodes);
    lines->addWidget(add, 0, Qt::AlignTop);
    layout->addLayout(lines, 1);

    auto* options = new QHBoxLayout;
    options->addWidget(choiceGroup(this, QStringLiteral("选择数据源"), catalogueSource_, "RadioButton1",
                                   QStringLiteral("原始工艺数据"), transferSource_, "RadioButton2",
                                   QStringLiteral("转单数据")));
    options->addWidget(choiceGroup(this, QStringLiteral("智能区分工艺效果"), splitEffects_, "RadioButton3",
                                   QStringLiteral("使用"), keepEffects_, "RadioButton4",
                                   QStringLiteral("不使用")));
    options->addWidget(choiceGroup(this, QStringLiteral("统计时包含损耗"), withLoss_, "RadioButton9",
                                   QStringLiteral("包含"), withoutLoss_, "RadioButton10",
                                   QStringLiteral("不包含")));
    layout->addLayout(options);

    auto* allowance = new QGroupBox(QStringLiteral("抛数(％)"), this);
    allowance->setToolTip(QStringLiteral("如果统计时已经包含了合理损耗，那么可不再进行抛数补偿"));
    auto* allowanceLayout = new QHBoxLayout(allowance);
    allowanceEdit_ = new QLineEdit(QStringLiteral("0"), allowance);
    allowanceEdit_->setObjectName(QStringLiteral("Edit1"));
    // At most three digits, so the edit handler below only has to clamp figures from 101 to 999.
    allowanceEdit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), allowanceEdit_));
    allowanceEdit_->setMaximumWidth(60);
    allowanceSlider_ = new QSlider(Qt::Horizontal, allowance);
    allowanceSlider_->setObjectName(QStringLiteral("TrackBar1"));
    allowanceSlider_->setRange(0, 100);
    allowanceLayout->addWidget(allowanceEdit_);
    allowanceLayout->addWidget(allowanceSlider_, 1);
    layout->addWidget(allowance);
    // textEdited fires only for typing, not for setText here or in the slider handler, so the two
    // handlers cannot feed each other. Example: typing 150 sets the field and the slider to 100;
    // clearing the field moves the slider to 0 but leaves the field empty.
    connect(allowanceEdit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int value = text.isEmpty() ? 0 : text.toInt();
        // The allowance is at most 100 %: a larger figure is written back as 100.
        if (value > allowanceSlider_->maximum())
            allowanceEdit_->setText(QString::number(allowanceSlider_->maximum()));
        // Without the blocker the slider's valueChanged would rewrite the field, turning a field
        // just cleared into 0 while the user types.
        const QSignalBlocker quiet(allowanceSlider_);
        allowanceSlider_->setValue(std::min(value, allowanceSlider_->maximum()));
    });
    connect(allowanceSlider_, &QSlider::valueChanged, this,
            [this](int value) { allowanceEdit_->setText(QString::number(value)); });

    auto* builds = new QHBoxLayout;
    const std::pair<const char*, QString> kinds[] = {{"Button1", QStringLiteral("整单配件列表")},
                                                     {"Button4", QStringLiteral("整单工序列表")},
                                                     {"Button5", QStringLiteral("整单综合列表")},
                                                     {"Button7", QStringLiteral("选择部分列表")},
                                                     {"Button6", QStringLiteral("单个工单")}};
    // Each lambda captures its own value of ++kind when it is made, so the buttons get 1 to 5 in
    // the order of kinds: Button1 is 1 and Button6 is 5, the numbering entriesFor and
    // BuildWorkOrders test.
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

void WorkOrderDialog::SetOrderId(const QString& order) {
    // Only the field is filled and lines from an earlier order are dropped; nothing is looked up
    // until 提取 or Enter.
    orderEdit_->setText(order);
    entryList_->clear();
}

void WorkOrderDialog::extractOrder() {
    const QString typed = orderEdit_->text();
    if (typed.trimmed().isEmpty()) {
        ui::warning(QStringLiteral("请输入订单号，一次输入多个订单号请用逗号隔开。"), QStringLiteral("输入"),
                    this);
        return;
    }
    // The field is emptied before the lookup, so ids whose lookup fails must be typed again.
    orderEdit_->clear();
    ui::WaitCursor wait;
    try {
        // Lines are appended to those already listed, per order in the order the ids were typed;
        // an id typed twice lists its codes twice.
        for (const QString& order : workorder::orderIds(typed))
            for (const QString& code : store_->productCodes(order))
                entryList_->addItem(order + QStringLiteral(" > ") + code);
    } catch (const db::Error& e) {
        ui::error(errortext::databaseFailure(e), {}, this);
    }
    // Reached after success and after a caught database error alike.
    store_->commit();
}

void WorkOrderDialog::addProductCodes() {
    const std::optional<QString> code =
        ui::inputText(QStringLiteral("输入产品编号"), QStringLiteral("请输入产品编号     "), {}, this);
    // A cancelled input (no value) or an empty one adds nothing; the code is not trimmed.
    if (code && !code->isEmpty())
        entryList_->addItem(QStringLiteral("DEFAULT > ") + *code);
}

std::optional<QStringList> WorkOrderDialog::entriesFor(int kind) {
    QStringList entries;
    const QList<QListWidgetItem*> selected = entryList_->selectedItems();
    // Kinds 4 (选择部分列表) and 5 (单个工单) take the selection; kinds 1 to 3 take every line whatever is
    // selected.
    if (kind == 4 || kind == 5) {
        // The count is checked first, so two selected lines give the one-line message rather than
        // the empty one.
        if (kind == 5 && selected.size() > 1) {
            ui::information(QStringLiteral("只允许选择一个产品资料。"), {}, this);
            return std::nullopt;
        }
        if (entryList_->currentRow() < 0 || selected.isEmpty()) {
            ui::information(ChooseFirst, {}, this);
            return std::nullopt;
        }
        // In the list's order, as they are shown.
        for (int row = 0; row < entryList_->count(); ++row)
            if (entryList_->item(row)->isSelected())
                entries << entryList_->item(row)->text();
        return entries;
    }
    for (int row = 0; row < entryList_->count(); ++row)
        entries << entryList_->item(row)->text();
    return entries;
}

void WorkOrderDialog::BuildWorkOrders(int kind) {
    std::optional<QStringList> entries = entriesFor(kind);
    if (!entries)
        return;
    try {
        // The wait cursor lives inside the try, so it is gone before any error message appears.
        ui::WaitCursor wait;
        // SplitEffects may rewrite entries in place and append parts, so the orders and items
        // below come from the split entries.
        if (splitEffects_->isChecked())
            workorder::SplitEffects(*entries, *store_);
    } catch (const db::Error& e) {
        ui::error(errortext::databaseFailure(e), {}, this);
        return;
    }
    QStringList orders = workorder::ordersOf(*entries);
    // ordersOf lists each order once, so at most one DEFAULT is removed and the message shows at
    // most once; DEFAULT lines stay in entries, but no body is built for them.
    if (transferSource_->isChecked())
        while (orders.removeOne(QStringLiteral("DEFAULT")))
            ui::information(QStringLiteral("在“转单数据”模式下，DEFAULT订单将被过虑。"), {}, this);
    if (orders.isEmpty()) {
        ui::warning(QStringLiteral("订单列表为空。"), QStringLiteral("无数据"), this);
        return;
    }

    WorkOrderOptions options;
    options.catalogue = catalogueSource_->isChecked();
    options.loss = withLoss_->isChecked();
    // The slider, not the field, gives the allowance, so an empty field counts as 0.
    options.allowance = allowanceSlider_->value();
    // Kind 1 leaves out the process section and kind 2 the parts section; kinds 3 to 5 have both.
    options.parts = kind != 2;
    options.processes = kind != 1;
    QStringList document;
    try {
        ui::WaitCursor wait;
        DataModuleTemplateSource source(data_);
        document = BuildWorkOrderDocument(source, orders, *entries, options);
    } catch (const TemplateError& e) {
        ui::error(e.message(), {}, this);
        return;
    } catch (const db::Error& e) {
        ui::error(errortext::databaseFailure(e), {}, this);
        return;
    }
    QString error;
    const QString path = SaveWorkOrderDocument(document, &error);
    if (path.isEmpty()) {
        ui::error(error, {}, this);
        return;
    }
    // The user is told where the work orders are kept; a desktop without a handler for web pages
    // opens nothing.
    const QString shown = QDir::toNativeSeparators(path);
    if (!ui::openFile(path, ui::OpenFailure::LeftToCaller))
        ui::warning(QStringLiteral("工艺单已保存为 %1，但无法打开它。").arg(shown), {}, this);
    else
        ui::information(QStringLiteral("工艺单已保存到：%1").arg(shown), {}, this);
}

void ShowWorkOrders(OrderDataModule& data, const QString& order, QWidget* parent) {
    // The dialog lives on the stack for the modal exec and is destroyed, with its store, when exec
    // returns.
    WorkOrderDialog window(data, parent);
    window.SetOrderId(order);
    window.exec();
}

} // namespace ordermgr
