/*
 * Keeps the products page's state without its window. attach builds the stores and three datasets
 * on the module's IBTransaction1, and it must come before any dataset accessor, which dereferences
 * them. showListRow copies the product list's current row into the header map fields_, and
 * showField announces each text through fieldShown; the page writes its edits back with typeField,
 * which does not announce. The cost routines build a CostCalculator from the loaded rates and the
 * code's barcode coefficient. reopening_ silences productListScrolled while reopenProductListAt
 * moves the list itself.
 */
#include "picture/products/ProductEditor.h"

#include <QScopeGuard>
#include <vector>

#include "CostFormulas.h"
#include "Dataset.h"
#include "DisplayFormat.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/products/BomLineStore.h"
#include "picture/products/CostStore.h"
#include "picture/products/ProductStore.h"
#include "picture/products/VariantStore.h"
#include "picture/settings/SettingsLoader.h"

namespace picture {

namespace {

QString twoDecimals(double value) {
    // Fixed two decimals, for example 3.456 gives "3.46".
    return QString::number(value, 'f', 2);
}

// The total cost shown for a stored net cost.
float storedTotal(const CostCalculator& costs, double netCost, double addedValue) {
    // The total cost formula with labour and parts as 0, and the net cost and added value as
    // floats.
    return costs.formula(costformulas::TotalCostFormula, 0, 0, float(netCost), float(addedValue));
}

// The masks a list's number columns are shown with, once it is open.
void showNumbersBy(db::Dataset& list, std::initializer_list<std::pair<const char*, const char*>> masks) {
    // The masks are copied into a vector because the initializer list's array ends with this call.
    // They are applied again after every open, and a field missing from the list is skipped. The
    // list itself is the context, so the connection ends with it.
    QObject::connect(&list, &db::Dataset::afterOpen, &list, [&list, masks = std::vector(masks)] {
        for (const auto& [field, mask] : masks)
            if (list.fieldIndex(field) >= 0)
                list.setDisplayFormat(field, mask);
    });
}

// What the sum footer of a line grid shows.
double columnSum(const db::Dataset& lines, const QString& fieldName) {
    double sum = 0;
    // A closed dataset sums to 0.
    if (lines.isOpen())
        for (int row = 0; row < lines.rowCount(); ++row)
            sum += lines.value(row, fieldName).toDouble();
    return sum;
}

} // namespace

ProductEditor::ProductEditor(QObject* parent) : QObject(parent) {}

ProductEditor::~ProductEditor() = default;

void ProductEditor::attach(CatalogueDataModule& data, SettingsLoader* settings,
                           std::function<picture::UserRights()> rights, std::function<QString()> loginName) {
    data_ = &data;
    settings_ = settings;
    rights_ = std::move(rights);
    loginName_ = std::move(loginName);
    // All stores and datasets share IBTransaction1. Attaching again replaces each of them.
    products_ = std::make_unique<ProductStore>(data.IBTransaction1, data);
    lines_ = std::make_unique<BomLineStore>(data.IBTransaction1);
    costs_ = std::make_unique<CostStore>(data.IBTransaction1, SettingsStore(data.IBTransaction1));
    variants_ = std::make_unique<VariantStore>(data.IBTransaction1);
    productList_ = std::make_unique<db::Dataset>(data.IBTransaction1);
    partLines_ = std::make_unique<db::Dataset>(data.IBTransaction1);
    processLines_ = std::make_unique<db::Dataset>(data.IBTransaction1);
    showNumbersBy(*productList_, {{"zong", "#0.00"}});
    showNumbersBy(*partLines_, {{"danjia", "#0.0000"}, {"cben", "#0.00"}});
    showNumbersBy(*processLines_, {{"gongjia", "#0.0000"}});
    // Scrolls are forwarded only when reopenProductListAt is not running.
    connect(productList_.get(), &db::Dataset::afterScroll, this, [this] {
        if (!reopening_)
            emit productListScrolled();
    });
}

picture::UserRights ProductEditor::rights() const {
    return rights_ ? rights_() : picture::UserRights{};
}

QString ProductEditor::loginName() const {
    return loginName_ ? loginName_() : QString();
}

db::Dataset& ProductEditor::productList() {
    return *productList_;
}

db::Dataset& ProductEditor::partLines() {
    return *partLines_;
}

db::Dataset& ProductEditor::processLines() {
    return *processLines_;
}

const db::Dataset& ProductEditor::productList() const {
    return *productList_;
}

const db::Dataset& ProductEditor::partLines() const {
    return *partLines_;
}

const db::Dataset& ProductEditor::processLines() const {
    return *processLines_;
}

void ProductEditor::openRecentProducts(bool remote) {
    ProductStore::openNewest(productList(), remote ? 2 : 20);
}

void ProductEditor::openAllProducts() {
    ProductStore::openAll(productList());
}

QString ProductEditor::listCode() const {
    // Before attach no list exists, so the code is empty.
    if (!data_)
        return {};
    const db::Dataset& list = productList();
    if (!list.isOpen() || list.currentRow() < 0)
        return {};
    return list.value(list.currentRow(), QStringLiteral("cpbh")).toString().trimmed();
}

void ProductEditor::reopenProductListAt(const QString& code) {
    db::Dataset& list = productList();
    reopening_ = true;
    // The guard resets reopening_ even when close, open or locate throws.
    const auto done = qScopeGuard([this] { reopening_ = false; });
    list.close();
    list.open();
    // An exact match is tried first, then a case-insensitive partial one.
    if (!list.locate(QStringLiteral("cpbh"), code))
        list.locate(QStringLiteral("cpbh"), code, db::Dataset::CaseInsensitive | db::Dataset::PartialKey);
}

void ProductEditor::openLines() {
    // The lines are opened for the current product id and variant mask.
    lines_->OpenProductLines(partLines(), processLines(), CurrentProductId, CurrentVariantMask);
}

void ProductEditor::closeLines() {
    partLines().close();
    processLines().close();
}

int ProductEditor::currentLineId(int subArea) const {
    // Any subArea other than 3 means the part lines.
    const db::Dataset& lines = subArea == 3 ? processLines() : partLines();
    if (!lines.isOpen() || lines.currentRow() < 0)
        return 0;
    return lines.value(lines.currentRow(), QStringLiteral("lineid")).toInt();
}

double ProductEditor::partCostFooter() const {
    return columnSum(partLines(), QStringLiteral("cben"));
}

double ProductEditor::labourFooter() const {
    return columnSum(processLines(), QStringLiteral("gongjia"));
}

bool ProductEditor::showListRow() {
    // Only a list of product rows is shown.
    if (!data_)
        return false;
    const db::Dataset& row = productList();
    // A list without a cpbh column shows nothing and returns false.
    if (!row.isOpen() || row.currentRow() < 0 || row.fieldIndex(QStringLiteral("cpbh")) < 0)
        return false;
    // Shared is announced for new lines before the header is filled.
    setNewLinesShared(true);
    const auto text = [&](const char* name) { return row.fieldText(QString::fromLatin1(name)).trimmed(); };
    const auto number = [&](const char* name) { return row.field(QString::fromLatin1(name)).toDouble(); };

    CurrentProductId = row.field("id").toInt();
    // The mask is reset to 1, the base, for the newly shown product.
    CurrentVariantMask = 1;
    showField(QStringLiteral("cpbh"), text("cpbh"));
    CurrentVariantKey = {text("duse"), text("qise"), text("xiaoguo")};
    showKey(CurrentVariantKey);
    for (const char* column : {"dalei", "zhilei", "mingc", "sming", "jlz"})
        showField(QString::fromLatin1(column), text(column));
    // danj and ddf use the shortest form (2.5 gives "2.5"), while the columns below use two
    // decimals (2.5 gives "2.50").
    showField(QStringLiteral("danj"), QString::number(number("danj")));
    showField(QStringLiteral("ddf"), QString::number(number("ddf")));
    for (const char* column : {"rgf", "qtf", "qtft"})
        showField(QString::fromLatin1(column), twoDecimals(number(column)));
    showField(QStringLiteral("jlsj"), displayformat::formatDate(row.field("jlsj").toDate()));

    const bool locked = text("lbie") == ProductStore::Locked;
    showLock(locked);
    // The product is editable only when it is unlocked and the user has bxie.
    ProductEditable = !locked && rights().bxie;

    // The stamp is read as 32 bits. A stamp of 0 shows 未更新 instead of a time.
    const qint32 stamp = qint32(row.field("zhuanse").toLongLong());
    showField(QStringLiteral("zhuanse"),
              stamp != 0 ? displayformat::formatDateTime(ProductStore::fromDosDateTime(stamp))
                         : QStringLiteral("未更新"));
    ProductNetCost = float(number("zong"));
    PendingPicturePath.clear();
    // Reset, then filled from the compared columns, so a later save is checked against exactly
    // this row.
    LoadedProduct = db::LoadedRecord();
    for (const QString& column : ProductStore::comparedColumns())
        LoadedProduct.setValue(column, row.field(column));
    return true;
}

void ProductEditor::showNewProduct() {
    // A new product also shows "0" for total and price. It closes the lines and sets id 0, and its
    // empty LoadedProduct marks it as not yet saved.
    showField(QStringLiteral("cpbh"), products_->NextAutoCode());
    showField(QStringLiteral("mingc"), QString());
    showField(QStringLiteral("sming"), QString());
    showLock(false);
    for (const char* column : {"danj", "ddf", "rgf", "qtf", "qtft", "total", "price"})
        showField(QString::fromLatin1(column), QStringLiteral("0"));
    showField(QStringLiteral("jlsj"), displayformat::formatDate(QDate::currentDate()));
    showField(QStringLiteral("jlz"), loginName());
    closeLines();
    CurrentProductId = 0;
    LoadedProduct = db::LoadedRecord();
    ProductEditable = rights().bxie;
}

void ProductEditor::showField(const QString& column, const QString& text) {
    // The text is stored before the signal, so a handler calling field() already sees it.
    fields_.insert(column, text);
    emit fieldShown(column, text);
}

void ProductEditor::showLock(bool locked) {
    showField(QStringLiteral("lbie"), locked ? ProductStore::Locked : ProductStore::Open);
}

QStringList ProductEditor::shownKey() const {
    return {field(QStringLiteral("duse")), field(QStringLiteral("qise")), field(QStringLiteral("xiaoguo"))};
}

void ProductEditor::showKey(const QStringList& key) {
    showField(QStringLiteral("duse"), key.value(0));
    showField(QStringLiteral("qise"), key.value(1));
    showField(QStringLiteral("xiaoguo"), key.value(2));
}

void ProductEditor::showVariantItems(const QStringList& items, int current) {
    variantItems_ = items;
    variantIndex_ = current;
    emit variantsShown(variantItems_, variantIndex_);
}

void ProductEditor::fillVariants(const QString& base) {
    // The base comes first and the product's variant keys follow; index 0 selects the base.
    showVariantItems(QStringList{base} + variants_->variantKeys(CurrentProductId), 0);
}

void ProductEditor::setNewLinesShared(bool shared) {
    emit newLinesShared(shared);
}

double ProductEditor::barcodeCoefficient(const QString& code) const {
    if (!settings_ || code.size() < 2)
        return 0;
    // The first letter's class coefficient times the second letter's subclass coefficient. For
    // example, 1.2 × 2 gives 2.4. A letter missing from either map makes the product 0, and so
    // does a code shorter than two.
    return settings_->ClassCoefficients.value(code.left(1), 0) *
           settings_->SubclassCoefficients.value(code.mid(1, 1), 0);
}

float ProductEditor::defaultBarcodeCoefficient() const {
    // 3.0 is used when no settings are loaded.
    return settings_ ? float(settings_->DefaultBarcodeCoefficient) : 3.0f;
}

CostCalculator ProductEditor::calculator() const {
    return calculatorFor(shownCode());
}

CostCalculator ProductEditor::calculatorFor(const QString& code) const {
    // Without settings, default FeeRates are used.
    return CostCalculator(settings_ ? settings_->Rates : FeeRates{}, float(barcodeCoefficient(code)),
                          defaultBarcodeCoefficient());
}

CostStore::ProductNetCosts
ProductEditor::recalculatedNetCosts(const CostStore::ProductCostLines& product) const {
    const CostCalculator costs = calculatorFor(product.code);
    // The added value as the header shows it, to two decimals.
    const float added = twoDecimals(product.addedValue).toFloat();
    const CostStore::LineSums baseSums = product.sums(1);
    // The base uses mask 1's sums with no typed total.
    CostCalculator::Costs base = costs.productCosts(baseSums.labour, baseSums.parts, added, 0);
    // A zero total from the lines is computed again with the total derived from the stored net
    // cost. If that formula throws, typed stays 0.
    if (!base.totalCost) {
        // No net cost from the lines: the total cost shown for the stored one decides, as typed.
        float typed = 0;
        try {
            typed = twoDecimals(storedTotal(costs, product.netCost, product.addedValue)).toFloat();
        } catch (const std::exception&) {
            // The total stays empty when shown, which reads as 0.
        }
        base = costs.productCosts(baseSums.labour, baseSums.parts, added, typed);
    }
    CostStore::ProductNetCosts result;
    result.base = base.netCost;
    result.variants.reserve(product.variantMasks.size());
    // result.variants follows the order of variantMasks, one entry per mask.
    for (int mask : product.variantMasks)
        result.variants.push_back(CostStore::variantNetCost(costs, product.sums(mask), added));
    return result;
}

std::optional<QString> ProductEditor::showStoredCosts(double netCost, double addedValue) {
    const CostCalculator costs = calculator();
    try {
        const float total = storedTotal(costs, netCost, addedValue);
        const float price =
            costs.formula(costformulas::LabelPriceFormula, 0, 0, float(netCost), float(addedValue));
        showField(QStringLiteral("total"), twoDecimals(total));
        showField(QStringLiteral("price"), QString::number(price, 'f', 1));
        // Success clears the last failure, so the same error is reported again if it comes back
        // later.
        formulaFailure_.clear();
    } catch (const std::exception& error) {
        // No made-up 0: the fields stay empty and the user learns why.
        showField(QStringLiteral("total"), QString());
        showField(QStringLiteral("price"), QString());
        const QString failure = QString::fromUtf8(error.what());
        // The same message as last time returns nothing. Walking rows with one broken formula
        // therefore reports it once.
        if (failure != formulaFailure_) {
            formulaFailure_ = failure;
            return failure;
        }
    }
    return std::nullopt;
}

} // namespace picture
