/*
 * Tests the shortage list's delete commands on qlbiao through the materials fixture, which
 * supplies exec, count, choose, notice and the suppliers page. SetUp seeds four rows, with P1
 * twice, and opens the suppliers page. listedParts reads the part codes back from the page's
 * dataset in row order, trimmed before comparison. Each test chooses a menu entry, answers the
 * questions through a ui::Responder, and then checks both the table and what the grid still lists.
 */
#include "../materials/MaterialsFixture.h"
#include "DataGrid.h"
#include "Dataset.h"

using namespace picture;

namespace {

// The shortage list, the suppliers page's first group: the Delete command removes the current
// part's rows after the question, delete-all empties the list, and the grid shows what is left.
class ShortageListTest : public MaterialsFixture {
protected:
    void SetUp() override {
        MaterialsFixture::SetUp();
        // P1 is seeded twice so that deleting the current part is seen to take every row of that
        // part, not just the row under the cursor.
        for (const char* part : {"P1", "P2", "P1", "P3"})
            exec("insert into qlbiao(ljbh,ljmc,qlsl,djrq,bz) values(:p,'扣子',5,'2026-03-01','急')",
                 {{"p", QString::fromUtf8(part)}});
        suppliers.ActivateSuppliersPage();
    }

    QStringList listedParts() {
        QStringList parts;
        db::Dataset& list = suppliers.shortageList();
        for (int row = 0; row < list.rowCount(); ++row)
            parts << list.value(row, "ljbh").toString().trimmed();
        return parts;
    }
};

TEST_F(ShortageListTest, DeleteCurrentRemovesThePartsRowsOnYesOnly) {
    EXPECT_EQ(control<grid::DataGrid>(suppliers, "DBGridEh13")->dataset(), &suppliers.shortageList());
    ASSERT_EQ(listedParts(), (QStringList{"P1", "P2", "P1", "P3"}));
    // Rows count from 0, so index 2 puts the cursor on a P1 row other than the first; a confirmed
    // delete then removes both P1 rows, taking 4 rows down to 2.
    suppliers.shortageList().moveTo(2); // the second P1 row

    {
        // This responder lives only in its own scope and answers No; the later one answers Yes to
        // the same question.
        ui::Responder answers;
        answers.onMessage("真的要删除当前记录？", ui::Button::No);
        choose(DeleteCurrentEntry, 6, 1);
        EXPECT_TRUE(answers.wasShown("真的要删除当前记录？"));
    }
    EXPECT_EQ(count("select count(*) from qlbiao"), 4) << "No keeps the rows";

    ui::Responder answers;
    answers.onMessage("真的要删除当前记录？", ui::Button::Yes);
    choose(DeleteCurrentEntry, 6, 1);
    EXPECT_EQ(count("select count(*) from qlbiao where ljbh='P1'"), 0);
    EXPECT_EQ(count("select count(*) from qlbiao"), 2);
    EXPECT_EQ(listedParts(), (QStringList{"P2", "P3"})) << "the list is reopened";
}

TEST_F(ShortageListTest, DeleteAllEmptiesTheListShown) {
    ui::Responder answers;
    answers.onMessage("您要删除全部欠料单？", ui::Button::Yes).onMessage("再次提醒您", ui::Button::Yes);
    choose(DeleteAllEntry, 6, 1);
    EXPECT_EQ(notice(), "欠料单被清理。");
    EXPECT_EQ(count("select count(*) from qlbiao"), 0);
    EXPECT_TRUE(listedParts().isEmpty());
}

TEST_F(ShortageListTest, DeleteNeedsTheBuyingRight) {
    // Without this right the command stops before asking, so the Yes answer is never used and all
    // four rows stay.
    rights.cgxie = false;
    ui::Responder answers;
    answers.onMessage("真的要删除当前记录？", ui::Button::Yes);
    choose(DeleteCurrentEntry, 6, 1);
    EXPECT_EQ(notice(), "您没有此权限！该操作被取消。");
    EXPECT_FALSE(answers.wasShown("真的要删除当前记录？"));
    EXPECT_EQ(count("select count(*) from qlbiao"), 4);
}

} // namespace

namespace {

// The shortage rows deleted are those the list showed, each while it holds what was shown: a row
// changed or deleted elsewhere keeps them all and is named; a row added since stays.
TEST_F(ShortageListTest, OnlyTheRowsShownAreDeleted) {
    struct Case {
        const char* what;
        const char* elsewhere; // committed after the list was shown
        const char* command;
        const char* box; // empty for none
        ui::Button answer;
        int left;
    };
    // Worked counts: when a P1 row is added elsewhere, 5 rows exist and only the two shown P1 rows
    // go, leaving 3; when P9 is added before delete-all, the four shown rows go and P9 alone is
    // left, 1.
    const Case cases[] = {
        {"current: changed", "update qlbiao set qlsl=9 where ljbh='P1'", DeleteCurrentEntry,
         "欠料单 P1 已被其他工作站修改。本次删除没有删除任何数据。", ui::Button::No, 4},
        {"current: a row of the part added", "insert into qlbiao(ljbh) values('P1')", DeleteCurrentEntry, "",
         ui::Button::Ok, 3},
        {"all: deleted", "delete from qlbiao where ljbh='P3'", DeleteAllEntry,
         "欠料单 P3 已被其他工作站删除。本次操作没有写入任何数据。", ui::Button::Ok, 3},
        {"all: a row added", "insert into qlbiao(ljbh) values('P9')", DeleteAllEntry, "", ui::Button::Ok, 1},
    };
    // A second data module on its own connection stands for another workstation; its statement
    // runs after the list has been opened.
    CatalogueDataModule other;
    other.connectMain(office.mainParams());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case reseeds the same four rows and reopens the list, so the rows shown match the
        // table until the other connection acts.
        exec("delete from qlbiao");
        for (const char* part : {"P1", "P2", "P1", "P3"})
            exec("insert into qlbiao(ljbh,ljmc,qlsl) values(:p,'扣子',5)", {{"p", QString::fromUtf8(part)}});
        suppliers.openShortageList();
        suppliers.shortageList().moveTo(0);
        testsql::exec(other.IBTransaction1, QString::fromUtf8(c.elsewhere));
        ui::Responder answers;
        answers.onMessage("真的要删除当前记录？", ui::Button::Yes)
            .onMessage("您要删除全部欠料单？", ui::Button::Yes)
            .onMessage("再次提醒您", ui::Button::Yes);
        // An empty box means the command must finish without any further message, which the
        // unexpected() check below enforces.
        if (*c.box)
            answers.onMessage(QString::fromUtf8(c.box), c.answer);
        choose(c.command, 6, 1);
        if (*c.box)
            EXPECT_TRUE(answers.wasShown(QString::fromUtf8(c.box)));
        EXPECT_TRUE(answers.unexpected().isEmpty()) << answers.unexpected().join('\n').toStdString();
        EXPECT_EQ(count("select count(*) from qlbiao"), c.left);
    }
}

} // namespace
