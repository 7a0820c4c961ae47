#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "OrdersOffice.h"
#include "Statement.h"
#include "Transaction.h"
#include "ordermgr/core/OrderBook.h"

using namespace ordermgr;

namespace {

// An order K1 with two lines, and a second connection to the same database: the other workstation.
class OrderBookCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.openMain()) << o.data.lastConnectionError().toStdString();
        o.exec("insert into ordertable(odid, cstid, oddqzt) values('K1', 'C1', '未转单')");
        o.exec("insert into orderdtltable(id, cpid, cpmc, KUOZHAN6) values('K1', 'A', 1, 1)");
        o.exec("insert into orderdtltable(id, cpid, cpmc, KUOZHAN6) values('K1', 'B', 2, 6)");
        otherStation.open(o.data.IBDatabase3ord.params());
    }

    // The other workstation changes the order's header and has not committed yet.
    std::unique_ptr<db::Transaction> holdHeader() {
        auto held = std::make_unique<db::Transaction>(otherStation);
        db::Statement update(*held, "update ordertable set odywy = 'other' where odid = 'K1'");
        update.execute();
        return held;
    }

    // Short pauses: the tests wait on the conflict, not on time.
    db::RetryPolicy policy(int attempts, std::function<void(int, const db::Error&)> onRetry) {
        db::RetryPolicy retry;
        retry.attempts = attempts;
        retry.shortestWaitMilliseconds = 1;
        retry.longestWaitMilliseconds = 5;
        retry.onRetry = std::move(onRetry);
        return retry;
    }

    QString state() { return o.value("select oddqzt from ordertable where odid = 'K1'").toString(); }
    int lines() { return o.value("select count(*) from orderdtltable where id = 'K1'").toInt(); }

    static LineToSave line(const QString& code, double quantity, const QString& stored, int position) {
        LineToSave entry;
        entry.line.code = code;
        entry.line.quantity = quantity;
        entry.line.unit = "Pc";
        entry.position = position;
        entry.storedCode = stored;
        entry.changed = true;
        return entry;
    }

    OrdersOffice o;
    db::Attachment otherStation;
};

// The other workstation lets go between two tries: the whole command runs again and is stored.
TEST_F(OrderBookCommands, ConflictReleasedBetweenTriesLetsTheCommandThrough) {
    std::unique_ptr<db::Transaction> held = holdHeader();
    int retries = 0;
    OrderBook book(o.data.IBDatabase3ord, policy(5, [&](int attempt, const db::Error& conflict) {
                       ++retries;
                       EXPECT_TRUE(conflict.isLockConflict());
                       if (attempt == 2)
                           held->commit();
                   }));
    EXPECT_TRUE(book.setState("K1", "暂停"));
    EXPECT_EQ(retries, 2);
    EXPECT_EQ(state(), "暂停");
    EXPECT_EQ(o.value("select odywy from ordertable where odid = 'K1'").toString(), "other")
        << "the other workstation's change stays";
}

// Held through every try: refused with the order named, and what the command wrote before it met
// the lock (a line deleted) is not kept.
TEST_F(OrderBookCommands, ConflictHeldThroughoutRefusesAndWritesNothing) {
    std::unique_ptr<db::Transaction> held = holdHeader();
    int tries = 0;
    int retries = 0;
    OrderBook book(o.data.IBDatabase3ord, policy(3, [&](int, const db::Error&) { ++retries; }));
    try {
        book.run("K1", [&](OrderBook::Unit& unit) {
            ++tries;
            unit.removeLines("K1", "A", false, 0);
            unit.setState("K1", OrderBook::EndedState);
        });
        FAIL() << "the command went through a held row";
    } catch (const OrderRefused& refusal) {
        EXPECT_EQ(refusal.reason(), OrderRefused::Reason::Busy);
        EXPECT_EQ(refusal.order(), "K1");
        EXPECT_TRUE(refusal.message().contains("订单 K1 正在被另一工作站修改"))
            << refusal.message().toStdString();
        EXPECT_TRUE(refusal.message().contains("没有保存任何内容"));
    }
    EXPECT_EQ(tries, 3);
    EXPECT_EQ(retries, 2);
    held->rollback();
    EXPECT_EQ(lines(), 2);
    EXPECT_EQ(state(), "未转单");
}

