#include "OrderEntryFixture.h"

#include "ordermgr/editor/OrderEditors.h"

namespace {

// The header grid as the tab shows a stored order: its size, widths and labels, the value cells
// with their display rules, and the cells a user may edit.
TEST_F(OrderEntryTest, HeaderShowsTheStoredOrder) {
    addCustomer("C1");
    addOrder("A1", "li", 0,
             {{"cstnane", "王  "},
              {"odzk", 95},
              {"oddj", 12.5},
              {"odqr", "客户确认"},
              {"oddqzt", "已转单 "},
              {"odsxrq", QDate(1900, 1, 1)},
              {"odxxrq", QDate(2026, 3, 4)},
              {"odddyq", "要 ^ 求"}});
    openAs("li", AllRights);
    EXPECT_EQ(form->currentModule(), 2);
    EXPECT_EQ(cells->columnCount(), 6);
    EXPECT_EQ(cells->rowCount(), 9);
    EXPECT_EQ(cells->fixedRows(), 0);
    const int widths[] = {62, 128, 86, 138, 88, 461};
    // The value columns as designed; the label columns at least so, and wide enough for their labels.
    for (int column = 0; column < 6; ++column) {
        if (column % 2)
            EXPECT_EQ(cells->columnWidth(column), widths[column]) << column;
        else
            EXPECT_GE(cells->columnWidth(column), widths[column]) << column;
        for (int row = 0; row < 9 && column % 2 == 0; ++row)
            EXPECT_GT(cells->columnWidth(column), cells->fontMetrics().horizontalAdvance(cell(column, row)))
                << row;
    }

    struct Shown {
        int column, row;
        const char* text;
    };
    const Shown shown[] = {
        {0, 0, "订单编号："},
        {0, 4, "折扣(％)："},
        {2, 4, "上生产线日期："},
        {4, 8, "辅助订单号："},
        {1, 0, "A1"},
        {1, 2, "王"},
        {1, 4, "95"},
        {1, 5, "12.50"},
        {3, 4, "未安排生产"},
        {3, 5, "2026-03-04"},
        {3, 6, "已转单"},
        {3, 7, "客户确认"},
        {5, 0, "订单未审核"},
        {5, 4, "10.00"},
        {5, 5, "要 ^ 求"},
        {5, 6, "点击查看生产消息"},
        {5, 7, "点击查看，撰写备忘录"},
    };
    for (const Shown& s : shown)
        EXPECT_EQ(cell(s.column, s.row), QString::fromUtf8(s.text)) << s.column << "," << s.row;
    EXPECT_EQ(cell(1, 6), today());
    EXPECT_FALSE(saveEnabled());
    EXPECT_TRUE(button("Button27")->isVisible());
    EXPECT_EQ(button("Button27")->text(), "审核");

    // The discount: 100 (and a missing one) shows empty, others as "0.##".
    struct Discount {
        QVariant stored;
        const char* shows;
    };
    const Discount discounts[] = {{100, ""}, {100.0004, ""}, {QVariant(), ""}, {95, "95"}, {87.125, "87.13"}};
    for (const Discount& d : discounts) {
        office.exec("update ordertable set odzk = :v where odid = 'A1'", {{"v", d.stored}});
        click("SpeedButton10");
        EXPECT_EQ(cell(1, 4), QString::fromUtf8(d.shows)) << d.stored.toString().toStdString();
    }

    struct Edit {
        int column, row;
        bool edits;
    };
    const Edit edits[] = {{0, 0, false}, {2, 3, false}, {3, 6, false}, {3, 7, false},
                          {5, 0, false}, {5, 7, false}, {1, 2, true},  {5, 5, true}};
    for (const Edit& e : edits) {
        const QString before = cell(e.column, e.row);
        type(e.column, e.row, "Z9");
        EXPECT_EQ(cell(e.column, e.row) != before, e.edits) << e.column << "," << e.row;
    }
    EXPECT_TRUE(saveEnabled());
    EXPECT_TRUE(responder.shown().isEmpty());
}

// The audit shows who and when; the supplement numbers, split at commas and blanks with a quoted
// piece kept whole, show their orders' states; a user without 录入 sees "隐藏" for the total.
TEST_F(OrderEntryTest, AuditSupplementsAndHiddenTotal) {
    addOrder("S1", "li", 5, {{"oddqzt", "已完成"}});
    addOrder("S 2", "li", 5, {{"oddqzt", "停止"}});
    addOrder("A1", "li", 0,
             {{"BODID", "S1, \"S 2\" X9"},
              {"odshname", "ADT boss"},
              {"odshdate", QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6))}});
    openAs("li", {"浏览", "修改"});
    EXPECT_EQ(cell(1, 0), "A1");
    EXPECT_EQ(cell(5, 0), "订单已审核：ADT boss 2026-02-03 04:05:06");
    EXPECT_EQ(cell(5, 6), "补单信息：S1:已完成; S 2:停止; X9:; ");
    EXPECT_EQ(cell(5, 4), "隐藏");
    EXPECT_FALSE(button("Button27")->isVisible());
}

