/*
 * Checks that every entry of the main window's menu bar, toolbar and menus is listed in a census
 * and does what its line expects. The census table pairs each entry's object name with the page
 * and control the user stands on and an expectation. The fixture gathers the entries by walking
 * the menus recursively. choose() triggers one entry and collects what it left behind: notices,
 * answered boxes, new or modal windows, started programs and documents, page activations, routed
 * outcomes, and differences in a snapshot of the window's fields and its database connection. The
 * test first cross-checks the census names against the entries found, then walks the census in
 * order, so each line runs on the state the previous one left.
 */
#include "JourneyFixture.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QSet>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

#include "picture/app/MainWindowCommands.h"
#include "picture/app/MainWindowLogin.h"
#include "picture/commands/CommandRouter.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/settings/SettingsLoader.h"

using namespace picture;

namespace {

// What a menu entry left behind: the notices, the boxes asked, the programs and documents
// started, the windows shown, the page activations, and whether the fields of the window changed.
struct Evidence {
    // Texts carried by the notice box's noticeShown signal while the entry ran.
    QStringList notices;
    // Each box the catch-all responder answered, as its text followed by its caption.
    QStringList boxes;
    // Object name and title of each modal window the timer closed and of each new top-level window
    // found afterwards.
    QStringList windows;
    // Growth in the recorder's programs plus documents during the choice, not a running total.
    int starts = 0;
    int activations = 0;
    // Router outcomes other than NotBuilt and Nothing, as their integer values.
    QStringList routed;
    bool fieldsChanged = false;
    bool connectionChanged = false;

