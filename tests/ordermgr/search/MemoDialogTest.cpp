#include <QAbstractButton>
#include <QTest>

#include "../OtherConnection.h"
#include "../app/MainWindowFixture.h"
#include "StringGrid.h"
#include "ordermgr/search/MemoDialog.h"
#include "ordermgr/search/MemoStore.h"

namespace {

class MemoDeleteTest : public MainWindowTest {};

// Two workstations show a customer's memos; one deletes a memo, the other deletes it again from
// its list: the second delete writes nothing, says that the memo is gone and takes it off its
// grid; the customer's other memo stays.
TEST_F(MemoDeleteTest, DeleteOfAMemoDeletedElsewhere) {
    logIn("li", {"客户管理"});
    makeWindow();
    MemoStore store(office.data.IBDatabase3ord);
    const Memo first = store.add(MemoDialog::CustomerMemos, "K1", "first", "li");
    const Memo second = store.add(MemoDialog::CustomerMemos, "K1", "second", "li");
    MemoDialog::open(*form, "客户备忘录", MemoDialog::CustomerMemos, "K1");
    settle();
    auto* memos = form->findChild<MemoDialog*>("TForm2");
    ASSERT_TRUE(memos);
    auto* grid = memos->findChild<grid::StringGrid*>("StringGrid1");
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->cell(2, 1), "first");

    OtherConnection other(office.office.mainParams());
    other.exec("delete from memotable where memoid = :key", {{"key", first.key}});
    responder.onMessage("确认删除当前记录?", ui::Button::Yes)
        .onMessage("已被其他工作站删除。本次操作没有写入任何数据。", ui::Button::Ok);
    grid->selectCell(0, 1);
    const QString shownTime = grid->cell(1, 1);
    clickOn(memos, "SpeedButton4");
    EXPECT_TRUE(responder.wasShown("备忘录 " + shownTime + " 已被其他工作站删除。"));
    EXPECT_EQ(grid->cell(2, 1), "");
    EXPECT_EQ(grid->cell(2, 2), "second");
    EXPECT_EQ(store.list(MemoDialog::CustomerMemos, "K1").size(), 1);
    EXPECT_EQ(store.list(MemoDialog::CustomerMemos, "K1").at(0).key, second.key);
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
    memos->close();
}

} // namespace
