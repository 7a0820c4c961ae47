#include "products/VariantCommands.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>

#include "products/BomLineStore.h"
#include "Boxes.h"
#include "products/CostCalculator.h"
#include "products/CostCommands.h"
#include "CostFormulas.h"
#include "Dataset.h"
#include "DisplayFormat.h"
#include "products/ProductStore.h"
#include "products/ProductsPage.h"
#include "Statement.h"
#include "app/TMDialoge.h"
#include "app/Tdata2.h"
#include "WaitCursor.h"

namespace picture {

namespace {

struct Questions {
    const char* partLine;
    const char* processLine;
};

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

VariantCommands::VariantCommands(ProductsPage& page, Tdata2& data, CostCommands& costs,
                                 std::function<picture::UserRights()> rights,
                                 std::function<QString()> loginName, QObject* parent)
    : QObject(parent), page_(page), data_(data), costs_(costs), rights_(std::move(rights)),
      loginName_(std::move(loginName)), store_(data) {
    notice = [](const QString& text) { ShowNotice(text); };
}

void VariantCommands::attach() {
    page_.InsertVariant = [this] { InsertVariant(); };
    page_.UpdateVariant = [this] { UpdateVariant(); };
    connect(page_.ListBox7, &QListWidget::itemClicked, this, [this] { ListBox7Click(); });
    for (auto [a, b] :
         {std::pair{page_.CheckBox1, page_.CheckBox2}, std::pair{page_.CheckBox3, page_.CheckBox4}}) {
        a->setToolTip(a == page_.CheckBox1 ? QStringLiteral("该配件可被同编号的所有效果共同使用。")
                                           : QStringLiteral("该工艺可被同编号的所有效果共同使用。"));
        b->setToolTip(b == page_.CheckBox2 ? QStringLiteral("该配件仅允许当前效果使用。")
                                           : QStringLiteral("该工艺只供当前效果使用。"));
        connect(a, &QCheckBox::toggled, b, [b = b](bool on) { b->setChecked(!on); });
        connect(b, &QCheckBox::toggled, a, [a = a](bool on) { a->setChecked(!on); });
        b->setChecked(!a->isChecked());
    }
    page_.ListBox7->setToolTip(QStringLiteral("同一款产品编号的不同效果和颜色"));
}

void VariantCommands::addMenuItems(QMenu* menu, std::function<int()> subArea) {
    const auto item = [&](const char* name, const QString& text, void (VariantCommands::*handler)(int)) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this,
                [this, subArea, handler] { (this->*handler)(subArea ? subArea() : 0); });
        return action;
    };
    item("N154", QStringLiteral("排除"), &VariantCommands::N154Click)
        ->setToolTip(QStringLiteral("从当前产品的配件或者工序列表内排除此配件"));
    item("N156", QStringLiteral("共享"), &VariantCommands::N156Click);
    item("N157", QStringLiteral("独占"), &VariantCommands::N157Click);
}

void VariantCommands::say(const QString& text) {
    if (notice)
        notice(text);
}

picture::UserRights VariantCommands::rights() const {
    return rights_ ? rights_() : picture::UserRights{};
}

QStringList VariantCommands::shownKey() const {
    return {page_.ComboBox13->currentText(), page_.ComboBox14->currentText(),
            page_.ComboBox15->currentText()};
}

void VariantCommands::showTotalAndLabelPrice(double addedValue) {
    try {
        const CostCalculator costs = costs_.calculator();
        const float net = page_.ProductNetCost;
        page_.Edit77->setText(QString::number(
            costs.formula(costformulas::TotalCostFormula, 0, 0, net, float(addedValue)), 'f', 2));
        page_.Edit40->setText(QString::number(
            costs.formula(costformulas::LabelPriceFormula, 0, 0, net, float(addedValue)), 'f', 1));
    } catch (const std::exception& e) {
        say(QStringLiteral("成本公式无法计算：") + QString::fromUtf8(e.what()));
    }
}

void VariantCommands::ListBox7Click() {
    const int index = page_.ListBox7->currentRow();
    if (index < 0 || page_.CurrentProductId == 0)
        return;
    ui::WaitCursor wait;
    const auto setKey = [this](const QStringList& key) {
        page_.CurrentVariantKey = key;
        page_.ComboBox13->setCurrentText(key.value(0));
        page_.ComboBox14->setCurrentText(key.value(1));
        page_.ComboBox15->setCurrentText(key.value(2));
    };
    db::Statement& s = data_.IBSQL2;
    s.close();
    s.setSql(QStringLiteral("select * from bombiao where id= :id"));
    s.setParam("id", page_.CurrentProductId);
    s.execute();
    if (!s.next()) {
        s.close();
        return;
    }
    const double addedValue = s.value("qtft").toDouble();
    if (index == 0) {
        page_.CheckBox1->setChecked(true);
        page_.CheckBox3->setChecked(true);
        page_.CurrentVariantMask = 1;
        setKey({s.value("duse").toString().trimmed(), s.value("qise").toString().trimmed(),
                s.value("xiaoguo").toString().trimmed()});
        page_.Edit81->setText(s.value("sming").toString());
        page_.Edit78->setText(QString::number(s.value("danj").toDouble()));
        const qint32 stamp = qint32(s.value("zhuanse").toLongLong());
        page_.Label138->setText(stamp != 0
                                    ? displayformat::formatDateTime(ProductStore::fromDosDateTime(stamp))
                                    : QStringLiteral("未更新"));
        page_.ProductNetCost = float(s.value("zong").toDouble());
        page_.Edit79->setText(displayformat::formatDate(s.value("jlsj").toDate()));
        page_.Edit80->setText(s.value("jlz").toString().trimmed());
        s.close();
    } else {
        s.close();
        page_.CheckBox2->setChecked(true);
        page_.CheckBox4->setChecked(true);
        const QStringList key = VariantStore::SplitVariantKey(page_.ListBox7->item(index)->text());
        page_.CurrentVariantKey = key;
        if (const auto variant = store_.variant(page_.CurrentProductId, key)) {
            page_.CurrentVariantMask = variant->mask;
            setKey(variant->key);
            page_.Edit81->setText(variant->remark);
            page_.Label138->setText(displayformat::formatDateTime(variant->changed));
            page_.ProductNetCost = float(variant->netCost);
            page_.Edit79->setText(displayformat::formatDate(variant->created));
            page_.Edit80->setText(variant->creator);
        }
    }
    showTotalAndLabelPrice(addedValue);
    BomLineStore(data_).OpenProductLines(data_.pjyyQuery, data_.gyyyQuery, page_.CurrentProductId,
                                         page_.CurrentVariantMask);
}

