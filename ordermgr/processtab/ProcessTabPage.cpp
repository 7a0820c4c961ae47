/*
 * Builds the process tab: a combo of the processes the user may browse, a grid of order lines with
 * their current, completed and skipped process lists, and commands for the process window, the
 * piece-rate report, deleting completed tracking, search and the summary page. Rows are read
 * through ProcessTabStore. Steps booked in this program (WM_WORKFLOW_STEP) or in other copies (bus
 * codes) reach UpdateProcessView, which patches the grid in place or re-reads it through
 * processChosen. The combo's "Tag" property holds a deferred re-read: TransferListChanged sets it
 * while the program is inactive, and WMActivateApp carries it out.
 */
#include "ordermgr/processtab/ProcessTabPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "AppFolder.h"
#include "Boxes.h"
#include "DisplayFormat.h"
#include "Gbk.h"
#include "GbkTextFile.h"
#include "Launcher.h"
#include "NotBuilt.h"
#include "StringGrid.h"
#include "WaitCursor.h"
#include "WindowMessages.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusDispatcher.h"
#include "ordermgr/bus/BusSender.h"
#include "ordermgr/common/ErrorHandler.h"
#include "ordermgr/common/GridSort.h"
#include "ordermgr/common/PageHost.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/core/PlainRoutines.h"
#include "ordermgr/piecereport/ProcessStepReportWindow.h"
#include "ordermgr/process/ProcessLists.h"
#include "ordermgr/process/ProcessStepDialog.h"

namespace ordermgr {

namespace {

const QString ProcessModule = QStringLiteral("工序管理");
const QString AllProcesses = QStringLiteral("全部工序");
const QString PaymentStage = QStringLiteral("$结帐");
const QString ShippingStage = QStringLiteral("$发货");
const QString Browse = QStringLiteral("浏览");
const QString FirstItem = QStringLiteral("请选择工序");
const QStringList Titles = {"日期时间", "来源订单",   "产品编号",   "生产要求", "消息",
                            "原因",     "已完成工序", "进行中工序", ""};
// Keywords longer than this are cut to their first 32 characters.
constexpr int KeyWordLength = 32;
// The summary's suggested start date is 30 days before today.
constexpr int SummaryDays = 30;

QAbstractButton* makeButton(QWidget* parent, QHBoxLayout* row, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

QCheckBox* makeCheck(QWidget* parent, QHBoxLayout* row, const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    row->addWidget(box);
    return box;
}

} // namespace

ProcessTabPage::ProcessTabPage(PageHost& form, QWidget* parent)
    : QWidget(parent), main_(form),
      store_(std::make_unique<ProcessTabStore>(form.data().IBTransaction3, form.data().orderBook())) {
    setObjectName("ProcessTabPage");
    auto* layout = new QVBoxLayout(this);

    auto* choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("工序："), this));
    processCombo_ = new QComboBox(this);
    processCombo_->setObjectName("ComboBox1");
    processCombo_->setMinimumWidth(140);
    // 0 means no re-read is pending. TransferListChanged sets 1, and WMActivateApp clears it.
    processCombo_->setProperty("Tag", 0);
    connect(processCombo_, &QComboBox::activated, this, [this] { processChosen(); });
    choice->addWidget(processCombo_);
    showCompletedCheck_ = makeCheck(this, choice, "CheckBox9", QStringLiteral("显示已完成工序"));
    connect(showCompletedCheck_, &QCheckBox::clicked, this, [this] { showCompletedToggled(); });
    hideOldOrdersCheck_ = makeCheck(this, choice, "CheckBox14", QStringLiteral("隐藏一月前订单"));
    // Checked by default, so the open-lines query hides old orders until the user unchecks it.
    hideOldOrdersCheck_->setChecked(true);
    connect(hideOldOrdersCheck_, &QCheckBox::clicked, this, [this] { processChosen(); });
    ascendingRadio_ = new QRadioButton(QStringLiteral("正序"), this);
    ascendingRadio_->setObjectName("RadioButton8");
    ascendingRadio_->setChecked(true);
    descendingRadio_ = new QRadioButton(QStringLiteral("倒序"), this);
    descendingRadio_->setObjectName("RadioButton9");
    for (QRadioButton* sort : {ascendingRadio_, descendingRadio_}) {
        connect(sort, &QRadioButton::released, this, [this] { processChosen(); });
        choice->addWidget(sort);
    }
    choice->addStretch();
    layout->addLayout(choice);

