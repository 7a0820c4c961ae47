/*
 * Builds the main window's command surface: the keyed actions (new, copy, save, delete, preview,
 * print), the context menu, the main menu entries and the quick tool bar. Keyed actions go through
 * runCommand to Router, which receives the current work area and sub-area. Areas follows which
 * listed group or grid holds the focus, and that sets the sub-area. gridOf maps an area and
 * sub-area to the grid used by preview, print and the delete-all routines. registerOwnRoutines
 * gives the router the routines handled here. Menu entries made through entry run through
 * entryRoutines_, which other modules fill with setEntryRoutine. An application-wide event filter
 * moves the focus between record fields with the arrow keys.
 */
#include "picture/app/MainWindowCommands.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "BoxPrompts.h"
#include "Boxes.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "GridPrinter.h"
#include "Launcher.h"
#include "RecordColumns.h"
#include "RecordConflictPrompt.h"
#include "RecordConflict.h"
#include "StockUnit.h"
#include "WaitCursor.h"
#include "WindowMessages.h"
#include "picture/app/CatalogueMainWindow.h"
#include "picture/app/MainWindowLogin.h"
#include "picture/commands/GenericDeletes.h"
#include "picture/common/ErrorHandler.h"
#include "picture/common/NoticeBox.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/core/PageTable.h"
#include "picture/login/LoginPage.h"
#include "picture/login/UserAdministration.h"
#include "picture/materials/MaterialStore.h"
#include "picture/materials/PartsPage.h"
#include "picture/materials/PictureStore.h"
#include "picture/products/ProductsPage.h"
#include "picture/settings/CompanyInfoPanel.h"
#include "picture/settings/SettingsLoader.h"
#include "picture/settings/SettingsPage.h"
#include "picture/settings/SettingsStore.h"
#include "picture/suppliers/ShortageStore.h"
#include "picture/suppliers/SuppliersPage.h"
#include "picture/warehouse/WarehousePage.h"
#include "picture/warehouse/WarehouseStore.h"

namespace picture {

using picture::Command;
using picture::CommandRouter;

namespace {

// The groups and grids whose focus sets the work sub-area, by object name and page.
struct Group {
    const char* objectName;
    int workArea;
    int subArea;
};
// Several names can give the same sub-area; for example, GroupBox29 and DBGridEh13 both give
// Suppliers sub-area 1.
constexpr Group Groups[] = {
    {"TabSheet1", workarea::Login, 0},
    {"GroupBox7", workarea::Products, 1},
    {"DBGridEh8", workarea::Products, 2},
    {"DBGridEh9", workarea::Products, 3},
    {"DBGridEh10", workarea::Products, 4},
    {"GroupBox29", workarea::Suppliers, 1},
    {"DBGridEh13", workarea::Suppliers, 1},
    {"GroupBox12", workarea::Suppliers, 2},
    {"DBGridEh15", workarea::Suppliers, 3},
    {"GroupBox6", workarea::Parts, 1},
    {"DBGridEh7", workarea::Parts, 2},
    // The settings page: the user list, and the user fields with their buttons beside it (1); the
    // rights boxes (2); the company information (3).
    {"GroupBox2", workarea::Settings, 1},
    {"UserAccountGroup", workarea::Settings, 1},
    {"GroupBox1", workarea::Settings, 2},
    {"GroupBox14", workarea::Settings, 3},
    {"StringGrid2", workarea::Warehouse, 1},
    {"DBGridEh12", workarea::Warehouse, 2},
};

// The grids that preview and print take, by page and sub-area.
struct PrintedGrid {
    int workArea;
    int subArea;
    const char* objectName;
};
// Each pair listed here gets Preview and Print routines in registerOwnRoutines. It is also
// gridOf's fallback when setGrid has registered no grid for that pair.
constexpr PrintedGrid PrintedGrids[] = {
    {workarea::Products, 2, "DBGridEh8"},  {workarea::Products, 3, "DBGridEh9"},
    {workarea::Products, 4, "DBGridEh10"}, {workarea::Suppliers, 3, "DBGridEh15"},
    {workarea::Parts, 2, "DBGridEh7"},     {workarea::Warehouse, 2, "DBGridEh12"},
};

int gridKey(int workArea, int subArea) {
    // Example: area 3, sub-area 2 gives key 302. Keys stay distinct only while sub-areas stay
    // below 100.
    return workArea * 100 + subArea;
}

const QString SecondWarning = QStringLiteral("再次提醒您，确定要删除吗？");

// This property marks the two separators that prepareContextMenu shows only on the products page.
const char* const SeparatorRole = "separatorBefore";
const QString RecalcPricesSeparator = QStringLiteral("recalc");
const QString StatisticsSeparator = QStringLiteral("statistics");

} // namespace

MainWindowCommands::MainWindowCommands(CatalogueMainWindow& form, std::function<picture::UserRights()> rights,
                                       std::function<void(const QString&)> notice)
    : QObject(&form), Router(rights, [this](const QString& text) { this->notice(text); }), form_(form),
      rights_(std::move(rights)), notice_(std::move(notice)) {
    // Each action is added to the window, so its shortcut works anywhere in the window even when
    // no visible menu holds the action. Its handler runs inside ErrorHandler::guard.
    auto action = [this](const QString& caption, const char* name, void (MainWindowCommands::*handler)(),
                         const QKeySequence& keys = {}) {
        auto* made = new QAction(caption, &form_);
        made->setObjectName(name);
        made->setShortcut(keys);
        form_.addAction(made);
        connect(made, &QAction::triggered, this,
                [this, handler] { picture::ErrorHandler::guard([&] { (this->*handler)(); }); });
        return made;
    };
    newEntry_ =
        action(QStringLiteral("新建"), "N16", &MainWindowCommands::newRecord, QKeySequence(Qt::Key_F2));
    copyAsNewEntry_ =
        action(QStringLiteral("复制并新建"), "N25", &MainWindowCommands::copyAsNew, QKeySequence(Qt::Key_F3));
    saveEntry_ = action(QStringLiteral("保存"), "N22", &MainWindowCommands::saveRecord,
                        QKeySequence(Qt::CTRL | Qt::Key_S));
    deleteCurrentEntry_ = action(QStringLiteral("删除当前"), "N18", &MainWindowCommands::deleteCurrent,
                                 QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // Invisible in the menu; administrators who know it reach it by its keys.
    deleteAllEntry_ = action(QStringLiteral("删除全部"), "N19", &MainWindowCommands::deleteAll);
    // A hidden entry's own keys never fire, so the keys live on the window.
    auto* deleteAllKeys = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete), &form_);
    deleteAllKeys->setObjectName("N19Keys");
    connect(deleteAllKeys, &QShortcut::activated, this,
            [this] { picture::ErrorHandler::guard([this] { deleteAll(); }); });
    // The two preview entries run the same Preview command, which the router resolves from the
    // current area and sub-area.
    previewEntry_ = action(QStringLiteral("预览(&V)"), "N20", &MainWindowCommands::preview);
    previewOtherEntry_ = action(QStringLiteral("预览其他"), "N60", &MainWindowCommands::preview);
    printOtherEntry_ = action(QStringLiteral("打印其他"), "N56", &MainWindowCommands::print);
    setViewEntry_ = action(QStringLiteral("设定视图"), "N111", &MainWindowCommands::setViewLevel);
    ShowAllPartsEntry = action(QStringLiteral("显示全部配件资料"), "N80", &MainWindowCommands::showAllParts);
    SaveAsWholeEntry = action(QStringLiteral("另存－全"), "N34", &MainWindowCommands::saveAsWhole);
    // Reached through their shortcuts only by those who know them; invisible in the menu.
    deleteAllEntry_->setVisible(false);
    previewEntry_->setVisible(false);

