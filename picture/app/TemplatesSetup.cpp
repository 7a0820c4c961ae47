/*
 * Wires the template, product-list and BOM-document helpers into the products page and the main
 * window's menus. One ProductTemplates object serves both the page's hover hint and its
 * templates-label click. ProductLists gets the page editor, a rights getter that asks the login
 * anew at each call, and callbacks that set the list hint and the window's record-display flag.
 * BomDocuments works on the same transaction as the other two. Menu entries are added only when
 * the window has its command set, and the extra BOM entries only when a menu named ViewBomMenu
 * exists among the window's children.
 */
#include "picture/app/TemplatesSetup.h"

#include <QAction>
#include <QMenu>

#include "picture/app/CatalogueMainWindow.h"
#include "picture/app/MainWindowCommands.h"
#include "picture/app/MainWindowLogin.h"
#include "picture/common/ErrorHandler.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/products/ProductsPage.h"
#include "picture/templates/BomDocuments.h"
#include "picture/templates/ProductLists.h"
#include "picture/templates/ProductTemplates.h"

namespace picture {

namespace {

// Each entry runs its routine under ErrorHandler::guard, so a thrown failure is reported instead
// of escaping the slot. The menu is the connection's context, so the connection ends when the menu
// is destroyed.
QAction* addEntry(QMenu* menu, const QString& caption, const char* name, std::function<void()> routine) {
    QAction* entry = menu->addAction(caption);
    entry->setObjectName(name);
    QObject::connect(entry, &QAction::triggered, menu,
                     [routine = std::move(routine)] { picture::ErrorHandler::guard(routine); });
    return entry;
}

} // namespace

void setUpTemplatesAndLists(CatalogueMainWindow& form) {
    ProductsPage& page = *form.productsPage();
    // The helpers are children of the window and live as long as it does; the lambdas below keep
    // only raw pointers to them.
    auto* templates = new ProductTemplates(form.data->IBTransaction1, &form, &form);
    // The hint is read while the mouse moves; a failing read is reported like any command's.
    page.templatesHint = [templates](const QString& code) {
        // If the read throws, the guard reports it and the empty hint is returned.
        QString hint;
        picture::ErrorHandler::guard([&] { hint = templates->hint(code); });
        return hint;
    };
    QObject::connect(&page, &ProductsPage::templatesLabelClicked, templates, [templates] {
        picture::ErrorHandler::guard([templates] { templates->openTemplateWindow(); });
    });

    // The rights are read at each call, so a later login or logout is seen; with no login they are
    // default UserRights.
    const auto rights = [window = &form] {
        return window->Login ? window->Login->rights() : picture::UserRights{};
    };
    auto* lists = new ProductLists(form.data->IBTransaction1, page.editor(), rights, &form);
    lists->listHint = [page = &page](const QString& hint) { page->setProductListHint(hint); };
    lists->setRecordDisplay = [window = &form](bool enabled) { window->RecordDisplayEnabled = enabled; };
    auto* documents = new BomDocuments(form.data->IBTransaction1, *form.data, page.editor(), &form);
    // Without a command set the helpers still exist and the page keeps its hint and label click,
    // but no menu entry reaches the lists or the documents.
    if (!form.Commands)
        return;
    MainWindowCommands& commands = *form.Commands;

    auto* subsets = new QMenu(&form);
    subsets->setObjectName("ShowListsMenu");
    const struct {
        const char* caption;
        const char* name;
        void (ProductLists::*routine)();
    } subsetEntries[] = {
        {"显示全部", "N139", &ProductLists::showAll},
        {"最新更新的20个资料", "N201", &ProductLists::showNewestUpdated},
        {"最早更新的20个资料", "N202", &ProductLists::showOldestUpdated},
        {"最新创建的20个资料", "N203", &ProductLists::showNewestCreated},
        {"最早创建的20个资料", "N204", &ProductLists::showOldestCreated},
        {"按更新日期指定的X个资料", "X2", &ProductLists::showRangeByUpdate},
        {"按创建日期排序指定的X个资料……", "X1", &ProductLists::showRangeByCreation},
        {"最近7天创建的资料", "N710", &ProductLists::showLastSevenDays},
        {"最近30天创建的资料", "N301", &ProductLists::showLastThirtyDays},
    };
    // Each entry calls its member-function pointer on the one shared lists object; the object name
    // lets the entry be found later by name.
    for (const auto& subset : subsetEntries)
        addEntry(subsets, QString::fromUtf8(subset.caption), subset.name,
                 [lists, routine = subset.routine] { (lists->*routine)(); });
    commands.ShowLists->setMenu(subsets);

    void (ProductLists::*sampleCounts[])() = {&ProductLists::showProductCount,
                                              &ProductLists::showProductsByClass,
                                              &ProductLists::showProductsBySubclass};
    void (ProductLists::*partCounts[])() = {&ProductLists::showPartCount, &ProductLists::showPartsByClass,
                                            &ProductLists::showPartsBySubclass};
    // Index i pairs entry i of both statistics groups with the routine in the same position: 0 the
    // count, 1 by class, 2 by subclass. The loop assumes three entries in each group.
    for (int i = 0; i < 3; ++i) {
        commands.setEntryRoutine(commands.SampleStatistics.value(i),
                                 [lists, routine = sampleCounts[i]] { (lists->*routine)(); });
        commands.setEntryRoutine(commands.PartStatistics.value(i),
                                 [lists, routine = partCounts[i]] { (lists->*routine)(); });
    }

    // Both entries call format 0 and differ only in the second argument.
    commands.setEntryRoutine(commands.PrintBom, [documents] { documents->BOM1Click(0, false); });
    commands.setEntryRoutine(commands.CalculateBom, [documents] { documents->BOM1Click(0, true); });
    // The other formats, the designer and the flow sheet sit with the product's bill of materials.
    QMenu* bom = form.findChild<QMenu*>(QStringLiteral("ViewBomMenu"));
    // If no such menu exists, the extra formats, the designer and the flow sheet get no entries.
    if (!bom)
        return;
    bom->addSeparator();
    const char* printNames[] = {"BOM11", "BOM12", "BOM13"};
    const char* designNames[] = {"BOM31", "BOM32", "BOM33"};
    // For example, format 2 gives the caption "打印格式2", the object name "BOM12" and the call
    // BOM1Click(2, true).
    for (int format = 1; format <= 3; ++format)
        addEntry(bom, QStringLiteral("打印格式%1").arg(format), printNames[format - 1],
                 [documents, format] { documents->BOM1Click(format, true); });
    // The designer entry with format 0 comes first, then the design formats 1 to 3, named from
    // designNames in the same way as the print formats.
    addEntry(bom, QStringLiteral("设计BOM表"), "BOM3", [documents] { documents->BOM3Click(0); });
    for (int format = 1; format <= 3; ++format)
        addEntry(bom, QStringLiteral("设计格式%1").arg(format), designNames[format - 1],
                 [documents, format] { documents->BOM3Click(format); });
    addEntry(bom, QStringLiteral("Excel 格式流程单"), "Excel1", [documents] { documents->Excel1Click(); });
}

} // namespace picture
