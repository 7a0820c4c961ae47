#include "TransferFixture.h"

#include <QLineEdit>

namespace {

class TransferFormTest : public TransferTest {
protected:
    // Orders: A1 with a catalogue product of 15 characters and one whose code is short but whose
    // reference is a catalogue product.
    void SetUp() override {
        TransferTest::SetUp();
        addProduct("AB1234567890123", {{"J1", 2}, {"J2", 4}}, {"抛光", "电镀"});
        addProduct("SUB", {{"K1", 1}}, {"包装"});
        addOrder("A1", {{"AB1234567890123", "", "10"}, {"X1", "AB1234567890123", "5"}});
    }
    grid::StringGrid* lines() const { return grid3("StringGrid1"); }
    grid::StringGrid* parts() const { return grid3("StringGrid2"); }
    grid::StringGrid* processes() const { return grid3("StringGrid3"); }
    void selectLine(int row) {
        lines()->setFocus();
        ASSERT_TRUE(lines()->selectCell(1, row));
        settle();
    }
    int planRows(const QString& table, const QString& code) {
        return count(table + " where ddcph = :k", {{"k", "A1:" + code}});
    }
};

// The tab lists the audited waiting orders and the transferred ones; the form opens on the
// order with its lines, the summary and the first line's plans. Importing fills an empty plan
// only: from the line's code, from its reference when the code is short, from a substitute code
// of three characters or more; saving stores the plans and confirming marks the line.
TEST_F(TransferFormTest, ImportSaveAndConfirmPlans) {
    addOrder("T1", {{"P1", "", "1"}}, "已转单");
    openAs("li");
    EXPECT_GE(rowOf("StringGrid11", "A1"), 1);
    EXPECT_EQ(rowOf("StringGrid11", "T1"), -1);
    EXPECT_GE(rowOf("StringGrid12", "T1"), 1);
    EXPECT_EQ(form->currentModule(), 3);

    TransferDialog* f = openOrder("A1");
    ASSERT_TRUE(f && f->isVisible());
    EXPECT_EQ(f->windowTitle(), "转单操作");
    EXPECT_EQ(lines()->cell(1, 1), "AB1234567890123");
    EXPECT_EQ(lines()->cell(0, 2), "2");
    EXPECT_TRUE(
        f->findChild<QPlainTextEdit*>("Memo1")->toPlainText().startsWith("订单号：A1\n订单要求：要求A1"));
    EXPECT_FALSE(button3("Button1")->isEnabled());

    click3("SpeedButton2");
    click3("SpeedButton3");
    EXPECT_EQ(parts()->cell(1, 2), "J2");
    EXPECT_EQ(parts()->cell(3, 2), "4");
    EXPECT_EQ(parts()->cell(8, 2), "new");
    EXPECT_TRUE(parts()->isColumnHidden(8) && processes()->isColumnHidden(6)) << "the marker is not shown";
    EXPECT_EQ(processes()->cell(1, 1), "抛光");
    EXPECT_EQ(processes()->cell(3, 1), "10");
    // A second import into a filled plan changes nothing.
    parts()->setCell(3, 1, "7");
    click3("SpeedButton2");
    EXPECT_EQ(parts()->cell(3, 1), "7");
    click3("SpeedButton4");
    click3("SpeedButton5");
    EXPECT_EQ(planRows("ddsspj", "AB1234567890123"), 2);
    EXPECT_EQ(planRows("ddcpgxtable", "AB1234567890123"), 2);
    EXPECT_EQ(office.value("select sl from ddsspj where pjbh = 'J1'").toDouble(), 7.0);
    EXPECT_FALSE(button3("SpeedButton4")->isEnabled());

    // The second line's code is short: its reference is used, unless a substitute is given.
    selectLine(2);
    f->findChild<QLineEdit*>("Edit1")->setText("SU");
    click3("SpeedButton2");
    EXPECT_EQ(parts()->cell(1, 1), "J1");
    f->findChild<QLineEdit*>("Edit1")->setText("SUB");
    click3("SpeedButton3");
    EXPECT_EQ(processes()->cell(1, 1), "包装");
    EXPECT_EQ(processes()->cell(3, 1), "5");

    responder.onMessage("确定这些配件对于此产品都是正确的吗？", ui::Button::Yes)
        .onMessage("确定上列工序对于此产品都是正确的吗？", ui::Button::Yes)
        .onMessage("有配件列表或工序列表修改后未保存", ui::Button::Yes);
    selectLine(1);
    click3("SpeedButton15");
    EXPECT_EQ(mark("A1", "AB1234567890123"), 5);
    EXPECT_EQ(lines()->cell(0, 1), "1!");
    EXPECT_EQ(button3("SpeedButton15")->text(), "取消审核");
    click3("SpeedButton1");
    EXPECT_EQ(mark("A1", "AB1234567890123"), 11);
    EXPECT_EQ(lines()->cell(0, 1), "1*");
    // A confirmed plan takes no import.
    responder.onMessage("已确认的配件列表不能被修改，要修改请先取消确认。", ui::Button::Ok);
    click3("SpeedButton2");
    EXPECT_TRUE(shownTexts().contains("已确认的配件列表不能被修改，要修改请先取消确认。"));
}

// No code of three characters: the import says so and leaves the plan unchanged.
TEST_F(TransferFormTest, ImportWithoutAValidCodeSaysSo) {
    addOrder("A2", {{"X1", "Y1", "5"}});
    openAs("li");
    openOrder("A2");
    responder.onMessage("读取配件列表失败", ui::Button::Ok);
    click3("SpeedButton2");
    EXPECT_EQ(parts()->cell(1, 1), "");
    EXPECT_FALSE(button3("SpeedButton4")->isEnabled());
}

// A plan confirmed through another workstation after the form loaded stays at its mark when the
// form confirms it too, and the form says so and shows the stored mark.
TEST_F(TransferFormTest, ConfirmationRacedByAnotherWorkstation) {
    openAs("li");
    openOrder("A1");
    OtherWorkstation other(office.data);
    other.exec("update orderdtltable set cpsh = 5 where id = 'A1' and cpid = 'AB1234567890123'");
    responder.onMessage("确定这些配件对于此产品都是正确的吗？", ui::Button::Yes)
        .onMessage("已被其他用户更改", ui::Button::Ok)
        .onMessage("确定上列工序对于此产品都是正确的吗？", ui::Button::Yes);
    click3("SpeedButton15");
    EXPECT_EQ(mark("A1", "AB1234567890123"), 5);
    EXPECT_EQ(lines()->cell(0, 1), "1!");
    EXPECT_EQ(button3("SpeedButton15")->text(), "取消审核");
    other.exec("update orderdtltable set cpsh = 11 where id = 'A1' and cpid = 'AB1234567890123'");
    click3("SpeedButton1");
    EXPECT_EQ(mark("A1", "AB1234567890123"), 11);
    EXPECT_EQ(lines()->cell(0, 1), "1*");
}

// The difficulty takes one Chinese character or two letters: Enter after more is refused.
TEST_F(TransferFormTest, DifficultyByteLimit) {
    openAs("li");
    openOrder("A1");
    click3("SpeedButton3");
    struct Case {
        const char* typed;
        bool refused;
    };
    const Case cases[] = {{"难易", true}, {"AB", false}, {"难", false}, {"ABC", true}};
    responder.onMessage("难易程度只能输入一个中文，或者两个字母。", ui::Button::Ok);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const qsizetype before = responder.shown().size();
        processes()->setFocus();
        ASSERT_TRUE(processes()->selectCell(2, 1));
        processes()->setCell(2, 1, QString::fromUtf8(c.typed));
        QTest::keyClick(processes(), Qt::Key_Return);
        settle();
        EXPECT_EQ(responder.shown().size() - before, c.refused ? 1 : 0);
        EXPECT_EQ(processes()->currentColumn(), c.refused ? 2 : 3);
    }