// The list: the ten newest orders, every salesman's with 管理 and the own ones without; eleven
// columns with the count of lines; the icon by confirmation and status; the first row selected
// shows its header, and 上 / 下 walk the rows and stop at the ends.
TEST_F(OrderEntryTest, NewestOrdersAndWalking) {
    for (int day = 0; day < 12; ++day)
        addOrder(QString("L%1").arg(day, 2, 10, QChar('0')), day % 2 ? "li" : "wang", day);
    office.exec("update ordertable set odqr = '客户确认', oddqzt = '一号生产中' where odid = 'L01'");
    office.exec("update ordertable set odqr = '强制确认', oddqzt = '结束' where odid = 'L02'");
    office.exec("insert into orderdtltable(id, cpid, cpmc) values('L01', 'P1', 1)");
    office.exec("insert into orderdtltable(id, cpid, cpmc) values('L01', 'P2', 1)");
    openAs("boss", AllRights);
    ASSERT_EQ(rows().rowCount(), 10);
    QStringList titles;
    for (int column = 0; column < rows().columnCount(); ++column)
        titles << rows().headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(titles, QStringList({"订单编号", "客户编号", "制单日期", "交货日期", "确认", "当前状态",
                                   "补单单号", "本单交易额", "货币类型", "业务员", "款数"}));
    EXPECT_EQ(list->columnWidth(0), 120);
    EXPECT_EQ(list->columnWidth(7), 100);
    EXPECT_EQ(listed(0, 0), "L00");
    EXPECT_EQ(listed(1, 10), "2");
    EXPECT_EQ(listed(0, 10), "0");
    EXPECT_EQ(rows().icon(0), 0);
    EXPECT_EQ(rows().icon(1), 3);
    EXPECT_EQ(rows().icon(2), 9);
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_EQ(cell(1, 0), "L00");

    click("SpeedButton15");
    EXPECT_EQ(selectedRow(), 0);
    click("SpeedButton16");
    click("SpeedButton16");
    EXPECT_EQ(cell(1, 0), "L02");
    EXPECT_EQ(cell(3, 6), "结束");
    clickRow(9);
    EXPECT_EQ(cell(1, 0), "L09");
    click("SpeedButton16");
    EXPECT_EQ(selectedRow(), 9);

    // A salesman sees his own orders only.
    openAs("zhao", SalesmanRights);
    ASSERT_EQ(rows().rowCount(), 0);
    office.exec("update ordertable set odywy = 'zhao' where odid in ('L00', 'L01')");
    click("SpeedButton10");
    ASSERT_EQ(rows().rowCount(), 2);
    EXPECT_EQ(listed(1, 0), "L01");
}

// Keys of a user without 录入 and 修改 are swallowed; 新建 needs 录入.
TEST_F(OrderEntryTest, KeysAndNewOrderNeedRights) {
    addOrder("A1");
    openAs("li", {"浏览", "删除"});
    type(1, 2, "abc");
    EXPECT_EQ(cell(1, 2), "");
    EXPECT_FALSE(saveEnabled());
    responder.onMessage("您没有此操作权限！", ui::Button::Ok);
    click("SpeedButton9");
    EXPECT_EQ(cell(1, 0), "A1");
    EXPECT_TRUE(responder.wasShown("您没有此操作权限！"));
}

