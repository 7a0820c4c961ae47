#include "EditorFixture.h"
#include "Transaction.h"

namespace {

// Two workstations: this program's editor on the office's data module, and an editor of a second
// workstation on a data module of its own (its own connection), both logged in as li.
class EditorConflictTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        openAs("li", AllRights);
        addOrder("W1");
        addLine("W1", "A", 10, 2, 1);
        addLine("W1", "B", 5, 3, 6);
        otherStation.SetExeFolder(office.office.home());
        ASSERT_EQ(otherStation.OpenDatabases(3), 1) << otherStation.lastConnectionError().toStdString();
        ASSERT_TRUE(otherStation.CheckLogin("li", "pw"));
    }

    std::unique_ptr<OrderEditorWindow> otherEditor(const QString& order) {
        auto editor = std::make_unique<OrderEditorWindow>(otherStation);
        editor->setAttribute(Qt::WA_DeleteOnClose, false);
        editor->SetOrderId(order);
        editor->setEditable(true);
        editor->showOrder();
        settle();
        return editor;
    }

    OrderDataModule otherStation;
};

// Both editors show W1. The first saves; the second's save is refused with the message and writes
// none of its lines, so the first one's lines stand. Asked, the second reloads and then shows and
// saves over what the first stored.
TEST_F(EditorConflictTest, SecondSaveOfTheSameOrderIsRefusedAndTheFirstLinesStay) {
    OrderEditorWindow* first = open("W1");
    std::unique_ptr<OrderEditorWindow> second = otherEditor("W1");

    type(first, 4, 1, "11");
    type(first, 7, 6, "第一个工作站");
    click(first, "ToolButton1");
    EXPECT_FALSE(tool(first, "ToolButton1")->isEnabled());

    type(second.get(), 4, 1, "99");
    type(second.get(), 4, 6, "77");
    responder.onMessage("已被另一工作站修改", ui::Button::No).once();
    click(second.get(), "ToolButton1");
    ASSERT_EQ(responder.shown().size(), 1);
    EXPECT_TRUE(responder.shown().last().request.text.contains("订单 W1"))
        << shownTexts().join('|').toStdString();
    EXPECT_TRUE(responder.shown().last().request.text.contains("是否重新读取"));
    EXPECT_TRUE(tool(second.get(), "ToolButton1")->isEnabled()) << "the refused typing waits";
    EXPECT_EQ(cell(second.get(), 4, 1), "99");

    EXPECT_DOUBLE_EQ(stored("W1", "A", "CPMC").toDouble(), 11);
    EXPECT_DOUBLE_EQ(stored("W1", "B", "CPMC").toDouble(), 5);
    EXPECT_EQ(stored("W1", "B", "CPMS").toString(), "第一个工作站");

    // Reloaded, the second editor shows the first one's lines, and its next save goes through.
    responder.onMessage("已被另一工作站修改", ui::Button::Yes).once();
    click(second.get(), "ToolButton1");
    EXPECT_EQ(cell(second.get(), 4, 1), "11");
    EXPECT_EQ(cell(second.get(), 7, 6), "第一个工作站");
    type(second.get(), 4, 6, "6");
    click(second.get(), "ToolButton1");
    EXPECT_DOUBLE_EQ(stored("W1", "B", "CPMC").toDouble(), 6);
    EXPECT_DOUBLE_EQ(stored("W1", "A", "CPMC").toDouble(), 11);
    EXPECT_TRUE(responder.unexpected().isEmpty()) << shownTexts().join('|').toStdString();
}

// Another workstation holds the order (an unfinished change of its header) through every try: the
// save tells which order is busy and writes nothing; once it is free the same save goes through.
TEST_F(EditorConflictTest, SaveOfAnOrderHeldElsewhereIsToldAndWritesNothing) {
    OrderEditorWindow* editor = open("W1");
    db::Transaction held(otherStation.IBDatabase3ord);
    db::Statement hold(held, "update ordertable set odywy = 'wang' where odid = 'W1'");
    hold.execute();

    type(editor, 4, 1, "12");
    responder.onMessage("正在被另一工作站修改", ui::Button::Ok).once();
    click(editor, "ToolButton1");
    EXPECT_TRUE(shownTexts().join('|').contains("订单 W1 正在被另一工作站修改"))
        << shownTexts().join('|').toStdString();
    EXPECT_DOUBLE_EQ(stored("W1", "A", "CPMC").toDouble(), 10);
    EXPECT_TRUE(tool(editor, "ToolButton1")->isEnabled());

    held.commit();
    click(editor, "ToolButton1");
    EXPECT_DOUBLE_EQ(stored("W1", "A", "CPMC").toDouble(), 12);
    EXPECT_TRUE(responder.unexpected().isEmpty()) << shownTexts().join('|').toStdString();
}

// The order is deleted on the other workstation while this editor shows it: the save of a
// quantity typed says so and writes no line without its header; the typing stays.
TEST_F(EditorConflictTest, SaveOfAnOrderDeletedElsewhereWritesNoLine) {
    OrderEditorWindow* editor = open("W1");
    otherStation.orderBook().removeHeaderAndLines(
        "W1", ShownOrder{{}, {}, *otherStation.orderBook().changeCount("W1")});
    type(editor, 4, 1, "7");
    responder.onMessage("订单 W1 已被另一工作站删除", ui::Button::Ok).once();
    click(editor, "ToolButton1");
    EXPECT_TRUE(responder.wasShown("订单 W1 已被另一工作站删除")) << shownTexts().join('|').toStdString();
    EXPECT_EQ(office.value("select count(*) from orderdtltable where id = 'W1'").toInt(), 0);
    EXPECT_EQ(office.value("select count(*) from ordertable where odid = 'W1'").toInt(), 0);
    EXPECT_EQ(cell(editor, 4, 1), "7");
    EXPECT_TRUE(responder.unexpected().isEmpty()) << shownTexts().join('|').toStdString();
}

} // namespace
