#include "OrderStatusFixture.h"

#include "../OtherConnection.h"
#include "Attachment.h"
#include "Transaction.h"

namespace {

class OrderCommandsTest : public OrderStatusTest {
protected:
    // An order with its tracking, plans, lines and supplement lines.
    void addWholeOrder(const QString& order) {
        addOrder(order, {{"oddqzt", "电镀生产中"}});
        for (const QString& product : {QStringLiteral("P1"), QStringLiteral("P2")}) {
            office.exec("insert into M_gongxu(ddid, cpid) values(:o, :p)", {{"o", order}, {"p", product}});
            office.exec("insert into DDCPGXTABLE(ddcph, gxm) values(:k, '电镀')",
                        {{"k", order + ':' + product}});
            office.exec("insert into DDSSPJ(ddcph, pjbh) values(:k, 'J1')", {{"k", order + ':' + product}});
            office.exec("insert into ORDERDTLTABLE(id, cpid) values(:o, :p)", {{"o", order}, {"p", product}});
        }
        office.exec("insert into ORDERDTLTABLE(id, cpid) values(:o, 'P1补')", {{"o", order + "X补"}});
    }

    // What is stored of the order: header, tracking, process plans, part plans, lines, supplement.
    QList<int> storedOf(const QString& order) {
        const auto count = [&](const QString& sql, const QString& value) {
            return office.value("select count(*) from " + sql, {{"v", value}}).toInt();
        };
        return {count("ORDERTABLE where odid = :v", order),
                count("M_gongxu where ddid = :v", order),
                count("DDCPGXTABLE where ddcph starting with :v", order + ':'),
                count("DDSSPJ where ddcph starting with :v", order + ':'),
                count("ORDERDTLTABLE where id = :v", order),
                count("ORDERDTLTABLE where id = :v", order + "X补")};
    }