    // Typed in the cell's editor: the box waits until Enter has closed the editor (a box taking
    // the focus from the editor under its own key ended the program).
    const qsizetype before = responder.shown().size();
    processes()->setFocus();
    ASSERT_TRUE(processes()->selectCell(2, 1));
    QTest::keyClick(processes(), Qt::Key_F2);
    settle();
    QLineEdit* editor = nullptr;
    for (QLineEdit* line : processes()->findChildren<QLineEdit*>())
        if (line->isVisible())
            editor = line;
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "ABC");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(responder.shown().size(), before) << "no box under the editor's own key";
    settle();
    EXPECT_EQ(responder.shown().size() - before, 1);
    EXPECT_EQ(processes()->cell(2, 1), "ABC");
    EXPECT_FALSE(processes()->isEditing());
    EXPECT_EQ(processes()->currentColumn(), 2);
}

// Typing a parts row by keys: the code in upper case with its row number and the marker "new",
// Enter along the row, a quantity that takes digits only, the loss rate 0 when left empty, and
// a new row after the last column.
TEST_F(TransferFormTest, TypingAPartsRow) {
    openAs("li");
    openOrder("A1");
    grid::StringGrid* grid = parts();
    transferDialog()->activateWindow();
    QApplication::setActiveWindow(transferDialog());
    grid->setFocus();
    ASSERT_TRUE(grid->selectCell(1, 1));
    // Each key goes where the keyboard's focus is: the grid, or the cell editor it opened.
    const auto keys = [&](const QString& text) {
        for (const QChar c : text) {
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
            QTest::keyClicks(target, QString(c));
            settle();
        }
    };
    const auto enter = [&] {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
        QTest::keyClick(target, Qt::Key_Return);
        settle();
    };
    keys("j9");
    enter();
    EXPECT_EQ(grid->cell(1, 1), "J9");
    EXPECT_EQ(grid->cell(0, 1), "1");
    EXPECT_EQ(grid->cell(8, 1), "new");
    EXPECT_TRUE(button3("SpeedButton4")->isEnabled());
    EXPECT_EQ(grid->currentColumn(), 2);
    keys("ring");
    enter();
    keys("x2.5");
    enter();
    EXPECT_EQ(grid->cell(3, 1), "2.5");
    keys("PC");
    enter();
    EXPECT_EQ(grid->cell(5, 1), "0");
    enter();
    enter();
    enter();
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_EQ(grid->currentColumn(), 1);
    click3("SpeedButton4");
    EXPECT_EQ(office.value("select pjmc from ddsspj where pjbh = 'J9'").toString(), "ring");
    EXPECT_EQ(office.value("select sl from ddsspj where pjbh = 'J9'").toDouble(), 2.5);
    EXPECT_EQ(office.value("select shl from ddsspj where pjbh = 'J9'").toInt(), 0);
}

