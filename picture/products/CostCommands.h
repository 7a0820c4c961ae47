// 产品资料 (the products page's cost commands: 重算产品价格, 成本公式编辑器…).
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "picture/core/UserRights.h"
#include "picture/products/CostStore.h"
#include "picture/settings/LookupBox.h"

class QMenu;

namespace picture {

class CostCalculator;
class ProductEditor;
class ProductsPage;
class SettingsLoader;

// The cost routines of the products page: the costs shown from the lines and the formulas, the
// net costs stored for the product and its variants, the typed total cost and label price, the
// default and per-class coefficients, the formula editor and the bulk price commands. The page's
// cost hooks (ShowProductCosts, RecalcProductCost) call here once attach() has run.
class CostCommands : public QObject {
    Q_OBJECT
public:
    CostCommands(ProductsPage& page, db::Transaction& transaction, SettingsLoader* settings,
                 std::function<picture::UserRights()> rights, QObject* parent = nullptr);
    ~CostCommands() override;

    // Sets the page's hooks and connects its cost signals.
    void attach();
    // Adds the cost commands to a menu; partsClass and partsSubclass give the parts page's class
    // and subclass for the two price pushes.
    void addMenuItems(QMenu* menu, std::function<QString()> partsClass,
                      std::function<QString()> partsSubclass);

    // The formulas with the shown product's barcode coefficient and the loaded rates.
    CostCalculator calculator() const;

    // False when a formula could not be evaluated (the user has been told).
    bool ShowProductCosts();
    void RecalcProductCost(bool allVariants);
    void applyTypedTotalCost();
    void applyTypedLabelPrice();
    void editBarcodeCoefficient();
    // kind 1 class, 2 subclass; entry is the list's current text and becomes the new one. Refused,
    // with the reason, for no entry shown, a command without a coefficient above 0 and an entry
    // the stored list no longer holds.
    LookupBox::CoefficientOutcome SetCategoryCoefficient(int kind, QString& entry, const QString& command);
    void openFormulaEditor();
    void recalcShownProduct();
    void recalcAllProducts();
    void refreshPartDetails();
    void adjustProductPrices(const QString& column, const QString& value);
    void pushClassPrices(const QString& partsClass) {
        adjustProductPrices(QStringLiteral("leib"), partsClass);
    }
    void pushSubclassPrices(const QString& partsSubclass) {
        adjustProductPrices(QStringLiteral("zlei"), partsSubclass);
    }

    // Where notices and progress go; the notice box and the page's status line unless set.
    std::function<void(const QString&)> notice;
    std::function<void(const QString&)> status;

private:
    void say(const QString& text);
    picture::UserRights rights() const;
    QString productCode() const;
    // The header's text of the column as a number, 0 when it holds none.
    float typedNumber(const char* column) const;

    ProductsPage& page_;
    ProductEditor& editor_;
    SettingsLoader* settings_;
    std::function<picture::UserRights()> rights_;
    CostStore store_;
    bool bulkRunning_ = false;
};

} // namespace picture
