#include "TransferFixture.h"

namespace {

using Kind = PlanKind;

PlanRow part(const QString& code, const QString& marker = "new", const QString& quantity = "2") {
    return PlanRow{{code, "名" + code, quantity, "PC", "3", "ZZ", ""}, marker};
}
PlanRow process(const QString& name, const QString& marker = "new") {
    return PlanRow{{name, "A", "10", "PC", "要求"}, marker};
}

class TransferStoreTest : public TransferTest {
protected:
    std::unique_ptr<TransferStore> store;
    void SetUp() override {
        TransferTest::SetUp();
        store = std::make_unique<TransferStore>(office.data.IBTransaction3, office.data.orderBook());
    }
    void TearDown() override {
        store.reset();
        TransferTest::TearDown();
    }
};

// A plan is saved as a whole: when its third row cannot be stored (the same part twice), none of
// its rows are, and the failing row is named; a sound plan then stores every row.
TEST_F(TransferStoreTest, PlanSaveStoresEveryRowOrNone) {
    const QString key = TransferStore::planKey("A1", "P1");
    const auto result = store->save(Kind::Parts, key, {part("J1"), part("J2"), part("J1")});
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(result.failedRow, 2);
    EXPECT_EQ(count("ddsspj"), 0);

    const auto sound = store->save(Kind::Parts, key, {part("J1"), part("J2"), part("J3")});
    EXPECT_TRUE(sound.saved);
    EXPECT_EQ(count("ddsspj where ddcph = :k", {{"k", key}}), 3);
    // An update goes to the stored row its marker names, and a row without a marker is left.
    EXPECT_TRUE(store->save(Kind::Parts, key, {part("J9", "J1", "4"), part("J2", "")}).saved);
    EXPECT_EQ(office.value("select sl from ddsspj where pjbh = 'J9'").toDouble(), 4.0);
    EXPECT_EQ(count("ddsspj where pjbh = 'J1'"), 0);
}

// The piece rate belongs to the piece-rate report: a re-saved process row keeps it, a new row
// starts at 0.
TEST_F(TransferStoreTest, ResavedProcessRowKeepsItsPieceRate) {
    const QString key = TransferStore::planKey("A1", "P1");
    ASSERT_TRUE(store->save(Kind::Processes, key, {process("抛光")}).saved);
    office.exec("update ddcpgxtable set gj = 2.5 where gxm = '抛光'");
    PlanRow changed = process("抛光", "抛光");
    changed.cells[2] = "12";
    ASSERT_TRUE(store->save(Kind::Processes, key, {changed, process("电镀")}).saved);
    EXPECT_EQ(office.value("select gj from ddcpgxtable where gxm = '抛光'").toDouble(), 2.5);
    EXPECT_EQ(office.value("select bdcps from ddcpgxtable where gxm = '抛光'").toDouble(), 12.0);
    EXPECT_EQ(office.value("select gj from ddcpgxtable where gxm = '电镀'").toDouble(), 0.0);
}

// An update of a stored plan row writes only while the row holds what this form read of the
// columns it writes: a change saved on another workstation since is not written over, the save
// says so naming the row and stores nothing. Production's columns of a process row are not the
// form's and never block it.
TEST_F(TransferStoreTest, PlanRowChangedElsewhereIsNotWrittenOver) {
    const QString key = TransferStore::planKey("A1", "P1");
    const struct {
        Kind kind;
        QString table, column, elsewhere;
        PlanRow first, second, resaved;
    } cases[] = {
        {Kind::Parts, "ddsspj", "pjbh", "sl = 9", part("J1"), part("J2"), part("J1", "J1", "4")},
        {Kind::Processes, "ddcpgxtable", "gxm", "bdcps = 9", process("抛光"), process("电镀"),
         process("抛光", "抛光")},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(store->save(c.kind, key, {c.first, c.second}).saved);
        store->plan(c.kind, key);
        OtherWorkstation other(office.data);
        other.exec("update " + c.table + " set " + c.elsewhere + " where " + c.column + " = :c",
                   {{"c", c.first.cells.value(0)}});
        const auto refused = store->save(c.kind, key, {c.resaved});
        EXPECT_FALSE(refused.saved) << c.table.toStdString();
        EXPECT_TRUE(refused.changed);
        EXPECT_TRUE(refused.error.contains("“" + c.first.cells.value(0) + "”已被修改"))
            << refused.error.toStdString();
        const QString quantity = c.kind == Kind::Parts ? "sl" : "bdcps";
        EXPECT_EQ(office
                      .value("select " + quantity + " from " + c.table + " where " + c.column + " = :c",
                             {{"c", c.first.cells.value(0)}})
                      .toDouble(),
                  9.0);
        // Read again, the save goes; a piece rate set meanwhile does not stand in its way.
        store->plan(c.kind, key);
        if (c.kind == Kind::Processes)
            other.exec("update ddcpgxtable set gj = 2.5 where gxm = :c", {{"c", c.first.cells.value(0)}});
        const auto saved = store->save(c.kind, key, {c.resaved});
        EXPECT_TRUE(saved.saved) << saved.error.toStdString();
    }
}

// A mark moves only from the value the form showed; when another workstation moved it first,
// nothing is written and the stored mark comes back.
TEST_F(TransferStoreTest, MarkChangesOnlyFromTheShownValue) {
    addOrder("A1", {{"P1", "", "10"}});
    OtherWorkstation other(office.data);
    other.exec("update orderdtltable set cpsh = 5 where id = 'A1'");
    int stored = -1;
    EXPECT_EQ(store->changeMark("A1", "P1", 0, 5, &stored), TransferStore::MarkChange::Changed);
    EXPECT_EQ(stored, 5);
    EXPECT_EQ(mark("A1", "P1"), 5);
    EXPECT_EQ(store->changeMark("A1", "P1", 5, 11, &stored), TransferStore::MarkChange::Done);
    EXPECT_EQ(mark("A1", "P1"), 11);
}

// A transfer is one unit: an order another workstation transferred meanwhile is refused; a
// status update that cannot be made (the row held by another workstation) leaves no tracking
// rows; a tracking row that cannot be made leaves the order waiting without stock taken.
TEST_F(TransferStoreTest, TransferIsWholeOrNothing) {
    addOrder("A1", {{"P1", "", "10"}, {"P2", "", "5"}});
    addOrder("A2", {{"P1", "", "10"}, {"P2", "", "5"}});
    addOrder("A3", {{"P1", "", "10"}});
    {
        OtherWorkstation other(office.data);
        other.exec("update ordertable set odddyq = 'x' where odid = 'A1'", {}, false);
        EXPECT_EQ(store->transfer("A1", {{"P1", 3}}), TransferStore::Outcome::Failed);
        other.transaction->rollback();
    }
    EXPECT_EQ(count("M_gongxu"), 0);
    EXPECT_TRUE(state("A1").isEmpty());

    office.exec("insert into M_gongxu(ddid, cpid) values('A2', 'P2')");
    EXPECT_EQ(store->transfer("A2", {{"P1", 3}}), TransferStore::Outcome::Failed);
    // Said in Chinese, naming the table; the engine's words and the statement go to the log.
    EXPECT_TRUE(store->lastError().contains("记录已经存在")) << store->lastError().toStdString();
    EXPECT_FALSE(store->lastError().contains("violation", Qt::CaseInsensitive))
        << store->lastError().toStdString();
    EXPECT_FALSE(store->lastError().contains("insert into", Qt::CaseInsensitive))
        << store->lastError().toStdString();
    EXPECT_TRUE(state("A2").isEmpty());
    EXPECT_EQ(count("M_gongxu where ddid = 'A2'"), 1);
    EXPECT_TRUE(office.value("select KUOZHAN9 from orderdtltable where id = 'A2' and cpid = 'P1'").isNull());

    OtherWorkstation other(office.data);
    other.exec("update ordertable set oddqzt = '已转单' where odid = 'A3'");
    EXPECT_EQ(store->transfer("A3", {}), TransferStore::Outcome::StateChanged);
    EXPECT_EQ(count("M_gongxu where ddid = 'A3'"), 0);
    EXPECT_EQ(store->cancel("A1"), TransferStore::Outcome::StateChanged);
}

// Transferring, cancelling and transferring again: the cancelling takes the tracking rows away
// with the state, and the second transfer makes a fresh set.
TEST_F(TransferStoreTest, TransferAfterCancellingMakesFreshTrackingRows) {
    addOrder("A1", {{"P1", "", "10"}, {"P2", "", "5"}});
    ASSERT_EQ(store->transfer("A1", {}), TransferStore::Outcome::Done);
    EXPECT_EQ(state("A1"), "已转单");
    office.exec("update M_gongxu set wcgx = '抛光;' where ddid = 'A1'");
    ASSERT_EQ(store->cancel("A1"), TransferStore::Outcome::Done);
    EXPECT_EQ(state("A1"), "未转单");
    EXPECT_EQ(count("M_gongxu"), 0);
    ASSERT_EQ(store->transfer("A1", {}), TransferStore::Outcome::Done);
    EXPECT_EQ(count("M_gongxu where ddid = 'A1' and wcgx = ''"), 2);
    EXPECT_EQ(office.value("select scbyq from M_gongxu where cpid = 'P1'").toString(), "说明");
}

// Who may do what on 转单, as one table.
TEST(TransferRightsTest, CommandsAndTheirRights) {
    struct Case {
        TransferCommand command;
        const char* right;
        bool allowed;
    };
    const Case cases[] = {
        {TransferCommand::Import, "录入", true},    {TransferCommand::Import, "修改", false},
        {TransferCommand::Save, "录入", true},      {TransferCommand::Save, "修改", true},
        {TransferCommand::Save, "审核", false},     {TransferCommand::Confirm, "审核", true},
        {TransferCommand::Confirm, "录入", false},  {TransferCommand::Transfer, "审核", true},
        {TransferCommand::Transfer, "管理", false}, {TransferCommand::Cancel, "管理", true},
        {TransferCommand::Cancel, "审核", false},   {TransferCommand::Cancel, "录入", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.right);
        const QString text = moduleRightsText(QStringLiteral("转单"), {QString::fromUtf8(c.right)});
        const UserRights rights = UserRights::fromRightsText(text);
        EXPECT_EQ(transferRefusal(rights, c.command).isEmpty(), c.allowed) << int(c.command);
        // A right on another module grants nothing here.
        const UserRights elsewhere = UserRights::fromRightsText(QString(text).replace("转单;", "订单录入;"));
        EXPECT_FALSE(transferRefusal(elsewhere, c.command).isEmpty());
    }
}

} // namespace
