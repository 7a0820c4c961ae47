/*
 * Handles the colour-effect variants of the product shown on the products page: showing the
 * variant chosen in the variant list, inserting and updating variants, and excluding a part or
 * process line from a variant or making it shared or exclusive. The shown variant's state lives in
 * the ProductEditor (CurrentProductId, CurrentVariantKey, CurrentVariantMask, LoadedVariant).
 * Writes go through store_, built over the transaction, and costs are recomputed through
 * CostCommands. attach must run before the page's InsertVariant and UpdateVariant hooks or its
 * variantChosen signal reach this object. A write that finds its record changed or gone on another
 * workstation is answered with a prompt and, where needed, the product is read again.
 */
#include "picture/products/VariantCommands.h"

#include <QAction>
#include <QMenu>

#include "BoxPrompts.h"
#include "Boxes.h"
#include "CostFormulas.h"
#include "Dataset.h"
#include "DisplayFormat.h"
#include "RecordConflictPrompt.h"
#include "Transaction.h"
#include "WaitCursor.h"
#include "picture/common/NoticeBox.h"
#include "picture/core/RequestRefused.h"
#include "picture/products/CostCalculator.h"
#include "picture/products/CostCommands.h"
#include "picture/products/ProductEditor.h"
#include "picture/products/ProductStore.h"
#include "picture/products/ProductTables.h"
#include "picture/products/ProductsPage.h"

namespace picture {

namespace {

// The Yes/No question texts of one mask command: one for a part line and one for a process line.
// The focused line's name is appended to the chosen text.
struct Questions {
    const char* partLine;
    const char* processLine;
};

// The rows are in the order exclude, share, exclusive, and the command's int value picks the row.
Questions questionsOf(int command) {
    static const Questions all[] = {
        {"是否排除此配件？ 该操作不影响本系内的其他产品。",
         "是否排除当前工序？ 该操作不影响本系内的其他产品。"},
        {"是否设置此配件为共享？ 使配件能被本编号内产品共享使用。",
         "是否设置此工序为共享？ 共享的产品能被本编号内产品共同使用。"},
        {"是否设置此配件为独享？ 使配件只能被本编号内的当前产品使用。",
         "是否设置此工序为独享？ 独享的工序只能被本编号内的当前产品使用。"},
    };
    return all[command];
}

} // namespace

VariantCommands::VariantCommands(ProductsPage& page, db::Transaction& transaction, CostCommands& costs,
                                 std::function<picture::UserRights()> rights,
                                 std::function<QString()> loginName, QObject* parent)
    : QObject(parent), page_(page), editor_(page.editor()), costs_(costs), rights_(std::move(rights)),
      loginName_(std::move(loginName)), store_(transaction) {
    // Notices go to the program's notice box unless the owner replaces this.
    notice = [](const QString& text) { ShowNotice(text); };
}

// The page's hooks and the signal connection keep a pointer to this object. After this call, a
// move of the variant list shows the variant of that row.
void VariantCommands::attach() {
    page_.InsertVariant = [this] { InsertVariant(); };
    page_.UpdateVariant = [this] { UpdateVariant(); };
    connect(&page_, &ProductsPage::variantChosen, this, [this](int row) { chooseVariant(row); });
}

void VariantCommands::addMenuItems(QMenu* menu, std::function<int()> subArea) {
    // The helper captures menu and subArea by reference and is used only within this call. The
    // connected lambda copies subArea and handler.
    const auto item = [&](const char* name, const QString& text, void (VariantCommands::*handler)(int)) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this,
                [this, subArea, handler] { (this->*handler)(subArea ? subArea() : 0); });
        return action;
    };
    item("N154", QStringLiteral("排除"), &VariantCommands::excludeLine)
        ->setToolTip(QStringLiteral("从当前产品的配件或者工序列表内排除此配件"));
    item("N156", QStringLiteral("共享"), &VariantCommands::shareLine);
    item("N157", QStringLiteral("独占"), &VariantCommands::makeLineExclusive);
}

