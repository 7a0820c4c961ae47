#include "RecordTabJourney.h"
#include "TestSql.h"

#include <QCheckBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QTreeView>

#include "OrderLinesGrid.h"
#include "StringGridModel.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusDispatcher.h"
#include "ordermgr/bus/MessengerBus.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/editor/OrderEditorWindow.h"
#include "ordermgr/editor/OrderEditors.h"

namespace {

// The order tab over three orders of customer C1, newest first in the list: O1, O2, O3. The
// order worked on is O2, never the first. Another workstation writes on a connection of its own
// and its notices reach the program's bus as they come from the network.
class OrderTabRecordJourneyTest : public RecordTabJourneyTest {
protected:
    OrderTabRecordJourneyTest() : RecordTabJourneyTest(PageHost::OrderEntryPage, "StringGrid2") {}

    void SetUp() override {
        RecordTabJourneyTest::SetUp();
        if (HasFatalFailure())
            return;
        program->messenger()->hide();
        responder.setFailureHandler([](const QString& box) { ADD_FAILURE() << box.toStdString(); });
        writeElsewhere("insert into customertable(cstid, cstnane) values('C1', '甲')");
        for (int day = 0; day < 3; ++day)
            writeElsewhere(
                QStringLiteral(
                    "insert into ordertable(odid, cstid, cstnane, odywy, odzdrq, odjhrq, odzk, oddj, "
                    "odbdjy, ODXGCS) values('O%1', 'C1', '甲', '%2', current_date - %3, "
                    "current_date, 100, 0, '0', 0)")
                    .arg(day + 1)
                    .arg(login.name)
                    .arg(day));
        writeElsewhere(
            "insert into orderdtltable(id, cpid, cpid2, cpmc, cpdj, cpxj) values('O2', 'AB100', '', 100, "
            "1, 100)");
        clickTab(OrderMainWindow::OrderEntryPage);
        click("SpeedButton10");
        ASSERT_EQ(listed(), QStringList({"O1", "O2", "O3"}));
    }

    bool dispatch(int code, const QString& payload) {
        return program->messenger()->bus().dispatcher().DispatchBusEvent({code, payload, "127.0.0.9"});
    }
    QTreeView* list() const { return sheet()->findChild<QTreeView*>("ListView1"); }
    QStringList listed() const {
        QStringList orders;
        for (int row = 0; row < list()->model()->rowCount(); ++row)
            orders << list()->model()->index(row, 0).data().toString();
        return orders;
    }
    QString selected() const {
        const QModelIndex current = list()->currentIndex();
        return current.isValid() && list()->selectionModel()->isSelected(current)
                   ? list()->model()->index(current.row(), 0).data().toString()
                   : QString();
    }
    bool saveOn() const { return sheet()->findChild<QAbstractButton*>("SpeedButton11")->isEnabled(); }

