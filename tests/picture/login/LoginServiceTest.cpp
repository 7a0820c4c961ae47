/*
 * Tests LoginService against the test office's main database, whose YONGHUMING table holds one row
 * per user: a name, a password and one text column per right. SetUp inserts an admin and a clerk
 * as plain-text rows and commits, so each test starts from the same two users. The column and
 * table helpers read rows back through the same transaction to check what a command wrote or left
 * alone. Message boxes are answered by Responder objects set up before a command; a fresh
 * LoginService stands for another login, and a second Attachment for another workstation.
 */
#include <gtest/gtest.h>

#include "Attachment.h"
#include "BoxPrompts.h"
#include "PasswordHash.h"
#include "Responder.h"
#include "Statement.h"
#include "TestOffice.h"
#include "Transaction.h"
#include "picture/login/LoginService.h"

using namespace picture;

namespace {

class LoginServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        main.open(office.mainParams());
        // Rows as an older version left them: passwords in plain text, padded rights.
        addRow("admin", "root pw  ", {{"kxie", "是"}, {"bkan", "是"}, {"bxie", "是"}, {"pjxie", "是删"}});
        addRow("clerk", "clerk", {{"pjkan", "是"}});
        // commitRetaining makes the rows visible to other attachments, such as the second
        // workstation in later tests, while keeping the transaction usable.
        transaction.commitRetaining();
    }

    // Builds the column list and matching named parameters from rights, so a pjkan right gives the
    // columns NAME, PW, pjkan and the values :name, :pw, :pjkan. Values always go in as
    // parameters; only column names are put into the SQL text.
    void addRow(const QString& name, const QString& password, const QList<QPair<QString, QString>>& rights) {
        QString columns = "NAME, PW", values = ":name, :pw";
        for (const auto& right : rights) {
            columns += ", " + right.first;
            values += ", :" + right.first;
        }
        db::Statement insert(transaction, "insert into YONGHUMING (" + columns + ") values (" + values + ")");
        insert.setParam("name", name);
        insert.setParam("pw", password);
        for (const auto& right : rights)
            insert.setParam(right.first, right.second);
        insert.execute();
    }

    QString column(const QString& name, const QString& column) {
        db::Statement row(transaction, "select " + column + " from YONGHUMING where NAME = :name");
        row.setParam("name", name);
        row.execute();
        // Returns the text <no row> when no user has that exact name; the stale-form test uses
        // this to tell that a row was deleted.
        return row.next() ? row.value(0).toString() : QStringLiteral("<no row>");
    }

    // Every row as "name|pw|rights...", to see that a command changed nothing.
    QStringList table() {
        QStringList rows;
        db::Statement all(transaction, "select * from YONGHUMING order by NAME");
        all.execute();
        while (all.next()) {
            QStringList values;
            for (int i = 0; i < all.columnCount(); ++i)
                values.append(all.value(i).toString());
            rows.append(values.join('|'));
        }
        return rows;
    }

    // The stored password carries trailing spaces but the typed one does not, so login trims the
    // stored text, while LoginOutcomes shows that typed text is not trimmed.
    void loginAsAdmin() { ASSERT_TRUE(service.login("admin", "root pw").done); }

    TestOffice office;
    db::Attachment main;
    db::Transaction transaction{main};
    userprompts::BoxPrompts prompts;
    // The service shares transaction with the helpers, so its writes are visible to column and
    // table without a commit.
    LoginService service{transaction, prompts};
};

TEST_F(LoginServiceTest, LoginOutcomes) {
    struct Case {
        QString name, typed;
        bool done;
        QString notice;
    };
    const QString noUser = "用户不存在，请联系管理员。";
    const Case cases[] = {
        {"admin", "root pw", true, ""},
        {"admin", "root pw ", false, "密码错误。"}, // typed text is not trimmed
        {"admin", "ROOT PW", false, "密码错误。"},
        {"nobody", "x", false, noUser},
        {"", "root pw", false, "请输入用户名和密码。"},
        {"admin", "", false, "请输入用户名和密码。"},
        // Names holding quotes or SQL find nobody and change nothing.
        {"x' or '1'='1", "x", false, noUser},
        {"admin' --", "root pw", false, noUser},
        {"' union select 'a','b' from rdb$database --", "b", false, noUser},
        {"admin'; delete from YONGHUMING; --", "x", false, noUser},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The table is read only for refusals, because a successful login rehashes the plain-text
        // password and so changes the row.
        const QStringList before = c.done ? QStringList() : table();
        // A fresh service per case, so that one case's login does not leave the next one logged
        // in.
        LoginService fresh(transaction, prompts);
        const LoginCommandResult result = fresh.login(c.name, c.typed);
        EXPECT_EQ(result.done, c.done);
        EXPECT_EQ(result.notice, c.notice);
        EXPECT_EQ(fresh.loggedIn(), c.done);
        if (!c.done)
            EXPECT_EQ(table(), before);
    }
}

