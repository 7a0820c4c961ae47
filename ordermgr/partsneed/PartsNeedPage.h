// 外购件备料 (the purchased-parts tab).
#pragma once

#include <QWidget>
#include <memory>

#include "ordermgr/common/PageHost.h"

class QCheckBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace ordermgr {

class PartsNeedSheet;
class OrderDataModule;

// The tab "外购件备料" (TabSheet6, module 6): the transferred orders in ListBox4 (several chosen
// with Ctrl), where the parts come from (RadioButton1 "原始数据", RadioButton2 "转单数据"),
// "包含产品说明" (CheckBox13), "添加其他订单" (Button30) and "列配件请购单" (Button9).
class PartsNeedPage : public QWidget {
    Q_OBJECT
public:
    static constexpr PageHost::PageIndex sheetIndex = PageHost::PurchasedPartsPage;

    explicit PartsNeedPage(OrderDataModule& data, QWidget* parent = nullptr);
    ~PartsNeedPage() override;

    void pageShown();
    void addOtherOrder();        // 添加其他订单
    void listPartsRequisition(); // 列配件请购单

private:
    std::unique_ptr<PartsNeedSheet> sheet_;
    QListWidget* orderList_;
    QRadioButton* catalogueSourceRadio_;
    QRadioButton* planSourceRadio_;
    QCheckBox* withDescriptionCheck_;
    QPushButton* addOrderButton_;
    QPushButton* requisitionButton_;
};

} // namespace ordermgr