void VariantCommands::say(const QString& text) {
    // Without a notice sink the text is dropped.
    if (notice)
        notice(text);
}

picture::UserRights VariantCommands::rights() const {
    // Without a rights source the user has default-constructed rights.
    return rights_ ? rights_() : picture::UserRights{};
}

QStringList VariantCommands::shownKey() const {
    return editor_.shownKey();
}

// Fills the total cost (2 decimals) and the label price (1 decimal) from the cost formulas, given
// the shown net cost and the added value. For example, a formula result of 12.3456 is shown as
// "12.35" for the total and "12.3" for the price. If a formula throws, the failure is reported and
// both fields keep their old text.
void VariantCommands::showTotalAndLabelPrice(double addedValue) {
    try {
        const CostCalculator costs = costs_.calculator();
        const float net = editor_.ProductNetCost;
        editor_.showField(
            QStringLiteral("total"),
            QString::number(costs.formula(costformulas::TotalCostFormula, 0, 0, net, float(addedValue)), 'f',
                            2));
        editor_.showField(
            QStringLiteral("price"),
            QString::number(costs.formula(costformulas::LabelPriceFormula, 0, 0, net, float(addedValue)), 'f',
                            1));
    } catch (const std::exception& e) {
        say(QStringLiteral("成本公式无法计算：") + QString::fromUtf8(e.what()));
    }
}

void VariantCommands::showChosenVariant() {
    // Shows the variant list's selected row again, as stored.
    chooseVariant(editor_.variantIndex());
}

// Row 0 is the product's base variant, read from the product record. Any other row is read from
// the store by the key in its list text. Nothing happens for a row out of range or when no product
// is shown.
void VariantCommands::chooseVariant(int index) {
    if (index < 0 || index >= editor_.variantItems().size() || editor_.CurrentProductId == 0)
        return;
    ui::WaitCursor wait;
    const auto setKey = [this](const QStringList& key) {
        editor_.CurrentVariantKey = key;
        editor_.showKey(key);
    };
    // The product is read fresh, so a product deleted elsewhere ends in gone() rather than in
    // stale fields.
    const auto product = editor_.products().productById(editor_.CurrentProductId);
    // The variant chosen may have gone since the list was filled (another workstation): the
    // product is shown again as stored, with its base variant.
    const auto gone = [this] {
        say(QStringLiteral("该颜色效果资料已不存在，已重新显示该产品。"));
        page_.showCurrentProduct();
    };
    if (!product) {
        gone();
        return;
    }
    // The added value comes from the product even when a variant is shown.
    const double addedValue = product->qtft;
    if (index == 0) {
        // On the base variant (mask 1) new lines are shared and no variant record is loaded, so
        // there is nothing for UpdateVariant to check against.
        editor_.setNewLinesShared(true);
        editor_.CurrentVariantMask = 1;
        editor_.LoadedVariant = db::LoadedRecord();
        setKey({product->duse, product->qise, product->xiaoguo});
        editor_.showField(QStringLiteral("sming"), product->sming);
        editor_.showField(QStringLiteral("danj"), QString::number(product->danj));
        // A stored zero change time means the record was never updated, and "未更新" is shown instead
        // of a date.
        editor_.showField(QStringLiteral("zhuanse"),
                          product->zhuanse != 0
                              ? displayformat::formatDateTime(ProductStore::fromDosDateTime(product->zhuanse))
                              : QStringLiteral("未更新"));
        editor_.ProductNetCost = float(product->zong);
        editor_.showField(QStringLiteral("jlsj"), displayformat::formatDate(product->jlsj));
        editor_.showField(QStringLiteral("jlz"), product->jlz);
    } else {
        editor_.setNewLinesShared(false);
        // A list item such as "x:y:z" splits into the three-part key of plating, paint and effect.
        const QStringList key = VariantStore::SplitVariantKey(editor_.variantItems().value(index));
        const auto variant = store_.variant(editor_.CurrentProductId, key);
        if (!variant) {
            gone();
            return;
        }
        editor_.CurrentVariantMask = variant->mask;
        setKey(variant->key);
        editor_.showField(QStringLiteral("sming"), variant->remark);
        editor_.LoadedVariant = variant->loaded;
        editor_.showField(QStringLiteral("zhuanse"), displayformat::formatDateTime(variant->changed));
        editor_.ProductNetCost = float(variant->netCost);
        editor_.showField(QStringLiteral("jlsj"), displayformat::formatDate(variant->created));
        editor_.showField(QStringLiteral("jlz"), variant->creator);
    }
    // The order matters here. ProductNetCost is set above before the totals are computed, and the
    // lines are opened last for the key and mask just set.
    editor_.selectVariantItem(index);
    showTotalAndLabelPrice(addedValue);
    editor_.openLines();
}