// A failure that is no conflict is not tried again and leaves nothing either.
TEST_F(OrderBookCommands, OtherFailuresAreNotRetried) {
    int tries = 0;
    OrderBook book(o.data.IBDatabase3ord, policy(5, [](int, const db::Error&) {}));
    EXPECT_THROW(book.run("K1",
                          [&](OrderBook::Unit& unit) {
                              ++tries;
                              unit.removeLines("K1", {}, true, 0);
                              db::Statement bad(unit.transaction(), "update nosuchtable set x = 1");
                              bad.execute();
                          }),
                 db::Error);
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(lines(), 2);
}

// Saves carry the change count read when the order was shown: the first save of two that showed
// the same count is stored and moves the count; the second is refused and writes nothing. A save
// without a count (a command that shows no order) is not checked.
TEST_F(OrderBookCommands, SaveOfAStaleOrderIsRefused) {
    OrderBook book(o.data.IBDatabase3ord);
    const std::optional<int> shown = book.changeCount("K1");
    ASSERT_EQ(shown, 0);

    EXPECT_EQ(book.saveLines("K1", {line("A", 5, "A", 1), line("B", 2, "B", 6)}, {}, false, shown), 1);
    try {
        book.saveLines("K1", {line("A", 9, "A", 1)}, {"B"}, false, shown);
        FAIL() << "a stale save went through";
    } catch (const OrderRefused& refusal) {
        EXPECT_EQ(refusal.reason(), OrderRefused::Reason::Changed);
        EXPECT_TRUE(refusal.message().contains("订单 K1")) << refusal.message().toStdString();
        EXPECT_TRUE(refusal.message().contains("已被另一工作站修改"));
    }
    EXPECT_DOUBLE_EQ(o.value("select cpmc from orderdtltable where id = 'K1' and cpid = 'A'").toDouble(), 5);
    EXPECT_EQ(lines(), 2);

    OrderRecord header;
    header.odid = "K1";
    header.cstid = "C2";
    EXPECT_THROW(book.saveHeader("K1", header, true, shown), OrderRefused);
    EXPECT_EQ(o.value("select cstid from ordertable where odid = 'K1'").toString(), "C1");
    EXPECT_EQ(book.saveHeader("K1", header, true, book.changeCount("K1")), 2);
    EXPECT_EQ(o.value("select cstid from ordertable where odid = 'K1'").toString(), "C2");
    EXPECT_EQ(book.saveLines("K1", {line("A", 7, "A", 1)}, {}, false), 3);
}

// Two workstations saving the same order at once: the second meets the first's lock, waits for it
// by its retries, and then finds the order changed.
TEST_F(OrderBookCommands, ConcurrentSaveWaitsThenFindsTheChange) {
    OrderBook mine(o.data.IBDatabase3ord);
    const std::optional<int> shown = mine.changeCount("K1");
    db::Transaction theirs(otherStation);
    OrderBook::Unit theirUnit(theirs);
    theirUnit.countChange("K1", shown);
    theirUnit.writeLines("K1", {line("A", 3, "A", 1)}, {}, false);
    mine.setRetryPolicy(policy(5, [&](int attempt, const db::Error&) {
        if (attempt == 1)
            theirs.commit();
    }));
    EXPECT_THROW(mine.saveLines("K1", {line("A", 8, "A", 1)}, {}, false, shown), OrderRefused);
    EXPECT_DOUBLE_EQ(o.value("select cpmc from orderdtltable where id = 'K1' and cpid = 'A'").toDouble(), 3);
}

// An order another workstation deleted while this one showed it: a save of its lines or header,
// with or without the count shown, writes nothing (no line without its header) and says the order
// was deleted.
TEST_F(OrderBookCommands, SaveOfADeletedOrderWritesNothing) {
    OrderBook book(o.data.IBDatabase3ord);
    const std::optional<int> shown = book.changeCount("K1");
    {
        db::Transaction theirs(otherStation);
        OrderBook::Unit(theirs).removeHeaderAndLines("K1", ShownOrder{{}, "未转单", 0});
        theirs.commit();
    }
    OrderRecord header;
    header.odid = "K1";
    const std::function<void()> saves[] = {
        [&] { book.saveLines("K1", {line("A", 7, "A", 1)}, {}, false, shown); },
        [&] { book.saveLines("K1", {line("N", 1, "", 1)}, {}, false); },
        [&] { book.saveHeader("K1", header, true, shown); },
    };
    for (const auto& save : saves) {
        try {
            save();
            ADD_FAILURE() << "a save of a deleted order went through";
        } catch (const OrderRefused& refusal) {
            EXPECT_EQ(refusal.reason(), OrderRefused::Reason::Deleted);
            EXPECT_TRUE(refusal.message().contains("订单 K1 已被另一工作站删除"))
                << refusal.message().toStdString();
        }
    }
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(o.value("select count(*) from ordertable").toInt(), 0);
}

