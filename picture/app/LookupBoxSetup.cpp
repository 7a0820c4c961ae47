/*
 * Hands the lookup combo boxes of the parts and products pages to LookupBoxEditor. Each box gets a
 * supplier of its LookupBox description, the settings store, a write check and the SettingsLoader
 * list that an edit replaces. The code and name fields then get type-ahead lists, and the new part
 * line's fields get a PartLinePicker. All of these read through the main transaction when it
 * exists. Widgets are looked up by object name in their page. Nothing is set up when the window
 * has no settings loader.
 */
#include "picture/app/LookupBoxSetup.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>

#include "picture/app/CatalogueMainWindow.h"
#include "picture/app/MainWindowCommands.h"
#include "picture/app/MainWindowLogin.h"
#include "picture/common/NoticeBox.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/materials/PartsPage.h"
#include "picture/products/CostCommands.h"
#include "picture/products/PartLinePicker.h"
#include "picture/products/ProductsPage.h"
#include "picture/settings/LookupBoxEditor.h"
#include "picture/settings/SettingsLoader.h"
#include "picture/settings/TypeAheadList.h"

namespace picture {

namespace {

// The class and subclass boxes of the parts page: their menu adds an entry, or explains how one is
// deleted.
void addBoxMenu(QComboBox* box, LookupBoxEditor* editor, const QString& addCaption, const char* addName,
                const char* deleteName) {
    // The menu is parented to the box, so it is destroyed with the box.
    auto* menu = new QMenu(box);
    QAction* add = menu->addAction(addCaption);
    add->setObjectName(addName);
    QObject::connect(add, &QAction::triggered, editor, [editor] { editor->edit(false); });
    QAction* remove = menu->addAction(QStringLiteral("删除"));
    remove->setObjectName(deleteName);
    QObject::connect(remove, &QAction::triggered, box,
                     [] { ShowNotice(QStringLiteral("要删除当前内容，请按住Ctrl键双击它。")); });
    // In an editable box the right-click lands on its line edit, which covers the box, so the menu
    // is hooked there; otherwise it is hooked on the box itself.
    QWidget* target = box->lineEdit() ? static_cast<QWidget*>(box->lineEdit()) : box;
    target->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(target, &QWidget::customContextMenuRequested, menu,
                     [menu, target](const QPoint& at) { menu->popup(target->mapToGlobal(at)); });
}

} // namespace

void setUpLookupBoxes(CatalogueMainWindow& form) {
    SettingsLoader* settings = form.Settings;
    if (!settings)
        return;
    SettingsStore* store = &settings->store();
    // Edits of the class, subclass, process and product category lists need both rights. Without a
    // login object, a default-constructed UserRights is checked.
    const auto productWrite = [window = &form] {
        const picture::UserRights rights = window->Login ? window->Login->rights() : picture::UserRights{};
        return rights.bxie && rights.zkan;
    };

    PartsPage& parts = *form.partsPage();
    const auto partBox = [&parts](const char* name) { return parts.findChild<QComboBox*>(name); };
    const auto partEdit = [&parts](const char* name) { return parts.findChild<QLineEdit*>(name); };
    LookupBoxEditor* classes = LookupBoxEditor::install(
        partBox("ComboBox4"), [] { return LookupBox::of(LookupBox::PartClass); }, store, productWrite,
        [settings](const QStringList& items) { settings->PartClasses = items; });
    LookupBoxEditor* subclasses = LookupBoxEditor::install(
        partBox("ComboBox5"),
        [partClass = partBox("ComboBox4")] {
            // The subclass list is built afresh on each use from the class box's current text,
            // trimmed. The subclasses therefore follow whichever class is selected at that moment.
            return LookupBox::of(LookupBox::PartSubclass, partClass->currentText().trimmed());
        },
        store, productWrite);
    // The colour box is given an empty write check, unlike the other boxes here, and writes its
    // items to PartColours.
    LookupBoxEditor::install(
        partBox("ComboBox3"), [] { return LookupBox::of(LookupBox::PartColour); }, store, {},
        [settings](const QStringList& items) { settings->PartColours = items; });
    partBox("ComboBox3")->setToolTip(QStringLiteral("双击鼠标添加新颜色到备选列表"));
    addBoxMenu(partBox("ComboBox4"), classes, QStringLiteral("添加大类"), "AddPartClassEntry",
               "DeletePartClassEntry");
    addBoxMenu(partBox("ComboBox5"), subclasses, QStringLiteral("添加子类"), "AddPartSubclassEntry",
               "DeletePartSubclassEntry");

    ProductsPage& products = *form.productsPage();
    const auto productBox = [&products](const char* name) { return products.findChild<QComboBox*>(name); };
    const auto productEdit = [&products](const char* name) { return products.findChild<QLineEdit*>(name); };
    LookupBoxEditor::install(
        productBox("ComboBox6"), [] { return LookupBox::of(LookupBox::Process); }, store, productWrite,
        [settings](const QStringList& items) { settings->Processes = items; });
    productBox("ComboBox6")->setToolTip(QStringLiteral("单击选择，双击鼠标输入新的工序。"));

    // costs may be null; in that case no box gets a coefficient setter.
    CostCommands* costs = form.findChild<CostCommands*>();
    const struct {
        QComboBox* box;
        LookupBox::Kind kind;
        QStringList SettingsLoader::*list;
        int coefficientKind; // 1 class, 2 subclass, 0 none
    } categories[] = {
        {productBox("ComboBox11"), LookupBox::ProductClass, &SettingsLoader::ProductClasses, 1},
        {productBox("ComboBox12"), LookupBox::ProductSubclass, &SettingsLoader::ProductSubclasses, 2},
        {productBox("ComboBox13"), LookupBox::PlatingColour, &SettingsLoader::PlatingColours, 0},
        {productBox("ComboBox14"), LookupBox::PaintColour, &SettingsLoader::PaintColours, 0},
        {productBox("ComboBox15"), LookupBox::Effect, &SettingsLoader::Effects, 0},
    };
    // The pointer-to-member lets one loop write each box's own SettingsLoader list. Example:
    // ComboBox12 gets the ProductSubclass lookup, writes settings->ProductSubclasses, and passes
    // coefficient kind 2 to SetCategoryCoefficient.
    for (const auto& category : categories) {
        LookupBoxEditor::install(
            category.box,
            [kind = category.kind, coefficientKind = category.coefficientKind, costs] {
                LookupBox box = LookupBox::of(kind);
                // Only the class (1) and subclass (2) boxes get setCoefficient. It passes the kind
                // on with the entry and the command text, and its result is what
                // SetCategoryCoefficient returns.
                if (coefficientKind != 0 && costs)
                    box.setCoefficient = [costs, coefficientKind](QString& entry, const QString& command) {
                        return costs->SetCategoryCoefficient(coefficientKind, entry, command);
                    };
                return box;
            },
            store, productWrite,
            [settings, list = category.list](const QStringList& items) { settings->*list = items; });
    }

    // The type-ahead lists read through the main transaction, which exists while connected.
    const auto transaction = [window = &form]() -> db::Transaction* {
        // With no data module, the lookup receives a null transaction.
        return window->data ? &window->data->IBTransaction1 : nullptr;
    };
    auto* typeAhead = new TypeAheadList(transaction, &form);
    // The part fields Edit44, Edit45 and Edit46 are chained: each one's attach names the next
    // field, and the last names Edit47.
    typeAhead->attach(partEdit("Edit44"), lookuptexts::PartCode, partEdit("Edit45"), &parts);
    typeAhead->attach(partEdit("Edit45"), lookuptexts::PartName, partEdit("Edit46"), &parts);
    typeAhead->attach(partEdit("Edit46"), lookuptexts::PartSpecification, partEdit("Edit47"), &parts);
    typeAhead->attach(productEdit("Edit69"), lookuptexts::ProductCode, productEdit("Edit70"), &products);
    typeAhead->attach(productEdit("Edit70"), lookuptexts::ProductName, productEdit("Edit76"), &products);
    // Clicks on the product group box or on the product code field hide the list.
    typeAhead->hideOnClick(products.findChild<QWidget*>("GroupBox7"));
    typeAhead->hideOnClick(productEdit("Edit69"));
    if (form.Commands)
        form.Commands->TypeAheadList = typeAhead->list();

    PartLinePicker::Fields line;
    line.code = productEdit("Edit82");
    line.specification = productEdit("Edit6");
    line.loss = productEdit("Edit74");
    line.quantity = productEdit("Edit83");
    // The picker is parented to the window, which owns it from here on.
    new PartLinePicker(line, transaction, store, &form);
}

} // namespace picture