// A plan save whose rows cannot all be stored stores none and names the row; a row without a
// code that was stored asks before it is deleted.
TEST_F(TransferFormTest, FailedPlanSaveStoresNothing) {
    openAs("li");
    openOrder("A1");
    click3("SpeedButton2");
    parts()->addRow();
    parts()->setCell(1, 3, "J1");
    parts()->setCell(8, 3, "new");
    responder.onMessage("保存失败。", ui::Button::Ok);
    click3("SpeedButton4");
    EXPECT_EQ(planRows("ddsspj", "AB1234567890123"), 0);
    EXPECT_TRUE(button3("SpeedButton4")->isEnabled());
    EXPECT_TRUE(shownTexts().last().contains("第 3 行"));

    parts()->setCell(1, 3, "");
    // A quantity no record can hold is a mistyped cell: refused before anything is written.
    const QString quantity = parts()->cell(3, 1);
    for (const char* typed : {"nan", "inf"}) {
        parts()->setCell(3, 1, typed);
        responder.onMessage("红色显示的行有错误数据，请检查。", ui::Button::Ok).once();
        click3("SpeedButton4");
        EXPECT_EQ(shownTexts().last(), "红色显示的行有错误数据，请检查。") << typed;
        EXPECT_EQ(planRows("ddsspj", "AB1234567890123"), 0) << typed;
    }
    parts()->setCell(3, 1, quantity);
    click3("SpeedButton4");
    ASSERT_EQ(planRows("ddsspj", "AB1234567890123"), 2);
    parts()->setCell(1, 2, "");
    parts()->setCell(8, 2, "J2");
    responder.onMessage("第 2行编号为空，是否删除？", ui::Button::Yes);
    button3("SpeedButton4")->setEnabled(true);
    click3("SpeedButton4");
    EXPECT_EQ(planRows("ddsspj", "AB1234567890123"), 1);
}

// A plan saved or changed through another workstation since the form read it: the form's save
// writes nothing, says so in Chinese naming the order (no engine text), and shows the stored
// plan; the other plan keeps what was typed into it.
TEST_F(TransferFormTest, PlanSavedElsewhereSinceItWasReadIsRefused) {
    openAs("li");
    openOrder("A1");
    click3("SpeedButton2");
    click3("SpeedButton3");
    OtherWorkstation other(office.data);
    other.exec("insert into ddcpgxtable(ddcph, gxm, nyd, gj, bdcps, dw) "
               "values('A1:AB1234567890123', '抛光', '', 0, 3, 'PC')");
    const QString refusal = "订单 A1 的 AB1234567890123 的工序列表在本工作站显示之后已被另一工作站修改";
    responder.onMessage(refusal + "（“抛光”已经存在）", ui::Button::Ok).once();
    click3("SpeedButton5");
    EXPECT_TRUE(responder.wasShown(refusal));
    EXPECT_FALSE(shownTexts().join(' ').contains("PK_DDCPGXTABLE"));
    EXPECT_EQ(planRows("ddcpgxtable", "AB1234567890123"), 1);
    EXPECT_EQ(processes()->cell(1, 1), "抛光");
    EXPECT_EQ(processes()->cell(3, 1), "3");
    EXPECT_EQ(processes()->cell(1, 2), "");
    EXPECT_FALSE(button3("SpeedButton5")->isEnabled());
    EXPECT_EQ(parts()->cell(1, 1), "J1");
    EXPECT_TRUE(button3("SpeedButton4")->isEnabled());

    // The stored row an update names, renamed elsewhere meanwhile.
    processes()->setCell(3, 1, "4");
    processes()->setCell(6, 1, "抛光");
    button3("SpeedButton5")->setEnabled(true);
    other.exec("update ddcpgxtable set gxm = '打磨' where gxm = '抛光'");
    responder.onMessage(refusal + "（“抛光”已不存在）", ui::Button::Ok).once();
    click3("SpeedButton5");
    EXPECT_EQ(office.value("select bdcps from ddcpgxtable where gxm = '打磨'").toDouble(), 3);
    EXPECT_EQ(processes()->cell(1, 1), "打磨");
}