    ContextMenu = new QMenu(&form_);
    ContextMenu->setObjectName("PopupMenu1");
    ContextMenu->addActions({newEntry_, copyAsNewEntry_, saveEntry_, deleteCurrentEntry_, deleteAllEntry_});
    ContextMenu->addSeparator();
    ContextMenu->addActions({previewEntry_, previewOtherEntry_, printOtherEntry_});
    ContextMenu->addSeparator();
    // Entries made through entry only show NotBuiltText until some module gives them a routine
    // with setEntryRoutine.
    ViewBom = entry(ContextMenu, QStringLiteral("查看BOM表"), "ViewBomEntry");
    AdjustParts = entry(ContextMenu, QStringLiteral("配件资料调整更新……"), "N54");
    LatestPrice = entry(ContextMenu, QStringLiteral("查看最新价格"), "LatestPriceEntry");
    StockReports = entry(ContextMenu, QStringLiteral("仓库报表"), "StockReportsEntry");
    StockTools = entry(ContextMenu, QStringLiteral("库存工具"), "StockToolsEntry");
    LabelPrinter = entry(ContextMenu, QStringLiteral("斑马条码机"), "LabelPrinterEntry");
    ContextMenu->addAction(ShowAllPartsEntry);
    ShowLists = entry(ContextMenu, QStringLiteral("显示……"), "ShowListsEntry");
    ItemInStock = entry(ContextMenu, QStringLiteral("单项在库明细表"), "ItemInStockEntry");
    Receipts = entry(ContextMenu, QStringLiteral("入库明细……"), "ReceiptsEntry");
    ChangeCode = entry(ContextMenu, QStringLiteral("更改编号"), "N102");
    Share = entry(ContextMenu, QStringLiteral("共享或排除"), "ShareEntry");
    StockTaking = entry(ContextMenu, QStringLiteral("盘点"), "StockTakingEntry");
    ClassSummary = entry(ContextMenu, QStringLiteral("分类汇总表"), "ClassSummaryEntry");
    PeriodSummary = entry(ContextMenu, QStringLiteral("时段分类汇总表"), "PeriodSummaryEntry");
    ContextMenu->addSeparator()->setProperty(SeparatorRole, StatisticsSeparator);
    int number = 0;
    // Object names are numbered from 1, giving PartStatisticsEntry1 to PartStatisticsEntry5.
    for (const char* caption : {"统计物料总数", "物料主档按大类统计", "物料主档按子类统计",
                                "库存小于安全存量的", "库存小于补货点的"})
        PartStatistics << entry(ContextMenu, QString::fromUtf8(caption),
                                QStringLiteral("PartStatisticsEntry%1").arg(++number));
    number = 0;
    for (const char* caption : {"统计样品总数", "样品按大类分类统计", "样品按子类分类统计"})
        SampleStatistics << entry(ContextMenu, QString::fromUtf8(caption),
                                  QStringLiteral("SampleStatisticsEntry%1").arg(++number));
    ContextMenu->addSeparator()->setProperty(SeparatorRole, RecalcPricesSeparator);
    RecalcPrices = entry(ContextMenu, QStringLiteral("重算产品价格"), "RecalcPricesEntry");
    CalculateBom = entry(ContextMenu, QStringLiteral("计算并打印BOM表……"), "BOM2");
    PrintBom = entry(ContextMenu, QStringLiteral("打印BOM表"), "PrintBomEntry");
    number = 0;
    // These three stay hidden but still run a routine set for them; they are kept in
    // hiddenEntries_.
    for (const char* caption : {"预览打印订单", "标准报价单", "图片报价单"}) {
        QAction* hidden =
            entry(ContextMenu, QString::fromUtf8(caption), QStringLiteral("HiddenEntry%1").arg(++number));
        hidden->setVisible(false);
        hiddenEntries_ << hidden;
    }
    ContextMenu->addAction(SaveAsWholeEntry);
    // Enabled and visible states are recomputed every time the menu opens, so they always match
    // the area at that moment.
    connect(ContextMenu, &QMenu::aboutToShow, this, &MainWindowCommands::prepareContextMenu);
    form_.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&form_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ContextMenu->popup(form_.mapToGlobal(at)); });

    // The main menu: the context menu, the picture menu and the search before the extras; the
    // database connection by hand beside the extras.
    QMenuBar* bar = form_.menuBar();
    // The first menu-bar action is taken as the extras menu. On an empty bar extras is null, and
    // insertActions appends the four entries at the end.
    QAction* extras = bar->actions().value(0);
    if (extras)
        extras->setObjectName("ExtrasMenu");
    operationsEntry_ = new QAction(QStringLiteral("操作"), &form_);
    operationsEntry_->setObjectName("N98");
    PicturesEntry = new QAction(QStringLiteral("图片"), &form_);
    PicturesEntry->setObjectName("N99");
    searchEntry_ = new QAction(QStringLiteral("搜索"), &form_);
    searchEntry_->setObjectName("N118");
    refreshEntry_ = new QAction(QStringLiteral("刷新"), &form_);
    refreshEntry_->setObjectName("N114");
    bar->insertActions(extras, {operationsEntry_, PicturesEntry, searchEntry_, refreshEntry_});
    // The menu route asks for a login before popping the context menu at the cursor.
    connect(operationsEntry_, &QAction::triggered, this, [this] {
        if (loggedInOrWarn())
            ContextMenu->popup(QCursor::pos());
    });
    connect(PicturesEntry, &QAction::triggered, this, [this] {
        if (loggedInOrWarn())
            runEntry(PicturesEntry);
    });
    connect(searchEntry_, &QAction::triggered, this, [this] {
        if (loggedInOrWarn())
            picture::ErrorHandler::guard([this] { search(); });
    });
    connect(refreshEntry_, &QAction::triggered, this,
            [this] { picture::ErrorHandler::guard([this] { refresh(); }); });
    // The manual connect and disconnect entries exist only when that first action carries a
    // submenu.
    if (QMenu* extrasMenu = extras ? extras->menu() : nullptr) {
        extrasMenu->addAction(setViewEntry_);
        extrasMenu->addSeparator();
        connectEntry_ = extrasMenu->addAction(QStringLiteral("连接数据库(&L)"));
        connectEntry_->setObjectName("N10");
        disconnectEntry_ = extrasMenu->addAction(QStringLiteral("断开连接(&U)"));
        disconnectEntry_->setObjectName("N11");
        connect(connectEntry_, &QAction::triggered, this, [this] {
            picture::ErrorHandler::guard([this] {
                if (form_.Login)
                    form_.Login->connectMainDatabase();
            });
        });
        connect(disconnectEntry_, &QAction::triggered, this, [this] {
            picture::ErrorHandler::guard([this] {
                if (form_.Login)
                    form_.Login->disconnectMainDatabase();
            });
        });
    }

    QToolBar& toolbar = *form_.quickToolBar();
    QAction* newButton = toolbar.addAction(QStringLiteral("新建"));
    newButton->setObjectName("ToolButtonNew");
    // The tool buttons trigger the keyed actions, so both paths run the same handlers.
    connect(newButton, &QAction::triggered, newEntry_, &QAction::trigger);
    SaveButton = toolbar.addAction(QStringLiteral("保存"));
    SaveButton->setObjectName("ToolButton3");
    SaveButton->setToolTip(QStringLiteral("保存当前更改的内容"));
    connect(SaveButton, &QAction::triggered, saveEntry_, &QAction::trigger);
    // Edits of the shown record turn the save button on; showing or saving a record turns it off.
    if (form_.partsPage())
        connect(form_.partsPage(), &PartsPage::saveEnabledChanged, SaveButton, &QAction::setEnabled);
    if (form_.suppliersPage())
        connect(form_.suppliersPage(), &SuppliersPage::saveEnabledChanged, SaveButton, &QAction::setEnabled);
    if (form_.productsPage())
        connect(form_.productsPage(), &ProductsPage::saveEnabled, SaveButton, &QAction::setEnabled);
    QAction* deleteButton = toolbar.addAction(QStringLiteral("删除"));
    deleteButton->setObjectName("ToolButtonDelete");
    connect(deleteButton, &QAction::triggered, deleteCurrentEntry_, &QAction::trigger);
    QAction* searchButton = toolbar.addAction(QStringLiteral("查找"));
    searchButton->setObjectName("ToolButton7");
    connect(searchButton, &QAction::triggered, this,
            [this] { picture::ErrorHandler::guard([this] { search(); }); });
    auto* more = new QToolButton(&toolbar);
    more->setText(QStringLiteral("更多"));
    more->setMenu(ContextMenu);
    more->setPopupMode(QToolButton::InstantPopup);
    more->setObjectName("ToolButtonMore");
    toolbar.addWidget(more)->setObjectName("ToolButtonMore");

    // The panel shows whatever status text Areas emits for the focused area.
    statusPanel_ = new QLabel(&form_);
    statusPanel_->setObjectName("StatusBar1Panel2");
    form_.statusBar()->addPermanentWidget(statusPanel_);
    connect(&Areas, &picture::WorkArea::statusTextChanged, statusPanel_, &QLabel::setText);

    // Groups are watched by object name; the login page is watched by pointer when it exists.
    for (const Group& group : Groups)
        Areas.watch(QLatin1String(group.objectName), group.workArea, group.subArea);
    if (form_.loginPage())
        Areas.watch(form_.loginPage(), workarea::Login, 0);
    // Focus changes inside other top-level windows, such as dialogs, are ignored.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now->window() == &form_)
            Areas.focusMovedTo(now, form_.WorkArea);
    });
    // Every page change unbinds the grids; the page's activation binds its own again.
    connect(form_.pageControl(), &QTabWidget::currentChanged, this, &MainWindowCommands::DetachGrids);
    // The page's control takes the focus while the page comes into view, before its gate names
    // the new work area; the group it landed in counts once the page is in view.
    connect(
        form_.pageControl(), &QTabWidget::currentChanged, this,
        [this] {
            if (QWidget* focused = QApplication::focusWidget(); focused && focused->window() == &form_)
                Areas.focusMovedTo(focused, form_.WorkArea);
        },
        Qt::QueuedConnection);
    // The application-wide filter lets key presses from every widget reach eventFilter; the
    // destructor removes it.
    qApp->installEventFilter(this);

    // For the Parts area, the router's lock check is true while the page's shown part is locked.
    Router.setLockCheck(workarea::Parts,
                        [this] { return form_.partsPage() && form_.partsPage()->shownPartLocked(); });
    registerOwnRoutines();
}