    // Routine lines require this; any single kind of evidence is enough.
    bool any() const {
        return !notices.isEmpty() || !boxes.isEmpty() || !windows.isEmpty() || !routed.isEmpty() ||
               starts > 0 || activations > 0 || fieldsChanged || connectionChanged;
    }
    // The routed list is spliced into the third argument, so the seven placeholders still yield
    // "windows [A] routed [2]" for window "A" and outcome 2.
    std::string describe() const {
        return QStringLiteral("notices [%1] boxes [%2] windows [%3] starts %4 activations %5 fields %6 "
                              "connection %7")
            .arg(notices.join(" | "), boxes.join(" | "),
                 windows.join(" | ") + "] routed [" + routed.join(' '))
            .arg(starts)
            .arg(activations)
            .arg(fieldsChanged ? "changed" : "same", connectionChanged ? "changed" : "same")
            .toStdString();
    }
};

// NotBuilt lines expect exactly the router's not-built notice. Submenu lines only check that the
// entry's menu has actions. Disabled lines only check that the entry is disabled. Routine lines
// must leave some evidence.
enum class Expect { NotBuilt, Routine, Submenu, Disabled };

// One entry of the census: where the user stands when choosing it, and what it must do. text,
// when given, must appear in a notice, a box or the title or name of a window it shows.
struct Line {
    // Object name of the QAction, matched exactly against the entries found.
    const char* entry;
    // Tab text of the page; the page is shown only when it differs from the current tab.
    const char* page;
    // An empty string leaves the focus where the previous line left it.
    const char* focus;
    Expect expect;
    // Empty means no text is looked for.
    const char* text = "";
    // Typed into the focused control first (an edit that offers the save button).
    const char* typed = "";
};

const QString Parts = QStringLiteral("配件资料");
const QString Products = QStringLiteral("产品资料");
const QString Suppliers = QStringLiteral("供应商信息");
const QString Warehouse = QStringLiteral("配件仓库");
const QString Settings = QStringLiteral("系统设置");

// A function-local static, built on first call and shared by both loops of the test. Its order is
// the order of the run, so reordering lines changes the page and focus state each entry starts
// from.
const std::vector<Line>& census() {
    static const std::vector<Line> lines{
        // Main menu.
        {"ExtrasMenu", "产品资料", "", Expect::Submenu},
        {"ToolButtonMore", "产品资料", "", Expect::Submenu},
        {"N98", "产品资料", "", Expect::Routine, "PopupMenu1"},
        {"N99", "产品资料", "", Expect::Routine, "PopupMenu4"},
        {"N118", "产品资料", "", Expect::Routine, "Form3 查找"},
        {"N114", "配件资料", "", Expect::Routine},
        {"N15", "产品资料", "", Expect::Routine, "ToolBar1"},
        {"N111", "产品资料", "", Expect::Routine, "输入视图名称"},
        {"N11", "产品资料", "", Expect::Routine},
        {"N10", "产品资料", "", Expect::Routine},
        // Toolbar.
        {"ToolButtonNew", "配件资料", "Edit44", Expect::Routine},
        {"ToolButton3", "配件资料", "Edit45", Expect::Routine, "", "x"},
        {"ToolButtonDelete", "供应商信息", "DBGridEh15", Expect::Routine},
        {"ToolButton7", "产品资料", "", Expect::Routine, "Form3 查找"},
        // The context menu: the generic commands.
        {"N16", "配件资料", "Edit44", Expect::Routine},
        {"N25", "配件资料", "Edit44", Expect::Routine},
        {"N22", "配件资料", "Edit44", Expect::Routine},
        {"N18", "配件资料", "Edit44", Expect::Routine, "无效区域。"},
        {"N19", "供应商信息", "DBGridEh15", Expect::Routine},
        {"N20", "配件资料", "DBGridEh7", Expect::Routine},
        {"N60", "配件资料", "DBGridEh7", Expect::Routine},
        {"N56", "配件资料", "DBGridEh7", Expect::Routine, "该操作将打印全部资料"},
        // The context menu: the pages' entries.
        {"ViewBomEntry", "产品资料", "Edit69", Expect::Submenu},
        {"N127", "产品资料", "Edit69", Expect::Routine},
        {"N174", "产品资料", "Edit69", Expect::Routine},
        {"N173", "产品资料", "Edit69", Expect::Routine},
        {"N121", "配件资料", "Edit44", Expect::Routine},
        {"N122", "配件资料", "Edit44", Expect::Routine},
        {"Button4", "产品资料", "Edit69", Expect::Routine},
        {"N54", "配件资料", "Edit44", Expect::Submenu},
        {"N119", "配件资料", "Edit44", Expect::Routine},
        {"N120", "配件资料", "Edit44", Expect::Routine},
        {"N124", "配件资料", "Edit44", Expect::Routine},
        {"N78", "配件资料", "Edit44", Expect::Routine},
        {"LatestPriceEntry", "产品资料", "DBGridEh8", Expect::Submenu},
        {"N91", "产品资料", "DBGridEh8", Expect::Routine},
        {"N92", "产品资料", "DBGridEh8", Expect::Routine},
        {"N93", "产品资料", "DBGridEh8", Expect::Routine},
        {"N94", "产品资料", "DBGridEh8", Expect::Routine},
        {"N95", "产品资料", "DBGridEh8", Expect::Routine},
        {"StockReportsEntry", "配件仓库", "DBGridEh12", Expect::Submenu},
        {"StockToolsEntry", "配件仓库", "DBGridEh12", Expect::Submenu},
        {"LabelPrinterEntry", "产品资料", "Edit69", Expect::Routine, "打印条码 V 2.0"},
        {"N80", "配件资料", "DBGridEh7", Expect::Routine},
        {"ShowListsEntry", "产品资料", "Edit69", Expect::Submenu},
        {"ItemInStockEntry", "配件仓库", "DBGridEh12", Expect::Submenu},
        {"ReceiptsEntry", "配件资料", "DBGridEh7", Expect::Routine, "选择时间"},
        {"N59", "配件仓库", "DBGridEh12", Expect::Routine, "选择时间"},
        {"N129", "配件仓库", "DBGridEh12", Expect::Routine, "请输入一个配件编号"},
        {"PrintMenu", "配件资料", "Edit44", Expect::Submenu},
        {"N55", "配件资料", "Edit44", Expect::Routine},
        {"N102", "配件资料", "Edit44", Expect::Routine},
        {"ShareEntry", "产品资料", "DBGridEh8", Expect::Submenu},
        {"N154", "产品资料", "DBGridEh8", Expect::Routine},
        {"N156", "产品资料", "DBGridEh8", Expect::Routine},
        {"N157", "产品资料", "DBGridEh8", Expect::Routine},
        {"StockTakingEntry", "配件仓库", "DBGridEh12", Expect::Submenu},
        {"ClassSummaryEntry", "配件仓库", "DBGridEh12", Expect::Submenu},
        {"PeriodSummaryEntry", "配件仓库", "DBGridEh12", Expect::Submenu},
        {"PartStatisticsEntry1", "配件资料", "Edit44", Expect::Routine, "物料总数为："},
        {"PartStatisticsEntry2", "配件资料", "Edit44", Expect::Routine, "物料分类统计为："},
        {"PartStatisticsEntry3", "配件资料", "Edit44", Expect::Routine, "物料分类统计为："},
        {"PartStatisticsEntry4", "配件资料", "Edit44", Expect::Routine},
        {"PartStatisticsEntry5", "配件资料", "Edit44", Expect::Routine},
        // Straight after the page is shown (today's list, empty here).
        {"N153", "配件仓库", "DBGridEh12", Expect::Routine},
        {"SampleStatisticsEntry1", "产品资料", "Edit69", Expect::Routine, "样品总数为：1 款。"},
        {"SampleStatisticsEntry2", "产品资料", "Edit69", Expect::Routine, "样品分类统计为："},
        {"SampleStatisticsEntry3", "产品资料", "Edit69", Expect::Routine, "样品分类统计为："},
        {"RecalcPricesEntry", "产品资料", "Edit69", Expect::Routine},
        {"BOM2", "产品资料", "Edit69", Expect::Routine, "个数"},
        {"PrintBomEntry", "产品资料", "Edit69", Expect::Routine},
        {"HiddenEntry1", "产品资料", "Edit69", Expect::NotBuilt},
        {"HiddenEntry2", "产品资料", "Edit69", Expect::NotBuilt},
        {"HiddenEntry3", "产品资料", "Edit69", Expect::NotBuilt},
        // The product list's subsets, and the bill of materials' other formats and flow sheet.
        {"N139", "产品资料", "Edit69", Expect::Routine},
        {"N201", "产品资料", "Edit69", Expect::Routine},
        {"N202", "产品资料", "Edit69", Expect::Routine},
        {"N203", "产品资料", "Edit69", Expect::Routine},
        {"N204", "产品资料", "Edit69", Expect::Routine},
        {"X2", "产品资料", "Edit69", Expect::Routine, "指定要从第几条开始显示"},
        {"X1", "产品资料", "Edit69", Expect::Routine, "指定要从第几条开始显示"},
        {"N710", "产品资料", "Edit69", Expect::Routine},
        {"N301", "产品资料", "Edit69", Expect::Routine},
        {"BOM11", "产品资料", "Edit69", Expect::Routine, "个数"},
        {"BOM12", "产品资料", "Edit69", Expect::Routine, "个数"},
        {"BOM13", "产品资料", "Edit69", Expect::Routine, "个数"},
        {"BOM3", "产品资料", "Edit69", Expect::Routine},
        {"BOM31", "产品资料", "Edit69", Expect::Routine},
        {"BOM32", "产品资料", "Edit69", Expect::Routine},
        {"BOM33", "产品资料", "Edit69", Expect::Routine},
        {"Excel1", "产品资料", "Edit69", Expect::Routine}, // the new office's flow sheet, opened
        {"N34", "产品资料", "Edit69", Expect::Routine, "另存为"},
        // The parts page's class and subclass boxes.
        {"AddPartClassEntry", "配件资料", "Edit44", Expect::Routine, "请输入"},
        {"DeletePartClassEntry", "配件资料", "Edit44", Expect::Routine, "按住Ctrl键双击"},
        {"AddPartSubclassEntry", "配件资料", "Edit44", Expect::Routine, "请输入"},
        {"DeletePartSubclassEntry", "配件资料", "Edit44", Expect::Routine, "按住Ctrl键双击"},
        // The picture menu (PopupMenu4, also "图片" and the pictures' context menu).
        {"N112", "产品资料", "Edit69", Expect::Routine, "打开"},
        {"N33", "产品资料", "Edit69", Expect::Routine, "打开"},
        {"N97", "产品资料", "Edit69", Expect::Routine, "摄像头不存在或被其他程序占用。"},
        {"ImportEntry", "产品资料", "Edit69", Expect::Submenu},
        {"N37", "产品资料", "Edit69", Expect::Routine, "PictureView"},
        {"N32", "产品资料", "Edit69", Expect::Routine, "确实要删除当前图片？"},
        {"N145", "产品资料", "Edit69", Expect::Routine},
        {"N148", "产品资料", "Edit69", Expect::Routine},
        {"N147", "产品资料", "Edit69", Expect::Routine},
        {"N39", "产品资料", "Edit69", Expect::Routine, "另存为"},
        {"N103", "产品资料", "Edit69", Expect::Routine, "另存为"},
        {"N104", "产品资料", "Edit69", Expect::Routine, "另存为"},
        {"N144", "产品资料", "Edit69", Expect::Routine, "图片文件名是否包含价格？"},
        {"N63", "产品资料", "", Expect::Routine},
        // The stock reports and tools of the modules (none lies beside the test program).
        {"N70", "配件仓库", "DBGridEh12", Expect::Routine, "该报表模块不存在！"},
        {"N71", "配件仓库", "DBGridEh12", Expect::Routine, "该报表模块不存在！"},
        {"N72", "配件仓库", "DBGridEh12", Expect::Routine, "该报表模块不存在！"},
        {"N73", "配件仓库", "DBGridEh12", Expect::Routine, "该报表模块不存在！"},
        {"N74", "配件仓库", "DBGridEh12", Expect::Routine, "该报表模块不存在！"},
        {"N75", "配件仓库", "DBGridEh12", Expect::Routine, "该报表模块不存在！"},
        {"N79", "配件仓库", "DBGridEh12", Expect::Routine, "该报表模块不存在！"},
        {"N28", "配件仓库", "DBGridEh12", Expect::Routine, "该报表模块不存在！"},
        {"N84", "配件仓库", "DBGridEh12", Expect::Routine, "该报表模块不存在！"},
        {"N85", "配件仓库", "DBGridEh12", Expect::Routine, "该报表模块不存在！"},
        {"N86", "配件仓库", "DBGridEh12", Expect::Routine, "该报表模块不存在！"},
        {"N108", "配件仓库", "DBGridEh12", Expect::Routine, "该报表模块不存在！"},
        {"N106", "配件仓库", "DBGridEh12", Expect::Routine, "该报表模块不存在！"},
        {"N107", "配件仓库", "DBGridEh12", Expect::Routine, "该报表模块不存在！"},
        // The withheld-stock conversion of the warehouse page.
        {"N158", "配件仓库", "DBGridEh12", Expect::Routine, "预扣转存"},
        // The stock list's tools.
        {"N152", "配件仓库", "DBGridEh12", Expect::Routine},
        {"N87", "配件仓库", "DBGridEh12", Expect::Routine, "输入认证码："},
        {"N131", "配件仓库", "DBGridEh12", Expect::Routine, "导出数据"},
        // The label menu: each printer kind opens the label form with the Zebra template a new
        // office gets.
        {"LabelMenu", "产品资料", "", Expect::Submenu},
        {"N100", "产品资料", "", Expect::Routine, "打印条码 V 2.0"},
        {"SC1", "产品资料", "", Expect::Routine, "打印条码 V 2.0"},
        {"N161", "产品资料", "", Expect::Routine, "打印条码 V 2.0"},
        {"N162", "产品资料", "", Expect::Routine, "打印条码 V 2.0"},
        // The file, tools and help menus, and the report templates and typed SQL of the extras.
        {"FileMenu", "产品资料", "", Expect::Submenu},
        {"N12", "产品资料", "", Expect::Routine, "该模块没有安装！"},
        {"N5", "产品资料", "", Expect::Disabled},
        {"N6", "产品资料", "", Expect::Disabled},
        {"N7", "产品资料", "", Expect::Routine, "真的要退出"},
        {"ToolsMenu", "产品资料", "", Expect::Submenu},
        {"N30", "产品资料", "", Expect::Routine, "订单管理模块不存在。"},
        {"N43", "产品资料", "", Expect::Routine, "订单管理模块不存在。"},
        {"N27", "产品资料", "", Expect::Routine},
        {"N68", "产品资料", "", Expect::Routine},
        {"N67", "产品资料", "", Expect::Routine, "该菜单下所列的是一些外挂增强功能！"},
        {"HelpMenu", "产品资料", "", Expect::Submenu},
        {"N8", "产品资料", "", Expect::Routine},
        {"N76", "产品资料", "", Expect::Routine},
        {"N48", "产品资料", "", Expect::Routine},
        {"N53", "产品资料", "", Expect::Routine},
        {"N9", "产品资料", "", Expect::Routine, "加载动态库出错！"},
        {"N170", "产品资料", "", Expect::Routine, "提示"},
        {"N171", "产品资料", "", Expect::Routine, "提示"},
        {"SQL1", "产品资料", "", Expect::Routine, "提示"},
    };
    // Returned by reference; the vector lives for the rest of the program.
    return lines;
}

class MenuCensus : public JourneyTest {
protected:
    // A part, and a product that uses it, so that the entries about a shown record have one.
    void prepareOffice() override {
        // The base office is prepared first so that the rows below land in its database.
        JourneyTest::prepareOffice();
        // The part P1 that the product C1 uses through pjyyb, with quantity 2 at 2.5 and cost 5.
        execute("insert into ljxinxib(ljbh,ljmc,leib,zlei,kcdw,hsl,bzjj,suxs) "
                "values('P1','扣','AB','CD','个',1,2.5,'开放')");
        execute("insert into bombiao(id,cpbh,mingc,lbie,jlz) values(1,'C1','发夹','开放','admin')");
        execute("insert into pjyyb(id,cpbh,pjbh,pjmc,shul,danjia,cben) values(1,'C1','P1','扣',2,2.5,5)");
        // Two stock records of the part, under its safety stock and one under its reorder point.
        execute("update ljxinxib set aqcl=5, bhd=1 where ljbh='P1'");
        // Quantities 1 and 3 against aqcl 5 and bhd 1.
        execute("insert into ljckb(pjbh,pjpm,shul) values('P1','扣',1)");
        execute("insert into ljckb(pjbh,pjpm,shul) values('P1','扣',3)");
    }

