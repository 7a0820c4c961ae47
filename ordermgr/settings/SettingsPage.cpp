/*
 * Builds the settings tab and forwards its buttons, grid edits and flag clicks to a SettingsSheet,
 * which reads and writes the data and asks the user its questions through prompts_. After each
 * command the page redraws only the widget whose list changed. pageShown() loads the sheet and
 * fills every widget, and it must run before the lists, grid and boxes show stored values. The
 * showingCells_ flag keeps the grid fill from enabling 保存. When the window or application comes
 * back to the front, catchUp() reads the process list again and redraws it.
 */
#include "ordermgr/settings/SettingsPage.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "StringGrid.h"
#include "ordermgr/common/PageHost.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/processtab/ProcessOrderSetting.h"
#include "ordermgr/settings/AdminConsole.h"
#include "ordermgr/settings/SettingsSheet.h"

namespace ordermgr {

namespace {

constexpr int ColumnWidths[SettingsSheet::Columns] = {76, 194, 122, 498, 95, 370, 128, 480};
const char16_t* const FlagCaptions[SettingsSheet::FlagCount] = {u"工序必须转单审核",
                                                                u"允许公共交流",
                                                                u"允许私人交流",
                                                                u"允许传送文件",
                                                                u"记录公共交流",
                                                                u"记录私人交流",
                                                                u"",
                                                                u""};

} // namespace

// The header declares prompts_ before sheet_ and console_, so it is already constructed when both
// receive it here. The console starts with no sender until attachBus() gives it one.
SettingsPage::SettingsPage(OrderDataModule& data, QWidget* parent)
    : QWidget(parent), data_(data), sheet_(std::make_unique<SettingsSheet>(data, prompts_)),
      console_(std::make_unique<AdminConsole>(data, nullptr, prompts_)) {
    setObjectName("SettingsPage");
    auto* layout = new QVBoxLayout(this);

    auto* company = new QGroupBox(QStringLiteral("全局参数"), this);
    auto* companyLayout = new QVBoxLayout(company);
    companyGrid_ = new grid::StringGrid(company);
    companyGrid_->setObjectName("StringGrid6");
    companyGrid_->setColumnCount(SettingsSheet::Columns);
    companyGrid_->setRowCount(SettingsSheet::Rows);
    companyGrid_->setFixedRows(0);
    companyGrid_->setFixedColumns(0);
    for (int column = 0; column < SettingsSheet::Columns; ++column)
        companyGrid_->setColumnWidth(column, ColumnWidths[column]);
    // Captions keep their width; the value columns share the room that is left, so that the sheet
    // needs no scrolling sideways on either screen.
    for (int column = 1; column < SettingsSheet::Columns; column += 2)
        companyGrid_->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);
    // Only cells with a company row number can be edited, so label cells and the unused cell of
    // the first value column stay read-only.
    companyGrid_->setEditRule([](int column, int row) { return SettingsSheet::number(column, row) != 0; });
    // Any key typed into the grid makes the current values savable, even before the cell text
    // changes.
    companyGrid_->setKeyPressHandler([this](QChar&) { saveButton_->setEnabled(true); });
    // showCompanyInfo() sets showingCells_ while it writes cells, so filling the grid does not
    // count as an edit.
    connect(companyGrid_, &grid::StringGrid::editTextChanged, this, [this] {
        if (!showingCells_)
            saveButton_->setEnabled(true);
    });
    companyLayout->addWidget(companyGrid_);
    saveButton_ = new QPushButton(QStringLiteral("保存"), company);
    saveButton_->setObjectName("Button6");
    saveButton_->setEnabled(false);
    connect(saveButton_, &QPushButton::clicked, this, &SettingsPage::saveCompanyInfo);
    companyLayout->addWidget(saveButton_, 0, Qt::AlignRight);
    layout->addWidget(company);

    auto* lists = new QHBoxLayout;
    auto* processes = new QVBoxLayout;
    processList_ = new QListWidget(this);
    processList_->setObjectName("ListBox1");
    connect(processList_, &QListWidget::itemClicked, this, [this] { processChosen(); });
    processes->addWidget(processList_);
    processExplanationLabel_ = new QLabel(QStringLiteral("说明："), this);
    processExplanationLabel_->setObjectName("Label11");
    processes->addWidget(processExplanationLabel_);
    auto* processButtons = new QHBoxLayout;
    auto* addProcessButton = new QPushButton(QStringLiteral("添加工序"), this);
    addProcessButton->setObjectName("Button1");
    connect(addProcessButton, &QPushButton::clicked, this, &SettingsPage::addProcess);
    auto* deleteProcessButton = new QPushButton(QStringLiteral("删除工序"), this);
    deleteProcessButton->setObjectName("Button2");
    connect(deleteProcessButton, &QPushButton::clicked, this, &SettingsPage::deleteProcess);
    processButtons->addWidget(addProcessButton);
    processButtons->addWidget(deleteProcessButton);
    processes->addLayout(processButtons);
    lists->addLayout(processes);

