#include <QInputMethodEvent>
#include <QListWidget>
#include <QPushButton>

#include "JourneyFixture.h"
#include "StringGrid.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusDispatcher.h"
#include "ordermgr/bus/MessengerBus.h"

namespace {

// The users tab of the program as its start-up assembles it, on an office with two more users:
// the grid, the list and the name box keep to one user whatever shows the tab again.
class UsersTabRecordJourneyTest : public OrderJourneyTest {
protected:
    void prepareOffice() override {
        write("insert into musertable(userid, mpasswords, MCK) values('u1', 'x', '客户管理;订单录入;')");
        write("insert into musertable(userid, mpasswords, MCK) values('u2', 'x', '转单;')");
    }
    void write(const QString& sql) {
        db::Attachment attachment;
        attachment.open(mainDatabase());
        db::Transaction transaction(attachment);
        db::Statement(transaction, sql).execute();
        transaction.commit();
    }
    QWidget* users() const { return form->pageSheet(PageHost::UsersPage); }
    grid::StringGrid* grid() const { return users()->findChild<grid::StringGrid*>("StringGrid13"); }
    QListWidget* list() const { return users()->findChild<QListWidget*>("ListBox3"); }
    QLineEdit* nameBox() const { return users()->findChild<QLineEdit*>("Edit1"); }

    void choose(const QString& user) {
        const QList<QListWidgetItem*> items = list()->findItems(user, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << user.toStdString();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualItemRect(items.first()).center());
        settle();
    }
    void clickCell(int column, int row) {
        grid::StringGrid* cells = grid();
        QTest::mouseClick(cells->viewport(), Qt::LeftButton, {},
                          cells->viewport()->mapFrom(cells, cells->cellRect(column, row).center()));
        settle();
    }
    static void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->clear();
        QInputMethodEvent typing;
        typing.setCommitString(text);
        QApplication::sendEvent(edit, &typing);
    }
    // The modules ticked in the 浏览 column.
    QStringList browseTicks() const {
        QStringList ticked;
        for (int row = 1; row < grid()->rowCount(); ++row)
            if (grid()->cell(1, row) == "√")
                ticked << grid()->cell(0, row);
        return ticked;
    }
    QString storedBrowse(const QString& user) {
        return stored("select MCK from musertable where userid = '" + user + "'").toString();
    }
    bool dispatch(int code, const QString& payload) {
        return program->messenger()->bus().dispatcher().DispatchBusEvent({code, payload, "127.0.0.9"});
    }
};

