/*
 * Builds and drives the settings tab: a grid of company values, process and warehouse lists, the
 * process-order text, a row of flag boxes and an administrator console line. Values are read and
 * written through the owned SettingsSheet, except that saving the process order calls
 * SaveProcessOrder directly; console commands go through the owned AdminConsole. The page itself
 * only moves values between widgets and those objects. TabSheet8Show reloads the sheet and refills
 * every widget, so it must run before the widgets show stored values. The grid's 保存 button is
 * enabled by typing and disabled again only after a successful save.
 */
#include "settings/SettingsPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "OrderDataModule.h"
#include "StringGrid.h"
#include "common/PageHost.h"
#include "common/TabPage.h"
#include "processtab/ProcessOrderSetting.h"
#include "settings/AdminConsole.h"
#include "settings/SettingsSheet.h"

namespace ordermgr {

namespace {

// Pixel widths per grid column, applied in column order before the value columns are set to
// stretch.
constexpr int ColumnWidths[SettingsSheet::Columns] = {76, 194, 122, 498, 95, 370, 128, 480};
// Captions in flag order counted from SettingsSheet::FirstFlag; boxes at or past
// SettingsSheet::SwitchedFlags are created but hidden and get no click handler.
const char16_t* const FlagCaptions[SettingsSheet::FlagCount] = {u"工序必须转单审核",
                                                                u"允许公共交流",
                                                                u"允许私人交流",
                                                                u"允许传送文件",
                                                                u"记录公共交流",
                                                                u"记录私人交流",
                                                                u"",
                                                                u""};

} // namespace

// Registers the page in the host's SettingsPage slot with TabSheet8Show as its show handler; of()
// finds the same page again through that slot.
SettingsPage* SettingsPage::install(PageHost& form) {
    return installTabPage(form, PageHost::SettingsPage, &SettingsPage::TabSheet8Show);
}

SettingsPage* SettingsPage::of(const PageHost& form) {
    return tabPageOf<SettingsPage>(form, PageHost::SettingsPage);
}

// The console starts without a sender, so its commands depend on a later attachBus call.
SettingsPage::SettingsPage(OrderDataModule& data, QWidget* parent)
    : QWidget(parent), data_(data), sheet_(std::make_unique<SettingsSheet>(data)),
      console_(std::make_unique<AdminConsole>(data, nullptr)) {
    setObjectName("SettingsPage");
    auto* layout = new QVBoxLayout(this);

    auto* company = new QGroupBox(QStringLiteral("全局参数"), this);
    auto* companyLayout = new QVBoxLayout(company);
    StringGrid6 = new grid::StringGrid(company);
    StringGrid6->setObjectName("StringGrid6");
    StringGrid6->setColumnCount(SettingsSheet::Columns);
    StringGrid6->setRowCount(SettingsSheet::Rows);
    StringGrid6->setFixedRows(0);
    StringGrid6->setFixedColumns(0);
    for (int column = 0; column < SettingsSheet::Columns; ++column)
        StringGrid6->setColumnWidth(column, ColumnWidths[column]);
    // Captions keep their width; the value columns share the room that is left, so that the sheet
    // needs no scrolling sideways on either screen.
    for (int column = 1; column < SettingsSheet::Columns; column += 2)
        StringGrid6->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);
    // Only cells with a nonzero number from SettingsSheet::number are editable; number 0 marks a
    // caption cell, which TabSheet8Show fills from SettingsSheet::label.
    StringGrid6->setEditRule([](int column, int row) { return SettingsSheet::number(column, row) != 0; });
    // Any key typed in the grid marks the values as changed by enabling 保存.
    StringGrid6->setKeyPressHandler([this](QChar&) { Button6->setEnabled(true); });
    // Text changes also enable 保存, except while TabSheet8Show fills the cells with showingCells_
    // set, so loading alone never looks like an edit.
    connect(StringGrid6, &grid::StringGrid::editTextChanged, this, [this] {
        if (!showingCells_)
            Button6->setEnabled(true);
    });
    companyLayout->addWidget(StringGrid6);
    Button6 = new QPushButton(QStringLiteral("保存"), company);
    Button6->setObjectName("Button6");
    // Starts disabled; only grid edits enable it.
    Button6->setEnabled(false);
    connect(Button6, &QPushButton::clicked, this, &SettingsPage::Button6Click);
    companyLayout->addWidget(Button6, 0, Qt::AlignRight);
    layout->addWidget(company);