    lineGrid_ = new grid::StringGrid(this);
    lineGrid_->setObjectName("StringGrid5");
    lineGrid_->setColumnCount(ColumnCount);
    lineGrid_->setRowCount(2);
    lineGrid_->setFixedRows(1);
    lineGrid_->setFixedColumns(0);
    lineGrid_->setRowSelect(true);
    lineGrid_->setColumnWidth(Started, 140);
    lineGrid_->setColumnWidth(Order, 110);
    // A product code of 15 characters whole.
    lineGrid_->setColumnWidth(
        Product,
        std::max(110, lineGrid_->fontMetrics().horizontalAdvance(QStringLiteral("ABCD12345678901")) + 16));
    lineGrid_->setColumnWidth(Requirement, 200);
    lineGrid_->setColumnWidth(Completed, 150);
    lineGrid_->setColumnWidth(Current, 150);
    connect(lineGrid_, &grid::StringGrid::cellDoubleClicked, this, [this] { openCurrentLine(); });
    connect(lineGrid_, &grid::StringGrid::titleClicked, this,
            [this](int column) { SortGridOnHeaderClick(*lineGrid_, column); });
    layout->addWidget(lineGrid_, 1);

    auto* commands = new QHBoxLayout;
    processManagerButton_ = makeButton(this, commands, "Button21", QStringLiteral("工序管理器"));
    connect(processManagerButton_, &QAbstractButton::clicked, this, [this] { openProcessManager(); });
    processReportButton_ = makeButton(this, commands, "Button19", QStringLiteral("工序报表"));
    connect(processReportButton_, &QAbstractButton::clicked, this, [this] { openProcessReport(); });
    deleteCompletedButton_ = makeButton(this, commands, "Button20", QStringLiteral("删除已完成工序"));
    deleteCompletedButton_->setToolTip(QStringLiteral("按住Ctrl键只删除当前产品的工序资料"));
    connect(deleteCompletedButton_, &QAbstractButton::clicked, this, [this] {
        // Ctrl is read at click time. When held, only the current product's tracking is deleted.
        deleteCompletedProcesses(QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
    });
    findButton_ = makeButton(this, commands, "Button51", QStringLiteral("查找"));
    connect(findButton_, &QAbstractButton::clicked, this, [this] { findFirst(); });
    findNextButton_ = makeButton(this, commands, "Button52", QStringLiteral("查找下一个"));
    connect(findNextButton_, &QAbstractButton::clicked, this, [this] { findNext(); });
    commands->addStretch();
    summariseOrderCheck_ = makeCheck(this, commands, "CheckBox15", QStringLiteral("总结当前订单"));
    summariseProductCheck_ = makeCheck(this, commands, "CheckBox16", QStringLiteral("总结当前产品"));
    summaryButton_ = makeButton(this, commands, "Button53", QStringLiteral("总结表"));
    connect(summaryButton_, &QAbstractButton::clicked, this, [this] { openSummary(); });
    layout->addLayout(commands);

    // The titles are written again on each pageShown.
    writeHeaders();

    // OrderMainWindow.WMWorkflowStep: the steps the process-step and the shipping window post.
    ui::setMessageHandler(&form.hostWindow(), ui::WM_WORKFLOW_STEP, [this](qintptr step, const QVariant&) {
        WMWorkflowStep(int(step));
        return qintptr(0);
    });
    // OrderMainWindow.WMActivateApp: the desktop tells the application when it becomes the active one.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            WMActivateApp();
    });
}

ProcessTabPage::~ProcessTabPage() = default;

