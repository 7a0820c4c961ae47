#include <QInputMethodEvent>
#include <QListWidget>
#include <QPushButton>

#include "../app/JourneyFixture.h"
#include "StringGrid.h"

namespace {

// The administrator of a fresh office walks the users and the settings tab of the program as its
// own start-up assembles it: a clerk is created with rights ticked in the grid, a process is
// added, the company name is saved and the console's usage text the office tool put there opens.
class UsersJourneyTest : public OrderJourneyTest {
protected:
    template <class T = QPushButton> T* on(QWidget* sheet, const char* name) {
        T* control = sheet->findChild<T*>(name);
        EXPECT_TRUE(control) << name;
        return control;
    }
    void press(QWidget* sheet, const char* name) {
        QPushButton* button = on(sheet, name);
        ASSERT_TRUE(button && button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    static void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->clear();
        QInputMethodEvent typing;
        typing.setCommitString(text);
        QApplication::sendEvent(edit, &typing);
    }
    static void clickCell(grid::StringGrid* grid, int column, int row) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->viewport()->mapFrom(grid, grid->cellRect(column, row).center()));
        settle();
    }
};

TEST_F(UsersJourneyTest, AdministratorCreatesAClerkAndSetsUpTheOffice) {
    clickTab(OrderMainWindow::UsersPage);
    QWidget* users = form->pageSheet(PageHost::UsersPage);
    auto* grid = on<grid::StringGrid>(users, "StringGrid13");
    ASSERT_TRUE(grid);
    EXPECT_EQ(on<QListWidget>(users, "ListBox3")->count(), 1);
    clickCell(grid, 1, 2); // 订单录入 浏览
    clickCell(grid, 2, 2); // 订单录入 录入
    type(on<QLineEdit>(users, "Edit1"), "店员");
    type(on<QLineEdit>(users, "Edit2"), "pw");
    type(on<QLineEdit>(users, "Edit3"), "pw");
    responder.onMessage("创建用户成功！", ui::Button::Ok);
    press(users, "Button3");
    EXPECT_EQ(
        stored("select MCK || '|' || MSR || '|' || MGL from musertable where userid = '店员'").toString(),
        "订单录入;|订单录入;|");

    clickTab(OrderMainWindow::SettingsPage);
    QWidget* settings = form->pageSheet(PageHost::SettingsPage);
    responder.onInput("工序名称", "电镀");
    responder.onMessage("工序添加成功。", ui::Button::Ok);
    press(settings, "Button1");
    EXPECT_EQ(stored("select count(*) from GXSDTABLE where GXM = '电镀'").toInt(), 1);

    auto* company = on<grid::StringGrid>(settings, "StringGrid6");
    company->setFocus();
    company->selectCell(1, 0);
    // The first key opens the cell's editor, which takes the rest.
    for (const QChar key : QStringLiteral("Omrane Ltd"))
        QTest::keyClicks(QApplication::focusWidget(), QString(key));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    responder.onMessage("信息已经保存！", ui::Button::Ok);
    press(settings, "Button6");
    EXPECT_EQ(stored("select rctext from rcinfo where rckey = 'main' and rcinteger = 1").toString(),
              "Omrane Ltd");

    auto* console = on<QLineEdit>(settings, "Edit4");
    type(console, "?");
    QTest::keyClick(console, Qt::Key_Return);
    settle();
    ASSERT_EQ(recorder.documents().size(), 1);
    EXPECT_EQ(recorder.documents().first().toLocalFile(), home() + "glinfo.txt");
    EXPECT_TRUE(console->text().isEmpty());

    // The new process is a row of the rights grid when the users tab shows again.
    clickTab(OrderMainWindow::UsersPage);
    EXPECT_EQ(grid->cell(0, grid->rowCount() - 1), "电镀");
}

// The office's only administrators cannot be deleted: the logged-in one, and the last user who
// manages the system settings (here "老板", while the logged-in administrator manages the users
// only). Once another user manages the settings, "老板" can go.
class AdministratorDeletionJourneyTest : public UsersJourneyTest {
protected:
    void prepareOffice() override {
        write("update musertable set MGL = replace(MGL, '系统设置;', '') where userid = '" + login.name +
              "'");
        write("insert into musertable(userid, mpasswords, MCK, MGL) values('老板', 'x', '系统设置;', "
              "'系统设置;')");
    }
    void write(const QString& sql) {
        db::Attachment attachment;
        attachment.open(TestOffice::embeddedParams(home() + "main.fdb"));
        db::Transaction transaction(attachment);
        db::Statement(transaction, sql).execute();
        transaction.commit();
    }
    void deleteChosen(const QString& user) {
        auto* list = on<QListWidget>(form->pageSheet(PageHost::UsersPage), "ListBox3");
        const QList<QListWidgetItem*> items = list->findItems(user, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << user.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
        settle();
        ASSERT_EQ(list->currentItem(), items.first());
        responder.onMessage("真的要删除此用户？", ui::Button::Yes).once();
        press(form->pageSheet(PageHost::UsersPage), "Button4");
    }
    int users(const QString& user) {
        return stored("select count(*) from musertable where userid = '" + user + "'").toInt();
    }
};

TEST_F(AdministratorDeletionJourneyTest, TheLoggedInUserAndTheLastSettingsManagerStay) {
    clickTab(OrderMainWindow::UsersPage);
    responder.onMessage("不能删除当前登录的用户。", ui::Button::Ok).once();
    deleteChosen(login.name);
    EXPECT_TRUE(responder.wasShown("不能删除当前登录的用户。"));
    EXPECT_EQ(users(login.name), 1);

    responder.onMessage("该用户是唯一有系统设置权限的用户，不能删除。", ui::Button::Ok).once();
    deleteChosen("老板");
    EXPECT_TRUE(responder.wasShown("该用户是唯一有系统设置权限的用户，不能删除。"));
    EXPECT_EQ(users("老板"), 1);

    write("insert into musertable(userid, mpasswords, MGL) values('二号', 'x', '系统设置;')");
    responder.onMessage("删除成功！", ui::Button::Ok).once();
    deleteChosen("老板");
    EXPECT_EQ(users("老板"), 0);
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
}

} // namespace
