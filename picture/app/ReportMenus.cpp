/*
 * Builds the main window's file, tools and help menus, the stock report submenus of the context
 * menu and, when an "ExtrasMenu" action exists, its template and SQL entries, tying each entry to
 * a method of ReportMenus. The constructor creates modules_ before anything else, because
 * addModuleEntries and the menu handlers call through it. Program entries go through
 * startNamedProgram or startOrderProgram. Storing templates, restoring templates and typed SQL
 * each first pass mayChangeSystem and then a yes/no question before touching the picture database
 * or IBTransaction1.
 */
#include "picture/app/ReportMenus.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include "AppFolder.h"
#include "Boxes.h"
#include "Dataset.h"
#include "Launcher.h"
#include "Statement.h"
#include "Transaction.h"
#include "WaitCursor.h"
#include "picture/app/CatalogueMainWindow.h"
#include "picture/app/MainWindowCommands.h"
#include "picture/app/MainWindowLogin.h"
#include "picture/common/ErrorHandler.h"
#include "picture/common/GuardedEntry.h"
#include "picture/common/NoticeBox.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/reports/ReportModules.h"
#include "picture/reports/ReportTemplateStore.h"
#include "picture/warehouse/WarehousePage.h"

namespace picture {

namespace {

// The order program's name serves both the existence check through programPath and the start
// itself. FaultReportProgram is shared by the fault report and the message entry.
const QString OrderProgram = QStringLiteral("ordermgr");
const QString FaultReportProgram = QStringLiteral("faultrep");
const QString NoRightText = QStringLiteral("您没有权限执行该操作");
const QString Prompt = QStringLiteral("提示");
const QString TemplateFolder = QStringLiteral("fr3_files");

} // namespace

ReportMenus::ReportMenus(CatalogueMainWindow& form) : QObject(&form), form_(form) {
    setObjectName("ReportMenus");
    // The notice callback routes module messages through notice(), so they reach the window's
    // notice box when it exists.
    modules_ = new ReportModules(form.data->IBTransaction1, form.data->IBTransaction2, &form,
                                 [this](const QString& text) { notice(text); });
    addModuleEntries();

    QMenuBar* bar = form.menuBar();
    fileMenu_ = new QMenu(QStringLiteral("文件(&F)"), &form);
    fileMenu_->menuAction()->setObjectName("FileMenu");
    // Inserting before the first existing action puts this menu leftmost. On an empty bar,
    // value(0) yields a null action and insertMenu then appends.
    bar->insertMenu(bar->actions().value(0), fileMenu_);
    addGuardedEntry(fileMenu_, QStringLiteral("数据库设置(&S)"), "N12", this,
                    &ReportMenus::showModuleDatabaseSettings);
    fileMenu_->addSeparator();
    // Backup and restore of the databases have no command of their own here.
    for (const auto& [caption, name] : {std::pair{"备份(&B)", "N5"}, std::pair{"恢复(&R)", "N6"}}) {
        QAction* none = fileMenu_->addAction(QString::fromUtf8(caption));
        none->setObjectName(name);
        none->setEnabled(false);
    }
    fileMenu_->addSeparator();
    QAction* exit = fileMenu_->addAction(QStringLiteral("退出(&E)"));
    exit->setObjectName("N7");
    // As the login page's "退出": the window closes after the exit question.
    connect(exit, &QAction::triggered, &form, [window = &form] { window->exitFromLoginPage(); });

    toolsMenu_ = bar->addMenu(QStringLiteral("外挂(&T)"));
    toolsMenu_->menuAction()->setObjectName("ToolsMenu");
    addGuardedEntry(toolsMenu_, QStringLiteral("启动订单管理"), "N30", this, &ReportMenus::openOrderProgram);
    addGuardedEntry(toolsMenu_, QStringLiteral("启动订单并关闭当前"), "N43", this,
                    &ReportMenus::switchToOrderProgram);
    toolsMenu_->addSeparator();
    addGuardedEntry(toolsMenu_, QStringLiteral("万年历"), "N27", this, &ReportMenus::showCalendar);
    QAction* calculator =
        addGuardedEntry(toolsMenu_, QStringLiteral("计算器"), "N68", this, &ReportMenus::showCalculator);
    calculator->setShortcut(QKeySequence(Qt::Key_F4));
    calculator->setVisible(false);
    // A hidden entry's own keys never fire, so the keys live on the window.
    auto* calculatorKeys = new QShortcut(QKeySequence(Qt::Key_F4), &form);
    calculatorKeys->setObjectName("N68Keys");
    // Only this window-level shortcut fires F4. It calls showCalculator inside
    // ErrorHandler::guard.
    connect(calculatorKeys, &QShortcut::activated, this,
            [this] { ErrorHandler::guard([this] { showCalculator(); }); });
    toolsMenu_->addSeparator();
    addGuardedEntry(toolsMenu_, QStringLiteral("说明"), "N67", this, &ReportMenus::explainToolsMenu);

    helpMenu_ = bar->addMenu(QStringLiteral("帮助(&H)"));
    helpMenu_->menuAction()->setObjectName("HelpMenu");
    QAction* help = addGuardedEntry(helpMenu_, QStringLiteral("帮助"), "N8", this, &ReportMenus::showHelp);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    // Adding the action to the window keeps F1 active anywhere in it, not only while the help menu
    // is open.
    form.addAction(help);
    addGuardedEntry(helpMenu_, QStringLiteral("在线升级"), "N76", this, &ReportMenus::updateOnline);
    addGuardedEntry(helpMenu_, QStringLiteral("问题反馈"), "N48", this, &ReportMenus::reportFault);
    addGuardedEntry(helpMenu_, QStringLiteral("给我留言……"), "N53", this, &ReportMenus::leaveMessage);
    helpMenu_->addSeparator();
    addGuardedEntry(helpMenu_, QStringLiteral("关于(&A)"), "N9", this, &ReportMenus::showModuleAbout);

    // The three extras entries are made only if an action named ExtrasMenu already carries a menu,
    // so this constructor must run after that menu is built.
    QAction* extras = form.findChild<QAction*>("ExtrasMenu");
    if (QMenu* extrasMenu = extras ? extras->menu() : nullptr) {
        extrasMenu->addSeparator();
        addGuardedEntry(extrasMenu, QStringLiteral("保存自定义报表到服务器"), "N170", this,
                        &ReportMenus::storeTemplatesOnServer);
        addGuardedEntry(extrasMenu, QStringLiteral("从服务器下载报表"), "N171", this,
                        &ReportMenus::restoreTemplatesFromServer);
        extrasMenu->addSeparator();
        addGuardedEntry(extrasMenu, QStringLiteral("运行SQL"), "SQL1", this, &ReportMenus::runTypedSql);
    }
}

// modules_ is released here, when the window deletes this child object.
ReportMenus::~ReportMenus() {
    delete modules_;
}

// Gives each placeholder entry a submenu named after the entry plus "Menu" and fills it from
// ReportModules::menuTable in the order of its rows list, not the table's order. For example,
// ClassSummary gets N70, N71, N72 in that order. A name missing from the table adds nothing, and a
// name found twice adds two items.
void ReportMenus::addModuleEntries() {
    MainWindowCommands& commands = *form_.Commands;
    struct Placeholder {
        QAction* entry;
        QStringList rows;
    };
    const Placeholder placeholders[] = {
        {commands.ClassSummary, {"N70", "N71", "N72"}},
        {commands.PeriodSummary, {"N73", "N74", "N75"}},
        {commands.StockTaking, {"N84", "N85", "N86"}},
        {commands.ItemInStock, {"N108", "N106", "N107"}},
        {commands.StockReports, {"N79"}},
        {commands.StockTools, {"N28"}},
    };
    for (const Placeholder& placeholder : placeholders) {
        auto* menu = new QMenu(&form_);
        menu->setObjectName(placeholder.entry->objectName() + "Menu");
        for (const QString& name : placeholder.rows) {
            for (const ReportModules::MenuRow& row : ReportModules::menuTable()) {
                if (name != QLatin1String(row.objectName))
                    continue;
                QAction* item = menu->addAction(QString::fromUtf8(row.caption));
                item->setObjectName(row.objectName);
                // Outside modules not offered to the users of this office.
                if (name == QLatin1String("N79") || name == QLatin1String("N28"))
                    item->setVisible(false);
                // The row is captured by value, so the handler outlives the loop. The field is
                // chosen only when the entry fires: PartCode reads pjbh, Class reads dalei,
                // anything else zilei. RowValue::None passes an empty string without reading the
                // list.
                connect(item, &QAction::triggered, this, [this, row] {
                    ErrorHandler::guard([&] {
                        const char* field = row.rowValue == ReportModules::RowValue::PartCode ? "pjbh"
                                            : row.rowValue == ReportModules::RowValue::Class  ? "dalei"
                                                                                              : "zilei";
                        modules_->runMenuRow(row, row.rowValue == ReportModules::RowValue::None
                                                      ? QString()
                                                      : shownStockValue(field));
                    });
                });
            }
        }
        placeholder.entry->setMenu(menu);
    }
}

// Returns an empty string when there is no warehouse page, the stock list is closed, or it has no
// current row. The module row then runs with that empty value.
QString ReportMenus::shownStockValue(const char* field) const {
    if (!form_.warehousePage())
        return {};
    db::Dataset& stock = form_.warehousePage()->stockList();
    if (!stock.isOpen() || stock.currentRow() < 0)
        return {};
    return stock.fieldText(QString::fromLatin1(field));
}

// Falls back to the free ShowNotice while the window has no notice box.
void ReportMenus::notice(const QString& text) {
    if (form_.noticeBox)
        form_.noticeBox->ShowNotice(text);
    else
        ShowNotice(text);
}

// Passes only when a Login object exists and its rights have kxie set. Every other case shows the
// no-right message and returns false.
bool ReportMenus::mayChangeSystem() {
    if (form_.Login && form_.Login->rights().kxie)
        return true;
    ui::information(NoRightText, Prompt, &form_);
    return false;
}

void ReportMenus::showModuleAbout() {
    modules_->showModuleAbout();
}

void ReportMenus::showModuleDatabaseSettings() {
    modules_->showModuleDatabaseSettings();
}

// Returns before starting anything when no file exists at the program's path. With endThisOne, the
// window closes without the exit question once startProgram has been called.
void ReportMenus::startOrderProgram(bool endThisOne) {
    if (!QFileInfo(ui::programPath(OrderProgram)).isFile()) {
        ui::warning(QStringLiteral("订单管理模块不存在。"), {}, &form_);
        return;
    }
    ui::startProgram(OrderProgram);
    if (endThisOne)
        form_.closeWithoutQuestion();
}

void ReportMenus::openOrderProgram() {
    startOrderProgram(false);
}

void ReportMenus::switchToOrderProgram() {
    startOrderProgram(true);
}

// Returns false only when startProgram reports failure. The warning then shows the path in native
// separators.
bool ReportMenus::startNamedProgram(const QString& program, const QString& what) {
    if (ui::startProgram(program))
        return true;
    ui::warning(QStringLiteral("%1程序不存在或无法启动：\n%2")
                    .arg(what, QDir::toNativeSeparators(ui::programPath(program))),
                {}, &form_);
    return false;
}

void ReportMenus::updateOnline() {
    startNamedProgram(QStringLiteral("update"), QStringLiteral("在线升级"));
}

void ReportMenus::reportFault() {
    startNamedProgram(FaultReportProgram, QStringLiteral("问题反馈"));
}

void ReportMenus::leaveMessage() {
    // The wait cursor stays for the whole start attempt, including any warning box shown on
    // failure.
    ui::WaitCursor wait;
    startNamedProgram(FaultReportProgram, QStringLiteral("留言"));
}

void ReportMenus::showHelp() {
    ui::openFile(QStringLiteral("help/bomhelp.chm"));
}

void ReportMenus::showCalendar() {
    ui::openFile(QStringLiteral("help/万年历.htm"));
}

void ReportMenus::showCalculator() {
    startNamedProgram(QStringLiteral("calc"), QStringLiteral("计算器"));
}

void ReportMenus::explainToolsMenu() {
    ui::information(QStringLiteral("该菜单下所列的是一些外挂增强功能！"), {}, &form_);
}

// Order matters: rights, then the question, then opening the picture database before the store is
// made on IBDatabase2. The templates come from the folder AppFolder::findFile finds for fr3_files,
// and the count shown is the one upload reports.
void ReportMenus::storeTemplatesOnServer() {
    if (!mayChangeSystem())
        return;
    if (ui::question(QStringLiteral("确定保存报表到服务器，保存到服务器的报表，可以方便其他客户端下载同步。"),
                     Prompt) != ui::Button::Yes)
        return;
    form_.data->openPictureDatabase();
    const ReportTemplateStore::UploadResult result =
        ReportTemplateStore(form_.data->IBDatabase2).upload(AppFolder::findFile(TemplateFolder));
    if (result.stored)
        ui::information(QStringLiteral("上传成功。已上传 %1 个报表。").arg(result.count), {}, &form_);
    else
        ui::warning(QStringLiteral("上传失败，服务器上的报表没有改变。\n%1").arg(result.failure), {}, &form_);
}

// Success is reported only when nothing was skipped and nothing failed. For example, with written
// 4, one skipped name and one failed entry, the warning has three lines: the count line, the
// skipped name with its note, and the failed entry.
void ReportMenus::restoreTemplatesFromServer() {
    if (!mayChangeSystem())
        return;
    if (ui::question(QStringLiteral("确定从服务器下载报表？该操作会覆盖本地的报表。"), Prompt) !=
        ui::Button::Yes)
        return;
    form_.data->openPictureDatabase();
    const ReportTemplateStore::RestoreResult result =
        ReportTemplateStore(form_.data->IBDatabase2).restore(AppFolder::findFile(TemplateFolder));
    if (result.skipped.isEmpty() && result.failed.isEmpty()) {
        ui::information(QStringLiteral("保存成功。"), {}, &form_);
        return;
    }
    QStringList lines{QStringLiteral("已保存 %1 个报表，以下报表没有保存：").arg(result.written)};
    for (const QString& name : result.skipped)
        lines << QStringLiteral("%1（名称不是有效的文件名）").arg(name);
    lines << result.failed;
    ui::warning(lines.join('\n'), {}, &form_);
}

// Cancelling the input (no value) or entering empty text ends without running anything. The
// statement runs in IBTransaction1 and that transaction is committed right after, which also
// commits any other pending work in it.
void ReportMenus::runTypedSql() {
    if (!mayChangeSystem())
        return;
    if (ui::question(QStringLiteral("执行该操作有一定危险性，建议先备份数据库。是否继续？"), Prompt) !=
        ui::Button::Yes)
        return;
    const std::optional<QString> sql =
        ui::inputText(QStringLiteral("输入sql 语句,   "), QStringLiteral("sql"), {}, &form_);
    if (!sql || sql->isEmpty())
        return;
    // The typed text is the statement: running what the user wrote is this entry's purpose.
    db::Transaction& transaction = form_.data->IBTransaction1;
    db::Statement statement(transaction, *sql);
    statement.execute();
    statement.close();
    transaction.commit();
}

} // namespace picture