// u1, not first in the list, is chosen; the tab is shown again by a tab change or read again for a
// notice of another workstation. The grid shows u1's stored rights each time, so a rights save
// afterwards adds to them instead of storing only the new tick.
TEST_F(UsersTabRecordJourneyTest, TabShownAgainShowsTheChosenUsersStoredRights) {
    clickTab(OrderMainWindow::UsersPage);
    ASSERT_GT(list()->count(), 2);
    ASSERT_NE(list()->item(0)->text(), "u1");
    const QStringList u1 = {"客户管理", "订单录入"};
    enum class Again { TabChange, NoticeOfAnotherUser, NoticeOfU1 };
    for (const Again again : {Again::TabChange, Again::NoticeOfAnotherUser, Again::NoticeOfU1}) {
        SCOPED_TRACE(static_cast<int>(again));
        choose("u1");
        ASSERT_EQ(browseTicks(), u1);
        if (again == Again::TabChange) {
            clickTab(OrderMainWindow::SettingsPage);
            clickTab(OrderMainWindow::UsersPage);
        } else {
            EXPECT_TRUE(dispatch(BUS_USER_CHANGED, again == Again::NoticeOfU1 ? "u1" : "u2"));
            settle();
        }
        EXPECT_EQ(list()->currentItem() ? list()->currentItem()->text() : QString(), "u1");
        EXPECT_EQ(nameBox()->text(), "u1");
        EXPECT_EQ(browseTicks(), u1);
    }

    // 外购件备料 浏览 ticked and saved: u1 keeps the rights stored before.
    clickCell(1, 6);
    responder.onMessage("确定更改此用户的权限？", ui::Button::Yes).once();
    responder.onMessage("更改权限成功！", ui::Button::Ok).once();
    clickButton(users(), "Button11");
    EXPECT_EQ(storedBrowse("u1"), "客户管理;订单录入;外购件备料;");

    // Ticks not yet saved stay when the tab shows again, and the button still saves them.
    clickCell(1, 3);
    clickTab(OrderMainWindow::SettingsPage);
    clickTab(OrderMainWindow::UsersPage);
    EXPECT_EQ(browseTicks(), QStringList({"客户管理", "订单录入", "转单", "外购件备料"}));
    EXPECT_TRUE(users()->findChild<QPushButton*>("Button11")->isEnabled());

    // Deleted elsewhere: the tab shown again highlights nobody and ticks nothing.
    write("delete from musertable where userid = 'u1'");
    clickTab(OrderMainWindow::SettingsPage);
    clickTab(OrderMainWindow::UsersPage);
    EXPECT_TRUE(list()->findItems("u1", Qt::MatchExactly).isEmpty());
    EXPECT_TRUE(list()->selectedItems().isEmpty());
    EXPECT_TRUE(nameBox()->text().isEmpty());
    EXPECT_TRUE(browseTicks().isEmpty());
    EXPECT_FALSE(users()->findChild<QPushButton*>("Button11")->isEnabled());
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
}

// A refused rights change leaves the grid on the stored rights: the logged-in administrator's own
// 系统设置 管理 tick taken off, refused, is ticked again as the table holds it.
TEST_F(UsersTabRecordJourneyTest, RefusedRightsChangeShowsTheStoredRights) {
    clickTab(OrderMainWindow::UsersPage);
    choose(login.name);
    constexpr int Manage = 7, Settings = 8;
    ASSERT_EQ(grid()->cell(0, Settings), "系统设置");
    ASSERT_EQ(grid()->cell(Manage, Settings), "√");
    clickCell(Manage, Settings);
    ASSERT_NE(grid()->cell(Manage, Settings), "√");
    responder.onMessage("确定更改此用户的权限？", ui::Button::Yes).once();
    responder.onMessage("不能取消当前登录用户的系统设置权限。", ui::Button::Ok).once();
    clickButton(users(), "Button11");
    EXPECT_TRUE(responder.wasShown("不能取消当前登录用户的系统设置权限。"));
    EXPECT_EQ(grid()->cell(Manage, Settings), "√");
    EXPECT_FALSE(users()->findChild<QPushButton*>("Button11")->isEnabled());
}

// 删除用户 deletes the user the name box shows and names that user in its question: u2 highlighted,
// u1 typed over the box.
TEST_F(UsersTabRecordJourneyTest, DeleteAsksForAndDeletesTheNamedUser) {
    clickTab(OrderMainWindow::UsersPage);
    choose("u2");
    type(nameBox(), "u1");
    responder.onMessage("真的要删除此用户？\n用户：u1", ui::Button::Yes).once();
    responder.onMessage("删除成功！", ui::Button::Ok).once();
    clickButton(users(), "Button4");
    EXPECT_TRUE(responder.wasShown("用户：u1"));
    EXPECT_EQ(stored("select count(*) from musertable where userid = 'u1'").toInt(), 0);
    EXPECT_EQ(stored("select count(*) from musertable where userid = 'u2'").toInt(), 1);
    EXPECT_TRUE(list()->findItems("u1", Qt::MatchExactly).isEmpty());

    // A name no user has is said, before any question.
    type(nameBox(), "nobody");
    responder.onMessage("用户 nobody 不存在", ui::Button::Ok).once();
    clickButton(users(), "Button4");
    EXPECT_TRUE(responder.wasShown("用户 nobody 不存在"));
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
}

} // namespace
