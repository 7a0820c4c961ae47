/*
 * Connects the products page's cost hooks, signals and menu actions to a CostCalculator taken from
 * the editor and a CostStore on the given transaction. ShowProductCosts reads the grids' footers
 * and typed header fields, evaluates the formulas and writes results back to the header.
 * RecalcProductCost runs it first and then stores the shown net cost, and with allVariants every
 * variant's, in one storing unit. Typed total cost and label price convert into each other through
 * the calculator. The other commands check rights or ask the user before changing stored
 * coefficients, part details or prices.
 */
#include "picture/products/CostCommands.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>
#include <cmath>

#include "BoxPrompts.h"
#include "Boxes.h"
#include "Dataset.h"
#include "Progress.h"
#include "RecordConflictPrompt.h"
#include "Transaction.h"
#include "WaitCursor.h"
#include "picture/common/NoticeBox.h"
#include "picture/products/CostCalculator.h"
#include "picture/products/FormulaEditor.h"
#include "picture/products/ProductEditor.h"
#include "picture/products/ProductsPage.h"
#include "picture/settings/SettingsLoader.h"

namespace picture {

namespace {

// Shown as an error by refreshPartDetails and adjustProductPrices when the kxie right is missing.
const QString NoRightText = QStringLiteral("您的权限不够，无法完成操作。");

// Total cost format, always two decimals: 12.5 becomes "12.50".
QString twoDecimals(float value) {
    return QString::number(double(value), 'f', 2);
}

// Label price format, one fixed decimal: 12.46 becomes "12.5".
QString oneDecimal(float value) {
    return QString::number(double(value), 'f', 1);
}

// "0.##": at most two decimals, no trailing zeros.
QString shortDecimals(float value) {
    // Rounds to hundredths, then strips trailing zeros and a bare point: 3.456 gives "3.46", 2.5
    // gives "2.50" then "2.5", 4 and 0 give "4" and "0".
    return QString::number(std::round(double(value) * 100) / 100, 'f', 2)
        .remove(QRegularExpression("\\.?0+$"));
}

} // namespace

// The CostStore gets its own SettingsStore on the same transaction.
CostCommands::CostCommands(ProductsPage& page, db::Transaction& transaction, SettingsLoader* settings,
                           std::function<picture::UserRights()> rights, QObject* parent)
    : QObject(parent), page_(page), editor_(page.editor()), settings_(settings), rights_(std::move(rights)),
      store_(transaction, SettingsStore(transaction)) {
    // Defaults only; callers may replace notice and status after construction.
    notice = [](const QString& text) { ShowNotice(text); };
    status = [this](const QString& text) { page_.showStatus(text); };
}

CostCommands::~CostCommands() = default;

void CostCommands::attach() {
    // The hooks are plain assignments capturing this, whereas the connections below use this as
    // context and are dropped when this object is destroyed.
    page_.ShowProductCosts = [this] { ShowProductCosts(); };
    page_.RecalcProductCost = [this](bool allVariants) { RecalcProductCost(allVariants); };
    connect(&page_, &ProductsPage::totalCostTyped, this, [this] { applyTypedTotalCost(); });
    connect(&page_, &ProductsPage::labelPriceTyped, this, [this] { applyTypedLabelPrice(); });
    // Finishing a cost input re-shows the costs, which may also overwrite the total and the price.
    connect(&page_, &ProductsPage::costInputFinished, this, [this] { ShowProductCosts(); });
    connect(&page_, &ProductsPage::labelPriceDoubleClicked, this, [this] { editBarcodeCoefficient(); });
}

void CostCommands::addMenuItems(QMenu* menu, std::function<QString()> partsClass,
                                std::function<QString()> partsSubclass) {
    // Each action's connection has this as context, so a trigger after this object is gone runs
    // nothing.
    const auto item = [&](const char* name, const QString& text, auto handler) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, handler);
    };
    item("N127", QStringLiteral("重算产品价格"), [this] { recalcShownProduct(); });
    item("N174", QStringLiteral("重算全部产品价格"), [this] { recalcAllProducts(); });
    item("N173", QStringLiteral("刷新产品的配件名称规格等"), [this] { refreshPartDetails(); });
    // The provider is called when the action fires, so the push uses the parts page's class at
    // that moment; without a provider the value is empty.
    item("N121", QStringLiteral("当前大类产品刷新价格"),
         [this, partsClass] { pushClassPrices(partsClass ? partsClass() : QString()); });
    item("N122", QStringLiteral("当前子类产品刷新价格"),
         [this, partsSubclass] { pushSubclassPrices(partsSubclass ? partsSubclass() : QString()); });
    item("Button4", QStringLiteral("成本公式编辑器……"), [this] { openFormulaEditor(); });
}

