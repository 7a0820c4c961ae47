// 产品资料: the shown product's state behind the products page.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "RecordConflict.h"
#include "picture/core/UserRights.h"
#include "picture/products/CostCalculator.h"
#include "picture/products/CostStore.h"

namespace db {
class Dataset;
}

namespace picture {

class BomLineStore;
class ProductStore;
class SettingsLoader;
class CatalogueDataModule;
class VariantStore;

// The product the products page shows, without its window: the product list and the shown
// product's part and process lines, its header as texts by column, its cost figures, its variants
// and the variant mask its lines are shown for. The page shows what fieldShown, variantsShown and
// newLinesShared announce and hands every change of its controls back through typeField and
// selectVariantItem; the cost and variant routines work on the editor alone.
//
// Columns of the header: the product row's (cpbh, mingc, lbie, dalei, zhilei, duse, qise, xiaoguo,
// danj, ddf, rgf, qtf, qtft, jlsj, jlz, sming), "zhuanse" the text of the last save, and the two
// cost figures "total" (total cost) and "price" (label price).
class ProductEditor : public QObject {
    Q_OBJECT
public:
    explicit ProductEditor(QObject* parent = nullptr);
    ~ProductEditor() override;

    // Connects the editor to the database object, the loaded settings (may be null) and the user.
    void attach(CatalogueDataModule& data, SettingsLoader* settings,
                std::function<picture::UserRights()> rights, std::function<QString()> loginName);
    void setRights(std::function<picture::UserRights()> rights) { rights_ = std::move(rights); }
    bool isAttached() const { return data_ != nullptr; }
    CatalogueDataModule& data() const { return *data_; }
    SettingsLoader* settings() const { return settings_; }
    picture::UserRights rights() const;
    QString loginName() const;

    ProductStore& products() { return *products_; }
    BomLineStore& lines() { return *lines_; }
    CostStore& costs() { return *costs_; }
    VariantStore& variants() { return *variants_; }

    // The product list (cpxxQuery5) and the shown product's part (pjyyQuery) and process lines
    // (gyyyQuery); they exist once the editor is attached.
    db::Dataset& productList();
    db::Dataset& partLines();
    db::Dataset& processLines();
    const db::Dataset& productList() const;
    const db::Dataset& partLines() const;
    const db::Dataset& processLines() const;
    // subArea 2: the part lines, 3: the process lines.
    db::Dataset& linesOf(int subArea) { return subArea == 3 ? processLines() : partLines(); }

    // The newest products: 20, or 2 over a wide-area connection.
    void openRecentProducts(bool remote);
    void openAllProducts();
    // The code of the product list's current row; empty without one.
    QString listCode() const;
    // Reopens the list and moves to the code. The program's own move: productListScrolled, which
    // shows the row after a pause as for the user's scrolling, is not announced.
    void reopenProductListAt(const QString& code);
    // Opens the shown product's lines that count for the shown variant.
    void openLines();
    void closeLines();
    // The key of the focused line; subArea 2 part lines, 3 process lines; 0 without one.
    int currentLineId(int subArea) const;
    // Sums of the shown lines the costs are computed from.
    double partCostFooter() const;
    double labourFooter() const;

    // Shows the product list's current row: header, costs, lock, variants; opens its lines. False
    // when the list has no product row.
    bool showListRow();
    // An empty header for a new product with the next automatic code.
    void showNewProduct();

    // The header's text of a column as the page shows it.
    QString field(const QString& column) const { return fields_.value(column); }
    // The code in the header, trimmed.
    QString shownCode() const { return field(QStringLiteral("cpbh")).trimmed(); }
    // Puts a text into the header; the page shows it.
    void showField(const QString& column, const QString& text);
    // A control of the page changed: the editor follows without announcing it back.
    void typeField(const QString& column, const QString& text) { fields_.insert(column, text); }
    void showLock(bool locked);
    // The variant key (plating, paint, effect) the header shows.
    QStringList shownKey() const;
    void showKey(const QStringList& key);

    // The variant list: the base first, then the product's variants as "plating:paint:effect".
    const QStringList& variantItems() const { return variantItems_; }
    int variantIndex() const { return variantIndex_; }
    // The variant at the index of the list is the one shown now.
    void selectVariantItem(int index) { variantIndex_ = index; }
    void showVariantItems(const QStringList& items, int current);
    // Lists the product's variants with the base item first and selects the base.
    void fillVariants(const QString& base);
    // Whether lines added next count for every variant ("共享") or the shown one ("独占").
    void setNewLinesShared(bool shared);

    // The shown product's barcode coefficient from its class and subclass letters; 0 without.
    double barcodeCoefficient(const QString& code) const;
    float defaultBarcodeCoefficient() const;
    // The formulas with the shown product's barcode coefficient and the loaded rates.
    CostCalculator calculator() const;
    // The same with the barcode coefficient of the product with the code.
    CostCalculator calculatorFor(const QString& code) const;
    // The net costs that showing the product and recalculating it for all its variants stores:
    // the base from the lines that count for the base (with the total cost shown for its stored
    // net cost when they give none), each variant from its own lines. Formula errors reach the
    // caller. It reads only the settings and the formulas, so several threads may call it at once
    // while neither changes.
    CostStore::ProductNetCosts recalculatedNetCosts(const CostStore::ProductCostLines& product) const;
    // Total cost and label price of a stored net cost. On a formula error both stay empty and the
    // error is returned the first time it occurs, so walking the list does not repeat it.
    std::optional<QString> showStoredCosts(double netCost, double addedValue);

    // State of the shown product.
    int CurrentProductId = 0;
    int CurrentVariantMask = 1;
    QStringList CurrentVariantKey; // plating, paint, effect
    float ProductNetCost = 0;
    QString PendingPicturePath;
    bool ProductEditable = false;
    // The product's row as the header was shown from it (ProductStore::comparedColumns()): a save
    // writes only while the stored row still holds it. Empty for a product not yet saved.
    db::LoadedRecord LoadedProduct;
    // The shown variant as loaded (VariantStore::ShownColumns()), for the same check on a variant's
    // save or delete.
    db::LoadedRecord LoadedVariant;
    bool BulkRecalculationRunning = false;

signals:
    // The product list moved to another row.
    void productListScrolled();
    void fieldShown(const QString& column, const QString& text);
    void variantsShown(const QStringList& items, int current);
    void newLinesShared(bool shared);

private:
    CatalogueDataModule* data_ = nullptr;
    SettingsLoader* settings_ = nullptr;
    std::function<picture::UserRights()> rights_;
    std::function<QString()> loginName_;
    std::unique_ptr<ProductStore> products_;
    std::unique_ptr<BomLineStore> lines_;
    std::unique_ptr<CostStore> costs_;
    std::unique_ptr<VariantStore> variants_;
    std::unique_ptr<db::Dataset> productList_;
    std::unique_ptr<db::Dataset> partLines_;
    std::unique_ptr<db::Dataset> processLines_;
    QHash<QString, QString> fields_;
    QStringList variantItems_;
    int variantIndex_ = -1;
    bool reopening_ = false;
    // The formula error last shown with a product; empty while the formulas work.
    QString formulaFailure_;
};

} // namespace picture
