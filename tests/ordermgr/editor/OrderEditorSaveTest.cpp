#include "EditorFixture.h"
#include "Gbk.h"

namespace {

// A save writes in place: the changed line is updated, the deleted one goes, the new one comes,
// and every line's position follows the grid, while the columns the production side writes keep
// their values. 删除 and closing with No leave the stored lines as they were.
TEST_F(EditorTest, SaveWritesLinesInPlaceAndKeepsOtherColumns) {
    openAs("li", AllRights);
    addOrder("S1");
    const QVariantMap production{{"KUOZHAN9", 4.0}, {"kuozhan5", "已排产"}, {"wcsl", 7.0}, {"fhsl", 2.0}};
    addLine("S1", "A", 10, 2, 1, production);
    addLine("S1", "B", 5, 3, 6, production);
    addLine("S1", "C", 1, 1, 11, production);

    OrderEditorWindow* editor = open("S1");
    type(editor, 2, 11, "C");
    ASSERT_TRUE(gridOf(editor)->selectCell(2, 11));
    responder.onMessage("确认删除当前行？", ui::Button::Yes);
    click(editor, "ToolButton2");
    EXPECT_EQ(cell(editor, 2, 11), "");
    EXPECT_EQ(storedCount("S1"), 3) << "a deleted line goes only when the order is saved";
    EXPECT_TRUE(tool(editor, "ToolButton1")->isEnabled());

    // Closing without saving keeps the stored lines.
    responder.onMessage("内容已更改，是否保存？", ui::Button::No).once();
    editor->close();
    settle();
    EXPECT_EQ(storedOrder("S1"), "A@1 B@6 C@11");

    editor = open("S1");
    type(editor, 4, 6, "8");
    click(editor, "ToolButton13"); // a line before B
    type(editor, 2, 6, "N");
    type(editor, 4, 6, "3");
    type(editor, 5, 6, "Set");
    type(editor, 6, 6, "1.5");
    ASSERT_TRUE(gridOf(editor)->selectCell(2, 16));
    responder.onMessage("确认删除当前行？", ui::Button::Yes);
    click(editor, "ToolButton2");
    click(editor, "ToolButton1");
    EXPECT_FALSE(tool(editor, "ToolButton1")->isEnabled());
    EXPECT_EQ(storedOrder("S1"), "A@1 N@6 B@11");
    EXPECT_DOUBLE_EQ(stored("S1", "B", "CPMC").toDouble(), 8);
    EXPECT_DOUBLE_EQ(stored("S1", "B", "CPXJ").toDouble(), 24);
    EXPECT_DOUBLE_EQ(stored("S1", "N", "CPXJ").toDouble(), 4.5);
    for (const QString code : {"A", "B"}) {
        EXPECT_DOUBLE_EQ(stored("S1", code, "KUOZHAN9").toDouble(), 4) << code.toStdString();
        EXPECT_EQ(stored("S1", code, "kuozhan5").toString(), "已排产");
        EXPECT_DOUBLE_EQ(stored("S1", code, "wcsl").toDouble(), 7);
        EXPECT_DOUBLE_EQ(stored("S1", code, "fhsl").toDouble(), 2);
    }
    EXPECT_EQ(cell(editor, 10, 6), "") << "the markers are cleared";

    // Reloaded, the lines stand as saved.
    editor->showOrder();
    EXPECT_EQ(QStringList({cell(editor, 2, 1), cell(editor, 2, 6), cell(editor, 2, 11)}),
              QStringList({"A", "N", "B"}));
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// Two lines trading their codes are saved; a code typed twice is refused naming both rows.
TEST_F(EditorTest, CodesChangedInPlaceAndRepeatedCodesRefused) {
    openAs("li", AllRights);
    addOrder("S2");
    addLine("S2", "A", 1, 1, 1, {{"wcsl", 1.0}});
    addLine("S2", "B", 2, 2, 6, {{"wcsl", 2.0}});
    OrderEditorWindow* editor = open("S2");
    type(editor, 2, 1, "B");
    type(editor, 2, 6, "B");
    responder.onMessage("第6行的产品编号“B”与第1行的相同", ui::Button::Ok);
    click(editor, "ToolButton1");
    EXPECT_EQ(gridOf(editor)->currentRow(), 6);
    EXPECT_TRUE(tool(editor, "ToolButton1")->isEnabled());
    EXPECT_EQ(storedOrder("S2"), "A@1 B@6");

    type(editor, 2, 6, "A");
    click(editor, "ToolButton1");
    EXPECT_EQ(storedOrder("S2"), "B@1 A@6");
    // Each stored row followed its line: the completed quantity went with the row, not the code.
    EXPECT_DOUBLE_EQ(stored("S2", "B", "wcsl").toDouble(), 1);
    EXPECT_DOUBLE_EQ(stored("S2", "B", "CPMC").toDouble(), 1);
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// The validation's refusals: each names its reason, makes its row current and writes nothing.
TEST_F(EditorTest, ValidationRefusalsAndDescriptionBytes) {
    openAs("li", AllRights);
    addOrder("S3");
    addLine("S3", "A", 1, 1, 1);
    const QString bytes1024 = QString(512, QChar(0x4E2D)); // 512 Chinese characters
    const struct {
        int column;
        QString text;
        QString message; // empty: the save passes
    } cases[] = {
        {5, "", "单位为空"},
        {4, "x1", "数量不是有效数字"},
        {4, "", "数量不是有效数字"},
        {6, "1,5", "单价不是有效数字"},
        {7, bytes1024 + "a", "描述内容过多"},
        {7, bytes1024, ""},
    };
    for (const auto& refusal : cases) {
        SCOPED_TRACE(refusal.message.toStdString());
        OrderEditorWindow* editor = open("S3");
        paste(editor, refusal.column, 1, refusal.text);
        ASSERT_TRUE(gridOf(editor)->selectCell(9, 1));
        if (!refusal.message.isEmpty())
            responder.onMessage(refusal.message, ui::Button::Ok).once();
        click(editor, "ToolButton1");
        EXPECT_EQ(tool(editor, "ToolButton1")->isEnabled(), !refusal.message.isEmpty());
        if (!refusal.message.isEmpty()) {
            EXPECT_EQ(gridOf(editor)->currentRow(), 1);
            EXPECT_EQ(responder.shown().last().request.caption, "保存失败");
            responder.onMessage("内容已更改，是否保存？", ui::Button::No).once();
        }
        editor->close();
        settle();
    }
    EXPECT_EQ(gbk::byteLength(stored("S3", "A", "CPMS").toString()), 1024);

    // Nothing changed: said, and counted as saved.
    OrderEditorWindow* editor = open("S3");
    editor->sheet().setSaveEnabled(true);
    responder.onMessage("数据没有改动！", ui::Button::Ok);
    click(editor, "ToolButton1");
    EXPECT_FALSE(tool(editor, "ToolButton1")->isEnabled());
    EXPECT_EQ(responder.shown().last().request.caption, "提示");
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// An erased code asks at saving: No stops the save on that row, a closed box counts as No, Yes
// removes the stored line with the save, Yes to all asks no more.
TEST_F(EditorTest, ErasedCodeAsksAtSaving) {
    openAs("li", AllRights);
    addOrder("S4");
    addLine("S4", "A", 1, 1, 1);
    addLine("S4", "B", 1, 1, 6);
    addLine("S4", "C", 1, 1, 11);
    OrderEditorWindow* editor = open("S4");
    type(editor, 2, 6, "");
    responder.onMessage("第6行的产品编号为空，是否删除此行？", ui::Button::No).once();
    responder.onMessage("产品名称为空", ui::Button::Ok);
    click(editor, "ToolButton1");
    EXPECT_EQ(gridOf(editor)->currentRow(), 6);
    EXPECT_TRUE(tool(editor, "ToolButton1")->isEnabled());
    EXPECT_EQ(responder.shown().at(0).request.buttons, ui::Buttons::YesNoYesToAll);

    // The box closed without an answer: as No.
    {
        ui::Responder closing;
        closing.setFailureHandler([](const QString&) {});
        closing.onMessage("产品名称为空", ui::Button::Ok);
        click(editor, "ToolButton1");
        EXPECT_TRUE(closing.wasShown("产品名称为空"));
    }
    EXPECT_EQ(storedCount("S4"), 3);

    type(editor, 2, 11, "");
    responder.onMessage("第6行的产品编号为空", ui::Button::YesToAll).once();
    click(editor, "ToolButton1");
    EXPECT_EQ(storedOrder("S4"), "A@1");
    EXPECT_FALSE(responder.wasShown("第11行的产品编号为空"));
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// A user with 修改 but not 录入 sees no prices and changes a quantity: the stored price stays and
// the amount is the new quantity times it.
TEST_F(EditorTest, WithoutEnterRightThePriceStays) {
    openAs("wang", {"浏览", "修改"});
    addOrder("S5");
    addLine("S5", "A", 2, 7.25, 1);
    OrderEditorWindow* editor = open("S5");
    EXPECT_EQ(cell(editor, 6, 1), "");
    type(editor, 4, 1, "4");
    click(editor, "ToolButton1");
    EXPECT_FALSE(tool(editor, "ToolButton1")->isEnabled());
    EXPECT_DOUBLE_EQ(stored("S5", "A", "CPDJ").toDouble(), 7.25);
    EXPECT_DOUBLE_EQ(stored("S5", "A", "CPXJ").toDouble(), 29);
    EXPECT_DOUBLE_EQ(stored("S5", "A", "CPMC").toDouble(), 4);

    // Without either right the save is refused.
    openAs("zhao", {"浏览"});
    office.exec("update ordertable set odqr = '' where odid = 'S5'");
    editor = open("S5");
    editor->sheet().setEditable(true);
    responder.onMessage("您没有“保存”权限。", ui::Button::Ok);
    EXPECT_FALSE(editor->SaveOrder());
    EXPECT_EQ(responder.shown().last().request.caption, "权限不足");
}

// A save refused on its last line (a text too long for its column) says why, naming the row and
// the role, keeps 保存 enabled, and leaves every stored line as it was.
TEST_F(EditorTest, FailedSaveRollsBackWhole) {
    openAs("li", AllRights);
    addOrder("S6");
    addLine("S6", "A", 1, 1, 1);
    addLine("S6", "B", 1, 1, 6);
    OrderEditorWindow* editor = open("S6");
    type(editor, 4, 1, "9");
    paste(editor, 3, 6, QString(19, 'X'));
    responder.onMessage("第6行的电镀要求最多18个字节", ui::Button::Ok);
    click(editor, "ToolButton1");
    EXPECT_TRUE(tool(editor, "ToolButton1")->isEnabled());
    EXPECT_EQ(responder.shown().last().request.caption, "保存失败");
    EXPECT_DOUBLE_EQ(stored("S6", "A", "CPMC").toDouble(), 1);
    EXPECT_EQ(stored("S6", "B", "CPID2").toString(), "GP");

    // Closing asks again; Yes with the same failure keeps the editor open.
    responder.onMessage("内容已更改，是否保存？", ui::Button::Yes).once();
    EXPECT_FALSE(editor->close());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

} // namespace

namespace {

// A line's value its column cannot hold stops the save before any line is written, naming the
// row and the role: a quantity beyond the column (stored before as 1e20, its subtotal 2e20), a
// price or quantity whose subtotal is, a description with a character GBK lacks, a unit longer
// than its column.
TEST_F(EditorTest, ValuesTheirColumnsCannotHoldStopTheSave) {
    openAs("li", AllRights);
    addOrder("S9");
    addLine("S9", "A", 10, 2, 1);
    addLine("S9", "B", 5, 3, 6);
    OrderEditorWindow* editor = open("S9");
    const struct {
        const char* name;
        int column;
        QString text;
        QString refusal;
    } cases[] = {
        {"huge quantity", 4, "100000000000000000000", "第6行的数量“100000000000000000000”超出允许的范围"},
        {"huge subtotal", 4, "999999999999999", "第6行的小计"},
        {"emoticon", 7, QString::fromUtf8("金色😀"),
         QString::fromUtf8("第6行的描述含有数据库无法保存的字符“😀”")},
        {"long unit", 5, QStringLiteral("件件件"), "第6行的单位最多4个字节"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        editor->showOrder();
        type(editor, 2, 1, "A2");
        type(editor, c.column, 6, c.text);
        responder.onMessage(c.refusal, ui::Button::Ok).once();
        click(editor, "ToolButton1");
        EXPECT_TRUE(responder.wasShown(c.refusal));
        EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
        EXPECT_TRUE(tool(editor, "ToolButton1")->isEnabled());
        EXPECT_EQ(storedOrder("S9"), "A@1 B@6") << "no line written, the first one neither";
        EXPECT_DOUBLE_EQ(stored("S9", "B", "CPMC").toDouble(), 5);
        EXPECT_DOUBLE_EQ(stored("S9", "B", "CPXJ").toDouble(), 15);
    }
}

} // namespace