TEST_F(LoginServiceTest, RightsAtLoginAndLogOut) {
    loginAsAdmin();
    EXPECT_EQ(service.LoginName(), "admin");
    const UserRights& rights = service.rights();
    EXPECT_TRUE(rights.kxie && rights.bkan && rights.bxie && rights.ProductEditable);
    // pjxie holding 是删 yields partsWrite and partsDelete but not partsLock, and unset columns such
    // as pjkan and cgkan read as false.
    EXPECT_TRUE(rights.partsWrite && rights.partsDelete);
    EXPECT_FALSE(rights.partsLock || rights.pjkan || rights.cgkan);

    service.logOut();
    EXPECT_FALSE(service.loggedIn());
    // Logging out resets the rights to a default-constructed UserRights.
    EXPECT_EQ(service.rights(), UserRights());
}

TEST_F(LoginServiceTest, PlainTextPasswordIsRehashedAtLogin) {
    ASSERT_TRUE(service.login("admin", "root pw").done);
    const QString stored = column("admin", "PW");
    EXPECT_TRUE(passwordhash::isHash(stored)) << stored.toStdString();
    EXPECT_FALSE(stored.contains("root"));

    LoginService again(transaction, prompts);
    EXPECT_TRUE(again.login("admin", "root pw").done);
    EXPECT_EQ(column("admin", "PW"), stored) << "a hash is not rehashed";
    EXPECT_EQ(again.login("admin", "root pw ").notice, "密码错误。");
    // Typing the stored hash fails, so the login verifies against the hash rather than comparing
    // it as text.
    EXPECT_EQ(again.login("admin", stored).notice, "密码错误。") << "the stored hash is no password";
}

TEST_F(LoginServiceTest, OwnPasswordChange) {
    EXPECT_EQ(service.changeOwnPassword("clerk", "n", "n").notice, "请先登陆。");

    ASSERT_TRUE(service.login("clerk", "clerk").done);
    struct Case {
        QString old, first, second;
        bool done;
        QString notice;
    };
    // The cases run in order on the same logged-in service; only the last one succeeds, so the old
    // password is still clerk for the earlier ones.
    const Case cases[] = {
        {"wrong", "n1", "n1", false, "旧密码错误！"},
        {"clerk", "n1", "n2", false, "新密码两次输入不一致"},
        {"clerk", "  ", "  ", false, "新密码不能为空"},
        // A new password holding SQL is only a password.
        {"clerk", "x', kxie='是", "x', kxie='是", true, "密码更改成功！"},
    };
    for (const Case& c : cases) {
        const LoginCommandResult result = service.changeOwnPassword(c.old, c.first, c.second);
        EXPECT_EQ(result.done, c.done) << c.first.toStdString();
        EXPECT_EQ(result.notice, c.notice);
    }
    // kxie still reads 否, so the quoted text in the new password was stored as a password and ran
    // as no SQL.
    EXPECT_EQ(column("clerk", "kxie").trimmed(), "否");
    LoginService next(transaction, prompts);
    EXPECT_EQ(next.login("clerk", "clerk").notice, "密码错误。");
    EXPECT_TRUE(next.login("clerk", "x', kxie='是").done);
    EXPECT_FALSE(next.rights().kxie);
}