// Stores the shown colours as a new variant of the shown product. It gets the product's net cost
// (0 if the product record is gone), the login name and the shown remark.
void VariantCommands::InsertVariant() {
    const QStringList key = shownKey();
    const auto product = editor_.products().productById(editor_.CurrentProductId);
    const double netCost = product ? product->zong : 0;
    try {
        store_.insertVariant(editor_.CurrentProductId, key, netCost, loginName_ ? loginName_() : QString(),
                             editor_.field(QStringLiteral("sming")));
    } catch (const VariantStore::KeyTaken& e) {
        // The product holds these colours already (added on another workstation, say): nothing
        // was stored; the product is shown again with that variant.
        say(e.message());
        page_.rereadProduct(editor_.shownCode(), key.join(':'));
        return;
    } catch (const picture::RequestRefused& e) {
        // Every mask bit of the product is taken: nothing was stored.
        say(e.message());
        return;
    } catch (const db::RecordConflict& conflict) {
        // The product went on another workstation.
        userprompts::BoxPrompts prompts;
        userprompts::answerRecordConflict(prompts, conflict);
        page_.rereadProduct(editor_.shownCode());
        return;
    }
    // The new variant is the one shown from now on: its mask, its lines and its costs.
    const QStringList items = editor_.variantItems() + QStringList{key.join(':')};
    editor_.showVariantItems(items, int(items.size()) - 1);
    chooseVariant(int(items.size()) - 1);
    page_.variantSaved();
}

void VariantCommands::UpdateVariant() {
    const QStringList key = shownKey();
    bool written = false;
    try {
        // Rewrites the variant stored under CurrentVariantKey with the shown key and remark,
        // checked against LoadedVariant. The call returns false when nothing was written.
        written = store_.updateVariant(editor_.CurrentProductId, editor_.CurrentVariantKey, key,
                                       editor_.field(QStringLiteral("sming")), QDateTime::currentDateTime(),
                                       editor_.LoadedVariant);
    } catch (const VariantStore::KeyTaken& e) {
        // Another variant holds the new key: nothing was written, the typing stays.
        say(e.message());
        return;
    }
    if (!written) {
        // Deleted or changed on another workstation since it was shown: nothing was written.
        const bool stillThere =
            store_.variant(editor_.CurrentProductId, editor_.CurrentVariantKey).has_value();
        const db::RecordConflict conflict(
            stillThere ? db::RecordConflict::Kind::Changed : db::RecordConflict::Kind::Deleted,
            ProductStore::recordName(editor_.shownCode()) + QStringLiteral(" 的颜色效果 ") +
                editor_.CurrentVariantKey.join(':'));
        userprompts::BoxPrompts prompts;
        if (userprompts::answerRecordConflict(prompts, conflict) || !stillThere)
            page_.rereadProduct(editor_.shownCode());
        return;
    }
    // The list and the page follow the new key, so the next save finds the variant again.
    QStringList items = editor_.variantItems();
    int current = editor_.variantIndex();
    // Row 0 (the base variant) is never renamed. For any other row, the list item takes the new
    // key.
    if (current > 0 && current < items.size())
        items[current] = key.join(':');
    editor_.CurrentVariantKey = key;
    // If the new key's text is already at another row, that row becomes the current one.
    if (const int found = int(items.indexOf(key.join(':'))); found >= 0)
        current = found;
    editor_.showVariantItems(items, current);
    // The variant shown as stored now, and no longer as unsaved.
    chooseVariant(current);
    page_.variantSaved();
}

