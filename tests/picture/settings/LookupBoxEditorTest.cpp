/*
 * Tests LookupBoxEditor's double-click handling on an editable QComboBox. Each case clears
 * fuzuxinxi, seeds the list rows and fills the box from the store. It then scripts what a
 * ui::Responder answers to the input and message boxes, calls doubleClick, and compares the stored
 * list, the box items, the current text, the notice and any message box. A second test has another
 * connection delete the shown entry first. A third checks loadSubclasses.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <optional>

#include "SettingsFixture.h"
#include "TestSql.h"
#include "picture/common/NoticeBox.h"
#include "picture/settings/LookupBoxEditor.h"

using namespace picture;

namespace {

class LookupBoxEditorTest : public SettingsFixture {};

TEST_F(LookupBoxEditorTest, DoubleClickAddsAndCtrlDoubleClickDeletes) {
    // deleting selects the Ctrl-double-click path and hasRight the permission passed to
    // doubleClick; rowsAfter is compared as a set against both the store and the box.
    struct Case {
        const char* name;
        LookupBox box;
        QStringList rows; // the list before
        QString shown;    // the box's text
        bool deleting;
        bool hasRight;
        std::optional<QString> typed; // the answer to the input box, if one shows
        QStringList rowsAfter;
        QString currentAfter;
        QString notice;     // "" for none
        QString messageBox; // "" for none
    };
    const LookupBox partClass = LookupBox::of(LookupBox::PartClass);
    const LookupBox colour = LookupBox::of(LookupBox::PartColour);
    const LookupBox warehouse = LookupBox::of(LookupBox::Warehouse);
    const LookupBox process = LookupBox::of(LookupBox::Process);
    // The subclass box belongs to part class "配件"; the case "the placeholder gives way" expects
    // its placeholder text "无子类信息" not to count as typed text.
    const LookupBox subclass = LookupBox::of(LookupBox::PartSubclass, "配件");
    const LookupBox productClass = LookupBox::of(LookupBox::ProductClass);
    const LookupBox plating = LookupBox::of(LookupBox::PlatingColour);
    // Each Chinese character counts as two characters, so 6 characters make 12, 7 make 14 and 12
    // make 24. A part class allows 12, so twelveBytes is added and fourteenBytes is refused. A
    // warehouse allows 8, so "一二三四五" (10) is refused, while a process takes all 24.
    const QString twelveBytes = "六个汉字六个";
    const QString fourteenBytes = "七个汉字七个字";
    const QString twentyFourBytes = "十二个汉字十二个汉字十二";
    // Worked outcomes: deleting "红" from {"红","红色","红"} removes both exact matches and leaves "红色"
    // current. An empty colour text deletes the empty rows, but an empty part class deletes
    // nothing. The process and plating adds store the row but leave the current text empty.
    const Case cases[] = {
        {"6 Chinese characters are 12 bytes",
         partClass,
         {},
         "",
         false,
         true,
         twelveBytes,
         {twelveBytes},
         twelveBytes,
         "添加成功！",
         ""},
        {"7 are too many",
         partClass,
         {},
         "",
         false,
         true,
         fourteenBytes,
         {},
         "",
         "",
         "最多允许12个字符，一个汉字算两个字符。"},
        {"a process takes 24 bytes",
         process,
         {},
         "",
         false,
         true,
         twentyFourBytes,
         {twentyFourBytes},
         "",
         "添加成功！",
         ""},
        {"a warehouse 8",
         warehouse,
         {},
         "",
         false,
         true,
         "一二三四五",
         {},
         "",
         "",
         "最多允许8个字符，一个汉字算两个字符。"},
        {"already there", colour, {"红"}, "红", false, true, "红", {"红"}, "红", "该内容已经存在！", ""},
        {"nothing typed", colour, {"红"}, "红", false, true, std::nullopt, {"红"}, "红", "", ""},
        {"the placeholder gives way",
         subclass,
         {},
         "无子类信息",
         false,
         true,
         "小号",
         {"小号"},
         "小号",
         "添加成功！",
         ""},
        {"delete every row with exactly the text",
         colour,
         {"红", "红色", "红"},
         "红",
         true,
         true,
         std::nullopt,
         {"红色"},
         "红色",
         "",
         ""},
        {"delete a text that is no entry",
         partClass,
         {"配件"},
         "配",
         true,
         true,
         std::nullopt,
         {"配件"},
         "配",
         "出现了错误！当前的数据一致性出错。",
         ""},
        {"an empty colour deletes the empty rows",
         colour,
         {"", "红"},
         "",
         true,
         true,
         std::nullopt,
         {"红"},
         "红",
         "",
         ""},
        {"an empty class is left alone",
         partClass,
         {"", "配件"},
         "",
         true,
         true,
         std::nullopt,
         {"", "配件"},
         "",
         "",
         ""},
        {"deleting the last product class warns",
         productClass,
         {"A耳环 ~2;"},
         "A耳环 ~2;",
         true,
         true,
         std::nullopt,
         {},
         "",
         "",
         "您删除了全部的大类，请及时添加新大类，否则程序启动时将无法正常初始化数据而出错。"},
        {"SET is an entry of a list without coefficients",
         plating,
         {},
         "",
         false,
         true,
         "SET2",
         {"SET2"},
         "",
         "添加成功！",
         ""},
        {"no right",
         warehouse,
         {},
         "",
         false,
         false,
         std::nullopt,
         {},
         "",
         "您不能添加新的仓库！要求更高的操作权限。",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole table is cleared so rows from the previous case never reach this one.
        testsql::exec(current.data->IBTransaction1, "delete from fuzuxinxi");
        for (const QString& row : c.rows)
            addRow(c.box.listName, row);
        QComboBox box;
        box.setEditable(true);
        box.addItems(current.loader->store().readList(c.box.listName));
        box.setEditText(c.shown);
        ui::Responder boxes;
        // An add with the right always opens the input box, so a case with no typed answer scripts
        // a cancel. Delete cases and the no-right case script no input.
        if (c.typed)
            boxes.onInput(c.box.prompt, *c.typed);
        else if (!c.deleting && c.hasRight)
            boxes.onInputCancelled(c.box.prompt);
        if (!c.messageBox.isEmpty())
            boxes.onMessage(c.messageBox, ui::Button::Ok, ui::Responder::Match::Exact);
        // The notice is reset so the text checked below comes only from this doubleClick.
        ShowNotice(QString());

        LookupBoxEditor::doubleClick(&box, c.box, c.deleting, c.hasRight, current.loader->store());

        // Both lists are sorted because only the set of entries is compared, not their order.
        QStringList rowsAfter = current.loader->store().readList(c.box.listName);
        rowsAfter.sort();
        QStringList expected = c.rowsAfter;
        expected.sort();
        EXPECT_EQ(rowsAfter, expected);
        QStringList items;
        for (int i = 0; i < box.count(); ++i)
            items.append(box.itemText(i));
        items.sort();
        EXPECT_EQ(items, expected) << "the box shows the list";
        EXPECT_EQ(box.currentText(), c.currentAfter);
        // An empty expected notice means doubleClick must show none.
        EXPECT_EQ(NoticeBox::instance()->text(), c.notice);
        if (!c.messageBox.isEmpty())
            EXPECT_TRUE(boxes.wasShown(c.messageBox, ui::Responder::Match::Exact));
    }
}

// An entry deleted on another workstation after the box was filled: the delete says so, and the
// box no longer shows it.
TEST_F(LookupBoxEditorTest, AnEntryDeletedElsewhereIsSaidToBe) {
    const LookupBox colour = LookupBox::of(LookupBox::PartColour);
    // Runs once with a text and once with an empty one; the coalesce in the delete lets the empty
    // text match a row whose text is null.
    for (const QString& text : {QString("红"), QString()}) {
        SCOPED_TRACE(text.toStdString());
        testsql::exec(current.data->IBTransaction1, "delete from fuzuxinxi");
        addRow(colour.listName, text);
        addRow(colour.listName, "蓝");
        QComboBox box;
        box.setEditable(true);
        box.addItems(current.loader->store().readList(colour.listName));
        box.setEditText(text);
        // fresh() opens a second connection, so this delete plays the part of another workstation.
        const Start other = fresh();
        testsql::exec(other.data->IBTransaction1,
                      "delete from fuzuxinxi where name=:n and coalesce(text,'')=:t",
                      {{"n", colour.listName}, {"t", text}});
        ShowNotice(QString());
        LookupBoxEditor::doubleClick(&box, colour, true, true, current.loader->store());
        // The text is formatted into the notice, so the empty case expects empty quotes.
        EXPECT_EQ(NoticeBox::instance()->text(), QString("列表项“%1” 已被其他工作站删除。").arg(text));
        // The stale entry is gone from the box and only "蓝" is left.
        EXPECT_EQ(box.count(), 1);
        EXPECT_EQ(box.itemText(0), "蓝");
    }
}

// loadSubclasses lists the rows stored under the part class's name and makes the first one
// current. A class with no rows empties the box and sets the placeholder text instead.
TEST_F(LookupBoxEditorTest, SubclassesOfAPartClass) {
    addRow("配件", "小号");
    addRow("配件", "大号");
    addRow("吊坠", "圆形");
    QComboBox box;
    LookupBoxEditor::loadSubclasses(&box, "配件", current.loader->store());
    EXPECT_EQ(box.count(), 2);
    EXPECT_EQ(box.currentText(), "小号");
    LookupBoxEditor::loadSubclasses(&box, "戒指", current.loader->store());
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.placeholderText(), "无子类信息");
}

} // namespace
