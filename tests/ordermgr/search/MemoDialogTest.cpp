#include <QAbstractButton>
#include <QPlainTextEdit>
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

// A memo its column cannot hold (in GBK bytes, or with a character GBK lacks) is refused by the
// field's name, nothing stored and the typing kept in the box; one that just fits is added.
TEST_F(MemoDeleteTest, TypedMemoMustFitItsColumn) {
    logIn("li", {"客户管理"});
    makeWindow();
    const struct {
        const char* what;
        int kind;
        QString text;
        QString refusal; // empty: added
    } cases[] = {
        {"256 bytes for a customer", MemoDialog::CustomerMemos, QString(128, QChar(0x5907)), {}},
        {"258 bytes for a customer", MemoDialog::CustomerMemos, QString(129, QChar(0x5907)),
         QString::fromUtf8("备忘录内容最多256个字节（一个汉字算两个字节），现有258个字节")},
        {"258 bytes for an order", MemoDialog::OrderMemos, QString(129, QChar(0x5907)),
         QString::fromUtf8("备忘录内容最多256个字节")},
        {"a character GBK lacks", MemoDialog::OrderMemos, QString::fromUtf8("交货😀"),
         QString::fromUtf8("备忘录内容含有数据库无法保存的字符“😀”")},
        {"256 bytes for an order", MemoDialog::OrderMemos, QString(256, 'm'), {}},
    };
    MemoStore store(office.data.IBDatabase3ord);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoDialog::open(*form, "备忘录", c.kind, "K1");
        settle();
        auto* memos = form->findChild<MemoDialog*>("TForm2");
        ASSERT_TRUE(memos);
        const qsizetype before = store.list(c.kind, "K1").size();
        clickOn(memos, "SpeedButton2");
        auto* text = memos->findChild<QPlainTextEdit*>("Memo1");
        text->setPlainText(c.text);
        if (!c.refusal.isEmpty())
            responder.onMessage(c.refusal, ui::Button::Ok).once();
        clickOn(memos, "SpeedButton1");
        const QList<Memo> stored = store.list(c.kind, "K1");
        if (c.refusal.isEmpty()) {
            ASSERT_EQ(stored.size(), before + 1);
            EXPECT_EQ(stored.last().text, c.text);
        } else {
            EXPECT_EQ(stored.size(), before);
            EXPECT_EQ(text->toPlainText(), c.text);
            EXPECT_FALSE(text->isReadOnly());
        }
        memos->close();
    }
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

} // namespace
