#include "app/CostAndVariantSetup.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTabWidget>

#include "app/CatalogueMainWindow.h"
#include "app/FieldHandlers.h"
#include "app/MainWindowCommands.h"
#include "app/MainWindowLogin.h"
#include "materials/PartsPage.h"
#include "products/CostCommands.h"
#include "products/ProductsPage.h"
#include "products/VariantCommands.h"

namespace picture {

void setUpCostsAndVariants(CatalogueMainWindow& form) {
    const auto rights = [window = &form] {
        const auto* login = window->findChild<MainWindowLogin*>();
        return login ? login->rights() : picture::UserRights{};
    };
    auto* costs = new CostCommands(*form.productsPage, *form.data, form.Settings, rights, &form);
    costs->attach();
    setUpFieldHandlers(form, costs);
    auto* variants = new VariantCommands(
        *form.productsPage, *form.data, *costs, rights, [window = &form] { return window->LoginName; },
        &form);
    variants->attach();
    if (!form.Commands)
        return;
    // The context menu holds the entries; their commands are built here.
    MainWindowCommands& commands = *form.Commands;
    commands.setEntryRoutine(commands.RecalcPrices, [costs] { costs->recalcShownProduct(); });
    auto* bomMenu = new QMenu(&form);
    bomMenu->setObjectName("ViewBomMenu");
    costs->addMenuItems(
        bomMenu, [window = &form] { return window->partsPage->shownClass(); },
        [window = &form] { return window->partsPage->shownSubclass(); });
    commands.ViewBom->setMenu(bomMenu);
    auto* shareMenu = new QMenu(&form);
    shareMenu->setObjectName("ShareMenu");
    variants->addMenuItems(shareMenu, [window = &form] {
        return window->pageControl->currentWidget() == window->productsPage ? window->Commands->WorkSubArea()
                                                                            : 0;
    });
    commands.Share->setMenu(shareMenu);
}

} // namespace picture
