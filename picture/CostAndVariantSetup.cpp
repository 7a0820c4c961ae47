/*
 * Creates the cost and variant command objects for the products page, both owned by the form, and
 * wires three entries of the main context menu to them.
 */
#include "CostAndVariantSetup.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTabWidget>

#include "CostCommands.h"
#include "MainWindowCommands.h"
#include "MainWindowLogin.h"
#include "PartsPage.h"
#include "ProductsPage.h"
#include "TForm1.h"
#include "VariantCommands.h"

void setUpCostsAndVariants(TForm1& form) {
    // The login is looked up on each call, so the rights follow whoever is logged in at that
    // moment; without a MainWindowLogin child the rights are default-constructed.
    const auto rights = [window = &form] {
        const auto* login = window->findChild<MainWindowLogin*>();
        return login ? login->rights() : picture::UserRights{};
    };
    auto* costs = new CostCommands(*form.TabSheet5, *form.data2, form.Settings, rights, &form);
    costs->attach();
    auto* variants = new VariantCommands(
        *form.TabSheet5, *form.data2, *costs, rights, [window = &form] { return window->LoginName; }, &form);
    variants->attach();
    // Without Commands the command objects stay attached, but no menu entry is wired.
    if (!form.Commands)
        return;
    // The context menu holds the entries; their commands are built here.
    const auto entry = [&](const QString& caption) -> QAction* {
        // Entries are matched by their exact caption; a caption that is not found leaves that
        // entry unwired.
        for (QAction* action : form.Commands->PopupMenu1->actions())
            if (action->text() == caption)
                return action;
        return nullptr;
    };
    if (QAction* recalc = entry(QStringLiteral("重算产品价格")))
        QObject::connect(recalc, &QAction::triggered, costs, [costs] { costs->N127Click(); });
    if (QAction* viewBom = entry(QStringLiteral("查看BOM"))) {
        auto* menu = new QMenu(&form);
        menu->setObjectName("ViewBomMenu");
        // The BOM submenu reads the two parts-page combo boxes when an item is used, not when the
        // menu is built.
        costs->addMenuItems(
            menu, [window = &form] { return window->TabSheet7->ComboBox4->currentText(); },
            [window = &form] { return window->TabSheet7->ComboBox5->currentText(); });
        viewBom->setMenu(menu);
    }
    if (QAction* share = entry(QStringLiteral("共享或排除"))) {
        auto* menu = new QMenu(&form);
        menu->setObjectName("ShareMenu");
        // Passes the work sub-area only while the products page is current; on any other page it
        // passes 0.
        variants->addMenuItems(menu, [window = &form] {
            return window->PageControl1->currentWidget() == window->TabSheet5
                       ? window->Commands->WorkSubArea()
                       : 0;
        });
        share->setMenu(menu);
    }
}
