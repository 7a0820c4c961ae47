/*
 * Builds the purchased-parts tab page: a multi-select list of order numbers, a data-source choice,
 * a checkbox and two buttons, all over a PartsNeedSheet the page owns. Showing the tab reloads the
 * list from the sheet's transferred orders. Button30 appends one typed order number. Button9
 * collects the selected rows and passes them, with the chosen source and the checkbox state, to
 * the sheet's OrderStockComparison.
 */
#include "partsneed/PartsNeedPage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Boxes.h"
#include "common/PageHost.h"
#include "common/TabPage.h"
#include "partsneed/PartsNeedSheet.h"

namespace ordermgr {

// Installs the page in the host's PurchasedPartsPage slot, with TabSheet6Show as the member handed
// over; of() looks the page up by the same slot.
PartsNeedPage* PartsNeedPage::install(PageHost& form) {
    return installTabPage(form, PageHost::PurchasedPartsPage, &PartsNeedPage::TabSheet6Show);
}

PartsNeedPage* PartsNeedPage::of(const PageHost& form) {
    return tabPageOf<PartsNeedPage>(form, PageHost::PurchasedPartsPage);
}

PartsNeedPage::PartsNeedPage(OrderDataModule& data, QWidget* parent)
    : QWidget(parent), sheet_(std::make_unique<PartsNeedSheet>(data)) {
    setObjectName("PartsNeedPage");
    auto* layout = new QHBoxLayout(this);

    ListBox4 = new QListWidget(this);
    ListBox4->setObjectName("ListBox4");
    // Extended selection lets Button9Click send several orders in one comparison.
    ListBox4->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox4->setToolTip(QStringLiteral("按住CTRL键，可以多选"));
    layout->addWidget(ListBox4, 1);

    auto* side = new QVBoxLayout;
    auto* sourceBox = new QGroupBox(this);
    auto* sourceLayout = new QVBoxLayout(sourceBox);
    RadioButton1 = new QRadioButton(QStringLiteral("原始数据"), sourceBox);
    RadioButton1->setObjectName("RadioButton1");
    // Checked RadioButton1 maps to PartsSource::Catalogue in Button9Click, and RadioButton2 maps
    // to Plans.
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("转单数据"), sourceBox);
    RadioButton2->setObjectName("RadioButton2");
    sourceLayout->addWidget(RadioButton1);
    sourceLayout->addWidget(RadioButton2);
    side->addWidget(sourceBox);

    CheckBox13 = new QCheckBox(QStringLiteral("包含产品说明"), this);
    CheckBox13->setObjectName("CheckBox13");
    CheckBox13->setChecked(true);
    side->addWidget(CheckBox13);

    Button30 = new QPushButton(QStringLiteral("添加其他订单"), this);
    Button30->setObjectName("Button30");
    connect(Button30, &QPushButton::clicked, this, [this] { Button30Click(); });
    side->addWidget(Button30);
    Button9 = new QPushButton(QStringLiteral("列配件请购单"), this);
    Button9->setObjectName("Button9");
    connect(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });
    side->addWidget(Button9);
    side->addStretch();
    layout->addLayout(side);
}

PartsNeedPage::~PartsNeedPage() = default;

void PartsNeedPage::TabSheet6Show() {
    // The list is cleared first so repeated showings do not stack duplicates; orders added through
    // Button30 are dropped on each showing.
    ListBox4->clear();
    ListBox4->addItems(sheet_->transferredOrders());
}

void PartsNeedPage::Button30Click() {
    // A cancelled input becomes an empty string through value_or. Only a non-blank, trimmed number
    // is appended, and it is not checked against rows already listed.
    const QString order =
        ui::inputText(QStringLiteral("订单号"), QStringLiteral("添加其他订单号     "), {}, this)
            .value_or(QString())
            .trimmed();
    if (!order.isEmpty())
        ListBox4->addItem(order);
}

void PartsNeedPage::Button9Click() {
    // Selected rows are gathered in list order; with none selected, an empty list is still passed
    // on.
    QStringList orders;
    for (int row = 0; row < ListBox4->count(); ++row)
        if (ListBox4->item(row)->isSelected())
            orders << ListBox4->item(row)->text();
    sheet_->OrderStockComparison(orders,
                                 RadioButton1->isChecked() ? PartsSource::Catalogue : PartsSource::Plans,
                                 CheckBox13->isChecked(), this);
}

} // namespace ordermgr