    // The process order is edited by the process tab; this page only shows it.
    auto* others = new QVBoxLayout;
    warehouseList_ = new QListWidget(this);
    warehouseList_->setObjectName("ListBox5");
    others->addWidget(warehouseList_);
    auto* warehouseButtons = new QHBoxLayout;
    auto* addWarehouseButton = new QPushButton(QStringLiteral("添加仓库"), this);
    addWarehouseButton->setObjectName("Button42");
    connect(addWarehouseButton, &QPushButton::clicked, this, &SettingsPage::addWarehouse);
    auto* deleteWarehouseButton = new QPushButton(QStringLiteral("删除仓库"), this);
    deleteWarehouseButton->setObjectName("Button43");
    connect(deleteWarehouseButton, &QPushButton::clicked, this, &SettingsPage::deleteWarehouse);
    warehouseButtons->addWidget(addWarehouseButton);
    warehouseButtons->addWidget(deleteWarehouseButton);
    others->addLayout(warehouseButtons);
    others->addWidget(new QLabel(QStringLiteral("工序排序，用英文逗号分割"), this));
    processOrderEdit_ = new QLineEdit(this);
    processOrderEdit_->setObjectName("Edit8");
    others->addWidget(processOrderEdit_);
    auto* saveProcessOrderButton = new QPushButton(QStringLiteral("保存工序排序"), this);
    saveProcessOrderButton->setObjectName("Button54");
    // processOrderLoaded_ is passed as the order that was stored when the edit was filled. The
    // three outcomes decide whether that baseline moves to the saved text, is read again from the
    // database, or stays as it was.
    connect(saveProcessOrderButton, &QPushButton::clicked, this, [this] {
        const QString text = processOrderEdit_->text();
        switch (SaveProcessOrder(data_, text, processOrderLoaded_, prompts_)) {
        case ProcessOrderSave::Saved:
            processOrderLoaded_ = text;
            break;
        case ProcessOrderSave::ReadAgain:
            // load() reads all of the sheet's data again, but only the process order edit is
            // refilled here.
            sheet_->load();
            processOrderLoaded_ = sheet_->processOrder();
            processOrderEdit_->setText(processOrderLoaded_);
            break;
        case ProcessOrderSave::NotSaved:
            break;
        }
    });
    others->addWidget(saveProcessOrderButton);
    lists->addLayout(others);

    auto* flags = new QVBoxLayout;
    for (int index = 0; index < SettingsSheet::FlagCount; ++index) {
        // The boxes are named CheckBox1 … CheckBox8 in caption order. Box i stands for the flag
        // numbered FirstFlag + i.
        auto* box = new QCheckBox(QString::fromUtf16(FlagCaptions[index]), this);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(index + 1));
        // Only the first SwitchedFlags boxes react to clicks. The rest stay hidden but still
        // receive their checked state in pageShown().
        if (index < SettingsSheet::SwitchedFlags)
            connect(box, &QCheckBox::clicked, this, [this, index] { flagClicked(index); });
        else
            box->setVisible(false);
        flagBoxes_[index] = box;
        flags->addWidget(box);
    }
    flags->addStretch();
    lists->addLayout(flags);
    layout->addLayout(lists, 1);

    auto* console = new QHBoxLayout;
    consoleEdit_ = new QLineEdit(this);
    consoleEdit_->setObjectName("Edit4");
    connect(consoleEdit_, &QLineEdit::returnPressed, this, &SettingsPage::sendAdminCommand);
    sendButton_ = new QPushButton(QStringLiteral("发送管理消息"), this);
    sendButton_->setObjectName("Button18");
    sendButton_->setToolTip(QStringLiteral("输入 ？ 可以显示使用说明"));
    connect(sendButton_, &QPushButton::clicked, this, &SettingsPage::sendAdminCommand);
    console->addWidget(consoleEdit_, 1);
    console->addWidget(sendButton_);
    layout->addLayout(console);
    // Another program (another copy) was in front: the lists may have changed meanwhile.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            catchUp();
    });
}

SettingsPage::~SettingsPage() = default;

void SettingsPage::attachBus(BusSender& sender) {
    console_->setSender(&sender);
}

void SettingsPage::showCompanyInfo() {
    // While this is set, the grid's editTextChanged handler leaves the save button alone.
    showingCells_ = true;
    for (int row = 0; row < SettingsSheet::Rows; ++row) {
        for (int column = 0; column < SettingsSheet::Columns; ++column) {
            const int number = SettingsSheet::number(column, row);
            // Value cells show the stored text for their number; a number missing from
            // companyInfo() shows as empty. Label cells show their caption, and the unused cell
            // shows an empty label.
            companyGrid_->setCell(column, row,
                                  number ? sheet_->companyInfo().value(number)
                                         : SettingsSheet::label(column, row));
        }
    }
    showingCells_ = false;
    // The grid now matches what is stored, so there is nothing to save until the next edit.
    saveButton_->setEnabled(false);
}