    // Every entry of the main menu, the toolbar and the context menus, through their submenus.
    QList<QAction*> allEntries() const {
        // Entries keep first-seen order without duplicates, so an action present in two menus is
        // counted once.
        QList<QAction*> entries;
        // Prevents walking a menu twice, which also ends the recursion if menus refer back to one
        // another.
        QSet<QMenu*> seen;
        // A std::function is needed because the lambda calls itself through walk.
        std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
            for (QAction* action : actions) {
                if (action->isSeparator())
                    continue;
                if (!entries.contains(action))
                    entries << action;
                // Submenus are entered right after their own entry, so children follow their
                // parent in the list.
                if (QMenu* menu = action->menu(); menu && !seen.contains(menu)) {
                    seen.insert(menu);
                    walk(menu->actions());
                }
            }
        };
        // Walk order: menu bar, quick toolbar, PopupMenu1, then any remaining menu. The form must
        // hold a QMenu named PopupMenu1.
        walk(form->menuBar()->actions());
        walk(form->quickToolBar()->actions());
        // PopupMenu1 is walked explicitly; the loop below picks up the remaining menus not reached
        // through an action.
        walk(form->findChild<QMenu*>("PopupMenu1")->actions());
        // The context menus of the pages' own controls.
        for (QMenu* menu : form->findChildren<QMenu*>())
            if (!seen.contains(menu)) {
                // Marked before walking so a menu that is also some action's submenu is not
                // entered again.
                seen.insert(menu);
                walk(menu->actions());
            }
        // Called afresh for each census line, so actions created or replaced by earlier lines are
        // found too.
        return entries;
    }

