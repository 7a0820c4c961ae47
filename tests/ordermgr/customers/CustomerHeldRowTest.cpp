#include "CustomersFixture.h"

#include "Attachment.h"
#include "Statement.h"
#include "Transaction.h"

namespace {

// Another workstation keeps the customer's row in a transaction it has not ended: the save tries
// again, then says in one sentence which customer is busy and that nothing was written; the typing
// stays for a later save, which goes through once the row is free. No engine text, no SQL.
TEST_F(CustomersTest, SaveOfACustomerHeldElsewhereKeepsTheTyping) {
    addCustomer("C001", "li", "甲");
    openAs("li", {"浏览", "录入", "修改"});
    db::Attachment otherStation;
    otherStation.open(office.office.mainParams());
    db::Transaction held(otherStation);
    db::Statement hold(held, "update customertable set cstcom = 'elsewhere' where cstid = 'C001'");
    hold.execute();

    click("SpeedButton2");
    type(1, 2, "Yi");
    ASSERT_EQ(cell(1, 2), "Yi");
    const QString busy = "另一个工作站正在修改客户 C001，本次操作未完成，没有写入任何数据，请稍后重试。";
    responder.onMessage(busy, ui::Button::Ok, ui::Responder::Match::Exact).once();
    click("SpeedButton3");
    EXPECT_EQ(shownTexts(), QStringList{busy});
    EXPECT_EQ(cell(1, 2), "Yi");
    EXPECT_TRUE(saveEnabled());
    held.rollback();
    EXPECT_EQ(column("C001", "cstnane").toString(), "甲");

    responder.onMessage("保存成功！", ui::Button::Ok).once();
    click("SpeedButton3");
    EXPECT_TRUE(responder.wasShown("保存成功！"));
    EXPECT_EQ(column("C001", "cstnane").toString(), "Yi");
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

} // namespace
