#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "../OtherConnection.h"
#include "../app/MainWindowFixture.h"
#include "Attachment.h"
#include "StringGrid.h"
#include "Transaction.h"
#include "ordermgr/app/MainPages.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusDispatcher.h"
#include "ordermgr/bus/MessengerBus.h"
#include "ordermgr/common/TabPage.h"
#include "ordermgr/core/UserTable.h"
#include "ordermgr/settings/SettingsPage.h"
#include "ordermgr/users/UsersPage.h"

namespace {

// The users tab in the main window over a test office, shown as the active page for a user with
// the given rights on 用户管理. The user works it by clicks and keys.
class UsersPageTest : public MainWindowTest {
protected:
    UsersPage* page = nullptr;
    grid::StringGrid* grid = nullptr;
    QListWidget* users = nullptr;
    QLineEdit *name = nullptr, *password = nullptr, *repeated = nullptr;

    static QString usersRights(const QStringList& rights) {
        QString text;
        for (const QString& right : UserRights::rightNames())
            text += (rights.contains(right) ? QStringLiteral("用户管理;系统设置;") : QString()) + "!!";
        return text;
    }

    void openAs(const QStringList& rights) {
        ASSERT_TRUE(
            ordermgr::UserTable(office.data.IBTransaction3).addUser("boss", "pw", usersRights(rights)));
        ASSERT_TRUE(office.data.CheckLogin("boss", "pw"));
        makeWindow();
        page = installTabPage<UsersPage>(*form);
        installTabPage<SettingsPage>(*form);
        attachBus();
        page->attachBus(messenger->bus().dispatcher(), *sender);
        grid = page->findChild<grid::StringGrid*>("StringGrid13");
        users = page->findChild<QListWidget*>("ListBox3");
        name = page->findChild<QLineEdit*>("Edit1");
        password = page->findChild<QLineEdit*>("Edit2");
        repeated = page->findChild<QLineEdit*>("Edit3");
        ASSERT_TRUE(grid && users && name && password && repeated);
        form->show();
        form->ActivatePageNumber(OrderMainWindow::UsersPage + 1);
        form->RefreshActivePage();
        QApplication::setActiveWindow(form.get());
        settle();
    }