    // Builds a snapshot string; choose() compares it before and after an entry, so any change to
    // it counts as the entry doing something.
    QString fields() const {
        // One line per item, so reordered or added controls also change the string.
        QString all;
        for (QLineEdit* edit : form->findChildren<QLineEdit*>())
            all += edit->objectName() + '=' + edit->text() + '\n';
        // Text boxes shown and pictures drawn on.
        for (QLineEdit* edit : form->findChildren<QLineEdit*>())
            if (edit->isVisible())
                all += edit->objectName() + " shown\n";
        // A pixmap's cacheKey changes when a different pixmap is set, so a picture replaced with
        // the same size still counts.
        for (QLabel* label : form->findChildren<QLabel*>())
            if (!label->pixmap().isNull())
                all += label->objectName() + '@' + QString::number(label->pixmap().cacheKey()) + '\n';
        // Row counts and tooltips catch a list that was reloaded or filtered.
        for (QAbstractItemView* view : form->findChildren<QAbstractItemView*>())
            if (view->model())
                all += view->objectName() + '#' + QString::number(view->model()->rowCount()) +
                       view->toolTip() + '\n';
        // Entry visibility is included, so an entry whose effect is to show or hide other entries
        // counts as having acted.
        for (QAction* action : allEntries())
            all += action->objectName() + (action->isVisible() ? "+" : "-") + '\n';
        return all;
    }