MainWindowCommands::~MainWindowCommands() {
    qApp->removeEventFilter(this);
}

void MainWindowCommands::notice(const QString& text) {
    // Empty text is dropped. Otherwise the notice_ callback is used first, then the window's
    // notice box, then the free ShowNotice.
    if (text.isEmpty())
        return;
    if (notice_)
        notice_(text);
    else if (form_.noticeBox)
        form_.noticeBox->ShowNotice(text);
    else
        ShowNotice(text);
}

int MainWindowCommands::WorkSubArea() const {
    return Areas.WorkSubArea(form_.WorkArea);
}

CommandRouter::Outcome MainWindowCommands::runCommand(Command command) {
    // Any pending record is dropped before the command runs. commandRun is emitted with the
    // router's outcome afterwards.
    form_.dropPendingRecord();
    const CommandRouter::Outcome outcome = Router.run(command, form_.WorkArea, WorkSubArea());
    emit commandRun(command, outcome);
    return outcome;
}

void MainWindowCommands::newRecord() {
    runCommand(Command::New);
}

void MainWindowCommands::copyAsNew() {
    runCommand(Command::CopyAndNew);
}

void MainWindowCommands::saveRecord() {
    ui::WaitCursor wait;
    // The button is off during the save and comes back on only for the three outcomes listed
    // below.
    SaveButton->setEnabled(false);
    // A save stopped early (no right, a locked record, another user's product) leaves the button
    // off until the next edit of the record turns it on.
    switch (runCommand(Command::Save)) {
    case CommandRouter::Outcome::RoutineDone:
    case CommandRouter::Outcome::Notice:
    case CommandRouter::Outcome::Nothing:
        SaveButton->setEnabled(true);
        break;
    default:
        break;
    }
}

