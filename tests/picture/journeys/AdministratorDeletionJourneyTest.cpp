#include "JourneyFixture.h"

#include <QCheckBox>
#include <QPushButton>

#include "PasswordHash.h"

namespace {

// The office's administrator and two more users: "laoban", who manages the settings too, and a
// clerk without that right.
class AdministratorDeletionJourney : public JourneyTest {
protected:
    void prepareOffice() override {
        JourneyTest::prepareOffice();
        for (const auto& [name, settingsRight] : {std::pair{"laoban", "是"}, std::pair{"clerk", "否"}})
            execute(QStringLiteral("insert into YONGHUMING(NAME,PW,bkan,kxie) values('%1','%2','是','%3')")
                        .arg(QString::fromLatin1(name), passwordhash::hash("pw"),
                             QString::fromUtf8(settingsRight)));
    }
    void clickCaption(const QString& caption) {
        QPushButton* button = nullptr;
        for (QPushButton* candidate : form->findChildren<QPushButton*>())
            if (candidate->text() == caption)
                button = candidate;
        ASSERT_TRUE(button) << caption.toStdString();
        activate();
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    // "删除用户" for the name typed into the user field.
    void deleteUser(const QString& name) {
        typeInto("Edit1", name);
        clickCaption(QStringLiteral("删除用户"));
    }
    int users(const QString& name) {
        return count("select count(*) from YONGHUMING where NAME='" + name + "'");
    }
};

TEST_F(AdministratorDeletionJourney, TheLoggedInUserAndTheLastSettingsHolderAreNotDeleted) {
    logInAsAdministrator();
    showPage(QStringLiteral("系统设置"));

    deleteUser(login.name);
    EXPECT_EQ(lastNotice(), QStringLiteral("不能删除当前登录的用户。"));
    EXPECT_EQ(users(login.name), 1);

    // Another workstation took the settings right from the logged-in administrator: "laoban" is
    // now the only one who holds it.
    execute("update YONGHUMING set kxie='否' where NAME='" + login.name + "'");
    deleteUser("laoban");
    EXPECT_EQ(lastNotice(), QStringLiteral("该用户是唯一有系统设置权限的用户，不能删除。"));
    EXPECT_EQ(users("laoban"), 1);

    deleteUser("clerk");
    EXPECT_EQ(lastNotice(), QStringLiteral("该用户已经被删除！"));
    EXPECT_EQ(users("clerk"), 0);

    // With the right back on the administrator's row, "laoban" is no longer the last.
    execute("update YONGHUMING set kxie='是' where NAME='" + login.name + "'");
    deleteUser("laoban");
    EXPECT_EQ(lastNotice(), QStringLiteral("该用户已经被删除！"));
    EXPECT_EQ(users("laoban"), 0);
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
}

// The administrator unticks 系统设置 on his own account, shown when the settings page opened, and
// saves the rights: refused, and the right stays with him.
TEST_F(AdministratorDeletionJourney, TheOwnSettingsRightIsNotTakenAway) {
    logInAsAdministrator();
    showPage(QStringLiteral("系统设置"));
    auto* settingsRight = find<QCheckBox>("CheckBox20");
    ASSERT_TRUE(settingsRight && settingsRight->isChecked());
    activate();
    QTest::mouseClick(settingsRight, Qt::LeftButton);
    settle();
    ASSERT_FALSE(settingsRight->isChecked());
    responder.onMessage("的权限", ui::Button::Yes);
    clickCaption(QStringLiteral("保存权限"));
    EXPECT_EQ(lastNotice(), QStringLiteral("不能取消当前登录用户的系统设置权限。"));
    EXPECT_EQ(count("select count(*) from YONGHUMING where kxie = '是' and NAME = '" + login.name + "'"), 1);
}

} // namespace