    // Sets up the spies, the snapshot and the modal closer before triggering, and reads them after
    // settle().
    Evidence choose(QAction* entry) {
        Evidence evidence;
        // Answers message boxes with No, cancels inputs, and gives no file and no font. Its
        // shown() list becomes the boxes evidence.
        ui::Responder anything;
        anything.onMessage(QString(), ui::Button::No)
            .onInputCancelled(QString())
            .onFile(QString(), QString())
            .onFont(QString(), std::nullopt);
        // Created before the trigger, so only emissions during this choice are counted.
        QSignalSpy notices(form->noticeBox, &NoticeBox::noticeShown);
        QSignalSpy activations(form->Login, &MainWindowLogin::pageActivated);
        // Windows already visible are excluded later, so only windows the entry opened are
        // recorded.
        QSet<QWidget*> shownBefore;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                shownBefore.insert(window);
        const int startsBefore = recorder.programs().size() + recorder.documents().size();
        const QString before = fields();
        // A change in whether IBDatabase1 is open counts as evidence, for entries that reconnect
        // or disconnect.
        const bool connectedBefore = form->data->IBDatabase1.isOpen();
        // A window that waits for its user is recorded and closed as the user would close it.
        QTimer closer;
        // Every 20 ms while a modal window's own event loop runs, the timer records that window
        // and closes it, so trigger() can return instead of blocking.
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [&evidence] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                evidence.windows << modal->objectName() + ' ' + modal->windowTitle();
                // Dialogs are rejected so their exec() returns; other modal widgets are closed.
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        closer.start();

        // Commands that go through the router leave what became of them.
        const QMetaObject::Connection routing =
            QObject::connect(form->Commands, &MainWindowCommands::commandRun,
                             [&evidence](picture::Command, picture::CommandRouter::Outcome outcome) {
                                 if (outcome != picture::CommandRouter::Outcome::NotBuilt &&
                                     outcome != picture::CommandRouter::Outcome::Nothing)
                                     evidence.routed << QString::number(int(outcome));
                             });

        // Before the menu is opened.
        activate();
        // The user opens the menu where they stand, which sets what it offers.
        emit form->Commands->ContextMenu->aboutToShow();
        // Runs the handler synchronously; any modal window it opens is dismissed by the closer
        // during this call.
        entry->trigger();
        settle();
        // Stopped after settle(), so windows opened later by other lines are not closed by this
        // timer.
        closer.stop();
        QObject::disconnect(routing);
        evidence.connectionChanged = form->data->IBDatabase1.isOpen() != connectedBefore;

        // Each spy entry holds the signal's arguments; the first one is the notice text.
        for (const QList<QVariant>& notice : notices)
            evidence.notices << notice.value(0).toString();
        for (const ui::Responder::Shown& box : anything.shown())
            evidence.boxes << box.request.text + ' ' + box.request.caption;
        // The notice box is skipped because its texts already arrive through the spy.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && !shownBefore.contains(window) && window != form->noticeBox) {
                evidence.windows << window->objectName() + ' ' + window->windowTitle();
                // Hidden so the next line starts without this window; otherwise it would stay
                // visible and could cover later windows.
                window->hide();
            }
        evidence.starts = recorder.programs().size() + recorder.documents().size() - startsBefore;
        evidence.activations = int(activations.size());
        // Compares against the snapshot taken before the trigger.
        evidence.fieldsChanged = fields() != before;
        return evidence;
    }
};