void CostCommands::say(const QString& text) {
    // With notice cleared, messages are dropped.
    if (notice)
        notice(text);
}

picture::UserRights CostCommands::rights() const {
    // Without a provider the rights are default-constructed.
    return rights_ ? rights_() : picture::UserRights{};
}

QString CostCommands::productCode() const {
    return editor_.shownCode();
}

CostCalculator CostCommands::calculator() const {
    return editor_.calculator();
}

float CostCommands::typedNumber(const char* column) const {
    return editor_.field(QString::fromLatin1(column)).trimmed().toFloat();
}

bool CostCommands::ShowProductCosts() {
    // Labour and parts come from the grids' footers, so the costs follow the lines as shown, not
    // the stored sums.
    const float labour = float(editor_.labourFooter());
    const float parts = float(editor_.partCostFooter());
    const float added = typedNumber("qtft");
    CostCalculator::Costs costs;
    try {
        // The formulas may throw; nothing has been written to the header before this, so a failure
        // leaves every field as it was.
        costs = calculator().productCosts(labour, parts, added, typedNumber("total"));
    } catch (const std::exception& e) {
        ui::warning(QStringLiteral("成本公式无法计算，成本没有更新：") + QString::fromUtf8(e.what()), {},
                    &page_);
        return false;
    }
    editor_.showField(QStringLiteral("rgf"), shortDecimals(labour));
    editor_.showField(QStringLiteral("qtf"), shortDecimals(costs.manufacturingFee));
    // The net cost is kept on the editor, not shown, for RecalcProductCost to store; total and
    // price are overwritten only when productCosts computed them.
    editor_.ProductNetCost = costs.netCost;
    if (costs.totalCost)
        editor_.showField(QStringLiteral("total"), twoDecimals(*costs.totalCost));
    if (costs.labelPrice)
        editor_.showField(QStringLiteral("price"), oneDecimal(*costs.labelPrice));
    return true;
}

void CostCommands::RecalcProductCost(bool allVariants) {
    // A formula failure stops here, so nothing is stored.
    if (!ShowProductCosts())
        return;
    const int id = editor_.CurrentProductId;
    // An id of 0 stores nothing.
    if (id == 0)
        return;
    // The shown variant keeps the net cost just shown, which its typed total cost may have set;
    // it was worked out from the grids, so it is stored only while they list the stored lines.
    CostStore::ShownNetCost shown;
    shown.productId = id;
    shown.code = productCode();
    shown.variantMask = editor_.CurrentVariantMask;
    shown.variantKey = editor_.CurrentVariantKey;
    // With either grid closed, lineSums stays empty and the store skips comparing the grids' sums
    // with the locked lines.
    if (editor_.partLines().isOpen() && editor_.processLines().isOpen())
        shown.lineSums = CostStore::LineSums{float(editor_.labourFooter()), float(editor_.partCostFooter())};
    shown.netCost = editor_.ProductNetCost;
    const CostCalculator costs = calculator();
    // Other variants are recalculated only when the product lists more than one variant item;
    // otherwise only the shown net cost is stored.
    const bool all = allVariants && editor_.variantItems().size() > 1;
    try {
        // A null calculator makes the store write just the shown variant's or base's net cost.
        store_.storeNetCosts(shown, all ? &costs : nullptr, typedNumber("qtft"));
    } catch (const db::RecordConflict& conflict) {
        // Lines or the variant changed on another workstation since they were shown: nothing was
        // stored; the product is shown again as stored.
        userprompts::BoxPrompts prompts;
        // The product is reread when the user accepts the conflict prompt or the record was
        // deleted; a variant past the first is reread by its key joined with colons.
        if (userprompts::answerRecordConflict(prompts, conflict) ||
            conflict.kind() == db::RecordConflict::Kind::Deleted)
            page_.rereadProduct(shown.code,
                                editor_.variantIndex() > 0 ? shown.variantKey.join(':') : QString());
    }
}