// A stored plan row whose code is emptied is deleted only while it holds what this form read or
// saved of it: changed elsewhere since, nothing is deleted, the form says so naming the row and
// shows the plan as stored.
TEST_F(TransferFormTest, PlanRowChangedElsewhereIsNotDeleted) {
    openAs("li");
    openOrder("A1");
    click3("SpeedButton2");
    click3("SpeedButton3");
    // Saved here while the process plan waits: the rows saved are what this form knows of them.
    click3("SpeedButton4");
    ASSERT_EQ(planRows("ddsspj", "AB1234567890123"), 2);
    const auto emptyAndSave = [&](int row, const QString& code) {
        parts()->setCell(1, row, "");
        parts()->setCell(8, row, code);
        button3("SpeedButton4")->setEnabled(true);
        click3("SpeedButton4");
    };
    responder.onMessage("行编号为空，是否删除？", ui::Button::Yes);
    emptyAndSave(1, "J1");
    EXPECT_EQ(planRows("ddsspj", "AB1234567890123"), 1);

    OtherWorkstation other(office.data);
    other.exec("update ddsspj set sl = 9 where ddcph = 'A1:AB1234567890123' and pjbh = 'J2'");
    const QString refusal =
        "订单 A1 的 AB1234567890123 的配件 J2 已被其他工作站修改。本次删除没有删除任何数据";
    responder.onMessage(refusal, ui::Button::Ok).once();
    emptyAndSave(2, "J2");
    EXPECT_TRUE(responder.wasShown(refusal));
    EXPECT_EQ(planRows("ddsspj", "AB1234567890123"), 1);
    EXPECT_EQ(parts()->cell(1, 1), "J2");
    EXPECT_EQ(parts()->cell(3, 1), "9");
    EXPECT_FALSE(shownTexts().contains("红色显示的行有错误数据，请检查。"));
    // Read again, it goes.
    emptyAndSave(1, "J2");
    EXPECT_EQ(planRows("ddsspj", "AB1234567890123"), 0);
}

// The transfer: all lines confirmed asks nothing, one without "*" asks; a 库存数 is taken only
// when it is a positive whole number; the order moves to the transferred list and 2130 is told.
// The cancelling moves it back with 2131.
TEST_F(TransferFormTest, TransferAndCancel) {
    addOrder("A3", {{"P1", "", "10"}, {"P2", "", "5"}, {"P3", "", "5"}, {"P4", "", "5"}, {"P5", "", "5"}});
    office.exec("update orderdtltable set cpsh = 11 where id = 'A3'");
    openAs("li");
    TransferDialog* f = openOrder("A3");
    const char* stock[] = {"0", "abc", "5", "1.5", "-2"};
    for (int row = 1; row <= 5; ++row)
        lines()->setCell(7, row, stock[row - 1]);
    f->findChild<QCheckBox*>("CheckBox1")->setChecked(true);
    responder.onMessage("转单完成。", ui::Button::Ok);
    click3("SpeedButton17");
    EXPECT_FALSE(shownTexts().contains("工序或配件没有全部确认，是否忽略配件工序检查，然后强制转单？"));
    EXPECT_EQ(state("A3"), "已转单");
    EXPECT_EQ(count("M_gongxu where ddid = 'A3'"), 5);
    EXPECT_EQ(count("orderdtltable where id = 'A3' and KUOZHAN9 is not null"), 1);
    EXPECT_EQ(office.value("select KUOZHAN9 from orderdtltable where cpid = 'P3'").toInt(), 5);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(rowOf("StringGrid11", "A3"), -1);
    EXPECT_GE(rowOf("StringGrid12", "A3"), 1);
    EXPECT_EQ(sent(BUS_ORDER_TRANSFERRED), QStringList{"A3"});

    // One line without "*": the question, and Cancel stops.
    openOrder("A1");
    responder.onMessage("工序或配件没有全部确认", ui::Button::Cancel);
    click3("SpeedButton17");
    EXPECT_TRUE(state("A1").isEmpty());
    f->close();
    settle();

    openOrder("A3", "StringGrid12");
    EXPECT_FALSE(button3("SpeedButton17")->isEnabled());
    EXPECT_TRUE(button3("Button1")->isEnabled());
    responder.onMessage("真的要取消转单？", ui::Button::Yes).onMessage("转单已取消。", ui::Button::Ok);
    click3("Button1");
    EXPECT_EQ(state("A3"), "未转单");
    EXPECT_EQ(count("M_gongxu"), 0);
    EXPECT_GE(rowOf("StringGrid11", "A3"), 1);
    EXPECT_EQ(sent(BUS_TRANSFER_CANCELLED), QStringList{"A3"});
}