TEST_F(MenuCensus, EveryEntryReachesItsRoutineOrSaysItIsNotBuilt) {
    logInAsAdministrator();
    // Set before any entry is gathered or chosen.
    form->Settings->ViewLevel = 9;

    // Every entry is named and has its line; no line names an entry that is gone.
    QSet<QString> named;
    // Unnamed entries fail here, since the census matches entries by name only.
    for (QAction* action : allEntries()) {
        EXPECT_FALSE(action->objectName().isEmpty())
            << "entry without a name: " << action->text().toStdString();
        named.insert(action->objectName());
    }
    QSet<QString> listed;
    for (const Line& line : census())
        listed.insert(QString::fromUtf8(line.entry));
    // Checked both ways: an entry without a line fails, and so does a line for an entry that no
    // longer exists.
    for (const QString& name : named)
        EXPECT_TRUE(listed.contains(name)) << "no census line for " << name.toStdString();
    for (const QString& name : listed)
        EXPECT_TRUE(named.contains(name)) << "census line for a missing entry " << name.toStdString();

    for (const Line& line : census()) {
        SCOPED_TRACE(line.entry);
        // If two actions share a name, the last one found is the one chosen.
        QAction* entry = nullptr;
        for (QAction* action : allEntries())
            if (action->objectName() == QString::fromUtf8(line.entry))
                entry = action;
        // A line without an entry was already reported by the cross-check, so it is skipped here.
        if (!entry)
            continue;
        if (line.expect == Expect::Submenu) {
            QMenu* menu = entry->menu();
            // A toolbar button's own menu is used in preference to the action's, since that is
            // what the user opens from the toolbar.
            if (auto* button = qobject_cast<QToolButton*>(form->quickToolBar()->widgetForAction(entry)))
                menu = button->menu();
            // ASSERT ends the whole test here, not just this line.
            ASSERT_NE(menu, nullptr);
            EXPECT_FALSE(menu->actions().isEmpty());
            continue;
        }
        if (line.expect == Expect::Disabled) {
            EXPECT_FALSE(entry->isEnabled());
            continue;
        }
        const QString page = QString::fromUtf8(line.page);
        // Compared by tab text, so consecutive lines on one page keep its record and focus.
        if (page != form->pageControl()->tabText(form->pageControl()->currentIndex())) {
            showPage(page);
            // The shown record follows the list after the record display's pause.
            settle(400);
        }
        if (*line.focus)
            focus(line.focus);
        // Typed into the focused control; only the lines that name a focus can use it, as
        // ToolButton3 types "x" into Edit45.
        if (*line.typed)
            typeInto(line.focus, QString::fromUtf8(line.typed));
        const Evidence evidence = choose(entry);
        // The notices must be exactly the one not-built notice, nothing more.
        if (line.expect == Expect::NotBuilt) {
            EXPECT_EQ(evidence.notices, QStringList{picture::CommandRouter::NotBuiltText})
                << evidence.describe();
            continue;
        }
        EXPECT_TRUE(evidence.any()) << "nothing happened";
        // A Routine entry must never fall back to the router's not-built notice.
        EXPECT_FALSE(evidence.notices.contains(picture::CommandRouter::NotBuiltText)) << evidence.describe();
        const QString text = QString::fromUtf8(line.text);
        // Searched across the joined evidence, so "Form3 查找" is met by a window recorded as object
        // name Form3 followed by its title 查找.
        if (!text.isEmpty())
            EXPECT_TRUE((evidence.notices + evidence.boxes + evidence.windows).join('\n').contains(text))
                << evidence.describe();
    }
}

} // namespace