// A delete decides on the order as stored in its unit: after another workstation confirmed it,
// moved its status or saved it (its count moved), or deleted it since this one showed it, each
// delete refuses naming the order and its stored states, and deletes nothing.
TEST_F(OrderBookCommands, DeleteOfAnOrderChangedSinceShownDeletesNothing) {
    o.exec("insert into m_gongxu(ddid, cpid) values('K1', 'A')");
    o.exec("insert into ddsspj(ddcph, pjbh) values('K1:A', 'J1')");
    const ShownOrder shown{{}, "未转单", 0};
    const struct {
        const char* change;
        const char* elsewhere;
        OrderRefused::Reason reason;
        const char* named;
        bool countMoved; // removeLines compares the count alone
    } changes[] = {
        {"confirmed", "update ordertable set odqr = '客户确认' where odid = 'K1'",
         OrderRefused::Reason::Changed, "现在确认：客户确认，审核：未审核，生产状态：未转单", false},
        {"transferred", "update ordertable set oddqzt = '已转单' where odid = 'K1'",
         OrderRefused::Reason::Changed, "生产状态：已转单", false},
        {"saved", "update ordertable set odxgcs = odxgcs + 1 where odid = 'K1'",
         OrderRefused::Reason::Changed, "已被另一工作站修改", true},
        {"deleted", "delete from ordertable where odid = 'K1'", OrderRefused::Reason::Deleted,
         "订单 K1 已被另一工作站删除", true},
    };
    OrderBook book(o.data.IBDatabase3ord);
    const std::function<void()> deletes[] = {
        [&] { book.removeHeaderAndLines("K1", shown); },
        [&] { book.remove("K1", shown); },
        [&] { book.removeLines("K1", {}, true, shown.changeCount); },
    };
    for (const auto& change : changes) {
        for (int command = 0; command < (change.countMoved ? 3 : 2); ++command) {
            SCOPED_TRACE(std::string(change.change) + " / delete " + std::to_string(command));
            // Another workstation changes the order after this one showed it; then this one deletes.
            db::Transaction theirs(otherStation);
            db::Statement(theirs, change.elsewhere).execute();
            theirs.commit();
            try {
                deletes[command]();
                ADD_FAILURE() << "the delete went through";
            } catch (const OrderRefused& refusal) {
                EXPECT_EQ(refusal.reason(), change.reason);
                EXPECT_TRUE(refusal.message().contains(QString::fromUtf8(change.named)))
                    << refusal.message().toStdString();
                EXPECT_TRUE(refusal.message().contains("订单 K1")) << refusal.message().toStdString();
            }
            EXPECT_EQ(lines(), 2);
            EXPECT_EQ(o.value("select count(*) from m_gongxu").toInt(), 1);
            EXPECT_EQ(o.value("select count(*) from ddsspj").toInt(), 1);
            // The order as it was shown, for the next case.
            o.exec("delete from ordertable where odid = 'K1'");
            o.exec("insert into ordertable(odid, cstid, oddqzt) values('K1', 'C1', '未转单')");
        }
    }
    // Unchanged since shown, each delete goes through; a confirmed one shown as such stays.
    o.exec("update ordertable set odqr = '强制确认' where odid = 'K1'");
    EXPECT_THROW(book.removeHeaderAndLines("K1", ShownOrder{"强制确认", "未转单", 0}), OrderRefused);
    EXPECT_EQ(lines(), 2);
    book.removeLines("K1", "A", false, 0);
    EXPECT_EQ(lines(), 1);
    book.remove("K1", ShownOrder{"强制确认", "未转单", 1});
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(o.value("select count(*) from ordertable").toInt(), 0);
    EXPECT_EQ(o.value("select count(*) from m_gongxu").toInt(), 0);
}

} // namespace