void MainWindowCommands::deleteCurrent() {
    ui::WaitCursor wait;
    QAction* deleteButton = form_.quickToolBar()->findChild<QAction*>(QStringLiteral("ToolButtonDelete"));
    if (deleteButton)
        deleteButton->setEnabled(false);
    // Restore turns the delete button back on when the method leaves, including when runCommand
    // throws.
    struct Restore {
        QAction* button;
        ~Restore() {
            if (button)
                button->setEnabled(true);
        }
    } restore{deleteButton};
    runCommand(Command::DeleteCurrent);
}

void MainWindowCommands::deleteAll() {
    ui::WaitCursor wait;
    runCommand(Command::DeleteAll);
}

void MainWindowCommands::preview() {
    runCommand(Command::Preview);
}

void MainWindowCommands::print() {
    runCommand(Command::Print);
}

void MainWindowCommands::search() {
    runCommand(Command::Search);
}

void MainWindowCommands::setGrid(int workArea, int subArea, grid::DataGrid* grid) {
    grids_.insert(gridKey(workArea, subArea), grid);
}

grid::DataGrid* MainWindowCommands::gridOf(int workArea, int subArea) const {
    // A registered grid takes priority. If that grid has since been destroyed, its QPointer yields
    // null and the table below is not consulted.
    auto found = grids_.constFind(gridKey(workArea, subArea));
    if (found != grids_.constEnd())
        return found->data();
    for (const PrintedGrid& printed : PrintedGrids)
        if (printed.workArea == workArea && printed.subArea == subArea)
            return form_.findChild<grid::DataGrid*>(QLatin1String(printed.objectName));
    return nullptr;
}

