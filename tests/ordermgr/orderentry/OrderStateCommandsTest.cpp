#include <gtest/gtest.h>

#include <functional>

#include "../core/OrdersOffice.h"
#include "Attachment.h"
#include "Statement.h"
#include "Transaction.h"
#include "ordermgr/core/OrderBook.h"
#include "ordermgr/orderentry/OrderStore.h"

using namespace ordermgr;

namespace {

// An order of customer C1 as one workstation shows it, and a second connection to the same
// database: the other workstation, which changes or deletes the order before the command runs.
class OrderStateCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.openMain()) << o.data.lastConnectionError().toStdString();
        o.exec("insert into customertable(cstid, csljxdcs) values('C1', 5)");
        otherStation.open(o.data.IBDatabase3ord.params());
    }

    void otherWrites(const QString& sql) {
        db::Transaction theirs(otherStation);
        db::Statement statement(theirs, sql);
        statement.execute();
        theirs.commit();
    }

    QString stored(const char* column) {
        return o
            .value(QStringLiteral("select coalesce(%1, '') from ordertable where odid = 'K1'")
                       .arg(QString::fromLatin1(column)))
            .toString()
            .trimmed();
    }
    // What the commands may change, in one text: confirmation/audit/status/customer count/messages.
    QString written() {
        return stored("odqr") + '/' + stored("odshname") + '/' + stored("oddqzt") + '/' +
               o.value("select csljxdcs from customertable where cstid = 'C1'").toString() + '/' +
               o.value("select count(*) from scinfo where scddh = 'K1'").toString();
    }

    OrdersOffice o;
    db::Attachment otherStation;
};

using Command = std::function<bool(OrderStore&, OrderBook&)>;
const Command confirm = [](OrderStore& s, OrderBook&) { return s.confirm("K1", "客户确认", "li", "未确认"); };
const Command force = [](OrderStore& s, OrderBook&) { return s.confirm("K1", "强制确认", "li", "未确认"); };
const Command cancelConfirmation = [](OrderStore& s, OrderBook&) { return s.cancelConfirmation("K1"); };
const Command audit = [](OrderStore& s, OrderBook&) { return s.audit("K1", "boss"); };
const Command cancelAudit = [](OrderStore& s, OrderBook&) { return s.cancelAudit("K1"); };
const Command cancel = [](OrderStore& s, OrderBook&) { return s.end("K1"); };
const Command pause = [](OrderStore&, OrderBook& b) {
    b.setProductionState("K1", OrderCommand::Pause);
    return true;
};
const Command resume = [](OrderStore&, OrderBook& b) {
    b.setProductionState("K1", OrderCommand::Continue);
    return true;
};
const Command end = [](OrderStore&, OrderBook& b) { return b.end("K1"); };