// Each bus code is mapped to the local step number, and the event payload takes the same path as a
// local step. sender_ is kept so a deletion can be broadcast.
void ProcessTabPage::attachBus(BusDispatcher& dispatcher, BusSender& sender) {
    sender_ = &sender;
    const QList<std::pair<int, int>> steps = {{BUS_PROCESS_STARTED, ProcessStarted},
                                              {BUS_PROCESS_SKIPPED, ProcessSkipped},
                                              {BUS_PROCESS_COMPLETED, ProcessCompleted},
                                              {BUS_SHIPPING_IN_PROGRESS, ShippingInProgress},
                                              {BUS_SHIPPING_DONE, ShippingDone},
                                              {BUS_PAYMENT_IN_PROGRESS, PaymentInProgress},
                                              {BUS_PAYMENT_DONE, PaymentDone}};
    for (const auto& [code, step] : steps)
        dispatcher.registerReceiver(code, Module, [this, step = step](const BusEvent& event) {
            UpdateProcessView(event.payload, step);
        });
    dispatcher.registerReceiver(BUS_PROCESS_DATA_DELETED, Module,
                                [this](const BusEvent&) { processChosen(); });
}

QString ProcessTabPage::chosenProcess() const {
    // Index 0 is the "请选择工序" prompt, so no process is chosen there and the result is empty.
    return processCombo_->currentIndex() > 0 ? processCombo_->currentText() : QString();
}

bool ProcessTabPage::processAllowed(const QString& process) const {
    const OrderDataModule& data = main_.data();
    // Either the process's own browse right or the all-processes browse right allows it.
    return data.HasRight(process, Browse) || data.HasRight(AllProcesses, Browse);
}

void ProcessTabPage::writeHeaders() {
    for (int column = 0; column < Titles.size(); ++column)
        lineGrid_->setCell(column, 0, Titles.at(column));
}

void ProcessTabPage::clearRows() {
    for (int row = 1; row < lineGrid_->rowCount(); ++row)
        clearRow(row);
}

void ProcessTabPage::clearRow(int row) {
    for (int column = 0; column < lineGrid_->columnCount(); ++column)
        lineGrid_->setCell(column, row, QString());
}

// Rows are cleared first so that leftover rows show blank. The row count only grows. Record i goes
// to grid row i + 1, because row 0 holds the titles.
void ProcessTabPage::fill(const QList<ProcessTabStore::Row>& rows) {
    clearRows();
    // The grid grows as needed and keeps its rows.
    if (lineGrid_->rowCount() < rows.size() + 1)
        lineGrid_->setRowCount(int(rows.size()) + 1);
    for (int i = 0; i < rows.size(); ++i)
        for (int column = 0; column < ColumnCount; ++column)
            lineGrid_->setCell(column, i + 1, rows.at(i).value(column));
}

void ProcessTabPage::pageShown() {
    // Nothing is rebuilt while the host has page showing turned off.
    if (!main_.pageShowEnabled())
        return;
    main_.SetCurrentModule(Module);
    writeHeaders();
    processCombo_->clear();
    processCombo_->addItem(FirstItem);
    ErrorHandler::guard([&] {
        // The workshop processes, then, set apart, the two stages an order ends with (shipping and
        // payment are reached from their lines like a process). Other names beginning with "$"
        // (the piece-wage right) are no process and are not offered.
        QStringList stages;
        for (const QString& process : store_->processNames()) {
            if (!processAllowed(process))
                continue;
            if (process == ShippingStage || process == PaymentStage)
                stages << process;
            else if (!process.startsWith(u'$'))
                processCombo_->addItem(process);
        }
        if (!stages.isEmpty()) {
            // The separator goes at the end, so the two stages always follow the workshop
            // processes.
            processCombo_->insertSeparator(processCombo_->count());
            processCombo_->addItems(stages);
        }
    });
    // The combo is reset to the prompt, any pending re-read is dropped and the grid is emptied.
    // Lines appear only once a process is chosen.
    processCombo_->setCurrentIndex(0);
    processCombo_->setProperty("Tag", 0);
    const OrderDataModule& data = main_.data();
    // Any of browse, 录入 or 管理 on the payment stage enables the completed view and the report.
    // Deleting needs 管理 on the process module.
    const bool payment = data.HasRight(PaymentStage, Browse) ||
                         data.HasRight(PaymentStage, QStringLiteral("录入")) ||
                         data.HasRight(PaymentStage, QStringLiteral("管理"));
    showCompletedCheck_->setEnabled(payment);
    processReportButton_->setEnabled(payment);
    deleteCompletedButton_->setEnabled(data.HasRight(ProcessModule, QStringLiteral("管理")));
    clearRows();
}