// An order another workstation transferred after the form opened is refused with a message.
TEST_F(TransferFormTest, TransferRacedByAnotherWorkstation) {
    openAs("li");
    openOrder("A1");
    OtherWorkstation other(office.data);
    other.exec("update ordertable set oddqzt = '已转单' where odid = 'A1'");
    responder.onMessage("工序或配件没有全部确认", ui::Button::Ok)
        .onMessage("本次转单没有执行", ui::Button::Ok);
    click3("SpeedButton17");
    EXPECT_EQ(count("M_gongxu"), 0);
    EXPECT_TRUE(transferDialog()->isVisible());
    EXPECT_TRUE(sent(BUS_ORDER_TRANSFERRED).isEmpty());
}

// Another copy's 2130 and 2131 move the order between the lists while the tab is shown.
TEST_F(TransferFormTest, BusMovesTheOrderBetweenTheLists) {
    openAs("li");
    BusDispatcher& dispatcher = messenger->bus().dispatcher();
    EXPECT_TRUE(dispatcher.DispatchBusEvent({BUS_ORDER_TRANSFERRED, "A1", "10.0.0.2"}));
    EXPECT_EQ(rowOf("StringGrid11", "A1"), -1);
    const int row = rowOf("StringGrid12", "A1");
    ASSERT_GE(row, 1);
    EXPECT_EQ(list("StringGrid12")->cell(8, row), "要求A1");
    EXPECT_TRUE(dispatcher.DispatchBusEvent({BUS_TRANSFER_CANCELLED, "A1", "10.0.0.2"}));
    EXPECT_GE(rowOf("StringGrid11", "A1"), 1);
    EXPECT_EQ(rowOf("StringGrid12", "A1"), -1);
    // An order in neither list changes nothing.
    dispatcher.DispatchBusEvent({BUS_ORDER_TRANSFERRED, "ZZ", "10.0.0.2"});
    EXPECT_EQ(rowOf("StringGrid12", "ZZ"), -1);
}

// An order audited, changed or deleted on another workstation shows in the lists in view at once,
// as showing the tab would list it; the current row stays on its order.
TEST_F(TransferFormTest, ListsInViewFollowOrderChangesElsewhere) {
    openAs("li");
    list("StringGrid11")->selectCell(1, rowOf("StringGrid11", "A1"));
    BusDispatcher& dispatcher = messenger->bus().dispatcher();

    addOrder("A0", {{"P1", "", "1"}});
    EXPECT_TRUE(dispatcher.DispatchBusEvent({BUS_ORDER_STATUS, "A0^C1^^^客户确认^^^^^li^", "10.0.0.2"}));
    EXPECT_GE(rowOf("StringGrid11", "A0"), 1);
    EXPECT_EQ(list("StringGrid11")->currentRow(), rowOf("StringGrid11", "A1"));

    office.exec("update ordertable set odddyq = '改过' where odid = 'A1'");
    EXPECT_TRUE(dispatcher.DispatchBusEvent({BUS_ORDER_UPDATED, "A1^C1^^^^^^^^li^", "10.0.0.2"}));
    EXPECT_EQ(list("StringGrid11")->cell(6, rowOf("StringGrid11", "A1")), "改过");

    office.exec("delete from ordertable where odid = 'A0'");
    EXPECT_TRUE(dispatcher.DispatchBusEvent(
        {BUS_ORDER_DELETED, "A0" + QString("^").repeated(10) + "wang^", "10.0.0.2"}));
    EXPECT_EQ(rowOf("StringGrid11", "A0"), -1);
}

} // namespace