// A null grid does nothing. A print error is reported only when it carries text.
void MainWindowCommands::previewOrPrint(grid::DataGrid* grid, bool preview) {
    if (!grid)
        return;
    ui::WaitCursor wait;
    grid::GridPrinter printer(*grid);
    if (preview) {
        printer.preview(&form_);
        return;
    }
    QString error;
    if (!printer.print(&form_, &error) && !error.isEmpty())
        notice(error);
}

QList<QVariantMap> MainWindowCommands::listRows(grid::DataGrid* grid) const {
    QList<QVariantMap> rows;
    db::Dataset* list = grid ? grid->dataset() : nullptr;
    if (!list || !list->isOpen())
        return rows;
    for (int row = 0; row < list->rowCount(); ++row)
        rows << rowValues(*list, row);
    return rows;
}

bool MainWindowCommands::deleteListed(const std::function<void()>& work,
                                      const std::function<void()>& readAgain) {
    // Only a RecordConflict is caught here; any other exception reaches the caller. The page is
    // read again when the prompt says so or the record was deleted elsewhere, and every conflict
    // returns false.
    try {
        work();
        return true;
    } catch (const db::RecordConflict& conflict) {
        userprompts::BoxPrompts prompts;
        if (userprompts::answerRecordConflict(prompts, conflict, {}, userprompts::ConflictCommand::Delete) ||
            conflict.kind() == db::RecordConflict::Kind::Deleted)
            readAgain();
        return false;
    }
}

QStringList MainWindowCommands::listColumn(grid::DataGrid* grid, const QString& field) const {
    QStringList values;
    db::Dataset* list = grid ? grid->dataset() : nullptr;
    if (!list || !list->isOpen())
        return values;
    // The rows as counted when the command starts.
    const int rows = list->rowCount();
    for (int row = 0; row < rows; ++row)
        values << list->value(row, field).toString();
    return values;
}

bool MainWindowCommands::askTwice(const QString& first) {
    // The second warning is asked only after Yes to the first, so any No returns false.
    return ui::question(first, {}, ui::Buttons::YesNo, ui::Icon::Warning) == ui::Button::Yes &&
           ui::question(SecondWarning, {}, ui::Buttons::YesNo, ui::Icon::Warning) == ui::Button::Yes;
}

void MainWindowCommands::showPageAgain(int activationCode) {
    // The activation is posted, so the page is read again after the current routine has returned.
    ui::postMessage(&form_, ui::WM_ACTIVATE_PAGE, activationCode);
}

