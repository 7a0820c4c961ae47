/*
 * Exercises ChangePasswordDialog and LockScreenDialog against a LoginOffice holding the user boss,
 * whose login SetUp performs so the dialogs have a current user. Input is typed into line edits
 * found by object name, and every box is answered by a Responder, so a test sees which message
 * appeared. A password change is confirmed afterwards by opening the databases again in a separate
 * OrderDataModule.
 */
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "LoginOffice.h"
#include "Responder.h"
#include "ordermgr/login/ChangePasswordDialog.h"
#include "ordermgr/login/LockScreenDialog.h"

using namespace ordermgr;

class PasswordWindows : public ::testing::Test {
protected:
    void SetUp() override {
        office.addUser("boss", "Secret1");
        ASSERT_TRUE(office.o.data.CheckLogin("boss", "Secret1"));
    }

    static void type(QDialog& form, const char* box, const QString& text) {
        form.findChild<QLineEdit*>(box)->setText(text);
    }
    static QString text(QDialog& form, const char* box) { return form.findChild<QLineEdit*>(box)->text(); }

    LoginOffice office;
    ui::Responder responder;
};

TEST_F(PasswordWindows, ChangePassword) {
    // Each case names the one box confirm() must show; only the last case changes the password, so
    // the cases before it still run against Secret1.
    const struct {
        QString oldPassword, newPassword, repeated, box;
        bool changed;
    } cases[] = {
        {"Secret1", "  ", "  ", "新密码不能为空。", false},
        {"Secret1", "Neu-1", "Neu-2", "两次输入的新密码不一致。", false},
        {"secret1", "Neu-1", "Neu-1", "旧密码错误。", false},
        {"Secret1", "Neu-1", "Neu-1", "密码更改成功。", true},
    };
    for (const auto& c : cases) {
        // A fresh Responder per case keeps shown() to the boxes of that case alone.
        ui::Responder answers;
        answers.onMessage(c.box, ui::Button::Ok, ui::Responder::Match::Exact);
        ChangePasswordDialog form(office.o.data);
        type(form, "Edit1", c.oldPassword);
        type(form, "Edit2", c.newPassword);
        type(form, "Edit3", c.repeated);
        form.confirm();
        ASSERT_EQ(answers.shown().size(), 1) << c.box.toStdString();
        EXPECT_EQ(answers.shown().at(0).request.caption, "更改密码");
        EXPECT_EQ(form.result() == QDialog::Accepted, c.changed) << c.box.toStdString();
        // A mismatch between the new password and its repeat must empty both boxes.
        if (c.repeated != c.newPassword)
            EXPECT_EQ(text(form, "Edit2") + text(form, "Edit3"), ""); // both cleared
    }
    // A second module on the same office folder reads the stored password, showing the change
    // reached the database and not just the open session.
    OrderDataModule other;
    other.SetExeFolder(office.o.office.home());
    ASSERT_EQ(other.OpenDatabases(3), 1);
    EXPECT_FALSE(other.CheckLogin("boss", "Secret1"));
    EXPECT_TRUE(other.CheckLogin("boss", "Neu-1"));
}

TEST_F(PasswordWindows, LockScreenOpensOnlyForTheOwnPassword) {
    LockScreenDialog form(office.o.data);
    // The label names the logged-in user, boss, whose password alone unlocks.
    EXPECT_EQ(form.findChild<QLabel*>("Label1")->text(), "本程序已经锁定，请输入boss的密码解锁");
    form.show();

    // Escape, the window's close and a wrong or empty password leave it locked.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    form.close();
    EXPECT_TRUE(form.isVisible());
    // Confirming an empty box and then the wrong-case secret1 should show these two messages in
    // turn.
    responder.onMessage("请输入密码，密码不能为空。", ui::Button::Ok)
        .onMessage("密码错误。密码区分大小写。", ui::Button::Ok);
    form.unlock();
    type(form, "Edit1", "secret1");
    QTest::keyClick(form.findChild<QLineEdit*>("Edit1"), Qt::Key_Return);
    EXPECT_EQ(responder.shown().size(), 2);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.unlocked());

    type(form, "Edit1", "Secret1");
    QTest::keyClick(form.findChild<QLineEdit*>("Edit1"), Qt::Key_Return);
    EXPECT_TRUE(form.unlocked());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
}
