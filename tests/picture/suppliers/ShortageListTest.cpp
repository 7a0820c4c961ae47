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
    suppliers.shortageList().moveTo(2); // the second P1 row

    {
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
    rights.cgxie = false;
    ui::Responder answers;
    answers.onMessage("真的要删除当前记录？", ui::Button::Yes);
    choose(DeleteCurrentEntry, 6, 1);
    EXPECT_EQ(notice(), "您没有此权限！该操作被取消。");
    EXPECT_FALSE(answers.wasShown("真的要删除当前记录？"));
    EXPECT_EQ(count("select count(*) from qlbiao"), 4);
}

} // namespace
