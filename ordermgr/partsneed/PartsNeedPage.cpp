/*
 * Builds the purchased-parts tab: a multi-select list of transferred orders, a choice of parts
 * source, a description option and two buttons. pageShown fills the list from the sheet.
 * addOtherOrder appends ids the user types. listPartsRequisition hands the selected ids and
 * options to PartsNeedSheet::OrderStockComparison, then reports the outcome or opens the written
 * file.
 */
#include "ordermgr/partsneed/PartsNeedPage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Boxes.h"
#include "Launcher.h"
#include "WaitCursor.h"
#include "ordermgr/common/PageHost.h"
#include "ordermgr/partsneed/PartsNeedSheet.h"

namespace ordermgr {

PartsNeedPage::PartsNeedPage(OrderDataModule& data, QWidget* parent)
    : QWidget(parent), sheet_(std::make_unique<PartsNeedSheet>(data)) {
    setObjectName("PartsNeedPage");
    auto* layout = new QHBoxLayout(this);

    orderList_ = new QListWidget(this);
    orderList_->setObjectName("ListBox4");
    orderList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    orderList_->setToolTip(QStringLiteral("按住CTRL键，可以多选"));
    layout->addWidget(orderList_, 1);

    auto* side = new QVBoxLayout;
    auto* sourceBox = new QGroupBox(this);
    auto* sourceLayout = new QVBoxLayout(sourceBox);
    catalogueSourceRadio_ = new QRadioButton(QStringLiteral("原始数据"), sourceBox);
    catalogueSourceRadio_->setObjectName("RadioButton1");
    // The catalogue source and the descriptions start checked.
    catalogueSourceRadio_->setChecked(true);
    planSourceRadio_ = new QRadioButton(QStringLiteral("转单数据"), sourceBox);
    planSourceRadio_->setObjectName("RadioButton2");
    sourceLayout->addWidget(catalogueSourceRadio_);
    sourceLayout->addWidget(planSourceRadio_);
    side->addWidget(sourceBox);

    withDescriptionCheck_ = new QCheckBox(QStringLiteral("包含产品说明"), this);
    withDescriptionCheck_->setObjectName("CheckBox13");
    withDescriptionCheck_->setChecked(true);
    side->addWidget(withDescriptionCheck_);

    addOrderButton_ = new QPushButton(QStringLiteral("添加其他订单"), this);
    addOrderButton_->setObjectName("Button30");
    connect(addOrderButton_, &QPushButton::clicked, this, [this] { addOtherOrder(); });
    side->addWidget(addOrderButton_);
    requisitionButton_ = new QPushButton(QStringLiteral("列配件请购单"), this);
    requisitionButton_->setObjectName("Button9");
    connect(requisitionButton_, &QPushButton::clicked, this, [this] { listPartsRequisition(); });
    side->addWidget(requisitionButton_);
    side->addStretch();
    layout->addLayout(side);
}

// Defined here, where PartsNeedSheet is complete, because unique_ptr needs the full type to delete
// it.
PartsNeedPage::~PartsNeedPage() = default;

void PartsNeedPage::pageShown() {
    // Clearing on each showing also drops any orders added by hand.
    orderList_->clear();
    ui::WaitCursor hourglass;
    orderList_->addItems(sheet_->transferredOrders());
}

void PartsNeedPage::addOtherOrder() {
    // A cancelled dialog gives an empty string, so nothing is added; a duplicate id is not checked
    // for.
    const QString order =
        ui::inputText(QStringLiteral("订单号"), QStringLiteral("添加其他订单号     "), {}, this)
            .value_or(QString())
            .trimmed();
    if (!order.isEmpty())
        orderList_->addItem(order);
}

void PartsNeedPage::listPartsRequisition() {
    QStringList orders;
    // Selected ids are collected in list order, not in the order they were clicked.
    for (int row = 0; row < orderList_->count(); ++row)
        if (orderList_->item(row)->isSelected())
            orders << orderList_->item(row)->text();
    PartsNeedSheet::Comparison comparison;
    {
        // The wait cursor covers only the computation and is gone before any message box appears.
        ui::WaitCursor hourglass;
        comparison = sheet_->OrderStockComparison(
            orders, catalogueSourceRadio_->isChecked() ? PartsSource::Catalogue : PartsSource::Plans,
            withDescriptionCheck_->isChecked());
    }
    switch (comparison.outcome) {
    case PartsNeedSheet::Comparison::Outcome::NoOrderChosen:
        ui::information(QStringLiteral("请选择一个或者几个订单"), {}, this);
        break;
    case PartsNeedSheet::Comparison::Outcome::NotWritten:
        ui::error(QStringLiteral("无法写入文件 %1：%2").arg(comparison.path, comparison.error), {}, this);
        break;
    case PartsNeedSheet::Comparison::Outcome::Written:
        // Failure to open is reported here, since the file was still written.
        if (!ui::openFile(comparison.path, ui::OpenFailure::LeftToCaller))
            ui::warning(QStringLiteral("对照表已保存为 %1，但无法打开它。").arg(comparison.path), {}, this);
        break;
    }
}

} // namespace ordermgr