void ProcessTabPage::processChosen() {
    // Every re-read goes back to the open lines, unchecking the completed view.
    showCompletedCheck_->setChecked(false);
    clearRows();
    if (processCombo_->currentIndex() <= 0)
        return;
    const QString process = chosenProcess();
    // Rights are checked again on each choice. A refusal resets the combo to the prompt.
    if (!processAllowed(process)) {
        ui::warning(QStringLiteral("权限不足！不能浏览此工序。"), {}, this);
        processCombo_->setCurrentIndex(0);
        return;
    }
    ui::WaitCursor hourglass;
    ErrorHandler::guard([&] {
        fill(store_->openLines(process, hideOldOrdersCheck_->isChecked(), descendingRadio_->isChecked()));
    });
}

void ProcessTabPage::showCompletedToggled() {
    // Unchecking returns to the open lines. Checking with no process chosen leaves the grid as it
    // is.
    if (!showCompletedCheck_->isChecked()) {
        processChosen();
        return;
    }
    if (processCombo_->currentIndex() <= 0)
        return;
    clearRows();
    ui::WaitCursor hourglass;
    ErrorHandler::guard([&] { fill(store_->finishedLines(chosenProcess())); });
}

void ProcessTabPage::openCurrentLine() {
    openProcessWindow(true);
}

void ProcessTabPage::openProcessManager() {
    openProcessWindow(false);
}

void ProcessTabPage::openProcessWindow(bool mayReport) {
    // A double-click while completed lines are shown opens the report rather than the process
    // window.
    if (mayReport && showCompletedCheck_->isChecked()) {
        openProcessReport();
        return;
    }
    if (processCombo_->currentIndex() <= 0) {
        ui::warning(QStringLiteral("请先选择工序。"), {}, this);
        return;
    }
    const int row = lineGrid_->currentRow();
    if (row < 1)
        return;
    const QString process = chosenProcess();
    const QString order = orders::TrimRight(lineGrid_->cell(Order, row));
    const QString product = orders::TrimRight(lineGrid_->cell(Product, row));
    const QString skipped = orders::TrimRight(lineGrid_->cell(Skipped, row));
    // A skipped process has no data, so the user is only offered a restart. An empty lastError
    // after a false return means the save failed. A non-empty one means the line changed
    // elsewhere, and the list is re-read.
    if (processlists::contains(skipped, process)) {
        if (!ui::askYesNo(QStringLiteral("被跳过的工序没有任何数据。是否重新开始此工序？"),
                          QStringLiteral("无数据"), ui::Icon::Warning, this))
            return;
        if (!store_->restartSkipped(order, product, process)) {
            if (store_->lastError().isEmpty()) {
                ui::error(QStringLiteral("工序资料保存失败，请重试。"), QStringLiteral("错误"), this);
                return;
            }
            // Changed elsewhere since shown: the list shows what is stored now.
            ui::warning(store_->lastError(), QStringLiteral("工序"), this);
            processChosen();
            return;
        }
        // After a restart the row is cleared here, without a re-read.
        clearRow(row);
        return;
    }
    ProcessStepDialog& window = main_.processWindow();
    // The process name is set before the order check. A row without an order then leaves the
    // window unopened.
    window.SetProcessName(process);
    if (order.isEmpty())
        return;
    window.SetOrderId(order);
    window.SetProductId(product);
    const QString completed = orders::TrimRight(lineGrid_->cell(Completed, row));
    const QString current = orders::TrimRight(lineGrid_->cell(Current, row));
    // The previous process is the last entry of the completed list. The window opens view-only
    // when this process is already completed, and as started when it is in the current list.
    window.SetPreviousProcess(processlists::last(completed));
    window.SetViewOnly(processlists::contains(completed, process));
    window.SetStarted(processlists::contains(current, process));
    window.SetCompletedList(completed);
    window.SetCurrentList(current);
    window.SetSkippedList(skipped);
    window.setLineRequirement(orders::TrimRight(lineGrid_->cell(Requirement, row)));
    // Only an accepted window re-reads the list.
    if (window.exec() == QDialog::Accepted)
        processChosen();
}

