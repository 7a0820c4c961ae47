/*
 * Tests login and user upkeep of OrderDataModule against a test office database from OrdersOffice.
 * Passwords are stored in three forms: a hash, a scrambled form padded with spaces, and plain
 * text. Any of these must log in, and the older two become hashes after their first successful
 * login. Further tests cover a password changed on another connection during login, user names
 * holding SQL, settings and rights loaded only on success, warnings for non-numeric settings,
 * UserTable routines, a missing credential in inf.ini, and the picture connection closing when
 * idle.
 */
#include <QDate>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "../OtherConnection.h"
#include "Boxes.h"
#include "Gbk.h"
#include "OrdersOffice.h"
#include "PasswordHash.h"
#include "Responder.h"
#include "TestSql.h"
#include "TextScrambler.h"
#include "WorkstationSettings.h"
#include "ordermgr/core/UserTable.h"

using namespace ordermgr;

namespace {

// Produces the scrambled stored form: the password is encoded as GBK, enciphered with the
// workstation key, and the bytes are widened one to one as Latin-1.
QString scrambled(const QString& password) {
    return QString::fromLatin1(
        textscrambler::EncipherBytes(gbk::encode(password), WorkstationSettings().userPasswordKey()));
}

class DataModuleLogin : public ::testing::Test {
protected:
    // Seeds one user per stored form. The boss hash and the old scrambled form padded with three
    // spaces, while plain holds its password as it is. The third value is the user's browse list.
    void SetUp() override {
        ASSERT_TRUE(o.openMain()) << o.data.lastConnectionError().toStdString();
        addUser("boss", passwordhash::hash("Secret1"), "客户管理;订单录入;");
        addUser("old", scrambled("Old Pw1") + "   ", "订单录入;");
        addUser("plain", "plainpw", "");
    }

    // Values are bound as parameters, so quotes in names or stored forms need no escaping.
    void addUser(const QString& user, const QString& stored, const QString& browse) {
        o.exec(
            "insert into musertable(userid, mpasswords, userregdate, MCK) values(:u, :p, current_date, :r)",
            {{"u", user}, {"p", stored}, {"r", browse}});
    }

    QString stored(const QString& user) {
        return o.value("select mpasswords from musertable where userid = :u", {{"u", user}}).toString();
    }

