/*
 * Fills in the context-menu commands served by the products, parts and warehouse pages: five
 * price-kind items under LatestPrice, a ChangeCode routine that depends on the page, the parts
 * page's adjust submenu, and a withheld-stock entry. form.Commands is dereferenced without a
 * check, so it must exist before this runs.
 */
#include "picture/app/ContextMenuSetup.h"

#include <QAction>
#include <QMenu>

#include "picture/app/CatalogueMainWindow.h"
#include "picture/app/MainWindowCommands.h"
#include "picture/materials/PartsPage.h"
#include "picture/products/ProductsPage.h"
#include "picture/warehouse/WarehousePage.h"

namespace picture {

void setUpContextMenuEntries(CatalogueMainWindow& form) {
    MainWindowCommands& commands = *form.Commands;

    auto* prices = new QMenu(&form);
    prices->setObjectName("LatestPriceMenu");
    const struct {
        const char* name;
        const char* caption;
        int kind;
    } priceKinds[] = {{"N91", "加权平均", 1},
                      {"N92", "最高价格", 2},
                      {"N93", "最低价格", 3},
                      {"N94", "最早价格", 4},
                      {"N95", "最新价格", 5}};
    for (const auto& kind : priceKinds) {
        QAction* item = prices->addAction(QString::fromUtf8(kind.caption));
        item->setObjectName(kind.name);
        // The products page is the connection's context, so an item goes quiet if the page is
        // destroyed. The lambda captures the kind number by value, from 1 for the first caption to
        // 5 for the last.
        QObject::connect(item, &QAction::triggered, form.productsPage(),
                         [page = form.productsPage(), k = kind.kind] { page->hintStockPrice(k); });
    }
    commands.LatestPrice->setMenu(prices);

    // Renaming follows the page in view: a product on the products page, a part on the parts page.
    commands.setEntryRoutine(commands.ChangeCode, [window = &form] {
        // WorkArea is read when the command fires. On any other work area, renaming does nothing.
        if (window->WorkArea == workAreaOf(Page::Products))
            window->productsPage()->renameProduct();
        else if (window->WorkArea == workAreaOf(Page::Parts))
            window->partsPage()->renamePart();
    });
    // adjustMenu may return null, and then AdjustParts gets no submenu.
    if (form.partsPage()->adjustMenu())
        commands.AdjustParts->setMenu(form.partsPage()->adjustMenu());

    // The withheld-stock conversion of the parts warehouse.
    QAction* withheldTransferEntry = commands.ContextMenu->addAction(QStringLiteral("预扣转存"));
    withheldTransferEntry->setObjectName("N158");
    QObject::connect(withheldTransferEntry, &QAction::triggered, form.warehousePage(),
                     [page = form.warehousePage()] { page->convertWithheldStock(); });
}

} // namespace picture
