#include "../OtherConnection.h"
#include "OrderEntryFixture.h"
#include "Transaction.h"
#include "ordermgr/orderentry/OrderStore.h"

namespace {

class OrderCommandsTest : public OrderEntryTest {
protected:
    int confirmedCount() {
        return office.value("select csljxdcs from customertable where cstid = 'C1'").toInt();
    }
    int messages(const QString& order) { return count("scinfo where scddh = :id", {{"id", order}}); }
};

// Confirming: a question, the state stored, the row's icon, the customer counted once per step
// from unconfirmed to confirmed, one production message per confirmation, and 2123. Confirming
// twice asks nothing the second time; a "强制确认" order confirmed by the customer is not
// counted again. Cancelling the confirmation counts the customer back.
TEST_F(OrderCommandsTest, ConfirmationsAndTheCustomersCount) {
    addCustomer("C1");
    addOrder("A1");
    openAs("li", SalesmanRights);
    responder.onMessage("是否确认订单？", ui::Button::Ok)
        .onMessage("要强制确认此订单吗？这意味着您要承担更多的风险。", ui::Button::Ok);

    struct Step {
        const char* entry;
        const char* state;
        int count;
        int messages;
        int questions;
    };
    const Step steps[] = {
        {"N20", "强制确认", 1, 1, 1}, // from none
        {"N20", "强制确认", 1, 1, 0}, // again: nothing
        {"N19", "客户确认", 1, 2, 1}, // forced to customer: not counted again
        {"N59", "客户确认", 1, 2, 0}, // the list's entry, again: nothing
        {"N21", "未确认", 0, 2, 0},   // cancelled: counted back, no message
        {"N58", "未确认", 0, 2, 0},   // not confirmed: nothing
        {"N19", "客户确认", 1, 3, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.entry);
        const qsizetype before = responder.shown().size();
        menu(s.entry);
        EXPECT_EQ(stored("A1", "odqr").toString(), QString::fromUtf8(s.state));
        EXPECT_EQ(cell(3, 7), QString::fromUtf8(s.state));
        EXPECT_EQ(listed(0, 4), QString::fromUtf8(s.state));
        EXPECT_EQ(confirmedCount(), s.count);
        EXPECT_EQ(messages("A1"), s.messages);
        EXPECT_EQ(responder.shown().size() - before, s.questions);
    }
    EXPECT_EQ(rows().icon(0), 1);
    EXPECT_EQ(office.value("select sccp || '/' || scfhr || '/' || sci from scinfo rows 1").toString(),
              "来自业务/li/订单已确认");
    EXPECT_EQ(sent(BUS_ORDER_STATUS).size(), 4);
    EXPECT_EQ(NthField(sent(BUS_ORDER_STATUS).last(), 4), "客户确认");
}

// A confirmation whose production message cannot be stored stores nothing: the state and the
// customer's count stay, and the user is told.
TEST_F(OrderCommandsTest, FailedConfirmationChangesNothing) {
    addCustomer("C1");
    addOrder("A1");
    office.exec("create exception no_messages 'no messages today'");
    office.exec("create trigger scinfo_refuses for scinfo before insert as begin exception no_messages; end");
    openAs("li", SalesmanRights);
    responder.onMessage("是否确认订单？", ui::Button::Ok).onMessage("更改状态失败。", ui::Button::Ok);
    menu("N19");
    EXPECT_TRUE(responder.wasShown("更改状态失败。"));
    EXPECT_TRUE(stored("A1", "odqr").isNull());
    EXPECT_EQ(confirmedCount(), 0);
    EXPECT_EQ(cell(3, 7), "");
    EXPECT_TRUE(sent(BUS_ORDER_STATUS).isEmpty());
}

// Cancelling a confirmation by the order's status and audit: audited refused, in production asked,
// "未转单" and "停止" not asked.
TEST_F(OrderCommandsTest, CancellingAConfirmationByStatus) {
    addCustomer("C1");
    struct Case {
        const char* status;
        const char* audit;
        bool asked;
        bool cancelled;
    };
    const Case cases[] = {
        {"", "", false, true},          {"未转单", "", false, true},     {"停止", "", false, true},
        {"已转单", "", true, true},     {"二号生产中", "", true, false}, // answered No
        {"", "ADT boss", false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString id = QString("C%1").arg(++n);
        SCOPED_TRACE(id.toStdString());
        office.exec("delete from ordertable");
        addOrder(id, "li", 0, {{"odqr", "客户确认"}, {"oddqzt", c.status}, {"odshname", c.audit}});
        openAs(QString("u%1").arg(n), AllRights);
        // This case's answers only.
        ui::Responder answers;
        answers.onMessage("该订单生产中，是否强制取消确认。", c.cancelled ? ui::Button::Yes : ui::Button::No)
            .onMessage("已经审核的订单不能取消确认。要取消确认状态，请先取消审核。", ui::Button::Ok);
        menu("N21");
        EXPECT_EQ(stored(id, "odqr").toString(), c.cancelled ? "未确认" : "客户确认");
        EXPECT_EQ(answers.wasShown("是否强制取消确认"), c.asked);
        EXPECT_EQ(answers.wasShown("已经审核的订单不能取消确认"), *c.audit != 0);
        EXPECT_TRUE(answers.unexpected().isEmpty());
    }
}

// Audit: only a confirmed order; the caption follows what was stored; a cancelled audit of an
// order in production asks once more. A failed audit keeps the caption.
TEST_F(OrderCommandsTest, AuditAndItsCancelling) {
    addOrder("A1");
    addOrder("A2", "li", 1, {{"odqr", "强制确认"}, {"oddqzt", "已转单"}});
    openAs("boss", AllRights);
    QAbstractButton* audit = button("Button27");
    responder.onMessage("只能对已经确认的订单确认审核。", ui::Button::Ok).once();
    click("Button27");
    EXPECT_TRUE(stored("A1", "odshname").isNull());

    clickOrder("A2");
    responder.onMessage("确认订单A2通过审核吗？", ui::Button::Yes).once();
    click("Button27");
    EXPECT_EQ(stored("A2", "odshname").toString(), "ADT boss");
    EXPECT_FALSE(stored("A2", "odshdate").isNull());
    EXPECT_EQ(audit->text(), "取消审核");
    EXPECT_EQ(cell(5, 0), "订单已审核");
    EXPECT_EQ(listed(selectedRow(), 5), "订单已审核");
    page->prepareOrderListMenu();
    EXPECT_EQ(page->findChild<QAction*>("N56")->text(), "取消审核");

    // A saved header of an audited order is refused.
    type(1, 2, "x");
    responder.onMessage("已审核的订单不能修改。", ui::Button::Ok).once();
    click("SpeedButton11");
    EXPECT_EQ(audit->text(), "取消审核");

    responder.onMessage("确认订单A2取消审核吗？", ui::Button::Yes)
        .onMessage("该订单在生产中，是否强制取消审核？", ui::Button::Yes);
    menu("N56");
    EXPECT_EQ(stored("A2", "odshname").toString(), "取消审核");
    EXPECT_EQ(audit->text(), "审核");
    EXPECT_EQ(listed(selectedRow(), 5), "订单取消审核");

    // The order went away meanwhile: nothing stored, the caption stays, and the user is told why.
    office.exec("delete from ordertable where odid = 'A2'");
    responder.onMessage("确认订单A2通过审核吗？", ui::Button::Yes)
        .onMessage("订单 A2 已被另一工作站删除，本次操作没有写入任何内容。", ui::Button::Ok);
    click("Button27");
    EXPECT_TRUE(responder.wasShown("订单 A2 已被另一工作站删除"));
    EXPECT_EQ(count("ordertable where odid = 'A2'"), 0) << "no header made again";
    EXPECT_EQ(audit->text(), "审核");
    EXPECT_EQ(sent(BUS_ORDER_STATUS).size(), 2);
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

// Deleting: a confirmed order is refused before any question; an unconfirmed transferred one goes
// with its lines, its plans stay for the status tab; the others hear the row and the user.
TEST_F(OrderCommandsTest, DeletingOrders) {
    addOrder("A1", "li", 0, {{"odqr", "客户确认"}});
    addOrder("A2", "li", 1, {{"oddqzt", "已转单"}, {"BODID", "X^Y"}});
    office.exec("insert into orderdtltable(id, cpid, cpmc) values('A2', 'P1', 1)");
    office.exec("insert into DDSSPJ(ddcph, pjbh) values('A2:P1', 'J1')");
    openAs("li", AllRights);
    responder.onMessage("已确认订单不能删除。", ui::Button::Ok).once();
    click("SpeedButton12");
    EXPECT_EQ(responder.shown().size(), 1);
    EXPECT_EQ(count("ordertable"), 2);

    clickOrder("A2");
    responder.onMessage("真的要删除这个订单资料吗？", ui::Button::Yes)
        .onMessage("删除成功。", ui::Button::Ok);
    click("SpeedButton12");
    EXPECT_EQ(count("ordertable where odid = 'A2'"), 0);
    EXPECT_EQ(count("orderdtltable"), 0);
    EXPECT_EQ(count("DDSSPJ"), 1);
    EXPECT_EQ(rows().rowCount(), 1);
    const QStringList deleted = sent(BUS_ORDER_DELETED);
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_EQ(NthField(deleted.first(), 0), "A2");
    EXPECT_EQ(NthField(deleted.first(), 6), "X^Y");
    EXPECT_EQ(NthField(deleted.first(), 11), "li");
    EXPECT_TRUE(deleted.first().endsWith("^li^"));
}

// Another workstation confirmed, saved or deleted the order after this one showed it: the delete
// deletes nothing, names the order (and its stored states), tells nobody, and shows what is stored.
TEST_F(OrderCommandsTest, DeleteOfAnOrderChangedElsewhereDeletesNothing) {
    const struct {
        const char* elsewhere;
        const char* named;
    } cases[] = {
        {"update ordertable set odqr = '客户确认' where odid = 'A2'",
         "订单 A2 "
         "在本工作站显示之后已被另一工作站修改（现在确认：客户确认，审核：未审核，生产状态：未转单）"},
        {"update ordertable set odxgcs = odxgcs + 1, odddyq = 'x' where odid = 'A2'",
         "订单 A2 在本工作站显示之后已被另一工作站修改"},
        {"delete from ordertable where odid = 'A2'", "订单 A2 已被另一工作站删除"},
    };
    OtherConnection other(office.data.IBDatabase3ord.params());
    openAs("li", AllRights);
    for (const auto& change : cases) {
        SCOPED_TRACE(change.elsewhere);
        office.exec("delete from ordertable");
        office.exec("delete from orderdtltable");
        addOrder("A1");
        addOrder("A2");
        office.exec("insert into orderdtltable(id, cpid, cpmc) values('A2', 'P1', 1)");
        click("SpeedButton10");
        clickOrder("A2");
        other.exec(change.elsewhere);
        responder.onMessage("真的要删除这个订单资料吗？", ui::Button::Yes)
            .onMessage(QString::fromUtf8(change.named), ui::Button::Ok)
            .once();
        click("SpeedButton12");
        EXPECT_TRUE(responder.wasShown(QString::fromUtf8(change.named)));
        EXPECT_EQ(count("orderdtltable where id = 'A2'"), 1);
        EXPECT_TRUE(sent(BUS_ORDER_DELETED).isEmpty());
    }
    // The header showed the confirmation stored; the list no longer holds the order deleted.
    EXPECT_EQ(count("ordertable"), 1);
    EXPECT_EQ(rows().rowCount(), 1);
}

// Cancelling an order: in production refused with the warning; otherwise asked first (nothing
// takes it back), then stored as "结束", said and told. No to the question changes nothing.
TEST_F(OrderCommandsTest, CancellingOrdersByStatus) {
    struct Case {
        const char* status;
        bool ends;
        bool asked = true;
        ui::Button answer = ui::Button::Yes;
    };
    const Case cases[] = {{"", true},
                          {"未转单", true},
                          {"停止", true},
                          {"三号生产中", false, false},
                          {"已转单", false, false},
                          {"未转单", false, true, ui::Button::No}};
    responder.onMessage("要取消该订单，请先联系生产部将其状态设为“停止”。", ui::Button::Ok);
    int n = 0;
    for (const Case& c : cases) {
        const QString id = QString("E%1").arg(++n);
        SCOPED_TRACE(id.toStdString());
        office.exec("delete from ordertable");
        addOrder(id, QString("u%1").arg(n), 0, {{"oddqzt", c.status}});
        openAs(QString("u%1").arg(n), SalesmanRights);
        const qsizetype told = sent(BUS_ORDER_STATUS).size();
        const qsizetype shown = responder.shown().size();
        if (c.asked)
            responder.onMessage("是否取消订单：" + id + "？", c.answer).once();
        if (c.ends)
            responder.onMessage("订单 " + id + " 已取消。", ui::Button::Ok).once();
        menu("N23");
        EXPECT_EQ(stored(id, "oddqzt").toString(), c.ends ? "结束" : QString::fromUtf8(c.status));
        EXPECT_EQ(sent(BUS_ORDER_STATUS).size() - told, c.ends ? 1 : 0);
        EXPECT_EQ(responder.shown().size() - shown, c.ends ? 2 : 1);
        if (c.ends) {
            EXPECT_EQ(cell(3, 6), "结束");
            EXPECT_EQ(NthField(sent(BUS_ORDER_STATUS).last(), 5), "结束");
        }
    }
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

// Changing the salesman: the same name or blanks change nothing; a new one is stored and told.
// Without 录入 and 修改 the order's commands are refused.
TEST_F(OrderCommandsTest, ChangingTheSalesmanAndRights) {
    addOrder("A1");
    openAs("li", SalesmanRights);
    for (const char* answer : {"li", "   "}) {
        responder.onInput("请输入新业务员：", answer).once();
        menu("N11");
    }
    EXPECT_EQ(stored("A1", "odywy").toString(), "li");
    EXPECT_TRUE(sent().isEmpty());
    responder.onInput("请输入新业务员：", "wang").once().onMessage("业务员名已更改。", ui::Button::Ok).once();
    menu("N11");
    EXPECT_EQ(stored("A1", "odywy").toString(), "wang");
    EXPECT_EQ(cell(1, 7), "wang");
    EXPECT_EQ(NthField(sent(BUS_ORDER_UPDATED).value(0), 9), "wang");

    openAs("viewer", {"浏览", "删除", "审核"});
    office.exec("update ordertable set odywy = 'viewer'");
    click("SpeedButton10");
    responder.onMessage("您没有此操作权限！", ui::Button::Ok);
    for (const char* entry : {"N11", "N12", "N19", "N20", "N21", "N23"})
        menu(entry);
    int refusals = 0;
    for (const QString& text : shownTexts())
        refusals += text == "您没有此操作权限！";
    EXPECT_EQ(refusals, 6);
    EXPECT_EQ(stored("A1", "odywy").toString(), "viewer");
    EXPECT_TRUE(stored("A1", "odqr").isNull());
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

// A salesman changed on another workstation counts as a change of the order: a header shown
// before it is refused at its save ("是否重新读取？") and never writes the old salesman back; read
// again, it saves. The workstation that changed the salesman saves its own header at once.
TEST_F(OrderCommandsTest, SalesmanChangedElsewhereRefusesAHeaderShownBefore) {
    addCustomer("C1");
    addOrder("D200", "sales1");
    openAs("sales1", SalesmanRights);
    ASSERT_EQ(cell(1, 7), "sales1");
    OtherConnection other(office.data.IBDatabase3ord.params());
    {
        db::Transaction theirs(other.attachment());
        ASSERT_TRUE(OrderStore(theirs).changeSalesman("D200", "wang", std::nullopt));
        theirs.commit();
    }
    type(1, 2, "N名A");
    responder.onMessage("是否重新读取该订单", ui::Button::Yes).once();
    click("SpeedButton11");
    EXPECT_TRUE(responder.wasShown("是否重新读取该订单"));
    EXPECT_EQ(stored("D200", "odywy").toString(), "wang");
    EXPECT_TRUE(stored("D200", "cstnane").toString().isEmpty());
    EXPECT_EQ(cell(1, 7), "wang");

    type(1, 2, "N名A");
    responder.onMessage("保存成功！", ui::Button::Ok).once();
    click("SpeedButton11");
    EXPECT_EQ(stored("D200", "cstnane").toString(), "N名A");
    EXPECT_EQ(stored("D200", "odywy").toString(), "wang");

    responder.onInput("请输入新业务员：", "li").once().onMessage("业务员名已更改。", ui::Button::Ok).once();
    menu("N11");
    type(1, 2, "N名B");
    responder.onMessage("保存成功！", ui::Button::Ok).once();
    click("SpeedButton11");
    EXPECT_EQ(stored("D200", "cstnane").toString(), "N名B");
    EXPECT_EQ(stored("D200", "odywy").toString(), "li");
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

// A new salesman is written only from the order's change count the header shows: from a header
// shown before another workstation changed the order, nothing is written, the order is named and
// shown as stored; shown again, the change goes.
TEST_F(OrderCommandsTest, SalesmanChangeFromAHeaderShownBeforeIsRefused) {
    addCustomer("C1");
    addOrder("D200", "sales1");
    openAs("sales1", SalesmanRights);
    ASSERT_EQ(cell(1, 7), "sales1");
    OtherConnection other(office.data.IBDatabase3ord.params());
    other.exec("update ordertable set odywy = 'wang', ODXGCS = ODXGCS + 1 where odid = 'D200'");
    const QString refusal = "订单 D200 在本工作站显示之后已被另一工作站修改";
    responder.onInput("请输入新业务员：", "li").once().onMessage(refusal, ui::Button::Ok).once();
    menu("N11");
    EXPECT_TRUE(responder.wasShown(refusal));
    EXPECT_FALSE(responder.wasShown("业务员名已更改。"));
    EXPECT_EQ(stored("D200", "odywy").toString(), "wang");
    EXPECT_EQ(cell(1, 7), "wang");

    responder.onInput("请输入新业务员：", "li").once().onMessage("业务员名已更改。", ui::Button::Ok).once();
    menu("N11");
    EXPECT_EQ(stored("D200", "odywy").toString(), "li");
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

// A new order number moves the lines, the plans, the tracking rows and the production messages
// with the order; a number another order has changes nothing.
TEST_F(OrderCommandsTest, RenamingAnOrder) {
    addOrder("A1");
    addOrder("B1", "li", 1);
    office.exec("insert into orderdtltable(id, cpid, cpmc) values('A1', 'P1', 1)");
    office.exec("insert into orderdtltable(id, cpid, cpmc) values('A1', 'P2', 1)");
    office.exec("insert into DDSSPJ(ddcph, pjbh) values('A1:P1', 'J1')");
    office.exec("insert into DDSSPJ(ddcph, pjbh) values('A1:P2补', 'J1')");
    office.exec("insert into DDSSPJ(ddcph, pjbh) values('A10:P1', 'J1')");
    office.exec("insert into DDCPGXTABLE(ddcph, gxm) values('A1:P1', '抛光')");
    office.exec("insert into M_GONGXU(ddid, cpid) values('A1', 'P1')");
    office.exec("insert into scinfo(scddh, sci) values('A1', 'x')");
    openAs("li", SalesmanRights);
    ASSERT_EQ(cell(1, 0), "A1");

    responder.onInput("请输入新订单号：", "B1")
        .once()
        .onMessage("该编号已存在，请检查后再试。", ui::Button::Ok)
        .once();
    menu("N12");
    EXPECT_EQ(count("ordertable where odid = 'A1'"), 1);
    EXPECT_EQ(count("orderdtltable where id = 'A1'"), 2);
    EXPECT_EQ(cell(1, 0), "A1");

    responder.onInput("请输入新订单号：", "NEW-7").once().onMessage("定单号已更改。", ui::Button::Ok).once();
    menu("N12");
    EXPECT_EQ(count("ordertable where odid = 'NEW-7'"), 1);
    EXPECT_EQ(count("ordertable where odid = 'A1'"), 0);
    EXPECT_EQ(count("orderdtltable where id = 'NEW-7'"), 2);
    QStringList keys;
    db::Statement plans(office.data.IBTransaction3, "select ddcph from DDSSPJ order by ddcph");
    plans.execute();
    while (plans.next())
        keys << plans.value(0).toString();
    EXPECT_EQ(keys, QStringList({"A10:P1", "NEW-7:P1", "NEW-7:P2补"}));
    EXPECT_EQ(count("DDCPGXTABLE where ddcph = 'NEW-7:P1'"), 1);
    EXPECT_EQ(count("M_GONGXU where ddid = 'NEW-7'"), 1);
    EXPECT_EQ(count("scinfo where scddh = 'NEW-7'"), 1);
    EXPECT_EQ(cell(1, 0), "NEW-7");
    EXPECT_EQ(listed(0, 0), "NEW-7");
    EXPECT_EQ(NthField(sent(BUS_ORDER_UPDATED).value(0), 0), "NEW-7");
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

} // namespace