void CostCommands::applyTypedTotalCost() {
    const QString typed = editor_.field(QStringLiteral("total")).trimmed();
    // No shown product or an empty typed total leaves the price alone.
    if (productCode().isEmpty() || typed.isEmpty())
        return;
    try {
        // The typed total is turned into a net cost and passed through the label price formula;
        // when no net cost can be derived, the price stays.
        if (const auto price =
                calculator().labelPriceForTotal(typed.toFloat(), float(editor_.labourFooter()),
                                                float(editor_.partCostFooter()), typedNumber("qtft")))
            editor_.showField(QStringLiteral("price"), oneDecimal(*price));
    } catch (const std::exception&) {
        // A formula that cannot be evaluated leaves the label price as it is.
    }
}

void CostCommands::applyTypedLabelPrice() {
    const QString typed = editor_.field(QStringLiteral("price")).trimmed();
    if (typed.isEmpty() || productCode().isEmpty())
        return;
    // A product without a barcode coefficient leaves the total as it is.
    if (const auto total = calculator().totalForLabelPrice(typed.toFloat()))
        editor_.showField(QStringLiteral("total"), twoDecimals(*total));
}

void CostCommands::editBarcodeCoefficient() {
    if (!rights().kxie) {
        say(QStringLiteral("您没有此权限！"));
        return;
    }
    if (!ui::askYesNo(
            QStringLiteral("您确定要修改条码系数吗，此系数是总成本与条码价的比率，一般不需经常更改。"
                           "要输入价格，请直接在条码价输入框内输入。"),
            QStringLiteral("确认"), ui::Icon::Question, &page_))
        return;
    // The coefficient replaced is the one stored when the question opened.
    const std::optional<QString> stored = store_.storedBarcodeCoefficient();
    // A cancelled dialog becomes "0", like the default answer, and both leave the coefficient
    // unchanged.
    const QString answer =
        ui::inputText(QStringLiteral("输入系数"), QStringLiteral("系数输入  "), QStringLiteral("0"), &page_)
            .value_or(QStringLiteral("0"))
            .trimmed();
    if (answer == QStringLiteral("0"))
        return;
    bool ok = false;
    const double value = answer.toDouble(&ok);
    // Text that does not parse, zero and negatives are refused: "1.3" is stored, "-2" is not.
    if (!ok || value <= 0) {
        say(QStringLiteral("输入的不是有效的系数，条码系数没有修改。"));
        return;
    }
    store_.storeDefaultBarcodeCoefficient(value, stored);
    const QString hint = QStringLiteral("当前条码系数为：") + answer + QStringLiteral("双击更改！");
    // Only the loaded settings and the hint change in memory; the message below tells the user a
    // restart is needed before the coefficient is used.
    if (settings_) {
        settings_->DefaultBarcodeCoefficient = value;
        settings_->barcodeCoefficientHint = hint;
    }
    page_.showCurrentProduct();
    page_.setLabelPriceHint(hint);
    say(QStringLiteral("系数更改成功！程序需要重新启动才能使用新的条码系数。"));
}

