#include <QApplication>
#include <QEventLoop>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "../LoopbackCopies.h"
#include "Responder.h"
#include "StringGrid.h"
#include "ordermgr/app/OrderMainWindow.h"
#include "ordermgr/app/OrderProgram.h"
#include "ordermgr/common/TabPage.h"
#include "ordermgr/users/UsersPage.h"

using namespace ordermgr;

// Two copies of the order program on loopback: this test program is the administrator's copy at
// 127.0.0.2; the same test program started again runs the worker's copy at 127.0.0.3 over the same
// database (SecondCopy below, which reports on its standard output what its user sees); a
// lanpost_peer at 127.0.0.4 is a third workstation that only listens or sends what it is told.

namespace {

using SecondCopy = SecondCopyTest;

// The worker's copy: logs in, reports "ready", every box shown ("box <text>"), every new login
// ("login again") and the end ("quit"), and ends when the program does or after a minute.
TEST_F(SecondCopy, RunsUntilTheProgramEnds) {
    responder.onMessage("来自", ui::Button::Ok)
        .onMessage("需要重新登陆", ui::Button::Ok)
        .onMessage("关闭指令", ui::Button::Ok);
    ASSERT_TRUE(logIn("worker"));
    watchUntilTheEnd([&] {
        reportBoxes();
        if (QApplication::activeModalWidget() == &program->loginWindow()) {
            reportLine("login again");
            typeLogin(program->loginWindow(), "worker", "pw");
        }
    });
}

class AdminConsoleLoopbackTest : public LoopbackCopiesTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(addBossAndWorker());
        ASSERT_NO_FATAL_FAILURE(startPeer());
        ASSERT_NO_FATAL_FAILURE(startSecondCopy("SecondCopy.RunsUntilTheProgramEnds"));

        ASSERT_NO_FATAL_FAILURE(logInBoss(OrderMainWindow::SettingsPage, Messenger::AsItOpens));
        // Both copies have heard each other's online notice.
        QTest::qWait(300);
    }

    void command(const QString& line) {
        auto* console = form->pageSheet(PageHost::SettingsPage)->findChild<QLineEdit*>("Edit4");
        console->clear();
        QInputMethodEvent typing;
        typing.setCommitString(line);
        QApplication::sendEvent(console, &typing);
        QMetaObject::invokeMethod(
            form->pageSheet(PageHost::SettingsPage)->findChild<QPushButton*>("Button18"), "click");
    }
};

// SEND M with an address reaches that copy only, without one every copy; SEND G<> ends the other
// copy, while a 2302 nobody signed leaves it running.
TEST_F(AdminConsoleLoopbackTest, NoticesAndRemoteClose) {
    command("SEND M<127.0.0.3>[只给你]");
    EXPECT_EQ(secondOut.waitLine("box"), "box 来自boss的消息：只给你");
    command("SEND M[大家]");
    EXPECT_EQ(secondOut.waitLine("box"), "box 来自boss的消息：大家");
    const QString heard = peerOut.waitLine("got 2301");
    EXPECT_TRUE(heard.startsWith("got 2301 0 <127.0.0.2>" + tagged("大家^boss^"))) << heard.toStdString();
    EXPECT_TRUE(peerOut.waitLine("got 2301", 300).isEmpty()); // the addressed notice never came

    peer.write(("gb $2302$" + tagged("走吧") + "\n").toUtf8());
    EXPECT_EQ(peerOut.waitLine("sent"), "sent 1");
    EXPECT_TRUE(secondOut.waitLine("quit", 1000).isEmpty());
    EXPECT_EQ(second.state(), QProcess::Running);

    command("SEND G<>");
    EXPECT_EQ(secondOut.waitLine("box"), "box 收到boss的关闭指令，程序将立即关闭。理由：没有说明。");
    EXPECT_EQ(secondOut.waitLine("quit"), "quit");
    EXPECT_TRUE(second.waitForFinished(10000)) << second.readAllStandardError().toStdString();
}

// The worker's copy logs in again when the administrator changes its rights on the users tab; a
// later 2141 naming it while its row is as that login found it changes nothing.
TEST_F(AdminConsoleLoopbackTest, ChangedRightsMakeTheOtherCopyLogInAgain) {
    form->ActivatePageNumber(OrderMainWindow::UsersPage + 1);
    form->RefreshActivePage();
    auto* users = form->pageSheet(PageHost::UsersPage)->findChild<QListWidget*>("ListBox3");
    const QList<QListWidgetItem*> worker = users->findItems("worker", Qt::MatchExactly);
    ASSERT_EQ(worker.size(), 1);
    users->setCurrentItem(worker.first());
    tabPageOf<UsersPage>(*form)->userChosen();
    auto* grid = form->pageSheet(PageHost::UsersPage)->findChild<grid::StringGrid*>("StringGrid13");
    emit grid->mouseDown(2, 1, Qt::LeftButton, {}); // 客户管理 录入
    responder.onMessage("确定更改此用户的权限？", ui::Button::Yes)
        .onMessage("更改权限成功！", ui::Button::Ok);
    QMetaObject::invokeMethod(form->pageSheet(PageHost::UsersPage)->findChild<QPushButton*>("Button11"),
                              "click");
    EXPECT_EQ(secondOut.waitLine("box"), "box 您的权限或密码已经被更改，需要重新登陆。");
    EXPECT_EQ(secondOut.waitLine("login again"), "login again");

    QTest::qWait(500);
    peer.write(("gb $2141$" + tagged("worker") + "\n").toUtf8());
    EXPECT_EQ(peerOut.waitLine("sent"), "sent 1");
    EXPECT_TRUE(secondOut.waitLine("box", 1500).isEmpty());
    EXPECT_EQ(second.state(), QProcess::Running);
}

} // namespace