// A value its column cannot hold is refused before anything is written, naming the field by its
// label: a deposit below 0 or beyond the column, a name with a character GBK lacks, a carrier
// longer than its column. Stored before: 0 with "保存成功！", 1e23, "?".
TEST_F(OrderEntryTest, ValuesTheirColumnsCannotHoldAreRefusedByField) {
    addCustomer("C1");
    addOrder("A1", "li");
    openAs("li", AllRights);
    const struct {
        const char* name;
        int column, row;
        QString text;
        QString refusal;
    } cases[] = {
        {"negative deposit", 1, 5, "-5", "定金不能为负数（“-5”）。"},
        {"deposit beyond the column", 1, 5, "99999999999999999999999",
         "定金“99999999999999999999999”超出允许的范围"},
        {"emoticon", 1, 2, QString::fromUtf8("Lee 😀"),
         QString::fromUtf8("客户姓名含有数据库无法保存的字符“😀”")},
        {"carrier too long", 3, 2, QString(40, u'运'), "承运人最多"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clickOrder("A1");
        type(c.column, c.row, c.text);
        responder.onMessage(c.refusal, ui::Button::Ok).once();
        click("SpeedButton11");
        EXPECT_TRUE(responder.wasShown(c.refusal));
        EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
        EXPECT_TRUE(saveEnabled());
        EXPECT_EQ(stored("A1", "oddj").toDouble(), 0);
        EXPECT_EQ(stored("A1", "cstnane").toString().trimmed(), "");
        EXPECT_EQ(stored("A1", "odcyr").toString(), "");
        EXPECT_TRUE(sent(BUS_ORDER_UPDATED).isEmpty());
        click("SpeedButton10");
    }
}

// 新建 proposes today, a week for the delivery, the user as salesman and a deposit of 0; the
// insert stores the grid's delivery date and today's order date, appends and selects the row, and
// tells the others (2120). Discount and deposit cells save as the table says; a mistyped number
// saves nothing.
TEST_F(OrderEntryTest, NewOrdersAndTheirNumbers) {
    addCustomer("C1");
    addOrder("OLD");
    openAs("li", SalesmanRights);
    responder.onMessage("保存成功！", ui::Button::Ok);

    struct Case {
        const char* number;
        const char* discount;
        const char* deposit;
        QVariant odzk;
        QVariant oddj;
    };
    const Case cases[] = {
        {"N1", "", "", 100.0, 0.0},
        {"N2", "100", "5", 100.0, 5.0},
        {"N3", "95", "12.5", 95.0, 12.5},
        {"N4", "9x", "1", QVariant(), QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        click("SpeedButton9");
        EXPECT_EQ(cell(1, 7), "li");
        EXPECT_EQ(cell(3, 3), today());
        EXPECT_EQ(cell(1, 6), today(7));
        EXPECT_EQ(cell(1, 5), "0");
        EXPECT_EQ(cell(3, 7), "等待确认");
        EXPECT_FALSE(button("SpeedButton21")->isEnabled());
        type(1, 0, c.number);
        type(1, 1, "C1");
        type(1, 4, c.discount);
        type(1, 5, c.deposit);
        type(1, 6, today(9));
        type(5, 5, "R^要求");
        if (c.odzk.isNull())
            responder.onMessage("9x", ui::Button::Ok);
        click("SpeedButton11");
        EXPECT_EQ(stored(c.number, "odzk"), c.odzk);
        EXPECT_EQ(stored(c.number, "oddj"), c.oddj);
        if (c.odzk.isNull()) {
            EXPECT_TRUE(saveEnabled());
            continue;
        }
        EXPECT_EQ(stored(c.number, "odjhrq").toDate(), QDate::currentDate().addDays(9));
        EXPECT_EQ(stored(c.number, "odzdrq").toDate(), QDate::currentDate());
        EXPECT_EQ(stored(c.number, "odddyq").toString(), "R^要求");
        EXPECT_FALSE(saveEnabled());
        EXPECT_EQ(listed(selectedRow(), 0), c.number);
        EXPECT_EQ(listed(selectedRow(), 4), "");
        EXPECT_EQ(rows().icon(selectedRow()), 0);
        EXPECT_EQ(cell(5, 0), "订单未审核");
    }
    EXPECT_EQ(count("ordertable"), 4);
    const QStringList added = sent(BUS_ORDER_ADDED);
    ASSERT_EQ(added.size(), 3);
    EXPECT_EQ(NthField(added.last(), 0), "N3");
    EXPECT_EQ(NthField(added.last(), 9), "li");
    EXPECT_EQ(NthField(added.last(), 10), "");

    // A number typed over the selected one is a new order; one that exists changes nothing.
    click("SpeedButton10");
    clickOrder("N3");
    // The customer's name came with the customer from the pick list.
    const QString name = stored("N3", "cstnane").toString();
    type(1, 0, "OLD");
    type(1, 2, "X别人");
    responder.onMessage("该编号已存在", ui::Button::Ok);
    click("SpeedButton11");
    EXPECT_TRUE(responder.wasShown("该编号已存在，请检查后再试。"));
    EXPECT_TRUE(saveEnabled());
    EXPECT_EQ(stored("OLD", "cstnane").toString(), "");
    EXPECT_EQ(stored("N3", "cstnane").toString(), name);
    EXPECT_EQ(sent(BUS_ORDER_ADDED).size(), 3);
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

// An update writes the grid back under the shown number and tells the others (2121); the list's
// row takes the grid's values and keeps its count of lines.
TEST_F(OrderEntryTest, UpdateWritesTheRowBack) {
    addCustomer("C1");
    addCustomer("C2");
    addOrder("A1");
    openAs("li", SalesmanRights);
    type(1, 1, "C2");
    type(3, 3, "2026-01-02");
    type(5, 1, "B^1");
    type(5, 4, "1^2");
    responder.onMessage("保存成功！", ui::Button::Ok);
    click("SpeedButton11");
    EXPECT_EQ(stored("A1", "cstid").toString(), "C2");
    EXPECT_EQ(stored("A1", "odzdrq").toDate(), QDate(2026, 1, 2));
    EXPECT_EQ(stored("A1", "odbdjy").toString(), "1^2");
    EXPECT_EQ(listed(0, 1), "C2");
    EXPECT_EQ(listed(0, 10), "0");
    const QStringList updated = sent(BUS_ORDER_UPDATED);
    ASSERT_EQ(updated.size(), 1);
    const QString row = updated.first();
    EXPECT_EQ(NthField(row, 0), "A1");
    EXPECT_EQ(NthField(row, 6), "B^1");
    EXPECT_EQ(NthField(row, 7), "1^2");
    EXPECT_EQ(NthField(row, 10), "0");
}

// Ctrl held: no customer check, no "保存成功！", the order editor opens. Without it a missing
// customer stops the save.
TEST_F(OrderEntryTest, ControlSaveSkipsTheCustomerCheck) {
    openAs("li", SalesmanRights);
    click("SpeedButton9");
    type(1, 0, "K1");
    type(1, 1, "NOBODY");
    responder.onMessage("客户资料不存在", ui::Button::Ok);
    click("SpeedButton11");
    EXPECT_EQ(count("ordertable"), 0);
    EXPECT_TRUE(saveEnabled());

    click("SpeedButton11", Qt::ControlModifier);
    EXPECT_EQ(stored("K1", "cstid").toString(), "NOBODY");
    EXPECT_FALSE(responder.wasShown("保存成功！"));
    ASSERT_TRUE(OrderEditors::of(*form));
    EXPECT_NE(OrderEditors::of(*form)->current(), nullptr);
    EXPECT_EQ(sent(BUS_ORDER_ADDED).size(), 1);
}

// An ended, audited, or confirmed order (the last without 管理) is refused with the header read
// again; with 管理 a confirmed order saves.
TEST_F(OrderEntryTest, RefusedUpdates) {
    addCustomer("C1");
    struct Case {
        const char* column;
        const char* value;
        bool manager;
        const char* refusal; // null: saved
    };
    const Case cases[] = {
        {"oddqzt", "结束", true, "已结束的订单不能修改。"},
        {"odshname", "ADT boss", true, "已审核的订单不能修改。"},
        {"odqr", "客户确认", false, "修改已确认的订单需要“管理”权限。"},
        {"odqr", "强制确认", false, "修改已确认的订单需要“管理”权限。"},
        {"odqr", "强制确认", true, nullptr},
        {"odshname", "取消审核", false, nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString id = QString("R%1").arg(++n);
        const QString user = QString("u%1").arg(n);
        SCOPED_TRACE(id.toStdString());
        office.exec("delete from ordertable");
        addOrder(id, user, 0, {{c.column, c.value}});
        openAs(user, c.manager ? AllRights : SalesmanRights);
        type(1, 2, "N新名");
        if (c.refusal)
            responder.onMessage(c.refusal, ui::Button::Ok).once();
        else
            responder.onMessage("保存成功！", ui::Button::Ok).once();
        click("SpeedButton11");
        EXPECT_EQ(stored(id, "cstnane").toString(), c.refusal ? "" : "N新名");
        EXPECT_EQ(cell(1, 2), c.refusal ? "" : "N新名");
        EXPECT_FALSE(saveEnabled());
    }
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

// A user with 修改 but not 录入 sees "隐藏" and saves without touching the stored total.
TEST_F(OrderEntryTest, HiddenTotalIsNeverWritten) {
    addCustomer("C1");
    addOrder("A1");
    openAs("li", {"浏览", "修改"});
    EXPECT_EQ(cell(5, 4), "隐藏");
    type(1, 2, "N新名");
    responder.onMessage("保存成功！", ui::Button::Ok);
    click("SpeedButton11");
    EXPECT_EQ(stored("A1", "cstnane").toString(), "N新名");
    EXPECT_EQ(stored("A1", "odbdjy").toString(), "10.00");
    EXPECT_EQ(listed(0, 7), "10.00");
}

} // namespace