void MainWindowCommands::registerOwnRoutines() {
    for (const PrintedGrid& printed : PrintedGrids) {
        const int area = printed.workArea;
        const int sub = printed.subArea;
        // Preview always reports its routine as done, even when no grid is found. Print reports
        // false when the user declines the question.
        Router.setCheckedRoutine(area, sub, Command::Preview, [this, area, sub] {
            previewOrPrint(gridOf(area, sub), true);
            return true;
        });
        Router.setCheckedRoutine(area, sub, Command::Print, [this, area, sub] {
            if (ui::question(QStringLiteral("该操作将打印全部资料，是否继续？"), QStringLiteral("提示")) !=
                ui::Button::Yes)
                return false;
            previewOrPrint(gridOf(area, sub), false);
            return true;
        });
    }

    // Sub-area 2 of Settings is the rights boxes; the save counts as done only when a
    // UserAdministration child exists.
    Router.setCheckedRoutine(workarea::Settings, 2, Command::Save, [this] {
        auto* users = form_.findChild<UserAdministration*>();
        if (users)
            users->saveRights();
        return users != nullptr;
    });
    Router.setCheckedRoutine(workarea::Settings, 3, Command::Save,
                             [this] { return form_.settingsPage()->companyPanel().saveCompanyInfo(); });

    // The stock list: a deleted record is marked, not removed.
    Router.setCheckedRoutine(workarea::Warehouse, 2, Command::DeleteCurrent, [this] {
        grid::DataGrid* stock = gridOf(workarea::Warehouse, 2);
        db::Dataset* list = stock ? stock->dataset() : nullptr;
        // With no open list or no current row, the routine returns false without asking anything.
        if (!list || !list->isOpen() || list->currentRow() < 0)
            return false;
        if (ui::question(QStringLiteral("您真的要删除吗？这是无法恢复的。"), {}, ui::Buttons::YesNo,
                         ui::Icon::Warning) != ui::Button::Yes)
            return false;
        // The id comes from the current row, and only that record is marked.
        const int id = list->field(QStringLiteral("id")).toInt();
        bool marked = false;
        try {
            // markStockRecordDeleted returns false for a record already marked, which selects the
            // second notice.
            marked = GenericDeletes(form_.data->IBDatabase1).markStockRecordDeleted(id);
        } catch (const stock::RecordBusy& busy) {
            notice(busy.message());
            return false;
        }
        notice(marked ? QStringLiteral("删除成功") : QStringLiteral("该记录已经删除过了。"));
        // The page is activated again after either outcome, so the list shows the mark.
        showPageAgain(activationCodeOf(Page::Warehouse));
        return marked;
    });
    Router.setCheckedRoutine(workarea::Warehouse, 2, Command::DeleteAll, [this] {
        grid::DataGrid* stock = gridOf(workarea::Warehouse, 2);
        db::Dataset* list = stock ? stock->dataset() : nullptr;
        if (!list || !list->isOpen() || list->rowCount() == 0 ||
            !askTwice(QStringLiteral("您要删除列表中的全部库存记录？该操作是不可逆转的，请慎重选择")))
            return false;
        // The records as the list shows them when the command starts.
        QList<stock::ListedRecord> records;
        // The records are collected before the delete, so the set is fixed as the list showed it
        // when the command started.
        for (int row = 0; row < list->rowCount(); ++row)
            records << WarehouseStore::listedRecord(*list, row);
        try {
            GenericDeletes(form_.data->IBDatabase1).deleteStockRecords(records);
        } catch (const stock::RecordBusy& busy) {
            notice(busy.message());
            return false;
        } catch (const db::RecordConflict& conflict) {
            // On a conflict the warning says nothing was deleted, and the page is read again.
            ui::warning(conflict.message() + QStringLiteral("本次删除没有删除任何数据。"),
                        QStringLiteral("提示"));
            showPageAgain(activationCodeOf(Page::Warehouse));
            return false;
        }
        // Closing the dataset empties the grid after a successful delete.
        stock->dataset()->close();
        notice(QStringLiteral("删除完毕。"));
        return true;
    });

    Router.setCheckedRoutine(workarea::Parts, 2, Command::DeleteAll, [this] {
        grid::DataGrid* parts = gridOf(workarea::Parts, 2);
        const QList<QVariantMap> rows = listRows(parts);
        if (rows.isEmpty() ||
            !askTwice(QStringLiteral("您要删除列表中的全部配件？该操作是不可逆转的，请慎重选择")))
            return false;
        // The parts as the list shows them: one changed or deleted elsewhere since keeps them all.
        QList<MaterialRecord> shown;
        for (const QVariantMap& row : rows)
            shown << MaterialRecord::fromValues(row);
        // The picture store is passed to removeAll along with the parts shown.
        PictureStore pictures(*form_.data);
        // On a conflict, deleteListed may read the parts page again and returns false, and the
        // list is left open.
        if (!deleteListed([&] { MaterialStore(form_.data->IBTransaction1).removeAll(shown, pictures); },
                          [this] { form_.partsPage()->ActivatePartsPage(); }))
            return false;
        parts->dataset()->close();
        notice(QStringLiteral("删除完毕了。"));
        return true;
    });
    Router.setCheckedRoutine(workarea::Suppliers, 3, Command::DeleteAll, [this] {
        grid::DataGrid* suppliers = gridOf(workarea::Suppliers, 3);
        const QList<QVariantMap> rows = listRows(suppliers);
        if (rows.isEmpty() || !askTwice(QStringLiteral("您要删除全部供应商？该操作是不可逆转的，请慎重选择")))
            return false;
        QList<SupplierRecord> shown;
        for (const QVariantMap& row : rows)
            shown << SupplierRecord::fromValues(row);
        if (!deleteListed([&] { GenericDeletes(form_.data->IBDatabase1).deleteSuppliers(shown); },
                          [this] { form_.suppliersPage()->ActivateSuppliersPage(); }))
            return false;
        suppliers->dataset()->close();
        notice(QStringLiteral("这些供应商的资料已经被清理了。"));
        return true;
    });
    Router.setCheckedRoutine(workarea::Suppliers, 1, Command::DeleteAll, [this] {
        if (!askTwice(QStringLiteral("您要删除全部欠料单？该操作是不可逆转的，请慎重选择")))
            return false;
        // The rows the list shows: a row added since stays.
        const QList<QVariantMap> shown = ShortageStore::listedRows(form_.suppliersPage()->shortageList());
        const bool deleted =
            deleteListed([&] { GenericDeletes(form_.data->IBDatabase1).deleteShortages(shown); }, [] {});
        // The list is reopened whether or not the delete succeeded, so it shows what remains.
        form_.suppliersPage()->openShortageList();
        if (!deleted)
            return false;
        notice(QStringLiteral("欠料单被清理。"));
        return true;
    });
}