// The administration commands check the settings right themselves: a logged-out program or a
// user without it changes nothing, whatever page is shown.
TEST_F(LoginServiceTest, AdministrationNeedsTheSettingsRight) {
    // Runs the four administration commands in order (add, delete, set password, save rights) and
    // collects their notices.
    auto runAll = [&](LoginService& s) {
        QStringList notices;
        notices << s.addUser("new", "p", "p", {}, {}).notice << s.deleteUser("clerk").notice
                << s.setUserPassword("clerk", "p", "p").notice
                << s.saveRights("clerk", RightsBoxes{true}).notice;
        return notices;
    };
    const QStringList before = table();
    EXPECT_EQ(runAll(service), QStringList(4, "请先登陆。"));

    ASSERT_TRUE(service.login("clerk", "clerk").done);
    const QStringList afterLogin = table(); // the login rehashed the clerk's password
    EXPECT_EQ(runAll(service), QStringList(4, "您没有系统设置的权限。"));
    // A refusal for lack of the right leaves the table exactly as it was after the login.
    EXPECT_EQ(table(), afterLogin);

    loginAsAdmin();
    // After the admin logs in and out, the commands are refused as logged out; the earlier admin
    // session grants nothing.
    service.logOut();
    const QStringList afterLogOut = table();
    EXPECT_EQ(runAll(service), QStringList(4, "请先登陆。"));
    EXPECT_EQ(table(), afterLogOut);
    // The row count is unchanged from the start, so no user was added or deleted across all three
    // rounds.
    EXPECT_EQ(before.size(), afterLogOut.size());
}

TEST_F(LoginServiceTest, LocateMatchesTheBeginningIgnoringCase) {
    for (const char* name : {"Vovu", "LIly", "li"})
        addRow(name, "x", {});
    transaction.commitRetaining();
    struct Case {
        const char* value;
        bool found;
        const char* name;
    };
    const Case cases[] = {
        {"li", true, "LIly"}, {"LI", true, "LIly"}, {"vo", true, "Vovu"}, {"liz", false, nullptr}};
    for (const Case& c : cases) {
        // users is closed before each case, so each locate runs on a list the previous case did
        // not leave open.
        service.users.close();
        EXPECT_EQ(service.locateUser("name", c.value), c.found) << c.value;
        if (c.found)
            EXPECT_EQ(service.users.fieldText("name").trimmed(), c.name) << c.value;
    }
}

TEST_F(LoginServiceTest, AddUser) {
    loginAsAdmin();
    RightsBoxes boxes;
    // These boxes are later stored as pjxie 是全 and kkan 是, while bkan stays 否.
    boxes.pjkan = boxes.partsDelete = boxes.partsLock = boxes.kkan = true;

    struct Case {
        QString name, password, repeated;
        QStringList listed;
        QString notice;
        bool clearName;
    };
    // The second and third cases show that the duplicate check uses both the listed names and the
    // table, so a name added since the list was read is still refused.
    const Case refusals[] = {
        {"", "p", "p", {}, "用户名不能为空!", false},
        {"clerk", "p", "p", {"admin", "clerk"}, "用户名已经存在!", false},
        {"clerk", "p", "p", {}, "用户名已经存在!", false}, // added since the list was read
        {"new", "p", "q", {}, "两次输入的密码不相同，请检查。", false},
    };
    const QStringList before = table();
    for (const Case& c : refusals) {
        const LoginCommandResult result = service.addUser(c.name, c.password, c.repeated, boxes, c.listed);
        EXPECT_FALSE(result.done);
        EXPECT_EQ(result.notice, c.notice);
    }
    {
        ui::Responder responder;
        responder.onMessage("请输入要添加的用户名和其密码", ui::Button::Ok);
        // Empty passwords show a box matched by 添加用户 and ask for the name to be cleared, instead
        // of adding a row.
        const LoginCommandResult result = service.addUser("new", "", "", boxes, {});
        EXPECT_TRUE(result.clearName);
        EXPECT_TRUE(responder.wasShown("添加用户"));
    }
    {
        // No to the rights question: no row stays behind and nothing claims success.
        ui::Responder responder;
        responder.onMessage("是否更改 new的权限", ui::Button::No);
        const LoginCommandResult result = service.addUser("new", "p w", "p w", boxes, {});
        EXPECT_FALSE(result.done);
        EXPECT_FALSE(result.notice.contains("成功"));
    }
    // None of the refusals, the empty password or the declined rights question left a row behind.
    EXPECT_EQ(table(), before);

    ui::Responder responder;
    responder.onMessage("是否更改 new的权限", ui::Button::Yes);
    const LoginCommandResult result = service.addUser("new", "p w", "p w", boxes, {});
    EXPECT_TRUE(result.done);
    EXPECT_EQ(result.notice, "保存成功，下次启动该程序时此用户才能生效。");
    EXPECT_TRUE(passwordhash::isHash(column("new", "PW")));
    EXPECT_EQ(column("new", "pjxie").trimmed(), "是全");
    EXPECT_EQ(column("new", "kkan").trimmed(), "是");
    EXPECT_EQ(column("new", "bkan").trimmed(), "否");

    LoginService newUser(transaction, prompts);
    ASSERT_TRUE(newUser.login("new", "p w").done);
    // Logging in as the new user reads the part rights back, so 是全 stands for write, delete and
    // lock together.
    EXPECT_TRUE(newUser.rights().partsWrite && newUser.rights().partsDelete && newUser.rights().partsLock);
}