void ProcessTabPage::openProcessReport() {
    const OrderDataModule& data = main_.data();
    // The same three payment-stage rights as in pageShown are required. Without them the command
    // does nothing and says nothing.
    if (!data.HasRight(PaymentStage, Browse) && !data.HasRight(PaymentStage, QStringLiteral("录入")) &&
        !data.HasRight(PaymentStage, QStringLiteral("管理")))
        return;
    const int row = lineGrid_->currentRow();
    if (!showCompletedCheck_->isChecked()) {
        ui::warning(QStringLiteral("请先点选“显示已完成工序”"), QStringLiteral("显示工序"), this);
        return;
    }
    if (processCombo_->currentIndex() <= 0) {
        ui::warning(QStringLiteral("请选择工序。"), QStringLiteral("选择工序"), this);
        return;
    }
    if (row < 1 || orders::TrimRight(lineGrid_->cell(Order, row)).isEmpty()) {
        ui::warning(QStringLiteral("请选择订单。"), QStringLiteral("选择订单"), this);
        return;
    }
    // A skipped process has no report data, so it is refused with a message.
    if (processlists::contains(orders::TrimRight(lineGrid_->cell(Skipped, row)), chosenProcess())) {
        ui::warning(QStringLiteral("被跳过的工序没有任何数据。"), QStringLiteral("无报表"), this);
        return;
    }
    // The piece-rate report window of the line and process.
    ProcessStepReportWindow* report =
        ProcessStepReportWindow::instance(main_.data(), main_.data().exeFolder());
    report->SetOrderId(orders::TrimRight(lineGrid_->cell(Order, row)));
    report->SetProcessName(chosenProcess());
    report->showReport();
}

void ProcessTabPage::deleteCompletedProcesses(bool ctrlHeld) {
    const int row = lineGrid_->currentRow();
    const QString order = row >= 1 ? orders::TrimRight(lineGrid_->cell(Order, row)) : QString();
    if (order.isEmpty())
        return;
    if (!showCompletedCheck_->isChecked()) {
        ui::warning(QStringLiteral("请先点选“显示已完成工序”。"), QStringLiteral("工序"), this);
        return;
    }
    if (!main_.data().HasRight(ProcessModule, QStringLiteral("管理"))) {
        ui::warning(QStringLiteral("权限不足，需工序管理权限。"), QStringLiteral("权限不足"), this);
        return;
    }
    const QString product = orders::TrimRight(lineGrid_->cell(Product, row));
    // The lines the delete takes as the grid shows them: every row of the order, or this row.
    ShownTracking shown;
    // Every grid row of the order is collected, or only rows of the current product when Ctrl is
    // held. deleteTracking gets each row's three lists as shown, to compare them with what is
    // stored.
    for (int line = 1; line < lineGrid_->rowCount(); ++line) {
        const QString lineProduct = orders::TrimRight(lineGrid_->cell(Product, line));
        if (orders::TrimRight(lineGrid_->cell(Order, line)) != order || (ctrlHeld && lineProduct != product))
            continue;
        shown.append({lineProduct, LineLists{orders::TrimRight(lineGrid_->cell(Current, line)),
                                             orders::TrimRight(lineGrid_->cell(Completed, line)),
                                             orders::TrimRight(lineGrid_->cell(Skipped, line))}});
    }
    // !ctrlHeld asks for the whole order.
    if (!store_->deleteTracking(order, product, !ctrlHeld, shown)) {
        ui::error(QStringLiteral("删除失败：") + store_->lastError(), QStringLiteral("错误"), this);
        // Changed elsewhere since shown: the grid shows what is stored now.
        if (store_->refused())
            showCompletedToggled();
        return;
    }
    // On success the open lines are re-read (the completed view is unchecked), and other copies
    // are told to re-read theirs.
    processChosen();
    if (sender_)
        sender_->broadcast(BUS_PROCESS_DATA_DELETED, QStringLiteral("工序资料删除"));
}