    QPushButton* button(const char* objectName) const { return page->findChild<QPushButton*>(objectName); }
    void click(const char* objectName) {
        QPushButton* target = button(objectName);
        ASSERT_TRUE(target && target->isEnabled()) << objectName;
        QTest::mouseClick(target, Qt::LeftButton);
        settle();
    }
    void clickCell(int column, int row, Qt::KeyboardModifiers modifiers = {}) {
        grid->scrollTo(grid->model()->index(0, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers,
                          grid->viewport()->mapFrom(grid, grid->cellRect(column, row).center()));
        settle();
    }
    void chooseUser(const QString& user) {
        const QList<QListWidgetItem*> found = users->findItems(user, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << user.toStdString();
        QTest::mouseClick(users->viewport(), Qt::LeftButton, {},
                          users->visualItemRect(found.first()).center());
        settle();
    }
    void type(QLineEdit* edit, const QString& text) {
        // Chinese text comes through the input method, as a user's typing does.
        edit->setFocus();
        edit->clear();
        QInputMethodEvent typing;
        typing.setCommitString(text);
        QApplication::sendEvent(edit, &typing);
    }
    int ticks() const {
        int count = 0;
        for (int row = 1; row < grid->rowCount(); ++row)
            for (int column = 1; column < 8; ++column)
                count += grid->cell(column, row) == "√";
        return count;
    }
    QStringList stored(const QString& user) {
        QStringList lists;
        for (const QString& column : UserRights::columnNames())
            lists << office.value("select " + column + " from musertable where userid = :u", {{"u", user}})
                         .toString();
        return lists;
    }
    bool passwordIs(const QString& user, const QString& typed) {
        return UserTable::passwordMatches(
            office.value("select mpasswords from musertable where userid = :u", {{"u", user}}).toString(),
            typed);
    }
    QStringList sent() { return std::exchange(transport.sent, {}); }
    int rowOf(const QString& module) const {
        for (int row = 1; row < grid->rowCount(); ++row)
            if (grid->cell(0, row) == module)
                return row;
        return -1;
    }
};

// The grid's rows and header, and the rights two ticks give a new user: one list each, the other
// five empty; the new user joins the list and the office hears of it.
TEST_F(UsersPageTest, TicksBecomeTheNewUsersRights) {
    openAs({"浏览", "录入"});
    EXPECT_EQ(grid->cell(0, 0), "模块\\权限");
    EXPECT_EQ(grid->cell(7, 0), "管理");
    EXPECT_EQ(grid->cell(0, 1), "客户管理");
    EXPECT_EQ(grid->cell(0, 10), "全部工序");
    EXPECT_EQ(grid->rowCount(), 11 + 3); // the built-in stages $发货, $结帐, $计件工资
    EXPECT_NE(rowOf("$发货"), -1);
    EXPECT_EQ(users->count(), 1);
    EXPECT_EQ(ticks(), 0);
    EXPECT_FALSE(button("Button3")->isEnabled());

    clickCell(1, 2); // 订单录入 浏览
    clickCell(7, 1); // 客户管理 管理
    EXPECT_EQ(ticks(), 2);
    EXPECT_TRUE(button("Button11")->isEnabled());

    type(name, "新人");
    type(password, "pw1");
    type(repeated, "pw1");
    responder.onMessage("创建用户成功！", ui::Button::Ok);
    click("Button3");
    EXPECT_EQ(stored("新人"), QStringList({"订单录入;", "", "", "", "", "", "客户管理;"}));
    EXPECT_NE(office.value("select mpasswords from musertable where userid = '新人'").toString(), "pw1");
    EXPECT_TRUE(passwordIs("新人", "pw1"));
    EXPECT_EQ(sent(), QStringList({"* $2140$新人"}));
    EXPECT_EQ(users->count(), 2);
    EXPECT_TRUE(password->text().isEmpty() && repeated->text().isEmpty());
    EXPECT_FALSE(button("Button11")->isEnabled());
}

// A Shift click sets the rectangle from the anchor to the clicked cell to the opposite of the
// clicked cell: from (1,1) to (7,3) all 21 cells, and back again from the same anchor.
TEST_F(UsersPageTest, ShiftClickTicksTheRectangleFromTheAnchor) {
    openAs({"浏览"});
    grid->setFocus();
    settle();
    clickCell(7, 3, Qt::ShiftModifier);
    EXPECT_EQ(ticks(), 21);
    EXPECT_EQ(grid->cell(1, 1), "√");
    EXPECT_EQ(grid->cell(1, 4), "");

    clickCell(2, 2);                    // the anchor moves to (2,2) and the cell toggles off
    clickCell(3, 3, Qt::ShiftModifier); // clicked cell ticked: the rectangle is cleared
    EXPECT_EQ(ticks(), 21 - 4);
    EXPECT_EQ(grid->cell(2, 3), "");
}

// The rights are matched by whole module name: a right on 二次抛光 ticks nothing on 抛光.
TEST_F(UsersPageTest, ChosenUserShowsWholeNamesOnly) {
    office.exec("insert into GXSDTABLE(GXM) values('抛光')");
    office.exec("insert into GXSDTABLE(GXM) values('二次抛光')");
    ASSERT_TRUE(ordermgr::UserTable(office.data.IBTransaction3)
                    .addUser("工人", "pw", "二次抛光;订单录入;!!!!!!!!!!!!!!"));
    openAs({"浏览"});
    chooseUser("工人");
    EXPECT_EQ(name->text(), "工人");
    EXPECT_EQ(ticks(), 2);
    EXPECT_EQ(grid->cell(1, rowOf("二次抛光")), "√");
    EXPECT_EQ(grid->cell(1, rowOf("抛光")), "");
    EXPECT_EQ(grid->cell(1, 2), "√");
}

// 更改权限→ writes the grid to the user chosen in the list and names that user; a name typed
// over the box, or a missing right, changes nothing.
TEST_F(UsersPageTest, ChangeRightsActsOnTheChosenUser) {
    ASSERT_TRUE(ordermgr::UserTable(office.data.IBTransaction3).addUser("甲", "pw", "!!!!!!!!!!!!!!"));
    ASSERT_TRUE(ordermgr::UserTable(office.data.IBTransaction3).addUser("乙", "pw", "!!!!!!!!!!!!!!"));
    openAs({"浏览", "修改"});
    chooseUser("甲");
    clickCell(1, 1);
    type(name, "乙");
    responder.onMessage("确定更改此用户的权限？", ui::Button::Yes);
    responder.onMessage("更改原用户权限请先选择一个用户", ui::Button::Ok);
    click("Button11");
    EXPECT_EQ(stored("甲").first(), "");
    EXPECT_EQ(stored("乙").first(), "");
    EXPECT_TRUE(sent().isEmpty());

    type(name, "甲");
    responder.onMessage("更改权限成功！", ui::Button::Ok);
    click("Button11");
    EXPECT_EQ(stored("甲").first(), "客户管理;");
    EXPECT_EQ(sent(), QStringList({"* $2141$甲"}));
}

// 更改密码↑ for a name no user has says so and sends nothing; for a user it changes the password.
TEST_F(UsersPageTest, ChangePasswordOfAMissingUserIsNoSuccess) {
    ASSERT_TRUE(ordermgr::UserTable(office.data.IBTransaction3).addUser("甲", "old", "!!!!!!!!!!!!!!"));
    openAs({"浏览", "修改"});
    type(name, "无名");
    type(password, "x");
    type(repeated, "x");
    responder.onMessage("用户不存在", ui::Button::Ok);
    click("Button5");
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_FALSE(responder.wasShown("更改密码成功！"));

    type(name, "甲");
    type(password, "new");
    type(repeated, "nex");
    responder.onMessage("两次输入的密码不一致", ui::Button::Ok);
    click("Button5");
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_TRUE(passwordIs("甲", "old"));

    type(password, "new");
    type(repeated, "new");
    responder.onMessage("更改密码成功！", ui::Button::Ok);
    click("Button5");
    EXPECT_EQ(sent(), QStringList({"* $2141$甲"}));
    EXPECT_TRUE(passwordIs("甲", "new"));
}

// Without the right of a command its message shows and nothing is written.
TEST_F(UsersPageTest, MissingRightsChangeNothing) {
    ASSERT_TRUE(ordermgr::UserTable(office.data.IBTransaction3).addUser("甲", "pw", "!!!!!!!!!!!!!!"));
    openAs({"浏览"});
    type(name, "新");
    type(password, "p");
    type(repeated, "p");
    responder.onMessage("权限不足！", ui::Button::Ok, ui::Responder::Match::Exact);
    click("Button3");
    chooseUser("甲");
    click("Button4");
    EXPECT_EQ(office.value("select count(*) from musertable").toInt(), 2);
    EXPECT_TRUE(sent().isEmpty());
}

// 删除用户 asks, deletes the chosen user and tells the office.
TEST_F(UsersPageTest, DeleteUser) {
    ASSERT_TRUE(ordermgr::UserTable(office.data.IBTransaction3).addUser("甲", "pw", "!!!!!!!!!!!!!!"));
    openAs({"浏览", "删除"});
    chooseUser("甲");
    responder.onMessage("真的要删除此用户？", ui::Button::Yes);
    responder.onMessage("删除成功！", ui::Button::Ok);
    click("Button4");
    EXPECT_EQ(office.value("select count(*) from musertable where userid = '甲'").toInt(), 0);
    EXPECT_EQ(sent(), QStringList({"* $2142$甲"}));
    EXPECT_EQ(users->count(), 1);
}

// A user created without any tick has seven empty lists and may open no page.
TEST_F(UsersPageTest, UserWithoutTicksOpensNoPage) {
    openAs({"浏览", "录入"});
    type(name, "空");
    type(password, "p");
    type(repeated, "p");
    responder.onMessage("创建用户成功！", ui::Button::Ok);
    click("Button3");
    EXPECT_EQ(stored("空"), QStringList(7, QString()));
    ASSERT_TRUE(office.data.CheckLogin("空", "p"));
    EXPECT_EQ(mainpages::defaultPageNumber(office.data.rights()), 0);
}

// A process added on the settings tab is a row of the grid the next time the tab shows.
TEST_F(UsersPageTest, ProcessAddedOnTheSettingsTabBecomesARow) {
    openAs({"浏览", "录入"});
    EXPECT_EQ(rowOf("电镀"), -1);
    form->ActivatePageNumber(OrderMainWindow::SettingsPage + 1);
    form->RefreshActivePage();
    responder.onInput("工序名称", "电镀");
    responder.onMessage("工序添加成功。", ui::Button::Ok);
    QTest::mouseClick(form->pageSheet(PageHost::SettingsPage)->findChild<QPushButton*>("Button1"),
                      Qt::LeftButton);
    settle();
    form->ActivatePageNumber(OrderMainWindow::UsersPage + 1);
    form->RefreshActivePage();
    EXPECT_EQ(rowOf("电镀"), 14);
}

// The bus while the tab shows: a user created elsewhere joins the list, a change of another user
// reads the page again; a change of the own user is not the tab's.
TEST_F(UsersPageTest, BusNoticesRefreshTheShownTab) {
    openAs({"浏览"});
    BusDispatcher& dispatcher = messenger->bus().dispatcher();
    EXPECT_TRUE(dispatcher.DispatchBusEvent({BUS_USER_ADDED, "远方", "127.0.0.9"}));
    EXPECT_EQ(users->count(), 2);

    ASSERT_TRUE(ordermgr::UserTable(office.data.IBTransaction3).addUser("乙", "pw", "!!!!!!!!!!!!!!"));
    EXPECT_TRUE(dispatcher.DispatchBusEvent({BUS_USER_CHANGED, "乙", "127.0.0.9"}));
    EXPECT_EQ(users->count(), 2); // read again: 远方 has no row, 乙 has
    EXPECT_FALSE(users->findItems("乙", Qt::MatchExactly).isEmpty());

    form->SetCurrentModule(8);
    EXPECT_FALSE(dispatcher.DispatchBusEvent({BUS_USER_ADDED, "丙", "127.0.0.9"}));
    EXPECT_TRUE(users->findItems("丙", Qt::MatchExactly).isEmpty());
}

// 删除用户 with no user chosen says so before asking anything; after a delete the deleted user's
// name and rights leave the page.
TEST_F(UsersPageTest, DeleteWithoutAChosenUserSaysSo) {
    ASSERT_TRUE(ordermgr::UserTable(office.data.IBTransaction3).addUser("甲", "pw", "客户管理;!!!!!!!!!!!!"));
    openAs({"浏览", "删除"});
    responder.onMessage("请先选择一个用户。", ui::Button::Ok).once();
    click("Button4");
    EXPECT_TRUE(responder.wasShown("请先选择一个用户。"));
    EXPECT_FALSE(responder.wasShown("真的要删除此用户？"));

    chooseUser("甲");
    responder.onMessage("真的要删除此用户？", ui::Button::Yes).once();
    responder.onMessage("删除成功！", ui::Button::Ok).once();
    click("Button4");
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_EQ(ticks(), 0);
}

// A name its column cannot hold (in GBK bytes, or with a character GBK lacks) is refused with
// the limit, not "创建用户失败！", and nothing is added; a name that just fits is added.
TEST_F(UsersPageTest, OverlongNameSaysTheLimit) {
    openAs({"浏览", "录入"});
    const struct {
        const char* what;
        QString name;
        QString refusal; // empty: added
    } cases[] = {
        {"40 letters", QString(40, QChar('a')),
         QString::fromUtf8("用户名最多32个字节（一个汉字算两个字节），现有40个字节")},
        {"17 Chinese characters", QString(17, QChar(0x738B)), QString::fromUtf8("用户名最多32个字节")},
        {"a character GBK lacks", QString::fromUtf8("王😀"),
         QString::fromUtf8("用户名含有数据库无法保存的字符“😀”")},
        {"16 Chinese characters", QString(16, QChar(0x738B)), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = office.value("select count(*) from musertable").toInt();
        type(name, c.name);
        type(password, "p");
        type(repeated, "p");
        responder
            .onMessage(c.refusal.isEmpty() ? QString::fromUtf8("创建用户成功！") : c.refusal, ui::Button::Ok)
            .once();
        click("Button3");
        EXPECT_TRUE(
            responder.wasShown(c.refusal.isEmpty() ? QString::fromUtf8("创建用户成功！") : c.refusal));
        EXPECT_EQ(office.value("select count(*) from musertable").toInt(),
                  before + (c.refusal.isEmpty() ? 1 : 0));
        EXPECT_EQ(name->text(), c.name) << "the typing stays";
    }
    EXPECT_EQ(
        office.value("select count(*) from musertable where userid = :u", {{"u", QString(16, QChar(0x738B))}})
            .toInt(),
        1);
}

// A rights change that would leave the office without anyone who may change rights or manage the
// settings, or take that from the logged-in user, is refused and writes nothing.
TEST_F(UsersPageTest, RightsThatWouldLockTheOfficeOutAreRefused) {
    ASSERT_TRUE(ordermgr::UserTable(office.data.IBTransaction3).addUser("乙", "pw", "!!!!!!!!!!!!!!"));
    openAs({"浏览", "修改"});
    constexpr int Modify = 3, Manage = 7;
    struct Case {
        QString user;
        QString bossModify, bossManage, otherModify, otherManage; // MXG and MGL in the table
        int column;
        QString module;
        QString answer; // the refusal, or the success
    };
    const Case cases[] = {
        {"boss", "用户管理;系统设置;", "", "", "", Modify, "用户管理",
         "不能取消当前登录用户的用户管理（修改）权限。"},
        {"乙", "", "", "用户管理;", "", Modify, "用户管理",
         "该用户是唯一有用户管理（修改）权限的用户，不能取消其用户管理（修改）权限。"},
        {"乙", "", "", "", "系统设置;", Manage, "系统设置",
         "该用户是唯一有系统设置权限的用户，不能取消其系统设置权限。"},
        {"乙", "用户管理;", "", "用户管理;", "", Modify, "用户管理", "更改权限成功！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        office.exec("update musertable set MXG = :x, MGL = :g where userid = 'boss'",
                    {{"x", c.bossModify}, {"g", c.bossManage}});
        office.exec("update musertable set MXG = :x, MGL = :g where userid = '乙'",
                    {{"x", c.otherModify}, {"g", c.otherManage}});
        chooseUser(c.user);
        const QStringList before = stored(c.user);
        ASSERT_EQ(grid->cell(c.column, rowOf(c.module)), "√");
        clickCell(c.column, rowOf(c.module));
        ASSERT_NE(grid->cell(c.column, rowOf(c.module)), "√");
        type(name, c.user);
        responder.onMessage("确定更改此用户的权限？", ui::Button::Yes).once();
        responder.onMessage(c.answer, ui::Button::Ok).once();
        click("Button11");
        EXPECT_TRUE(responder.wasShown(c.answer));
        if (c.answer == "更改权限成功！") {
            EXPECT_EQ(stored(c.user)[2], "");
            sent();
        } else {
            EXPECT_EQ(stored(c.user), before);
            EXPECT_TRUE(sent().isEmpty());
        }
    }
}

// Two workstations: this tab shows a user's rights; the other then changes or deletes the user.
// This tab's rights save or delete writes nothing, names the user, and the sent notices stay out.
TEST_F(UsersPageTest, RightsFromAStaleGridWriteNothing) {
    openAs({"浏览", "修改", "删除"});
    enum class Other { Changes, Deletes };
    enum class Here { SavesRights, Deletes };
    struct Case {
        Other other;
        Here here;
        QString box;
    };
    const Case cases[] = {
        {Other::Changes, Here::SavesRights, "用户 甲 已被其他工作站修改。"},
        {Other::Deletes, Here::SavesRights, "用户 甲 已被其他工作站删除。"},
        {Other::Changes, Here::Deletes, "用户 甲 已被其他工作站修改。"},
        {Other::Deletes, Here::Deletes, "用户 甲 已被其他工作站删除。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box.toStdString());
        office.exec("delete from musertable where userid = '甲'");
        ASSERT_TRUE(
            ordermgr::UserTable(office.data.IBTransaction3).addUser("甲", "pw", "客户管理;!!!!!!!!!!!!"));
        // The list shows the user again.
        form->RefreshActivePage();
        settle();
        chooseUser("甲");
        {
            db::Attachment other;
            other.open(office.office.mainParams());
            db::Transaction work(other);
            db::Statement(work, c.other == Other::Deletes
                                    ? "delete from musertable where userid = '甲'"
                                    : "update musertable set MSR = '订单录入;' where userid = '甲'")
                .execute();
            work.commit();
        }
        office.data.IBTransaction3.commitRetaining();
        const QStringList before = stored("甲");
        responder.onMessage(c.box, ui::Button::No).once();
        if (c.here == Here::SavesRights) {
            clickCell(1, 2);
            responder.onMessage("确定更改此用户的权限？", ui::Button::Yes).once();
            click("Button11");
        } else {
            responder.onMessage("真的要删除此用户？", ui::Button::Yes).once();
            click("Button4");
        }
        EXPECT_TRUE(responder.wasShown(c.box));
        EXPECT_EQ(stored("甲"), before);
        EXPECT_TRUE(sent().isEmpty());
    }
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

// A listed name typed rather than chosen, then deleted on another workstation: the delete names
// the user as deleted elsewhere (not "删除失败！") and the list drops it.
TEST_F(UsersPageTest, ATypedNameDeletedElsewhereIsNamed) {
    ASSERT_TRUE(ordermgr::UserTable(office.data.IBTransaction3).addUser("甲", "pw", "!!!!!!!!!!!!!!"));
    openAs({"浏览", "删除"});
    ASSERT_EQ(users->findItems("甲", Qt::MatchExactly).size(), 1);
    OtherConnection(office.office.mainParams()).exec("delete from musertable where userid = '甲'");
    type(name, "甲");
    responder.onMessage("真的要删除此用户？", ui::Button::Yes).once();
    responder.onMessage("用户 甲 已被其他工作站删除。", ui::Button::Ok).once();
    click("Button4");
    EXPECT_TRUE(responder.wasShown("用户 甲 已被其他工作站删除。"));
    EXPECT_TRUE(users->findItems("甲", Qt::MatchExactly).isEmpty());
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

// A name the list did not show, added meanwhile on another workstation (the same letters or
// another case of them): the add writes nothing, names the user and lists it; no notice is sent.
TEST_F(UsersPageTest, ANameAddedElsewhereMeanwhileIsRefusedByName) {
    openAs({"浏览", "录入"});
    for (const char* stored : {"Lee", "LEE"}) {
        SCOPED_TRACE(stored);
        office.exec("delete from musertable where upper(userid) = 'LEE'");
        form->RefreshActivePage();
        settle();
        ASSERT_EQ(users->count(), 1);
        OtherConnection(office.office.mainParams())
            .exec("insert into musertable(userid, mpasswords, MCK) values(:u, 'x', '客户管理;')",
                  {{"u", stored}});
        type(name, "Lee");
        type(password, "pw1");
        type(repeated, "pw1");
        responder.onMessage("用户 Lee 已被其他工作站添加。添加失败。", ui::Button::Ok).once();
        click("Button3");
        EXPECT_TRUE(responder.wasShown("用户 Lee 已被其他工作站添加。添加失败。"));
        EXPECT_EQ(office.value("select count(*) from musertable where upper(userid) = 'LEE'").toInt(), 1);
        EXPECT_EQ(office.value("select MCK from musertable where upper(userid) = 'LEE'").toString(),
                  "客户管理;");
        EXPECT_EQ(users->findItems(stored, Qt::MatchExactly).size(), 1);
        EXPECT_TRUE(sent().isEmpty());
    }
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

} // namespace