void VariantCommands::InsertVariant() {
    const QStringList key = shownKey();
    const double netCost = data_
                               .get_first_string(QStringLiteral("select zong from bombiao where id= :id"),
                                                 {{"id", page_.CurrentProductId}})
                               .toDouble();
    try {
        store_.insertVariant(page_.CurrentProductId, key, netCost, loginName_ ? loginName_() : QString(),
                             page_.Edit81->text());
    } catch (const picture::DataModuleError& e) {
        // Every mask bit of the product is taken: nothing was stored.
        say(e.message());
        return;
    }
    page_.ListBox7->addItem(key.join(':'));
    page_.ListBox7->setCurrentRow(page_.ListBox7->count() - 1);
}

void VariantCommands::UpdateVariant() {
    const QStringList key = shownKey();
    if (!store_.updateVariant(page_.CurrentProductId, page_.CurrentVariantKey, key, page_.Edit81->text(),
                              QDateTime::currentDateTime()))
        return;
    // The list and the page follow the new key, so the next save finds the variant again.
    if (QListWidgetItem* item = page_.ListBox7->currentItem(); item && page_.ListBox7->currentRow() > 0)
        item->setText(key.join(':'));
    page_.CurrentVariantKey = key;
    const auto found = page_.ListBox7->findItems(key.join(':'), Qt::MatchExactly);
    if (!found.isEmpty())
        page_.ListBox7->setCurrentItem(found.first());
}

void VariantCommands::N154Click(int subArea) {
    changeLineMask(MaskCommand::Exclude, subArea);
}

void VariantCommands::N156Click(int subArea) {
    changeLineMask(MaskCommand::Share, subArea);
}

void VariantCommands::N157Click(int subArea) {
    changeLineMask(MaskCommand::Exclusive, subArea);
}

void VariantCommands::changeLineMask(MaskCommand command, int subArea) {
    if (subArea != 2 && subArea != 3)
        return;
    if (!page_.ProductEditable) {
        say(QStringLiteral("您没有此权限或资料已锁定！该操作被取消。"));
        return;
    }
    if (command == MaskCommand::Exclude &&
        page_.Edit80->text().trimmed() != (loginName_ ? loginName_() : QString()) && !rights().zkan) {
        say(QStringLiteral("您不能修改别人的产品资料，权限不够。"));
        return;
    }
    const bool partLine = subArea == 2;
    db::Dataset& lines = partLine ? data_.pjyyQuery : data_.gyyyQuery;
    if (!lines.isOpen() || lines.currentRow() < 0)
        return;
    const int lineId = lines.field(QStringLiteral("lineid")).toInt();
    const QString shown = partLine
                              ? lines.fieldText("pjbh").trimmed() + ' ' + lines.fieldText("pjmc").trimmed()
                              : lines.fieldText("gymc").trimmed();
    const Questions questions = questionsOf(int(command));
    if (ui::question(QString::fromUtf8(partLine ? questions.partLine : questions.processLine) + shown, {},
                     ui::Buttons::YesNo, ui::Icon::Warning, &page_) != ui::Button::Yes)
        return;
    ui::WaitCursor wait;
    const auto kind = partLine ? VariantStore::LineKind::Part : VariantStore::LineKind::Process;
    switch (command) {
    case MaskCommand::Exclude:
        store_.excludeLine(kind, lineId, page_.CurrentProductId,
                           page_.CurrentVariantMask == 1
                               ? std::nullopt
                               : std::optional<QStringList>(page_.CurrentVariantKey));
        BomLineStore(data_).OpenProductLines(data_.pjyyQuery, data_.gyyyQuery, page_.CurrentProductId,
                                             page_.CurrentVariantMask);
        costs_.RecalcProductCost(false);
        return;
    case MaskCommand::Share:
        store_.setLineMask(kind, lineId, VariantStore::AllVariants);
        break;
    case MaskCommand::Exclusive:
        store_.setLineMask(kind, lineId, page_.CurrentVariantMask);
        break;
    }
    costs_.RecalcProductCost(true);
}

} // namespace picture