LookupBox::CoefficientOutcome CostCommands::SetCategoryCoefficient(int kind, QString& entry,
                                                                   const QString& command) {
    // Kind 1 names the class; any other kind is treated as the subclass.
    const QString category = kind == 1 ? QStringLiteral("大类") : QStringLiteral("子类");
    if (entry.trimmed().isEmpty())
        return {false,
                QStringLiteral("请先选择要设置系数的%1，再输入SET和系数（如 SET2.5）。").arg(category)};
    // The coefficient is read from up to six characters after the first three, so "SET2.5" gives
    // 2.5; unparsable text, 0 and negatives are refused.
    const auto c = CostStore::coefficientOfCommand(command);
    if (!c || *c <= 0)
        return {false, QStringLiteral("设置系数失败：“%1”中没有大于0的系数，请输入SET和系数（如 SET2.5）。")
                           .arg(command)};
    // Replaces the tail from the first tilde after position 0, or appends one: "Chairs" with 2.5
    // becomes "Chairs ~2.5;".
    const QString newEntry = CostStore::entryWithCoefficient(entry, *c);
    // No row replaced means the stored list no longer holds the old entry; nothing in memory
    // changes then.
    if (store_.replaceCategoryEntry(kind, entry, newEntry) == 0)
        return {false, QStringLiteral("设置系数失败：%1列表中没有“%2”，请重新选择。").arg(category, entry)};
    if (settings_) {
        // The loaded list and coefficient map follow the store; the map is keyed by the new
        // entry's first character.
        QStringList& list = kind == 1 ? settings_->ProductClasses : settings_->ProductSubclasses;
        const int index = list.indexOf(entry);
        if (index >= 0)
            list[index] = newEntry;
        (kind == 1 ? settings_->ClassCoefficients : settings_->SubclassCoefficients)[newEntry.left(1)] = *c;
    }
    // The name reported is the old entry before its tilde, trimmed: "Chairs ~2;" gives "Chairs".
    const int tilde = entry.indexOf('~', 1);
    const QString name = (tilde < 0 ? entry : entry.left(tilde)).trimmed();
    // entry is in-out: the caller's list text becomes the new entry only on success.
    entry = newEntry;
    return {true,
            QStringLiteral("设置系数成功：%1“%2”的系数为%3。").arg(category, name, QString::number(*c))};
}

void CostCommands::openFormulaEditor() {
    // Modal, working on the same store.
    FormulaEditor editor(store_, &page_);
    editor.exec();
}

void CostCommands::recalcShownProduct() {
    // The editor's editable flag decides here, not rights().
    if (!editor_.ProductEditable) {
        say(QStringLiteral("您没有此权限，该操作被取消。"));
        return;
    }
    if (!ui::askYesNo(QStringLiteral("是否要重新计算该产品的价格？"), {}, ui::Icon::Question, &page_))
        return;
    // Passes true, so every variant of a product with several is stored too.
    RecalcProductCost(true);
}

void CostCommands::recalcAllProducts() {
    // Messages are processed while the products are recalculated; the command does not start twice.
    if (bulkRunning_)
        return;
    if (ui::question(QStringLiteral("是否重算全部产品价格。"), QStringLiteral("提示"), ui::Buttons::YesNo,
                     ui::Icon::Question, &page_) != ui::Button::Yes)
        return;
    // Sets both flags for the scope and clears them in the destructor, so they are reset even when
    // recalcAllProducts throws.
    struct Running {
        CostCommands& commands;
        explicit Running(CostCommands& c) : commands(c) {
            commands.bulkRunning_ = true;
            commands.editor_.BulkRecalculationRunning = true;
        }
        ~Running() {
            commands.editor_.BulkRecalculationRunning = false;
            commands.bulkRunning_ = false;
        }
    };
    CostStore::RecalcResult result;
    {
        // The flags and the progress dialog end with this block, before the page is refreshed.
        Running running(*this);
        // Every product is worked out from its lines in memory, as showing and recalculating it
        // one by one would; the page follows once at the end.
        ui::Progress progress(QStringLiteral("重算全部产品价格"), QStringLiteral("已更新%1个，共%2个"), 0,
                              &page_);
        // Called concurrently from the store's calculating threads, several at once, with lines
        // read in bulk.
        result = store_.recalcAllProducts(
            [this](const CostStore::ProductCostLines& product) {
                return editor_.recalculatedNetCosts(product);
            },
            [&progress](int done, int total) {
                if (progress.maximum() != total)
                    progress.setMaximum(total);
                progress.setValue(done);
            });
    }
    // result.products equals the products committed.
    if (status)
        status(QStringLiteral("已更新%1个").arg(result.products));
    // The list is reloaded and its first product shown, since stored costs may have changed.
    page_.showAllProducts();
    db::Dataset& list = editor_.productList();
    if (list.rowCount() > 0) {
        list.moveTo(0);
        page_.showCurrentProduct();
    }
    // A run that stopped part-way reports the committed count and the database error, and skips
    // the other warnings.
    if (!result.complete()) {
        ui::warning(QStringLiteral("重算产品价格中途出错，已重算并保存 %1 个产品，其余产品没有更新。\n")
                            .arg(result.committed) +
                        result.error,
                    {}, &page_);
        return;
    }
    if (result.changedElsewhere > 0)
        ui::warning(QStringLiteral("%1 个产品的成本在重算时已被其他工作站修改，保留了其他工作站保存的成本。")
                        .arg(result.changedElsewhere),
                    {}, &page_);
    // Products whose formula failed are counted; only the first error text is shown.
    if (result.skipped > 0)
        ui::warning(QStringLiteral("成本公式无法计算，%1 个产品的成本没有更新：").arg(result.skipped) +
                        result.formulaError,
                    {}, &page_);
    ui::information(QStringLiteral("更新完毕。"), {}, &page_);
}