    // The editor's cell chosen by a click, then the text typed into its edit box.
    static void typeLine(OrderEditorWindow* editor, int column, int row, const QString& text) {
        grid::OrderLinesGrid* grid = editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1");
        const QModelIndex index = grid->cellModel()->indexOf(column, row);
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        settle();
        auto* memo = editor->findChild<QPlainTextEdit*>("Memo1");
        memo->setFocus();
        memo->selectAll();
        QTest::keyClicks(memo, text);
        settle();
    }
    static QString lineCell(OrderEditorWindow* editor, int column, int row) {
        return editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1")->cell(column, row);
    }
};

// Another workstation saves O2 while 交易条款 holds unsaved typing here: its notice says the
// typing stays, the cell keeps it, and the save meets the change (refused, nothing written).
TEST_F(OrderTabRecordJourneyTest, NoticeOfAChangeKeepsTheHeadersTyping) {
    clickOrder("O2");
    type(3, 0, "T2");
    ASSERT_TRUE(saveOn());
    writeElsewhere("update ordertable set odcyr = 'theirs', ODXGCS = ODXGCS + 1 where odid = 'O2'");
    responder.onMessage("您尚未保存的输入仍保留", ui::Button::Ok).once();
    EXPECT_TRUE(dispatch(BUS_ORDER_UPDATED, "O2^C1^^^^^^^^" + login.name + "^"));
    settle();
    EXPECT_TRUE(responder.wasShown("您尚未保存的输入仍保留"));
    EXPECT_EQ(selected(), "O2");
    EXPECT_EQ(cells()->cell(3, 0), "T2");
    EXPECT_TRUE(saveOn());

    responder.onMessage("是否重新读取该订单", ui::Button::No).once();
    click("SpeedButton11");
    EXPECT_TRUE(responder.wasShown("是否重新读取该订单"));
    EXPECT_TRUE(stored("select odjytk from ordertable where odid = 'O2'").toString().trimmed().isEmpty());
    EXPECT_EQ(cells()->cell(3, 0), "T2");

    // Read again on the user's word: the other workstation's change shows, and a save then goes.
    responder.onMessage("是否重新读取该订单", ui::Button::Yes).once();
    click("SpeedButton11");
    EXPECT_EQ(cells()->cell(3, 2), "theirs");
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
}

// After 新建 and 保存 the header shows what the table stored, the same as when the order is shown
// again, and the list row says the same.
TEST_F(OrderTabRecordJourneyTest, SavedNewOrderShowsWhatIsStored) {
    clickOrder("O2");
    click("SpeedButton9");
    type(1, 0, "N1");
    type(1, 1, "C1");
    responder.onMessage("保存成功！", ui::Button::Ok).once();
    click("SpeedButton11");
    ASSERT_EQ(stored("select count(*) from ordertable where odid = 'N1'").toInt(), 1);
    QStringList afterSave;
    for (int column = 1; column < 6; column += 2)
        for (int row = 0; row < 9; ++row)
            afterSave << cells()->cell(column, row);
    clickOrder("O2");
    clickOrder("N1");
    QStringList shownAgain;
    for (int column = 1; column < 6; column += 2)
        for (int row = 0; row < 9; ++row)
            shownAgain << cells()->cell(column, row);
    EXPECT_EQ(afterSave, shownAgain);
    const int row = listed().indexOf("N1");
    ASSERT_GE(row, 0);
    EXPECT_EQ(list()->model()->index(row, 4).data().toString(), cells()->cell(3, 7)) << "确认状态";
}

// O2 deleted on another workstation without a notice here: the save writes nothing, says the
// order is no longer there (deleted or renumbered), takes it off the list and keeps the typing.
TEST_F(OrderTabRecordJourneyTest, SaveOfAnOrderGoneElsewhereTakesItOffTheList) {
    clickOrder("O2");
    type(3, 0, "T2");
    writeElsewhere("delete from ordertable where odid = 'O2'");
    responder.onMessage("订单 O2 已不在数据库中（已被另一工作站删除或更改了订单号）", ui::Button::Ok).once();
    click("SpeedButton11");
    EXPECT_TRUE(responder.wasShown("已不在数据库中"));
    EXPECT_EQ(listed(), QStringList({"O1", "O3"}));
    EXPECT_EQ(cells()->cell(3, 0), "T2");
    EXPECT_EQ(stored("select count(*) from ordertable where odid = 'O2'").toInt(), 0);
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
}

// O2 audited elsewhere while the tab was hidden (the notice is not the hidden tab's): shown again,
// the tab shows O2 again as stored now.
TEST_F(OrderTabRecordJourneyTest, TabShownAgainCatchesUpOnItsOrder) {
    clickOrder("O2");
    ASSERT_EQ(cells()->cell(5, 0), "订单未审核");
    clickTab(OrderMainWindow::TransferPage);
    writeElsewhere(
        "update ordertable set odqr = '客户确认', odshname = 'ADT boss', odshdate = current_timestamp, "
        "ODXGCS = ODXGCS + 1 where odid = 'O2'");
    dispatch(BUS_ORDER_STATUS, "O2^C1^^^客户确认^订单已审核^^^^^");
    clickTab(OrderMainWindow::OrderEntryPage);
    EXPECT_EQ(selected(), "O2");
    EXPECT_TRUE(cells()->cell(5, 0).startsWith("订单已审核")) << cells()->cell(5, 0).toStdString();
    EXPECT_EQ(cells()->cell(3, 7), "客户确认");
}

// The docked editor on O2 with 数量 77 typed: the tab shown again keeps the order and the typing;
// 详细… on another order asks first, and Cancel keeps them.
TEST_F(OrderTabRecordJourneyTest, DockedEditorKeepsItsOrderAndTypingWhenShownAgain) {
    clickOrder("O2");
    auto* docked = sheet()->findChild<QCheckBox*>("CheckBox12");
    ASSERT_TRUE(docked);
    QTest::mouseClick(docked, Qt::LeftButton);
    settle();
    OrderEditors* editors = OrderEditors::of(*form);
    ASSERT_TRUE(editors && editors->docked());
    OrderEditorWindow* editor = editors->docked();
    ASSERT_EQ(editor->orderId(), "O2");
    ASSERT_EQ(lineCell(editor, 2, 1), "AB100");
    typeLine(editor, 4, 1, "77");
    ASSERT_TRUE(editor->saveEnabled());

    clickTab(OrderMainWindow::TransferPage);
    clickTab(OrderMainWindow::OrderEntryPage);
    EXPECT_EQ(editor->orderId(), "O2");
    EXPECT_EQ(lineCell(editor, 4, 1), "77");
    EXPECT_TRUE(editor->saveEnabled());

    clickOrder("O3");
    responder.onMessage("O2 内容已更改，是否保存？", ui::Button::Cancel).once();
    click("SpeedButton21");
    EXPECT_TRUE(responder.wasShown("O2 内容已更改，是否保存？"));
    EXPECT_EQ(editor->orderId(), "O2");
    EXPECT_EQ(lineCell(editor, 4, 1), "77");
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
}

// O2 deleted on another workstation while its editor holds unsaved lines: one message says the
// order is gone and where the lines went; no question to save them first.
TEST_F(OrderTabRecordJourneyTest, DeletionElsewhereClosesTheEditorWithoutAskingToSave) {
    clickOrder("O2");
    click("SpeedButton21");
    OrderEditors* editors = OrderEditors::of(*form);
    ASSERT_TRUE(editors && editors->current());
    OrderEditorWindow* editor = editors->current();
    typeLine(editor, 4, 1, "77");
    ASSERT_TRUE(editor->saveEnabled());
    writeElsewhere("delete from orderdtltable where id = 'O2'");
    writeElsewhere("delete from ordertable where odid = 'O2'");
    responder.onMessage("您当前查看的订单已经被远方删除。", ui::Button::Ok).once();
    QApplication::setActiveWindow(form);
    EXPECT_TRUE(dispatch(BUS_ORDER_DELETED, "O2^C1^^^^^^^^" + login.name + "^远方^"));
    settle();
    EXPECT_TRUE(responder.wasShown("您当前查看的订单已经被远方删除。"));
    EXPECT_FALSE(responder.wasShown("内容已更改"));
    EXPECT_EQ(editors->current(), nullptr);
    EXPECT_EQ(listed(), QStringList({"O1", "O3"}));
    EXPECT_FALSE(QDir(home()).entryList({"*.jod"}).isEmpty()) << "the unsaved lines are kept";
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
}

} // namespace