    OrdersOffice o;
};

// Each case opens a new module on the same office, so no earlier login carries over. Names and
// passwords compare exactly: case matters, a typed trailing space is not trimmed, and
// CurrentUserId is set only when the login is accepted.
TEST_F(DataModuleLogin, PasswordsAsStoredByEveryVersion) {
    const struct {
        QString user, typed;
        bool accepted;
    } cases[] = {
        {"boss", "Secret1", true},  {"boss", "secret1", false},  {"boss", "Secret1 ", false},
        {"boss", "", false},        {"old", "Old Pw1", true},    {"old", "old pw1", false},
        {"plain", "plainpw", true}, {"plain", "PLAINPW", false}, {"nobody", "Secret1", false},
        {"BOSS", "Secret1", false},
    };
    for (const auto& c : cases) {
        OrderDataModule data;
        data.SetExeFolder(o.office.home());
        ASSERT_EQ(data.OpenDatabases(3), 1);
        EXPECT_EQ(data.CheckLogin(c.user, c.typed), c.accepted)
            << c.user.toStdString() << " / " << c.typed.toStdString();
        EXPECT_EQ(data.CurrentUserId(), c.accepted ? c.user : QString());
    }
}

// A failed login leaves the stored row as it was. The first success rewrites it as a hash, and
// later logins and verifyPassword then check against that hash.
TEST_F(DataModuleLogin, OlderPasswordFormsBecomeHashesAtTheirFirstLogin) {
    for (const QString user : {"old", "plain"}) {
        const QString password = user == "old" ? "Old Pw1" : "plainpw";
        ASSERT_FALSE(passwordhash::isHash(stored(user)));
        ASSERT_FALSE(o.data.CheckLogin(user, "wrong"));
        EXPECT_FALSE(passwordhash::isHash(stored(user))) << "a failed login rewrote the row";
        ASSERT_TRUE(o.data.CheckLogin(user, password));
        EXPECT_TRUE(passwordhash::isHash(stored(user))) << user.toStdString();
        EXPECT_TRUE(o.data.CheckLogin(user, password));
        EXPECT_TRUE(UserTable(o.data.IBTransaction3).verifyPassword(o.data.CurrentUserId(), password));
        EXPECT_FALSE(UserTable(o.data.IBTransaction3).verifyPassword(o.data.CurrentUserId(), password + "x"));
    }
}

// A password changed on another workstation while an older form is compared at login stays; the
// one typed, compared against the row as it was, no longer logs in.
TEST_F(DataModuleLogin, OlderPasswordChangedElsewhereDuringTheLoginStays) {
    for (const QString user : {"old", "plain"}) {
        const QString password = user == "old" ? "Old Pw1" : "plainpw";
        // beginLogin compares the password with the row as read. Another connection then stores a
        // new hash before finishLogin, so finishLogin must refuse, leave the new hash in place and
        // set no user.
        const auto login = o.data.beginLogin(user, password);
        OtherConnection(o.data.IBDatabase3ord.params())
            .exec("update musertable set mpasswords = :p where userid = :u",
                  {{"p", passwordhash::hash("New Pw2")}, {"u", user}});
        EXPECT_FALSE(o.data.finishLogin(*login)) << user.toStdString();
        EXPECT_TRUE(passwordhash::matches(stored(user), "New Pw2")) << user.toStdString();
        EXPECT_TRUE(o.data.CurrentUserId().isEmpty());
    }
}

// Each name carries a quote with an always-true test, a union with a forged row, or a comment.
// Every one must fail with either password and leave no user and no rights.
TEST_F(DataModuleLogin, UserNameHoldingSqlLogsInAsNobody) {
    const QString hash = passwordhash::hash("x");
    const QString names[] = {
        "x' or '1'='1",
        "x' union select '" + scrambled("x") + "','客户管理;','','','','','','管理;' from rdb$database --",
        "boss' --",
    };
    for (const QString& name : names) {
        EXPECT_FALSE(o.data.CheckLogin(name, "x")) << name.toStdString();
        EXPECT_FALSE(o.data.CheckLogin(name, "Secret1")) << name.toStdString();
    }
    EXPECT_TRUE(o.data.CurrentUserId().isEmpty());
    EXPECT_FALSE(o.data.HasRight("客户管理", "浏览"));
}

// The boss browse list grants 浏览 for 订单录入 but not 录入.
TEST_F(DataModuleLogin, RightsAndSettingsChangeOnlyWithASuccessfulLogin) {
    ASSERT_TRUE(o.data.CheckLogin("boss", "Secret1"));
    EXPECT_TRUE(o.data.HasRight("订单录入", "浏览"));
    EXPECT_FALSE(o.data.HasRight("订单录入", "录入"));
    // Working values of a new office.
    EXPECT_FLOAT_EQ(o.data.settings().RequiredClientVersion, 1.6f);
    EXPECT_GT(o.data.settings().UdpPort, 1024);
    EXPECT_GT(o.data.settings().TcpFilePort, 1024);
    EXPECT_NE(o.data.settings().UdpPort, o.data.settings().TcpFilePort);

    // These rows change in the database, but the failed login that follows keeps the previous
    // user, rights and settings. Only the next successful login, as old, reads the new company
    // name and chat setting.
    o.setRow(1112, "", "是");
    o.setRow(1, "公司", "");
    EXPECT_FALSE(o.data.CheckLogin("old", "bad"));
    EXPECT_EQ(o.data.CurrentUserId(), "boss");
    EXPECT_TRUE(o.data.HasRight("客户管理", "浏览"));
    EXPECT_TRUE(o.data.settings().CompanyName.isEmpty());

    ASSERT_TRUE(o.data.CheckLogin("old", "Old Pw1"));
    EXPECT_EQ(o.data.CurrentUserId(), "old");
    EXPECT_FALSE(o.data.HasRight("客户管理", "浏览"));
    EXPECT_TRUE(o.data.settings().AllowPublicChat);
    EXPECT_EQ(o.data.settings().CompanyName, "公司");
}

// Rows 1201 and 1203 hold text that is not a number, so their settings fall back to the
// SystemSettings defaults. Row 1202 is numeric and is taken. Both bad rows are named in a single
// warning.
TEST_F(DataModuleLogin, NonNumericSettingsTakeDefaultsWithOneWarning) {
    o.setRow(1201, "", "abc");
    o.setRow(1203, "", "");
    o.setRow(1202, "", "7002");
    // The responder answers the box containing "不是数字" with Ok, so the warning does not wait for a
    // user.
    ui::Responder responder;
    responder.onMessage("不是数字", ui::Button::Ok);
    o.data.setSettingsWarning([](const QString& text) { ui::warning(text); });
    ASSERT_TRUE(o.data.CheckLogin("boss", "Secret1"));
    ASSERT_EQ(responder.shown().size(), 1);
    const QString text = responder.shown().first().request.text;
    EXPECT_TRUE(text.contains("1201") && text.contains("1203") && !text.contains("1202"))
        << text.toStdString();
    EXPECT_EQ(o.data.settings().UdpPort, SystemSettings().UdpPort);
    EXPECT_FLOAT_EQ(o.data.settings().RequiredClientVersion, 1.6f);
    EXPECT_EQ(o.data.settings().TcpFilePort, 7002);
    EXPECT_EQ(o.data.CurrentUserId(), "boss");
}

// The rights text is longer than 255 GBK bytes and must be stored and read back whole. addUser
// refuses a duplicate name, stores a hash and dates the row today.
TEST_F(DataModuleLogin, UserRoutinesKeepRightsWholeAndPasswordsHashed) {
    QString longList;
    for (int i = 0; i < 80; ++i)
        longList += QStringLiteral("工序%1;").arg(i);
    longList += QStringLiteral("生产消息;");
    ASSERT_GT(gbk::byteLength(longList), 255);
    const QString rights = "客户管理;!!!!!!!!!!!!" + longList + "!!";
    ASSERT_TRUE(UserTable(o.data.IBTransaction3).addUser("新人", "Pw 2", rights));
    EXPECT_FALSE(UserTable(o.data.IBTransaction3).addUser("新人", "other", rights))
        << "a duplicate name was added";
    EXPECT_TRUE(passwordhash::isHash(stored("新人")));
    EXPECT_EQ(UserTable(o.data.IBTransaction3).rightsText("新人"), rights);
    EXPECT_EQ(o.value("select userregdate from musertable where userid = '新人'").toDate(),
              QDate::currentDate());

    ASSERT_TRUE(o.data.CheckLogin("新人", "Pw 2"));
    // 生产消息 sits at the end of the long list, past byte 255, so this right proves the tail was read
    // at login.
    EXPECT_TRUE(o.data.HasRight("生产消息", "管理"));
    EXPECT_TRUE(o.data.HasRight("客户管理", "浏览"));

    EXPECT_TRUE(UserTable(o.data.IBTransaction3).changePassword("新人", "Pw 3"));
    EXPECT_FALSE(o.data.CheckLogin("新人", "Pw 2"));
    EXPECT_TRUE(o.data.CheckLogin("新人", "Pw 3"));
    EXPECT_FALSE(UserTable(o.data.IBTransaction3).changePassword("无此人", "x"))
        << "a password change of nobody reported success";

    UserTable users(o.data.IBTransaction3);
    EXPECT_TRUE(users.changeRights("新人", "!!订单录入;!!!!!!!!!!!!", users.shownRights("新人")));
    EXPECT_EQ(UserTable(o.data.IBTransaction3).rightsText("新人"), "!!订单录入;!!!!!!!!!!!!");
    // A user who does not exist reads as fourteen '!' characters.
    EXPECT_EQ(UserTable(o.data.IBTransaction3).rightsText("无此人"), "!!!!!!!!!!!!!!");

    // changeRights and removeUser take the rights as shown to the caller. A second remove finds no
    // row and throws RecordConflict.
    EXPECT_TRUE(users.removeUser("新人", users.shownRights("新人")));
    EXPECT_THROW(users.removeUser("新人", users.shownRights("新人")), db::RecordConflict);
    EXPECT_FALSE(o.data.CheckLogin("新人", "Pw 3"));
}

// With no password entry in inf.ini, OpenDatabases returns 0 and the error names the file.
// Removing the file also gives 0. After the full file is written, 3 opens and 7 still returns 0.
TEST_F(DataModuleLogin, MissingCredentialIsAFailedConnection) {
    const QString ini = o.office.path("inf.ini");
    ASSERT_TRUE(InfIni::write(
        ini, {{"svname", o.office.path("main.fdb")}, {"usname", InfIni::encipherCredential("SYSDBA")}}));
    OrderDataModule data;
    data.SetExeFolder(o.office.home());
    EXPECT_EQ(data.OpenDatabases(3), 0);
    EXPECT_FALSE(data.IBDatabase3ord.isOpen());
    EXPECT_TRUE(data.lastConnectionError().contains("inf.ini"));

    QFile::remove(ini);
    EXPECT_EQ(data.OpenDatabases(3), 0);
    EXPECT_EQ(data.OpenDatabases(1), 0);
    EXPECT_FALSE(data.pictureDbOpen());

    ASSERT_TRUE(writeOrdersInfIni(ini, o.office.path("main.fdb"), o.office.path("picture.fdb")));
    EXPECT_EQ(data.OpenDatabases(3), 1);
    EXPECT_EQ(data.OpenDatabases(7), 0);
}

// The idle time is 150 ms. Using the picture database every 60 ms keeps it open for 240 ms, while
// one query followed by no use lets it close within the wait.
TEST_F(DataModuleLogin, PictureConnectionClosesWhenIdleAndReopensOnUse) {
    o.data.setPictureIdleInterval(150);
    ASSERT_EQ(o.data.OpenDatabases(1), 1);
    EXPECT_TRUE(o.data.pictureDbOpen());
    EXPECT_TRUE(o.data.IBDatabase1pic.isOpen());

    // Use keeps it open past the idle time.
    for (int i = 0; i < 4; ++i) {
        QTest::qWait(60);
        ASSERT_TRUE(o.data.UsePictureDatabase());
    }
    EXPECT_TRUE(o.data.IBDatabase1pic.isOpen());

    ASSERT_TRUE(testsql::value(o.data.IBTransaction1, "select count(*) from tupianb").isValid());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !o.data.IBDatabase1pic.isOpen(); }, 3000));
    EXPECT_FALSE(o.data.pictureDbOpen());

    ASSERT_TRUE(o.data.UsePictureDatabase());
    EXPECT_TRUE(o.data.IBDatabase1pic.isOpen());
    EXPECT_TRUE(testsql::value(o.data.IBTransaction1, "select count(*) from tupianb").isValid());

    // ClosePictureDatabase(2) clears pictureDbOpen but keeps the connection; 0 closes the
    // connection too.
    o.data.ClosePictureDatabase(2);
    EXPECT_FALSE(o.data.pictureDbOpen());
    EXPECT_TRUE(o.data.IBDatabase1pic.isOpen());
    o.data.ClosePictureDatabase(0);
    EXPECT_FALSE(o.data.IBDatabase1pic.isOpen());
}

} // namespace
