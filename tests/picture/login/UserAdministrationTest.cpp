/*
 * Tests the user administration page over a test database: deleting a user, showing and saving the
 * parts-rights boxes, and saving over a row another connection changed. SetUp inserts admin, alice
 * and bob and adds them to the list in that order, so rows 0, 1 and 2 are those users. It then
 * commits and logs in as admin. NoticeBox holds the last notice text for the checks.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

#include "Attachment.h"
#include "BoxPrompts.h"
#include "Responder.h"
#include "Statement.h"
#include "TestOffice.h"
#include "Transaction.h"
#include "picture/common/NoticeBox.h"
#include "picture/login/LoginService.h"
#include "picture/login/UserAdministration.h"

using namespace picture;

namespace {

class UserAdministrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        main.open(office.mainParams());
        for (const char* name : {"admin", "alice", "bob"}) {
            db::Statement insert(transaction,
                                 "insert into YONGHUMING (NAME, PW, kxie, pjxie) values (:n, 'pw', :k, :p)");
            insert.setParam("n", QString(name));
            // Only admin gets 是 in kxie. Only bob gets 是全 in pjxie; the other two get 否.
            insert.setParam("k", QString(name) == "admin" ? "是" : "否");
            insert.setParam("p", QString(name) == "bob" ? "是全" : "否");
            insert.execute();
            list.addItem(name);
        }
        // Commits while keeping the transaction usable, so the login query and the page's later
        // statements run on it with the inserted rows.
        transaction.commitRetaining();
        ASSERT_TRUE(service.login("admin", "pw").done);
    }

    TestOffice office;
    db::Attachment main;
    db::Transaction transaction{main};
    userprompts::BoxPrompts prompts;
    LoginService service{transaction, prompts};
    QListWidget list;
    UserAdministration admin{service, &list};
    NoticeBox notices;
};

// The name typed in the field is the user deleted and the name taken off the list, whatever
// name is selected.
TEST_F(UserAdministrationTest, DeleteTheTypedName) {
    // Row 0 is admin, yet the deletion follows the name in Edit1.
    list.setCurrentRow(0);
    admin.findChild<QLineEdit*>("Edit1")->setText("bob");
    admin.deleteUser();
    EXPECT_EQ(notices.text(), "该用户已经被删除！");
    EXPECT_TRUE(list.findItems("bob", Qt::MatchExactly).isEmpty());
    EXPECT_EQ(list.count(), 2);
    EXPECT_FALSE(service.rightsOf("bob"));

    // A name must match exactly; a prefix counts as no user, and the list keeps its two entries.
    admin.findChild<QLineEdit*>("Edit1")->setText("al"); // the beginning of a name is no user
    admin.deleteUser();
    EXPECT_EQ(notices.text(), "该用户不存在！嘻嘻");
    EXPECT_EQ(list.count(), 2);
}

TEST_F(UserAdministrationTest, PartsBoxesShownAndSaved) {
    list.setCurrentRow(2);
    admin.showClickedUser();
    EXPECT_EQ(admin.findChild<QLineEdit*>("Edit1")->text(), "bob");
    // bob's 是全 turns all three parts boxes on.
    EXPECT_TRUE(admin.findChild<QCheckBox*>("CheckBox12")->isChecked() &&
                admin.findChild<QCheckBox*>("CheckBox26")->isChecked() &&
                admin.findChild<QCheckBox*>("CheckBox27")->isChecked());

    list.setCurrentRow(1);
    admin.showClickedUser();
    EXPECT_FALSE(admin.findChild<QCheckBox*>("CheckBox12")->isChecked() ||
                 admin.findChild<QCheckBox*>("CheckBox26")->isChecked() ||
                 admin.findChild<QCheckBox*>("CheckBox27")->isChecked());
    // alice starts with 否. The test expects the save with these two boxes to store 是全.
    admin.findChild<QCheckBox*>("CheckBox26")->setChecked(true);
    admin.findChild<QCheckBox*>("CheckBox27")->setChecked(true);
    ui::Responder responder;
    responder.onMessage("是否更改 alice的权限", ui::Button::Yes);
    admin.saveRights();
    EXPECT_EQ(notices.text(), "权限分配保存成功。");
    db::Statement row(transaction, "select pjxie from YONGHUMING where NAME = 'alice'");
    row.execute();
    ASSERT_TRUE(row.next());
    // Trimmed, because stored column values can carry trailing blanks.
    EXPECT_EQ(row.value(0).toString().trimmed(), "是全");
}

// Another workstation changes alice's parts right after this page showed her: the page's save of
// that right writes nothing, and read again the boxes show the stored right, so that a next save
// does not write the stale boxes back.
TEST_F(UserAdministrationTest, ARightChangedElsewhereIsReadAgain) {
    list.setCurrentRow(1);
    admin.showClickedUser();
    {
        db::Attachment other;
        other.open(office.mainParams());
        db::Transaction work(other);
        // A second attachment commits 是删 for alice after the page has read her row.
        db::Statement(work, "update YONGHUMING set pjxie = '是删' where NAME = 'alice'").execute();
        work.commit();
    }
    transaction.commitRetaining();
    admin.findChild<QCheckBox*>("CheckBox27")->setChecked(true);
    ui::Responder responder;
    // The chained answers confirm the save and then dismiss the box about the other workstation's
    // change.
    responder.onMessage("是否更改 alice的权限", ui::Button::Yes)
        .onMessage("用户 alice 已被其他工作站修改。", ui::Button::Yes);
    admin.saveRights();
    EXPECT_TRUE(responder.wasShown("用户 alice 已被其他工作站修改。"));
    const auto stored = [&](const char* column) {
        db::Statement row(transaction, QString("select %1 from YONGHUMING where NAME = 'alice'").arg(column));
        row.execute();
        return row.next() ? row.value(0).toString().trimmed() : QString();
    };
    // The stale boxes were not written; the other workstation's value stays.
    EXPECT_EQ(stored("pjxie"), "是删");
    // After the reread, the boxes follow 是删: CheckBox26 is on and the CheckBox27 the test ticked
    // is off again.
    EXPECT_TRUE(admin.findChild<QCheckBox*>("CheckBox26")->isChecked());
    EXPECT_FALSE(admin.findChild<QCheckBox*>("CheckBox27")->isChecked());
}

} // namespace