void VariantCommands::excludeLine(int subArea) {
    changeLineMask(MaskCommand::Exclude, subArea);
}

void VariantCommands::shareLine(int subArea) {
    changeLineMask(MaskCommand::Share, subArea);
}

void VariantCommands::makeLineExclusive(int subArea) {
    changeLineMask(MaskCommand::Exclusive, subArea);
}

// Applies a mask command to the focused line of sub-area 2 (part lines) or 3 (process lines). The
// product must be editable. Excluding also requires the shown creator to equal the login name, or
// the zkan right. The user must answer Yes to the question.
void VariantCommands::changeLineMask(MaskCommand command, int subArea) {
    if (subArea != 2 && subArea != 3)
        return;
    if (!editor_.ProductEditable) {
        say(QStringLiteral("您没有此权限或资料已锁定！该操作被取消。"));
        return;
    }
    if (command == MaskCommand::Exclude &&
        editor_.field(QStringLiteral("jlz")).trimmed() != (loginName_ ? loginName_() : QString()) &&
        !rights().zkan) {
        say(QStringLiteral("您不能修改别人的产品资料，权限不够。"));
        return;
    }
    const bool partLine = subArea == 2;
    db::Dataset& lines = editor_.linesOf(subArea);
    if (!lines.isOpen() || lines.currentRow() < 0)
        return;
    const int lineId = lines.field(QStringLiteral("lineid")).toInt();
    // The mask as the grid shows it is handed to the store with the line id, so the store can
    // compare it with what is stored.
    const int shownLineMask = lines.field(QStringLiteral("maskcode")).toInt();
    const QString shown = partLine
                              ? lines.fieldText("pjbh").trimmed() + ' ' + lines.fieldText("pjmc").trimmed()
                              : lines.fieldText("gymc").trimmed();
    const Questions questions = questionsOf(int(command));
    if (ui::question(QString::fromUtf8(partLine ? questions.partLine : questions.processLine) + shown, {},
                     ui::Buttons::YesNo, ui::Icon::Warning, &page_) != ui::Button::Yes)
        return;
    ui::WaitCursor wait;
    const auto kind = partLine ? VariantStore::LineKind::Part : VariantStore::LineKind::Process;
    // The base variant (mask 1) is passed without a key; any other variant is passed with its key
    // and mask.
    const VariantStore::Shown variant{editor_.CurrentProductId,
                                      editor_.CurrentVariantMask == 1
                                          ? std::nullopt
                                          : std::optional<QStringList>(editor_.CurrentVariantKey),
                                      editor_.CurrentVariantMask};
    const QString code = editor_.shownCode();
    try {
        switch (command) {
        case MaskCommand::Exclude:
            store_.excludeLine(kind, lineId, shownLineMask, variant, code);
            // Excluding reopens the lines and recomputes only the shown variant's cost. Share and
            // exclusive fall through to the recomputation of all variants.
            editor_.openLines();
            costs_.RecalcProductCost(false);
            return;
        case MaskCommand::Share:
            store_.shareLine(kind, lineId, shownLineMask);
            break;
        case MaskCommand::Exclusive:
            store_.makeLineExclusive(kind, lineId, shownLineMask, variant, code);
            break;
        }
    } catch (const db::RecordConflict& conflict) {
        // The line or the variant changed or went on another workstation: nothing was written.
        userprompts::BoxPrompts prompts;
        const bool reread = userprompts::answerRecordConflict(prompts, conflict);
        // A conflict on the line record itself only reopens the lines. Otherwise the product is
        // read again at the shown variant when the user asks or when the record was deleted.
        if (conflict.record() == producttables::lineRecordName(partLine))
            editor_.openLines();
        else if (reread || conflict.kind() == db::RecordConflict::Kind::Deleted)
            page_.rereadProduct(code, editor_.CurrentVariantKey.join(':'));
        return;
    }
    costs_.RecalcProductCost(true);
}

} // namespace picture
