/*
 * Adds stock alert and export entries to the main window and ties the warehouse page to a
 * status-bar panel. exportShownList picks the list of the current work area and sub area and hands
 * its shown table to the export dialog. setUpStockTools needs form.Commands and the warehouse page
 * to exist. It fills the parts alert entries, the stock report and tool submenus if they are found
 * by name, and the context menu's export entry, and sets the stock table upgrade hook when a
 * settings loader exists.
 */
#include "picture/app/StockToolsSetup.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

#include "DataGrid.h"
#include "GridExport.h"
#include "picture/app/CatalogueMainWindow.h"
#include "picture/app/MainWindowCommands.h"
#include "picture/common/ErrorHandler.h"
#include "picture/common/NoticeBox.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/core/PageTable.h"
#include "picture/materials/PartsPage.h"
#include "picture/settings/SettingsLoader.h"
#include "picture/warehouse/StockTableUpgrade.h"
#include "picture/warehouse/WarehousePage.h"
#include "picture/warehouse/WarehouseStore.h"

namespace picture {

namespace {

// Each routine runs inside ErrorHandler::guard. The action itself is the connection's context, so
// the routine is dropped together with the action.
QAction* addEntry(QMenu* menu, const QString& caption, const char* name, std::function<void()> routine) {
    QAction* made = menu->addAction(caption);
    made->setObjectName(name);
    QObject::connect(made, &QAction::triggered, made,
                     [routine = std::move(routine)] { ErrorHandler::guard([&] { routine(); }); });
    return made;
}

} // namespace

void exportShownList(CatalogueMainWindow& form) {
    const int area = form.WorkArea;
    const int sub = form.Commands->WorkSubArea();
    // Sub area 2 of the settings page is refused with a notice, before any list is looked up.
    if (area == workAreaOf(Page::Settings) && sub == 2) {
        form.noticeBox->ShowNotice(QStringLiteral("无效区域。"));
        return;
    }
    // The lists that print are the lists that export. On the warehouse page not yet clicked into,
    // that is its stock list.
    grid::DataGrid* list = form.Commands->gridOf(area, sub);
    if (!list && area == workAreaOf(Page::Warehouse))
        list = form.warehousePage()->findChild<grid::DataGrid*>(QStringLiteral("DBGridEh12"));
    // The export needs a list whose dataset exists and is open. Otherwise the user is asked to
    // click a list first.
    if (!list || !list->dataset() || !list->dataset()->isOpen()) {
        form.noticeBox->ShowNotice(QStringLiteral("没有可导出的列表，请先点击要导出的列表。"));
        return;
    }
    grid::gridexport::exportWithDialog(list->shownTable(), &form);
}

void setUpStockTools(CatalogueMainWindow& form) {
    MainWindowCommands& commands = *form.Commands;
    WarehousePage* warehouse = form.warehousePage();

    // The parts list's alerts: "库存小于安全存量的" (N149) and "库存小于补货点的" (N150).
    const WarehouseStore::AlertLimit partLimits[] = {WarehouseStore::AlertLimit::Safety,
                                                     WarehouseStore::AlertLimit::Reorder};
    const QString partCaptions[] = {QStringLiteral("库存小于安全存量的物料"),
                                    QStringLiteral("库存小于补货点的物料")};
    // Entries 3 and 4 of PartStatistics get the alerts: i = 0 pairs the safety limit with its
    // caption, i = 1 the reorder limit. The hint changes only when showAlerts returns true, so a
    // failed query leaves the old hint in place.
    for (int i = 0; i < 2; ++i)
        commands.setEntryRoutine(commands.PartStatistics.value(3 + i), [window = &form, limit = partLimits[i],
                                                                        caption = partCaptions[i]] {
            // The list's hint says which list it now is, as it does for the other
            // lists of the page.
            if (window->warehousePage()->showAlerts(window->partsPage()->partsList(),
                                                    WarehouseStore::partsAlertSql(limit)))
                window->partsPage()->setPartsListHint(caption);
        });

    if (QMenu* reports = form.findChild<QMenu*>(QStringLiteral("StockReportsEntryMenu"))) {
        addEntry(reports, QStringLiteral("库存小于安全存量的"), "N152",
                 [warehouse] { warehouse->showSafetyStockAlerts(); });
        addEntry(reports, QStringLiteral("库存小于补货点的"), "N153",
                 [warehouse] { warehouse->showReorderAlerts(); });
    }
    if (QMenu* tools = form.findChild<QMenu*>(QStringLiteral("StockToolsEntryMenu")))
        addEntry(tools, QStringLiteral("设库存调整认证码"), "N87",
                 [warehouse] { warehouse->setAdjustmentCode(); });
    addEntry(commands.ContextMenu, QStringLiteral("导出数据……"), "N131",
             [window = &form] { exportShownList(*window); });

    // The panel sits permanently on the status bar. The page's activated signal hides the quick
    // toolbar and puts the page's text in the panel.
    auto* panel = new QLabel(&form);
    panel->setObjectName("StatusBar1Panel5");
    form.statusBar()->addPermanentWidget(panel);
    QObject::connect(warehouse, &WarehousePage::activated, &form,
                     [window = &form, panel](const QString& text) {
                         window->quickToolBar()->hide();
                         panel->setText(text);
                     });
    // The warehouse page's words go with the page.
    QObject::connect(form.pageControl(), &QTabWidget::currentChanged, panel,
                     [pages = form.pageControl(), warehouse, panel] {
                         // Any tab other than the warehouse page clears the panel, so its text
                         // shows only while that page is current.
                         if (pages->currentWidget() != warehouse)
                             panel->clear();
                     });

    // The hook is set only when a settings loader exists. It captures the data module and upgrades
    // the stock table on IBDatabase1 each time it is called.
    if (form.Settings)
        form.Settings->upgradeStockTable = [data = form.data] { UpgradeStockTable(data->IBDatabase1); };
}

} // namespace picture
