#include "JourneyFixture.h"

#include <QAbstractButton>

#include "StringGrid.h"
#include "TDataModule7.h"
#include "transfer/TForm3.h"
#include "transfer/TransferPage.h"

namespace {

class TransferJourneyTest : public OrderJourneyTest {
protected:
    void clickButton(QWidget* parent, const char* name) {
        auto* button = parent->findChild<QAbstractButton*>(name);
        ASSERT_TRUE(button) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    QVariant value(const QString& sql) {
        return form->data().SqlScalarText(sql);
    }
};

// The administrator opens the tab 转单, chooses the audited order in the waiting list with a
// click and "一个定单转单", takes the plans from the catalogue, saves and confirms both, and
// transfers the order: it is listed as transferred, production has its tracking row and the
// other copies are told.
TEST_F(TransferJourneyTest, PlanAndTransferAnOrder) {
    TDataModule7& data = form->data();
    data.SqlExec("insert into pjyyb(id, cpbh, pjbh, pjmc, shul, danwei) values(1, 'AB1234567890123', 'J1', "
                 "'扣', 2, 'PC')");
    data.SqlExec("insert into gyyyb(id, cpbh, gymc, gxsj) values(1, 'AB1234567890123', '抛光', 1)");
    data.SqlExec("insert into ordertable(odid, cstid, odywy, odzdrq, odjhrq, odshname) values('J1', 'C1', "
                 "'admin', current_date, current_date, 'ADT:admin')");
    data.SqlExec("insert into orderdtltable(id, cpid, cpmc, cpdw, cpms) values('J1', 'AB1234567890123', 10, "
                 "'PC', '说明')");
    data.IBTransaction3.commitRetaining();

    clickTab(TForm1::TransferPage);
    EXPECT_EQ(form->FCurrentModule, 3);
    auto* waiting = form->TabSheet3->findChild<grid::StringGrid*>("StringGrid11");
    ASSERT_TRUE(waiting);
    ASSERT_EQ(waiting->cell(1, 1), "J1");
    const QRect cell = waiting->visualRect(waiting->cellModel()->indexOf(1, 1));
    QTest::mouseClick(waiting->viewport(), Qt::LeftButton, {}, cell.center());
    settle();
    clickButton(form->TabSheet3, "SpeedButton17");

    TForm3* planning = TransferPage::of(*form)->form3();
    ASSERT_TRUE(planning && planning->isVisible());
    clickButton(planning, "SpeedButton2");
    clickButton(planning, "SpeedButton3");
    clickButton(planning, "SpeedButton4");
    clickButton(planning, "SpeedButton5");
    responder.onMessage("确定这些配件对于此产品都是正确的吗？", ui::Button::Yes)
        .onMessage("确定上列工序对于此产品都是正确的吗？", ui::Button::Yes)
        .onMessage("转单完成。", ui::Button::Ok);
    clickButton(planning, "SpeedButton15");
    clickButton(planning, "SpeedButton1");
    clickButton(planning, "SpeedButton17");

    EXPECT_FALSE(planning->isVisible());
    EXPECT_EQ(data.SqlScalarText("select oddqzt from ordertable where odid = 'J1'"), "已转单");
    EXPECT_EQ(data.SqlScalarInt("select cpsh from orderdtltable where id = 'J1'"), 11);
    EXPECT_EQ(data.SqlScalarInt("select count(*) from ddsspj where ddcph = 'J1:AB1234567890123'"), 1);
    EXPECT_EQ(data.SqlScalarInt("select count(*) from ddcpgxtable where ddcph = 'J1:AB1234567890123'"), 1);
    EXPECT_EQ(data.SqlScalarInt("select count(*) from M_gongxu where ddid = 'J1'"), 1);
    EXPECT_EQ(form->TabSheet3->findChild<grid::StringGrid*>("StringGrid12")->cell(1, 1), "J1");
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

} // namespace