void ProcessTabPage::findFirst() {
    const std::optional<QString> word =
        ui::inputText(QStringLiteral("请输入关键字   "), QStringLiteral("输入关键字    "), {}, this);
    // Cancelling keeps the previous keyword and position. An empty answer clears the keyword and
    // searches nothing.
    if (!word)
        return;
    keyWord_ = word->left(KeyWordLength);
    findColumn_ = 0;
    findRow_ = 0;
    if (!keyWord_.isEmpty())
        find();
}

void ProcessTabPage::findNext() {
    if (keyWord_.isEmpty()) {
        findFirst();
        return;
    }
    find();
}

void ProcessTabPage::find() {
    // From the cell after the last hit to the last cell; the title row holds no data.
    int column = findColumn_ + 1;
    int row = findRow_;
    if (row < 1) {
        row = 1;
        column = 1;
    }
    for (; row < lineGrid_->rowCount(); ++row, column = 1) {
        for (; column < lineGrid_->columnCount(); ++column) {
            if (lineGrid_->cell(column, row).contains(keyWord_)) {
                lineGrid_->selectCell(column, row);
                findColumn_ = column;
                findRow_ = row;
                return;
            }
        }
    }
    // When nothing is found, the position is reset, so the next search starts again at row 1.
    findColumn_ = 0;
    findRow_ = 0;
    ui::information(keyWord_ + QStringLiteral(" 没有找到。"), {}, this);
}

void ProcessTabPage::openSummary() {
    const QDate today = QDate::currentDate();
    // Cancel or a blank answer ends the summary silently. An unparseable date is reported and also
    // ends it.
    const auto askDay = [this](const QString& prompt, const QDate& preset, QDate* day, QString* text) {
        const std::optional<QString> answer =
            ui::inputText(QStringLiteral("总结表"), prompt, displayformat::formatDate(preset), this);
        if (!answer || answer->trimmed().isEmpty())
            return false;
        *text = answer->trimmed();
        *day = displayformat::parseDate(*text);
        if (!day->isValid()) {
            ui::warning(QStringLiteral("“") + *text + QStringLiteral("”不是日期，请按“年-月-日”输入。"), {},
                        this);
            return false;
        }
        return true;
    };
    QDate from, to;
    QString fromText, toText;
    if (!askDay(QStringLiteral("请输入开始日期     "), today.addDays(-SummaryDays), &from, &fromText) ||
        !askDay(QStringLiteral("请输入截止日期     "), today, &to, &toText))
        return;
    QStringList processes;
    QList<ProcessTabStore::SummaryLine> lines;
    // guard returns false when reading threw. The process order is split on ",", and blank names
    // are dropped.
    const bool read = ErrorHandler::guard([&] {
        for (const QString& name : store_->processOrder().split(','))
            if (!name.trimmed().isEmpty())
                processes << name.trimmed();
        if (processes.isEmpty())
            return;
        const int row = lineGrid_->currentRow();
        // With no current row, the order and product filters stay empty even when their boxes are
        // checked.
        const auto cellOf = [&](int column) {
            return row >= 1 ? orders::TrimRight(lineGrid_->cell(column, row)) : QString();
        };
        ui::WaitCursor hourglass;
        lines = store_->summary(from, to, processes,
                                summariseOrderCheck_->isChecked() ? cellOf(Order) : QString(),
                                summariseProductCheck_->isChecked() ? cellOf(Product) : QString());
    });
    if (!read)
        return;
    // An empty process order gives no page, only the hint to set one on the settings tab.
    if (processes.isEmpty()) {
        ui::warning(QStringLiteral("工序排序不存在，请先在系统设置页面添加工序排序信息。"), {}, this);
        return;
    }
    // pp.htm in the application folder is replaced with the GBK-encoded page and then opened with
    // the desktop's default program.
    const QString path = AppFolder::filePath(QStringLiteral("pp.htm"));
    QString error;
    if (!gbktextfile::replace(
            path, gbk::encode(ProcessTabStore::summaryPage(fromText, toText, processes, lines)), &error)) {
        ui::error(QStringLiteral("文件保存失败：") + error, {}, this);
        return;
    }
    ui::openFile(path);
}