void SettingsPage::pageShown() {
    // The sheet and console are loaded first because every show* call below reads from the sheet.
    sheet_->load();
    console_->load();
    showCompanyInfo();
    showProcesses();
    showWarehouses();
    for (int index = 0; index < SettingsSheet::FlagCount; ++index)
        flagBoxes_[index]->setChecked(sheet_->flag(SettingsSheet::FirstFlag + index));
    // Without the 管理 right the console cannot send, but Enter in consoleEdit_ still calls
    // sendAdminCommand().
    sendButton_->setEnabled(data_.HasRight(QStringLiteral("系统设置"), QStringLiteral("管理")));
    processOrderLoaded_ = sheet_->processOrder();
    processOrderEdit_->setText(processOrderLoaded_);
}

void SettingsPage::showProcesses() {
    // The selection is kept by text because clear() deletes the items. If the chosen process was
    // deleted elsewhere, no exact match is found and nothing is selected.
    const QListWidgetItem* current = processList_->currentItem();
    const QString chosen = current && current->isSelected() ? current->text() : QString();
    processList_->clear();
    processList_->addItems(sheet_->processes());
    if (!chosen.isEmpty())
        if (const QList<QListWidgetItem*> found = processList_->findItems(chosen, Qt::MatchExactly);
            !found.isEmpty())
            processList_->setCurrentItem(found.first());
}

void SettingsPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        catchUp();
}

void SettingsPage::catchUp() {
    // A hidden page keeps its old list. pageShown() reads everything again when the page is next
    // shown.
    if (!isVisible())
        return;
    // No box here: a box would take the front and bring the window back to this again.
    try {
        sheet_->reloadProcesses();
    } catch (const std::exception& failure) {
        qWarning("process list not read again: %s", failure.what());
        // On a read failure the list keeps showing what it had before.
        return;
    }
    showProcesses();
}

void SettingsPage::saveCompanyInfo() {
    QMap<int, QString> values;
    // Only cells with a nonzero number go into the map. For example, cell (3, 1) goes in under
    // number 6, and label cells are skipped.
    for (int row = 0; row < SettingsSheet::Rows; ++row)
        for (int column = 0; column < SettingsSheet::Columns; ++column)
            if (const int number = SettingsSheet::number(column, row))
                values.insert(number, companyGrid_->cell(column, row));
    // Saved or read again: the grid shows the stored rows, other workstations' changes with them.
    if (sheet_->saveCompanyInfo(values) != SettingsSheet::CompanySave::NotSaved)
        showCompanyInfo();
}

void SettingsPage::addProcess() {
    if (sheet_->addProcess())
        showProcesses();
}

void SettingsPage::deleteProcess() {
    const QListWidgetItem* item = processList_->currentItem();
    // An item that is current but not selected counts as no choice. The sheet then asks the user
    // to choose a process first.
    if (sheet_->deleteProcess(item && item->isSelected() ? item->text() : QString()))
        showProcesses();
}

void SettingsPage::showWarehouses() {
    warehouseList_->clear();
    warehouseList_->addItems(sheet_->warehouses());
}

void SettingsPage::addWarehouse() {
    if (sheet_->addWarehouse())
        showWarehouses();
}

void SettingsPage::deleteWarehouse() {
    const QListWidgetItem* item = warehouseList_->currentItem();
    if (sheet_->deleteWarehouse(item && item->isSelected() ? item->text() : QString()))
        showWarehouses();
}

void SettingsPage::processChosen() {
    // The explanation follows the current item's text. Clicking a built-in name such as $发货 shows
    // its special text, and any other name shows 常规工序.
    if (const QListWidgetItem* item = processList_->currentItem())
        processExplanationLabel_->setText(SettingsSheet::processExplanation(item->text()));
}

void SettingsPage::flagClicked(int index) {
    QCheckBox* box = flagBoxes_[index];
    // isChecked() already holds the state after the click, so it is the value asked to be written.
    if (!sheet_->switchFlag(SettingsSheet::FirstFlag + index, box->isChecked())) {
        // Nothing was written: the box shows the flag as it stands.
        const QSignalBlocker quiet(box);
        box->setChecked(sheet_->flag(SettingsSheet::FirstFlag + index));
    }
}

void SettingsPage::sendAdminCommand() {
    // The command text stays in the edit when run() returns false.
    if (console_->run(consoleEdit_->text()))
        consoleEdit_->clear();
}

} // namespace ordermgr
