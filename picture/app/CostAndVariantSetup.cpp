/*
 * Creates the products page's cost and variant command objects, both parented to the window and
 * sharing the data module's IBTransaction1 and one rights function. It then hands the cost object
 * to the field handlers and, when a command set exists, hangs the recalculation routine and the
 * BOM and share submenus on it. The cost commands are made first because the variant commands take
 * them by reference.
 */
#include "picture/app/CostAndVariantSetup.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTabWidget>

#include "picture/app/CatalogueMainWindow.h"
#include "picture/app/FieldHandlers.h"
#include "picture/app/MainWindowCommands.h"
#include "picture/app/MainWindowLogin.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/materials/PartsPage.h"
#include "picture/products/CostCommands.h"
#include "picture/products/ProductsPage.h"
#include "picture/products/VariantCommands.h"

namespace picture {

void setUpCostsAndVariants(CatalogueMainWindow& form) {
    // Rights are looked up on every call. While no MainWindowLogin child exists, a default
    // UserRights is returned.
    const auto rights = [window = &form] {
        const auto* login = window->findChild<MainWindowLogin*>();
        return login ? login->rights() : picture::UserRights{};
    };
    auto* costs = new CostCommands(*form.productsPage(), form.data->IBTransaction1, form.Settings, rights, &form);
    costs->attach();
    setUpFieldHandlers(form, costs);
    auto* variants = new VariantCommands(
        *form.productsPage(), form.data->IBTransaction1, *costs, rights,
        [window = &form] { return window->LoginName; }, &form);
    variants->attach();
    // Without Commands, the cost and variant objects stay attached but get no menu entries.
    if (!form.Commands)
        return;
    // The context menu holds the entries; their commands are built here.
    MainWindowCommands& commands = *form.Commands;
    commands.setEntryRoutine(commands.RecalcPrices, [costs] { costs->recalcShownProduct(); });
    auto* bomMenu = new QMenu(&form);
    bomMenu->setObjectName("ViewBomMenu");
    costs->addMenuItems(
        bomMenu, [window = &form] { return window->partsPage()->shownClass(); },
        [window = &form] { return window->partsPage()->shownSubclass(); });
    commands.ViewBom->setMenu(bomMenu);
    auto* shareMenu = new QMenu(&form);
    shareMenu->setObjectName("ShareMenu");
    variants->addMenuItems(shareMenu, [window = &form] {
        // Outside the products page, the share items receive sub-area 0.
        return window->pageControl()->currentWidget() == window->productsPage()
                   ? window->Commands->WorkSubArea()
                   : 0;
    });
    commands.Share->setMenu(shareMenu);
}

} // namespace picture