void CostCommands::refreshPartDetails() {
    if (!rights().kxie) {
        ui::error(NoRightText, {}, &page_);
        return;
    }
    if (!ui::askOkCancel(QStringLiteral("本操作可以刷新配件的名称，重量，颜色，规格和描述等信息到产品资料。"
                                        "产品的价格不会改变。要继续吗？"),
                         {}, ui::Icon::Question, &page_))
        return;
    // No keeps descriptions; the specification is refreshed only after OK and then Yes to a second
    // warning.
    const bool description = ui::askYesNo(
        QStringLiteral("是否刷新描述信息？注意，如果在产品资料里修改过配件描述的，不要刷新，否则产品"
                       "资料里修改过的配件描述会被覆盖。点击“否”不刷新描述"),
        {}, ui::Icon::Question, &page_);
    const bool specification =
        ui::askOkCancel(
            QStringLiteral("是否同时刷新规格？注意，如果是做产品资料时修改了配件的规格，不要刷新，否则会"
                           "全部丢失规格信息。点击“no”不刷新规格"),
            {}, ui::Icon::Warning, &page_) &&
        ui::askYesNo(
            QStringLiteral("您选择了同时刷新规格，请再确认真的要刷新规格吗？注意，如果是做资料时修改输入的"
                           "规格，不要刷新。否则配件资料里的规格信息会全部覆盖到产品资料里的规格信息。点击"
                           "“否”不刷新规格"),
            {}, ui::Icon::Warning, &page_);
    ui::WaitCursor wait;
    store_.refreshPartData(description, specification);
    ui::information(QStringLiteral("产品全部刷新完毕。"), {}, &page_);
}

// Shared by pushClassPrices and pushSubclassPrices; a column other than leib or zlei makes the
// store throw invalid_argument.
void CostCommands::adjustProductPrices(const QString& column, const QString& value) {
    if (!rights().kxie) {
        ui::error(NoRightText, {}, &page_);
        return;
    }
    if (!ui::askOkCancel(QStringLiteral("调节产品价格操作比较耗费时间，要继续吗？"), {}, ui::Icon::Question,
                         &page_))
        return;
    CostStore::PushResult result;
    {
        // Progress counts the part lines found, not the parts.
        ui::Progress progress(QStringLiteral("调节产品价格"),
                              QStringLiteral("已更新配件引用：%1 处，共 %2 处"), 0, &page_);
        result = store_.pushStandardCosts(column, value, [&progress](int done, int total) {
            if (progress.maximum() != total)
                progress.setMaximum(total);
            progress.setValue(done);
        });
    }
    // Lines in committed units stay updated; the rest keep their prices.
    if (!result.complete()) {
        ui::warning(
            QStringLiteral("调节产品价格中途出错，已更新并保存配件引用：%1 处，其余配件引用没有更新。\n")
                    .arg(result.committed) +
                result.error,
            {}, &page_);
        return;
    }
    // result.updated counts only lines still holding their part when locked, which may be fewer
    // than those found.
    say(QStringLiteral(
            "更新完毕，总计更新配件引用：%1 处。请检查产品价格，如果产品价格不对，请使用查看BOM菜单里的"
            "“重算全部产品价格”")
            .arg(result.updated));
}

} // namespace picture