    QString status(const QString& order) {
        return office.value("select oddqzt from ordertable where odid = :o", {{"o", order}}).toString();
    }
};

// 暂停 stores 停止, shows it and tells the others; 继续 stores 继续生产中. The caption follows the row
// chosen.
TEST_F(OrderCommandsTest, PauseAndContinueAnOrderInProduction) {
    addOrder("P1", {{"oddqzt", "电镀生产中"}});
    addOrder("P2", {{"oddqzt", "停止"}});
    openAs("boss");
    page->showOrdersInProduction();
    QAbstractButton* pause = button("Button28");
    selectOrder("P2");
    EXPECT_EQ(pause->text(), "继续");
    selectOrder("P1");
    ASSERT_EQ(pause->text(), "暂停");

    responder.onMessage("确定要更改P1的生产状态？", ui::Button::Yes);
    page->pauseOrContinue();
    EXPECT_EQ(status("P1"), "停止");
    EXPECT_EQ(rowOf("P1").value(4), "停止");
    EXPECT_EQ(pause->text(), "继续");
    EXPECT_EQ(sent(BUS_ORDER_STATUS), QStringList{"P1^^^^来自工序^停止^^^^^^"});

    page->pauseOrContinue();
    EXPECT_EQ(status("P1"), "继续生产中");
    EXPECT_EQ(rowOf("P1").value(4), "继续生产中");
    EXPECT_EQ(pause->text(), "暂停");
    EXPECT_EQ(sent(BUS_ORDER_STATUS).value(1), "P1^^^^来自工序^继续生产中^^^^^^");

    // No: nothing changes.
    responder.onMessage("确定要更改P2的生产状态？", ui::Button::No);
    selectOrder("P2");
    page->pauseOrContinue();
    EXPECT_EQ(status("P2"), "停止");
    EXPECT_EQ(sent(BUS_ORDER_STATUS).size(), 2);
}

// A status that was not stored changes neither the grid nor the others; the command needs 管理 on
// 工序管理 and the list 生产中订单.
TEST_F(OrderCommandsTest, PauseThatIsNotStoredChangesNothing) {
    addOrder("P1", {{"oddqzt", "电镀生产中"}});
    openAs("boss");
    page->showConfirmedOrders();
    responder.onMessage("此操作仅对当前生产中订单有效", ui::Button::Ok);
    page->pauseOrContinue();

    page->showOrdersInProduction();
    selectOrder("P1");
    // Deleted at another workstation meanwhile.
    office.exec("delete from ordertable where odid = 'P1'");
    responder.onMessage("确定要更改P1的生产状态？", ui::Button::Yes)
        .onMessage("更改生产状态失败", ui::Button::Ok);
    page->pauseOrContinue();
    EXPECT_TRUE(rowOf("P1").isEmpty()) << "the list is read again after the refusal";
    EXPECT_TRUE(sent(BUS_ORDER_STATUS).isEmpty());
    EXPECT_EQ(shownTexts().size(), 3);

    addOrder("P2", {{"oddqzt", "电镀生产中"}});
    openAs("clerk",
           {{QStringLiteral("订单状态"), AllRights}, {QStringLiteral("工序管理"), {QStringLiteral("浏览")}}});
    page->showOrdersInProduction();
    selectOrder("P2");
    responder.onMessage("此操作需工序管理模块的“管理”权限", ui::Button::Ok);
    page->pauseOrContinue();
    EXPECT_EQ(status("P2"), "电镀生产中");
    EXPECT_TRUE(shownTexts().contains("此操作需工序管理模块的“管理”权限"));
}

// Both copies list P1 in production; the other pauses it first. This copy's 暂停 is refused on the
// stored state, writes nothing, and the list then shows 停止 with 继续 on the button, so the next
// click does what the user now sees.
TEST_F(OrderCommandsTest, PauseRefusedOnAStateChangedElsewhereReadsTheListAgain) {
    addOrder("P1", {{"oddqzt", "电镀生产中"}});
    openAs("boss");
    page->showOrdersInProduction();
    selectOrder("P1");
    ASSERT_EQ(button("Button28")->text(), "暂停");

    OtherConnection other(office.data.IBDatabase3ord.params());
    other.exec("update ordertable set oddqzt = '停止' where odid = 'P1'");

    responder.onMessage("确定要更改P1的生产状态？", ui::Button::Yes)
        .onMessage("更改生产状态失败", ui::Button::Ok);
    page->pauseOrContinue();
    EXPECT_EQ(status("P1"), "停止");
    EXPECT_TRUE(sent(BUS_ORDER_STATUS).isEmpty());
    EXPECT_EQ(rowOf("P1").value(4), "停止");
    EXPECT_EQ(button("Button28")->text(), "继续");

    page->pauseOrContinue();
    EXPECT_EQ(status("P1"), "继续生产中");
}

// A database failure of the command is said in Chinese; the engine's words stay in the log.
TEST_F(OrderCommandsTest, PauseFailureShowsNoEngineText) {
    addOrder("P1", {{"oddqzt", "电镀生产中"}});
    office.exec("create exception no_pause 'engine words for the log'");
    office.exec("create trigger ordertable_no_pause for ordertable before update as begin "
                "if (new.oddqzt = '停止') then exception no_pause; end");
    openAs("boss");
    page->showOrdersInProduction();
    selectOrder("P1");
    responder.onMessage("确定要更改P1的生产状态？", ui::Button::Yes)
        .onMessage("更改生产状态失败", ui::Button::Ok);
    page->pauseOrContinue();
    EXPECT_EQ(status("P1"), "电镀生产中");
    const QString box = shownTexts().value(shownTexts().size() - 1);
    EXPECT_TRUE(box.contains("修改记录失败（表 ordertable）")) << box.toStdString();
    EXPECT_FALSE(box.contains("engine words")) << box.toStdString();
    EXPECT_FALSE(box.contains("update ")) << box.toStdString();
}

// Deleting order 01 takes its tracking, plans, lines and supplement lines with it and leaves the
// orders 101 and A01, whose plan keys also hold "01:", whole; the row is emptied and the others
// are told after the commit.
TEST_F(OrderCommandsTest, DeleteTakesExactlyTheOrder) {
    for (const QString& order : {QStringLiteral("01"), QStringLiteral("101"), QStringLiteral("A01")})
        addWholeOrder(order);
    openAs("boss");
    const QList<int> whole{1, 2, 2, 2, 2, 1};
    ASSERT_EQ(storedOf("01"), whole);
    page->showOrdersInProduction();
    selectOrder("01");
    responder.onMessage("真的要删除此订单？这是一个不可恢复的操作。是否删除？", ui::Button::Yes);
    page->deleteOrder();

    EXPECT_EQ(storedOf("01"), QList<int>({0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(storedOf("101"), whole);
    EXPECT_EQ(storedOf("A01"), whole);
    EXPECT_EQ(listed(), QStringList({"101", "A01"}));
    EXPECT_EQ(sent(BUS_ORDER_DELETED), QStringList{"01^^^^^^^^^^boss^"});
}

// A delete that fails part way deletes nothing, keeps the row, tells nobody and says so; without
// 管理, 审核 and 删除 nothing is asked.
TEST_F(OrderCommandsTest, FailedDeleteKeepsEverything) {
    addWholeOrder("01");
    openAs("boss");
    page->showOrdersInProduction();
    selectOrder("01");
    // Another workstation holds the header in a transaction of its own.
    db::Attachment other;
    other.open(office.data.IBDatabase3ord.params());
    db::Transaction holding(other);
    db::Statement hold(holding, "update ordertable set odddyq = 'x' where odid = '01'");
    hold.execute();

    responder.onMessage("真的要删除此订单？", ui::Button::Yes).onMessage("删除订单失败", ui::Button::Ok);
    page->deleteOrder();
    holding.rollback();
    EXPECT_EQ(storedOf("01"), QList<int>({1, 2, 2, 2, 2, 1}));
    EXPECT_EQ(listed(), QStringList{"01"});
    EXPECT_TRUE(sent(BUS_ORDER_DELETED).isEmpty());
    EXPECT_TRUE(shownTexts().last().startsWith("删除订单失败"));

    openAs("auditor", {{QStringLiteral("订单状态"),
                        {QStringLiteral("浏览"), QStringLiteral("管理"), QStringLiteral("审核")}}});
    page->showOrdersInProduction();
    selectOrder("01");
    responder.onMessage("权限不足，不能删除此订单", ui::Button::Ok);
    page->deleteOrder();
    EXPECT_EQ(storedOf("01").value(0), 1);
    EXPECT_EQ(shownTexts().last(), "权限不足，不能删除此订单");
}

// The list was read before another workstation changed the order (its status, its count by a
// save) or deleted it: the delete deletes nothing, names the order and what is stored, tells
// nobody, and the list is read again.
TEST_F(OrderCommandsTest, DeleteOfAnOrderChangedSinceListedDeletesNothing) {
    const struct {
        const char* elsewhere;
        const char* named;
        QStringList listedAfter;
    } cases[] = {
        {"update ordertable set oddqzt = '停止' where odid = '01'", "生产状态：停止", {"01"}},
        {"update ordertable set odxgcs = odxgcs + 1 where odid = '01'", "生产状态：电镀生产中", {"01"}},
        {"delete from ordertable where odid = '01'", "订单 01 已被另一工作站删除", {}},
    };
    openAs("boss");
    OtherConnection other(office.data.IBDatabase3ord.params());
    for (const auto& change : cases) {
        SCOPED_TRACE(change.elsewhere);
        office.exec("delete from ordertable where odid = '01'");
        office.exec("delete from orderdtltable");
        office.exec("delete from M_gongxu");
        office.exec("delete from DDCPGXTABLE");
        office.exec("delete from DDSSPJ");
        addWholeOrder("01");
        page->showOrdersInProduction();
        selectOrder("01");
        other.exec(change.elsewhere);
        responder.onMessage("真的要删除此订单？", ui::Button::Yes).onMessage("删除订单失败", ui::Button::Ok);
        page->deleteOrder();
        EXPECT_TRUE(shownTexts().last().contains(QString::fromUtf8(change.named)))
            << shownTexts().last().toStdString();
        EXPECT_TRUE(shownTexts().last().contains("订单 01"));
        EXPECT_EQ(storedOf("01").mid(1), QList<int>({2, 2, 2, 2, 1}));
        EXPECT_EQ(listed(), change.listedAfter);
    }
    EXPECT_TRUE(sent(BUS_ORDER_DELETED).isEmpty());
}

// "订单生产状况" of the order list previews the production report of an order in production only.
TEST_F(OrderCommandsTest, ProductionProgressOnlyOfOrdersInProduction) {
    responder.onMessage("打印模板不存在", ui::Button::No).onMessage("模板文件不存在", ui::Button::Ok);
    openAs("boss");
    for (const QString& status : {QString(), QStringLiteral("未转单"), QStringLiteral("已转单  ")}) {
        SCOPED_TRACE(status.toStdString());
        responder.onMessage("只有生产中的订单才能查看进度报表。", ui::Button::Ok);
        const qsizetype boxes = responder.shown().size();
        EXPECT_TRUE(reportsOpenedBy([&] {
                        ShowProductionProgress(office.data, "P1", status, form.get());
                    }).isEmpty());
        EXPECT_EQ(responder.shown().size(), boxes + 1);
    }
    for (const QString& status :
         {QStringLiteral("电镀生产中"), QStringLiteral("停止"), QStringLiteral("结束")})
        EXPECT_EQ(reportsOpenedBy([&] { ShowProductionProgress(office.data, "P1", status, form.get()); }),
                  QList<int>{403});
}

} // namespace