    auto* lists = new QHBoxLayout;
    auto* processes = new QVBoxLayout;
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    connect(ListBox1, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
    processes->addWidget(ListBox1);
    Label11 = new QLabel(QStringLiteral("说明："), this);
    Label11->setObjectName("Label11");
    processes->addWidget(Label11);
    auto* processButtons = new QHBoxLayout;
    auto* Button1 = new QPushButton(QStringLiteral("添加工序"), this);
    Button1->setObjectName("Button1");
    connect(Button1, &QPushButton::clicked, this, &SettingsPage::Button1Click);
    auto* Button2 = new QPushButton(QStringLiteral("删除工序"), this);
    Button2->setObjectName("Button2");
    connect(Button2, &QPushButton::clicked, this, &SettingsPage::Button2Click);
    processButtons->addWidget(Button1);
    processButtons->addWidget(Button2);
    processes->addLayout(processButtons);
    lists->addLayout(processes);

    // The process order is edited by the process tab; this page only shows it.
    auto* others = new QVBoxLayout;
    ListBox5 = new QListWidget(this);
    ListBox5->setObjectName("ListBox5");
    others->addWidget(ListBox5);
    auto* warehouseButtons = new QHBoxLayout;
    auto* Button42 = new QPushButton(QStringLiteral("添加仓库"), this);
    Button42->setObjectName("Button42");
    connect(Button42, &QPushButton::clicked, this, &SettingsPage::Button42Click);
    auto* Button43 = new QPushButton(QStringLiteral("删除仓库"), this);
    Button43->setObjectName("Button43");
    connect(Button43, &QPushButton::clicked, this, &SettingsPage::Button43Click);
    warehouseButtons->addWidget(Button42);
    warehouseButtons->addWidget(Button43);
    others->addLayout(warehouseButtons);
    others->addWidget(new QLabel(QStringLiteral("工序排序，用英文逗号分割"), this));
    Edit8 = new QLineEdit(this);
    Edit8->setObjectName("Edit8");
    others->addWidget(Edit8);
    auto* Button54 = new QPushButton(QStringLiteral("保存工序排序"), this);
    Button54->setObjectName("Button54");
    // Hands the raw comma-separated text to SaveProcessOrder with this page as parent; the page
    // does not reread the order afterwards.
    connect(Button54, &QPushButton::clicked, this, [this] { SaveProcessOrder(data_, Edit8->text(), this); });
    others->addWidget(Button54);
    lists->addLayout(others);

    auto* flags = new QVBoxLayout;
    for (int index = 0; index < SettingsSheet::FlagCount; ++index) {
        auto* box = new QCheckBox(QString::fromUtf16(FlagCaptions[index]), this);
        // Boxes are named from CheckBox1 upward, so index 0 is CheckBox1 and stands for flag
        // FirstFlag + 0.
        box->setObjectName(QStringLiteral("CheckBox%1").arg(index + 1));
        if (index < SettingsSheet::SwitchedFlags)
            connect(box, &QCheckBox::clicked, this, [this, index] { CheckBoxClick(index); });
        else
            box->setVisible(false);
        CheckBoxes[index] = box;
        flags->addWidget(box);
    }
    flags->addStretch();
    lists->addLayout(flags);
    layout->addLayout(lists, 1);

    auto* console = new QHBoxLayout;
    Edit4 = new QLineEdit(this);
    Edit4->setObjectName("Edit4");
    // Return in the console line does the same as clicking 发送管理消息.
    connect(Edit4, &QLineEdit::returnPressed, this, &SettingsPage::Button18Click);
    Button18 = new QPushButton(QStringLiteral("发送管理消息"), this);
    Button18->setObjectName("Button18");
    Button18->setToolTip(QStringLiteral("输入 ？ 可以显示使用说明"));
    connect(Button18, &QPushButton::clicked, this, &SettingsPage::Button18Click);
    console->addWidget(Edit4, 1);
    console->addWidget(Button18);
    layout->addLayout(console);
}

SettingsPage::~SettingsPage() = default;

void SettingsPage::attachBus(BusSender& sender) {
    console_->setSender(&sender);
}

// Reloads the sheet and repaints all widgets; a value cell shows companyInfo() under its number
// and a caption cell its label. For example, a cell whose number is 5 shows
// companyInfo().value(5).
void SettingsPage::TabSheet8Show() {
    sheet_->load();
    showingCells_ = true;
    for (int row = 0; row < SettingsSheet::Rows; ++row) {
        for (int column = 0; column < SettingsSheet::Columns; ++column) {
            const int number = SettingsSheet::number(column, row);
            StringGrid6->setCell(column, row,
                                 number ? sheet_->companyInfo().value(number)
                                        : SettingsSheet::label(column, row));
        }
    }
    showingCells_ = false;
    showProcesses();
    showWarehouses();
    for (int index = 0; index < SettingsSheet::FlagCount; ++index)
        CheckBoxes[index]->setChecked(sheet_->flag(SettingsSheet::FirstFlag + index));
    Button18->setEnabled(data_.HasRight(QStringLiteral("系统设置"), QStringLiteral("管理")));
    Edit8->setText(sheet_->processOrder());
}

void SettingsPage::showProcesses() {
    ListBox1->clear();
    ListBox1->addItems(sheet_->processes());
}

// Gathers each value cell into a map keyed by its number and hands the whole map to
// saveCompanyInfo. 保存 is disabled only when that returns true, so a failed save can be retried.
void SettingsPage::Button6Click() {
    QMap<int, QString> values;
    for (int row = 0; row < SettingsSheet::Rows; ++row)
        for (int column = 0; column < SettingsSheet::Columns; ++column)
            if (const int number = SettingsSheet::number(column, row))
                values.insert(number, StringGrid6->cell(column, row));
    if (sheet_->saveCompanyInfo(values))
        Button6->setEnabled(false);
}

void SettingsPage::Button1Click() {
    if (sheet_->addProcess())
        showProcesses();
}

void SettingsPage::Button2Click() {
    const QListWidgetItem* item = ListBox1->currentItem();
    // Passes an empty name when no item is selected, leaving the decision to deleteProcess; the
    // list is rebuilt only when it reports a change.
    if (sheet_->deleteProcess(item && item->isSelected() ? item->text() : QString()))
        showProcesses();
}

void SettingsPage::showWarehouses() {
    ListBox5->clear();
    ListBox5->addItems(sheet_->warehouses());
}

void SettingsPage::Button42Click() {
    if (sheet_->addWarehouse())
        showWarehouses();
}

void SettingsPage::Button43Click() {
    const QListWidgetItem* item = ListBox5->currentItem();
    // Same rule as Button2Click, applied to the warehouse list.
    if (sheet_->deleteWarehouse(item && item->isSelected() ? item->text() : QString()))
        showWarehouses();
}

void SettingsPage::ListBox1Click() {
    // Shows the clicked process's explanation under the list.
    if (const QListWidgetItem* item = ListBox1->currentItem())
        Label11->setText(SettingsSheet::processExplanation(item->text()));
}

void SettingsPage::CheckBoxClick(int index) {
    QCheckBox* box = CheckBoxes[index];
    // The flag number is FirstFlag + index, as in TabSheet8Show; for example, the third box
    // switches FirstFlag + 2.
    if (!sheet_->switchFlag(SettingsSheet::FirstFlag + index, box->isChecked())) {
        // Nothing was written: the box shows the flag as it stands.
        const QSignalBlocker quiet(box);
        box->setChecked(sheet_->flag(SettingsSheet::FirstFlag + index));
    }
}

void SettingsPage::Button18Click() {
    // The line is cleared only when run() reports success, so a rejected command stays for
    // correction.
    if (console_->run(Edit4->text()))
        Edit4->clear();
}

} // namespace ordermgr