void MainWindowCommands::setViewLevel() {
    // Without a rights callback the right counts as missing.
    if (!(rights_ ? rights_().kxie : false)) {
        notice(QStringLiteral("您无权进行此操作！"));
        return;
    }
    // The level replaced is the one stored when the question opened.
    const std::optional<QString> stored =
        SettingsStore(form_.data->IBTransaction1).readSetting(QStringLiteral("SV_hide"));
    const std::optional<QString> answer = ui::inputText(
        QStringLiteral("请输入"), QStringLiteral("输入视图名称  "), QStringLiteral("无"), &form_);
    // Only the first character counts: "5abc" gives level 5. An empty or cancelled answer, or a
    // first character that is not a digit, leaves the setting unchanged.
    if (!answer || answer->isEmpty() || !answer->at(0).isDigit() || answer->at(0).digitValue() < 0)
        return;
    const int level = answer->at(0).digitValue();
    // The level is stored as text under SV_hide, and the loader's ViewLevel follows it at once.
    SettingsStore(form_.data->IBTransaction1)
        .writeSetting(QStringLiteral("SV_hide"), QString::number(level), stored, QStringLiteral("视图级别"));
    if (form_.Settings)
        form_.Settings->ViewLevel = level;
    notice(QStringLiteral("设置完成。"));
}

void MainWindowCommands::prepareContextMenu() {
    const int area = form_.WorkArea;
    const int sub = WorkSubArea();
    const int viewLevel = form_.Settings ? form_.Settings->ViewLevel : 0;
    const bool products = area == workarea::Products;
    // Only separators that carry the role property are touched; plain separators stay visible in
    // every area.
    for (QAction* separator : ContextMenu->actions()) {
        const QString role = separator->property(SeparatorRole).toString();
        if (separator->isSeparator() && !role.isEmpty())
            separator->setVisible(products);
    }
    ViewBom->setEnabled(area == workarea::Products || area == workarea::Parts);
    ChangeCode->setEnabled(area == workarea::Products || area == workarea::Parts);
    AdjustParts->setEnabled(area == workarea::Parts);
    for (QAction* statistics : PartStatistics)
        statistics->setEnabled(area == workarea::Parts);
    LatestPrice->setEnabled(area == workarea::Products && sub == 2);
    StockReports->setEnabled(area == workarea::Warehouse);
    StockTools->setEnabled(area == workarea::Warehouse);
    deleteCurrentEntry_->setEnabled(area != workarea::Warehouse);
    LabelPrinter->setEnabled(products);
    for (QAction* statistics : SampleStatistics)
        statistics->setEnabled(products);
    // Once hidden, nothing shows these two again.
    if (area != workarea::Parts)
        ShowAllPartsEntry->setVisible(false);
    if (area != workarea::Products)
        ShowLists->setVisible(false);
    // Receipts and ItemInStock depend only on sub-area 2, whatever the area.
    Receipts->setEnabled(sub == 2);
    ItemInStock->setEnabled(sub == 2);
    Share->setEnabled(products && (sub == 2 || sub == 3));
    for (QAction* bom : {RecalcPrices, CalculateBom, PrintBom})
        bom->setVisible(products);
    // Example: view level 4 shows these four report entries, and level 3 or a missing settings
    // loader (read as 0) hides them.
    for (QAction* report : {StockTaking, ClassSummary, PeriodSummary, ItemInStock})
        report->setVisible(viewLevel > 3);
}

QAction* MainWindowCommands::entry(QMenu* menu, const QString& caption, const QString& objectName) {
    QAction* made = menu->addAction(caption);
    made->setObjectName(objectName);
    // The action pointer is the key that runEntry looks up in entryRoutines_.
    connect(made, &QAction::triggered, this, [this, made] { runEntry(made); });
    return made;
}

void MainWindowCommands::setEntryRoutine(QAction* entry, std::function<void()> routine) {
    // Setting a routine again for the same entry replaces the earlier one.
    entryRoutines_.insert(entry, std::move(routine));
}