void ProcessTabPage::WMWorkflowStep(int step) {
    const int row = lineGrid_->currentRow();
    const auto cellOf = [&](int column) { return row >= 1 ? lineGrid_->cell(column, row) : QString(); };
    // Builds the same caret-separated payload as the bus, from the current row. The product is
    // appended only for steps numbered from ProcessStarted to ProcessCompleted.
    QString data = chosenProcess() + '^' + cellOf(Order);
    if (step >= ProcessStarted && step <= ProcessCompleted)
        data += '^' + cellOf(Product);
    UpdateProcessView(data, step);
}

// Returns the first row matching both the order and the product, or -1 for an empty order or no
// match.
int ProcessTabPage::findRow(const QString& order, const QString& product) const {
    if (order.isEmpty())
        return -1;
    for (int row = 1; row < lineGrid_->rowCount(); ++row)
        if (orders::TrimRight(lineGrid_->cell(Order, row)) == order &&
            orders::TrimRight(lineGrid_->cell(Product, row)) == product)
            return row;
    return -1;
}

void ProcessTabPage::UpdateProcessView(const QString& data, int step) {
    ui::WaitCursor hourglass;
    // When module 4 is current, the main window re-runs its stage list instead of patching this
    // grid.
    if (main_.currentModule() == 4) {
        // The order-status tab re-runs the stage list the step concerns.
        main_.refreshStageList(step);
        return;
    }
    // Missing fields read as empty, because QStringList::value returns an empty string past the
    // end.
    const QStringList parts = data.split('^');
    const QString process = orders::TrimRight(parts.value(0)).trimmed();
    const QString order = orders::TrimRight(parts.value(1)).trimmed();
    const QString product = orders::TrimRight(parts.value(2)).trimmed();
    const QString chosen = chosenProcess();
    const auto add = [this](int column, int row, const QString& name) {
        lineGrid_->setCell(column, row,
                           processlists::added(orders::TrimRight(lineGrid_->cell(column, row)), name));
    };
    // When the finished process is the one on view, the line leaves this list, so its row is
    // cleared. Otherwise the process moves from the current list to the completed list.
    const auto moveToCompleted = [&](int row) {
        if (process == chosen) {
            clearRow(row);
            return;
        }
        add(Completed, row, process);
        lineGrid_->setCell(Current, row,
                           processlists::removed(orders::TrimRight(lineGrid_->cell(Current, row)), process));
    };
    switch (step) {
    case ProcessStarted:
    case ProcessSkipped:
    case ProcessCompleted: {
        const int row = findRow(order, product);
        if (row < 0)
            return;
        if (step == ProcessStarted)
            add(Current, row, process);
        else if (step == ProcessSkipped)
            add(Skipped, row, process);
        else
            moveToCompleted(row);
        return;
    }
    case ShippingInProgress:
        // Any row of the order triggers a full re-read of the list.
        for (int row = 1; row < lineGrid_->rowCount(); ++row)
            if (orders::TrimRight(lineGrid_->cell(Order, row)) == order) {
                processChosen();
                return;
            }
        return;
    case ShippingDone:
        // Every row of the order is moved or cleared. An empty order matches nothing.
        for (int row = 1; row < lineGrid_->rowCount(); ++row)
            if (!order.isEmpty() && orders::TrimRight(lineGrid_->cell(Order, row)) == order)
                moveToCompleted(row);
        return;
    default:
        // The payment steps change nothing here.
        return;
    }
}

void ProcessTabPage::WMActivateApp() {
    // The re-read runs only while this page is the current module and TransferListChanged flagged
    // one.
    if (main_.currentModule() != Module || processCombo_->property("Tag").toInt() != 1)
        return;
    processCombo_->setProperty("Tag", 0);
    processChosen();
}

void ProcessTabPage::TransferListChanged(bool programActive) {
    // Nothing is re-read while the completed view is shown or no process is chosen. An inactive
    // program defers the re-read to WMActivateApp by setting Tag to 1.
    if (showCompletedCheck_->isChecked() || processCombo_->currentIndex() <= 0)
        return;
    if (programActive)
        processChosen();
    else
        processCombo_->setProperty("Tag", 1);
}

} // namespace ordermgr