// A name its column cannot hold (in GBK bytes, or with a character GBK lacks) is refused with the
// limit and nothing is added, the name kept for mending; a name that just fits is added.
TEST_F(LoginServiceTest, AddedNameMustFitItsColumn) {
    loginAsAdmin();
    ui::Responder responder;
    responder.onMessage("的权限", ui::Button::Yes);
    // The limit is 128 GBK bytes with a Chinese character counting as two: 65 characters make 130
    // bytes and are refused, 64 make exactly 128 and are added, and 129 letters make 129 bytes.
    const struct {
        const char* what;
        QString name;
        QString notice;
    } cases[] = {
        {"65 Chinese characters", QString(65, QChar(0x674E)),
         QString::fromUtf8("用户名最多128个字节（一个汉字算两个字节），现有130个字节")},
        {"129 letters", QString(129, QChar('n')), QString::fromUtf8("用户名最多128个字节")},
        {"a character GBK lacks", QString::fromUtf8("李😀"),
         QString::fromUtf8("用户名含有数据库无法保存的字符“😀”")},
        {"64 Chinese characters", QString(64, QChar(0x674E)), QString::fromUtf8("保存成功")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = table();
        const LoginCommandResult result = service.addUser(c.name, "p", "p", {}, {});
        EXPECT_TRUE(result.notice.startsWith(c.notice)) << result.notice.toStdString();
        EXPECT_FALSE(result.clearName);
        EXPECT_EQ(result.done, c.notice.startsWith(QString::fromUtf8("保存成功")));
        // The table grows by exactly one row only when the add succeeded.
        EXPECT_EQ(table().size(), before.size() + (result.done ? 1 : 0));
    }
    // The stored name comes back equal after trimming, so no character was lost in the column's
    // encoding.
    EXPECT_EQ(column(QString(64, QChar(0x674E)), "NAME").trimmed(), QString(64, QChar(0x674E)));
}

TEST_F(LoginServiceTest, DeleteUserAndOtherPasswordsByExactName) {
    loginAsAdmin();
    struct Case {
        QString name;
        QString notice;
    };
    // A beginning of a name or another letter case is not the user.
    const Case deletes[] = {
        {"", "请选择一个用户！"}, {"cl", "该用户不存在！嘻嘻"}, {"CLERK", "该用户不存在！嘻嘻"}};
    // Deleting needs the exact name, letter case included.
    for (const Case& c : deletes)
        EXPECT_EQ(service.deleteUser(c.name).notice, c.notice) << c.name.toStdString();
    const Case passwords[] = {{"cl", "该用户不存在,所以无法更改密码"}, {"", "该用户不存在,所以无法更改密码"}};
    for (const Case& c : passwords)
        EXPECT_EQ(service.setUserPassword(c.name, "p", "p").notice, c.notice);
    EXPECT_EQ(service.setUserPassword("clerk", "", "").notice, "新密码不能为空");
    EXPECT_EQ(service.setUserPassword("clerk", "a", "b").notice, "密码输入前后不一！");
    // The refused password changes leave the plain-text password in place.
    EXPECT_EQ(column("clerk", "PW"), "clerk");

    const LoginCommandResult changed = service.setUserPassword("clerk", "neu", "neu");
    EXPECT_TRUE(changed.done);
    EXPECT_EQ(changed.notice, "该用户的密码已经修改！将在下次登陆时生效");
    LoginService clerk(transaction, prompts);
    EXPECT_TRUE(clerk.login("clerk", "neu").done);

    const LoginCommandResult deleted = service.deleteUser("clerk");
    EXPECT_TRUE(deleted.done);
    EXPECT_EQ(deleted.notice, "该用户已经被删除！");
    // Committed at once: another connection no longer sees the user.
    db::Attachment other;
    // A second attachment with its own transaction sees only admin, which shows that the delete
    // was committed.
    other.open(office.mainParams());
    db::Transaction otherTransaction(other);
    LoginService elsewhere(otherTransaction, prompts);
    EXPECT_EQ(elsewhere.userNames(), QStringList{"admin"});
}

TEST_F(LoginServiceTest, SaveAndShowRights) {
    loginAsAdmin();
    RightsBoxes boxes;
    boxes.bkan = boxes.cgxie = boxes.partsWrite = boxes.partsLock = true;
    {
        ui::Responder responder;
        responder.onMessage("是否更改 clerk的权限", ui::Button::No);
        EXPECT_FALSE(service.saveRights("clerk", boxes).done);
    }
    // Declining the question keeps clerk's original pjkan right.
    EXPECT_EQ(service.rightsOf("clerk")->pjkan, true);

    ui::Responder responder;
    responder.onMessage("是否更改 clerk的权限", ui::Button::Yes);
    const LoginCommandResult saved = service.saveRights("clerk", boxes);
    EXPECT_EQ(saved.notice, "权限分配保存成功。");
    EXPECT_EQ(service.rightsOf("clerk"), boxes);
    // partsWrite together with partsLock is stored as 是锁.
    EXPECT_EQ(column("clerk", "pjxie").trimmed(), "是锁");
    EXPECT_EQ(column("clerk", "sfxie").trimmed(), "否");
    // A beginning of a name yields no rights at all.
    EXPECT_FALSE(service.rightsOf("cl").has_value());
}

// A change that would take the settings right from the logged-in user or from the last user who
// holds it is refused before any question, and nothing is written.
TEST_F(LoginServiceTest, RightsSaveKeepsAUserWithTheSettingsRight) {
    addRow("boss", "boss", {{"kxie", "是"}});
    transaction.commitRetaining();
    loginAsAdmin();
    struct Case {
        QString user;
        bool adminHoldsIt; // in the table; the session keeps the right it logged in with
        QString notice;
    };
    const Case cases[] = {
        {"admin", true, "不能取消当前登录用户的系统设置权限。"},
        {"boss", false, "该用户是唯一有系统设置权限的用户，不能取消其系统设置权限。"},
        {"boss", true, "权限分配保存成功。"},
        {"clerk", false, "权限分配保存成功。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        // Each case first sets admin's stored kxie and commits it, because the check for other
        // holders reads the table while the session keeps the right it logged in with.
        db::Statement update(transaction, "update YONGHUMING set kxie = :k where NAME = 'admin'");
        update.setParam("k", c.adminHoldsIt ? QStringLiteral("是") : QStringLiteral("否"));
        update.execute();
        transaction.commitRetaining();
        const QStringList before = table();
        ui::Responder responder;
        responder.onMessage("的权限", ui::Button::Yes);
        // Each save clears kxie and flips bkan, so the row always differs and a successful save
        // shows in kxie.
        RightsBoxes boxes = *service.rightsOf(c.user);
        boxes.kxie = false;
        boxes.bkan = !boxes.bkan;
        const LoginCommandResult result = service.saveRights(c.user, boxes);
        EXPECT_EQ(result.notice, c.notice);
        if (!result.done)
            EXPECT_EQ(table(), before);
        else
            EXPECT_EQ(column(c.user, "kxie").trimmed(), "否");
    }
}

// Two workstations: this one shows a user's rights, the other then changes or deletes that user.
// A save writes only the boxes changed here (the other's change stays); a save or delete over a
// user deleted meanwhile writes nothing and says so; a delete over a user changed meanwhile is
// refused.
TEST_F(LoginServiceTest, RightsFromAStaleFormMeetTheOtherWorkstationsChange) {
    enum class Other { ChangesSupplierRight, ChangesPartRight, ChangesPassword, Deletes };
    enum class Here { SavesProductRight, SavesPartLock, SetsPassword, DeletesUser };
    struct Case {
        Other other;
        Here here;
        bool done;
        QString message;                  // the notice, or the box shown
        QString bkan, cgxie, pjxie, rows; // clerk's row afterwards ("" when gone)
        QString password = "clerk";       // the password clerk logs in with afterwards
    };
    // In the first case the other workstation sets cgxie and this one sets bkan, and both survive
    // because only changed boxes are written. In the second case both touch pjxie, so the save is
    // refused and the other's 是删 stays.
    const Case cases[] = {
        {Other::ChangesSupplierRight, Here::SavesProductRight, true, "权限分配保存成功。", "是", "是", "否",
         "1"},
        {Other::ChangesPartRight, Here::SavesPartLock, false, "用户 clerk 已被其他工作站修改。", "否", "否",
         "是删", "1"},
        {Other::Deletes, Here::SavesProductRight, false, "用户 clerk 已被其他工作站删除。", "", "", "", "0"},
        {Other::ChangesSupplierRight, Here::DeletesUser, false, "用户 clerk 已被其他工作站修改。", "否", "是",
         "否", "1"},
        {Other::Deletes, Here::DeletesUser, false, "用户 clerk 已被其他工作站删除。", "", "", "", "0"},
        {Other::ChangesPassword, Here::SetsPassword, false, "用户 clerk 已被其他工作站修改。", "否", "否",
         "否", "1", "own"},
        {Other::ChangesSupplierRight, Here::SetsPassword, true, "该用户的密码已经修改！将在下次登陆时生效",
         "否", "是", "否", "1", "reset"},
    };
    loginAsAdmin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Each case recreates clerk with only pjkan, so changes from earlier cases do not carry
        // over.
        db::Statement reset(transaction, "delete from YONGHUMING where NAME = 'clerk'");
        reset.execute();
        addRow("clerk", "clerk", {{"pjkan", "是"}});
        transaction.commitRetaining();

        // The boxes are read before the other workstation's change, standing for a form that is
        // already stale when it is saved.
        RightsBoxes boxes = *service.rightsOf("clerk");
        {
            db::Attachment other;
            other.open(office.mainParams());
            db::Transaction work(other);
            const char* change = "update YONGHUMING set cgxie = '是' where NAME = 'clerk'";
            // The default change sets cgxie; Deletes and ChangesPartRight swap in their own SQL.
            if (c.other == Other::Deletes)
                change = "delete from YONGHUMING where NAME = 'clerk'";
            else if (c.other == Other::ChangesPartRight)
                change = "update YONGHUMING set pjxie = '是删' where NAME = 'clerk'";
            db::Statement statement(work, change);
            if (c.other == Other::ChangesPassword) {
                // For a password change the statement's SQL is replaced and the new hash is passed
                // as a parameter.
                statement.setSql("update YONGHUMING set PW = :pw where NAME = 'clerk'");
                statement.setParam("pw", passwordhash::hash("own"));
            }
            statement.execute();
            work.commit();
        }
        // Committing here lets this transaction see the other workstation's committed change.
        transaction.commitRetaining();

        ui::Responder responder;
        // Yes to any rights question and No to any box about the other workstation; the expected
        // message may match either the returned notice or a shown box.
        responder.onMessage("的权限", ui::Button::Yes).onMessage("已被其他工作站", ui::Button::No);
        LoginCommandResult result;
        if (c.here == Here::SavesProductRight) {
            boxes.bkan = true;
            result = service.saveRights("clerk", boxes);
        } else if (c.here == Here::SavesPartLock) {
            boxes.partsLock = true;
            result = service.saveRights("clerk", boxes);
        } else if (c.here == Here::SetsPassword) {
            result = service.setUserPassword("clerk", "reset", "reset");
        } else {
            result = service.deleteUser("clerk");
        }
        EXPECT_EQ(result.done, c.done);
        EXPECT_TRUE(result.notice == c.message || responder.wasShown(c.message))
            << result.notice.toStdString();
        // rows is 1 when clerk still exists and 0 when the row is gone.
        EXPECT_EQ(column("clerk", "NAME") == "<no row>" ? "0" : "1", c.rows);
        if (c.rows == "1") {
            EXPECT_EQ(column("clerk", "bkan").trimmed(), c.bkan);
            EXPECT_EQ(column("clerk", "cgxie").trimmed(), c.cgxie);
            EXPECT_EQ(column("clerk", "pjxie").trimmed(), c.pjxie);
            // The password is checked through a real login: own when the other workstation's
            // change was kept, reset when this one's change went through.
            EXPECT_TRUE(LoginService(transaction, prompts).login("clerk", c.password).done);
        } else {
            EXPECT_EQ(column("clerk", "bkan"), "<no row>");
        }
    }
}

} // namespace