void MainWindowCommands::runEntry(QAction* entry) {
    // value() gives an empty function for an unregistered entry, which leads to the NotBuiltText
    // notice.
    const std::function<void()> routine = entryRoutines_.value(entry);
    picture::ErrorHandler::guard([&] {
        if (routine)
            routine();
        else
            notice(CommandRouter::NotBuiltText);
    });
}

bool MainWindowCommands::loggedInOrWarn() {
    if (form_.Login && form_.Login->loggedIn())
        return true;
    ui::warning(QStringLiteral("请先登陆。"), {}, &form_);
    return false;
}

void MainWindowCommands::refresh() {
    const int area = form_.WorkArea;
    // Only the four data areas are refreshed, by showing the current page index again through the
    // login object's PageShown.
    if ((area == workarea::Products || area == workarea::Suppliers || area == workarea::Parts ||
         area == workarea::Warehouse) &&
        form_.Login)
        form_.Login->PageShown(form_.pageControl()->currentIndex());
}

bool MainWindowCommands::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only the focused widget of this window is handled. Otherwise a key press that propagates
        // to its parents would run windowKeyDown once per parent. The event is always passed on.
        if (widget && widget->isWidgetType() && widget->window() == &form_ &&
            widget == QApplication::focusWidget())
            windowKeyDown(static_cast<QKeyEvent*>(event));
    }
    return QObject::eventFilter(watched, event);
}

bool MainWindowCommands::windowKeyDown(QKeyEvent* event) {
    // While stockCodeList_ is visible, the arrows are left to it.
    if (stockCodeList_ && stockCodeList_->isVisible())
        return false;
    const int key = event->key();
    auto* lookup = qobject_cast<QListWidget*>(TypeAheadList.data());
    // Down on a visible, non-empty type-ahead list moves the focus into the list.
    if (key == Qt::Key_Down && lookup && lookup->isVisible() && lookup->count() > 0) {
        lookup->setFocus();
        return false;
    }
    QWidget* focused = QApplication::focusWidget();
    if (!focused || (key != Qt::Key_Up && key != Qt::Key_Down))
        return false;
    // Grids, lists, drop-downs and text areas keep their own use of the arrows; the focus moves
    // on only from the fields and buttons of a record.
    if (!qobject_cast<QLineEdit*>(focused) && !qobject_cast<QAbstractButton*>(focused))
        return false;
    // The line edit inside an editable combo box leaves the arrows to the combo box.
    if (auto* combo = qobject_cast<QComboBox*>(focused->parentWidget());
        combo && combo->lineEdit() == focused)
        return false;
    // The key goes on to the control that had the focus.
    QWidget* target = key == Qt::Key_Down ? focused->nextInFocusChain() : focused->previousInFocusChain();
    // The walk skips widgets without Tab focus and hidden or disabled ones. It stops when it comes
    // back to the starting widget.
    while (target && target != focused &&
           (!(target->focusPolicy() & Qt::TabFocus) || !target->isVisible() || !target->isEnabled()))
        target = key == Qt::Key_Down ? target->nextInFocusChain() : target->previousInFocusChain();
    if (target && target != focused)
        QMetaObject::invokeMethod(
            target, [target] { target->setFocus(Qt::TabFocusReason); }, Qt::QueuedConnection);
    return false;
}

void MainWindowCommands::DetachGrids() {
    for (grid::DataGrid* grid : form_.findChildren<grid::DataGrid*>())
        grid->setDataset(nullptr);
}

void MainWindowCommands::showAllParts() {
    // RecordDisplayEnabled is off while the parts page loads all parts and on again afterwards.
    // The entry then hides until something shows it.
    form_.RecordDisplayEnabled = false;
    if (form_.partsPage())
        form_.partsPage()->showAllParts();
    form_.RecordDisplayEnabled = true;
    ShowAllPartsEntry->setVisible(false);
}

void MainWindowCommands::saveAsWhole() {
    if (SaveProductPictureWithText)
        SaveProductPictureWithText();
    else
        notice(CommandRouter::NotBuiltText);
}

QString MainWindowCommands::supplierCodeOfEntry(const QString& entry) {
    // Example: "ABC^ 12" has its caret at 3, and mid(5) gives "12"; the one character after the
    // caret is skipped. Text without a caret gives an empty code.
    const int caret = entry.indexOf(QLatin1Char('^'));
    return caret < 0 ? QString() : entry.mid(caret + 2);
}

void MainWindowCommands::supplierChosen(const QComboBox* choice, QLineEdit* code) {
    if (choice && code)
        code->setText(supplierCodeOfEntry(choice->currentText()));
}

void MainWindowCommands::mailSupplier() {
    if (form_.suppliersPage())
        form_.suppliersPage()->writeMail();
}

void MainWindowCommands::openSupplierWebSite() {
    if (form_.suppliersPage())
        form_.suppliersPage()->openWebAddress();
}

} // namespace picture