// Each command runs on the states stored when it runs. The order is shown with the states the
// command needs; the other workstation then changes them (or not). A command the stored states
// no longer allow writes nothing, the other's change stays, and the refusal names the stored
// states; one they allow goes through.
TEST_F(OrderStateCommands, EachCommandChecksTheStoredStates) {
    struct Case {
        const char* name;
        Command command;
        const char* shown;  // odqr, odshname, oddqzt as the screen showed them
        const char* other;  // the other workstation's change, "" none
        const char* result; // written(): odqr/odshname/oddqzt/count/messages after the command
        const char* said;   // part of the refusal, "" for none
    };
    const Case cases[] = {
        {"confirmed elsewhere", confirm, "'未确认', null, '未转单'", "odqr = '客户确认'",
         "客户确认//未转单/5/0", "订单已经是“客户确认”"},
        {"force-confirmed after a confirmation elsewhere", force, "'未确认', null, '未转单'",
         "odqr = '客户确认'", "客户确认//未转单/5/0", "确认：客户确认"},
        {"confirmed", confirm, "'未确认', null, '未转单'", "", "客户确认//未转单/6/1", ""},
        {"cancelled confirmation of an order audited elsewhere", cancelConfirmation,
         "'客户确认', null, '未转单'", "odshname = 'ADT boss'", "客户确认/ADT boss/未转单/5/0",
         "已经审核的订单不能取消确认"},
        {"confirmation cancelled", cancelConfirmation, "'客户确认', null, '未转单'", "", "未确认//未转单/4/0",
         ""},
        {"audit of an order unconfirmed elsewhere", audit, "'客户确认', null, '未转单'", "odqr = '未确认'",
         "未确认//未转单/5/0", "只能对已经确认的订单确认审核"},
        {"audit of an order audited elsewhere", audit, "'客户确认', null, '未转单'", "odshname = 'ADT other'",
         "客户确认/ADT other/未转单/5/0", "订单已经审核"},
        {"audited", audit, "'客户确认', null, '未转单'", "", "客户确认/ADT boss/未转单/5/0", ""},
        {"cancelled audit of an audit cancelled elsewhere", cancelAudit, "'客户确认', 'ADT boss', '未转单'",
         "odshname = '取消审核'", "客户确认/取消审核/未转单/5/0", "订单没有审核"},
        {"order cancelled after a transfer elsewhere", cancel, "'未确认', null, '未转单'",
         "oddqzt = '已转单'", "未确认//已转单/5/0", "请先联系生产部"},
        {"order cancelled", cancel, "'未确认', null, '停止'", "", "未确认//结束/5/0", ""},
        {"paused after a pause elsewhere", pause, "'客户确认', 'ADT boss', '一号生产中'", "oddqzt = '停止'",
         "客户确认/ADT boss/停止/5/0", "生产状态：停止"},
        {"paused", pause, "'客户确认', 'ADT boss', '一号生产中'", "", "客户确认/ADT boss/停止/5/0", ""},
        {"continued after a continuation elsewhere", resume, "'客户确认', 'ADT boss', '停止'",
         "oddqzt = '继续生产中'", "客户确认/ADT boss/继续生产中/5/0", "订单没有暂停生产"},
        {"ended after production started elsewhere", end, "'客户确认', 'ADT boss', '已转单'",
         "oddqzt = '一号生产中'", "客户确认/ADT boss/一号生产中/5/0", "订单正在生产中"},
        {"ended", end, "'客户确认', 'ADT boss', '已转单'", "", "客户确认/ADT boss/结束/5/0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        o.exec("delete from ordertable");
        o.exec("delete from scinfo");
        o.exec("update customertable set csljxdcs = 5");
        o.exec(QStringLiteral(
                   "insert into ordertable(odid, cstid, odqr, odshname, oddqzt) values('K1', 'C1', %1)")
                   .arg(QString::fromUtf8(c.shown)));
        if (*c.other)
            otherWrites(
                QStringLiteral("update ordertable set %1 where odid = 'K1'").arg(QString::fromUtf8(c.other)));
        OrderStore store(o.data.IBTransaction3);
        OrderBook book(o.data.IBDatabase3ord);
        QString refusal;
        try {
            EXPECT_TRUE(c.command(store, book));
        } catch (const OrderRefused& refused) {
            EXPECT_EQ(refused.reason(), OrderRefused::Reason::Changed);
            refusal = refused.message();
        }
        EXPECT_EQ(written(), QString::fromUtf8(c.result));
        if (*c.said) {
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.said))) << refusal.toStdString();
            EXPECT_TRUE(refusal.contains("订单 K1")) << refusal.toStdString();
            EXPECT_TRUE(refusal.contains("没有写入任何内容")) << refusal.toStdString();
        } else {
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        }
    }
}

// Every state command on an order the other workstation deleted meanwhile writes nothing: no
// header made again, no message, no customer counted, and the user is told it was deleted.
TEST_F(OrderStateCommands, CommandsOnADeletedOrderWriteNothing) {
    const Command commands[] = {confirm, force, cancelConfirmation, audit, cancelAudit, cancel, pause,
                                resume,  end};
    for (const Command& command : commands) {
        o.exec(
            "insert into ordertable(odid, cstid, odqr, oddqzt) values('K1', 'C1', '客户确认', '一号生产中')");
        otherWrites("delete from ordertable where odid = 'K1'");
        OrderStore store(o.data.IBTransaction3);
        OrderBook book(o.data.IBDatabase3ord);
        try {
            command(store, book);
            ADD_FAILURE() << "a command on a deleted order went through";
        } catch (const OrderRefused& refused) {
            EXPECT_EQ(refused.reason(), OrderRefused::Reason::Deleted);
            EXPECT_TRUE(refused.message().contains("订单 K1 已被另一工作站删除"))
                << refused.message().toStdString();
        }
        EXPECT_EQ(o.value("select count(*) from ordertable").toInt(), 0);
        EXPECT_EQ(o.value("select count(*) from scinfo").toInt(), 0);
        EXPECT_EQ(o.value("select csljxdcs from customertable where cstid = 'C1'").toInt(), 5);
    }
}

} // namespace
