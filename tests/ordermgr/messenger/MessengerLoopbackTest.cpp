#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include "../LoopbackCopies.h"
#include "Responder.h"
#include "ordermgr/app/OrderMainWindow.h"
#include "ordermgr/app/OrderProgram.h"
#include "ordermgr/messenger/MessengerWindow.h"

using namespace ordermgr;

// Two copies of the order program on loopback chatting: this test program is the administrator's
// copy at 127.0.0.2; the same test program started again runs the worker's copy at 127.0.0.3 over
// the same database (SecondCopy below, which reports what its user sees on its standard output);
// a lanpost_peer at 127.0.0.4 is a third workstation that only listens.

namespace {

// The bus port of the first copy, when the second copy is a copy of another office.
const char* const OtherOfficeVariable = "OMRANE_SECOND_MESSENGER_OFFICE_PORT";

class SecondCopy : public SecondCopyTest {
protected:
    void makeHome(const QString& parentHome) override {
        if (!qEnvironmentVariableIsSet(OtherOfficeVariable))
            return SecondCopyTest::makeHome(parentHome);
        // Another office on the same network segment: databases of its own, the same bus port.
        otherOffice = std::make_unique<LoginOffice>(QStringLiteral("127.0.0.3"));
        otherOffice->setSetting(1201, qEnvironmentVariable(OtherOfficeVariable));
        ASSERT_NO_FATAL_FAILURE(otherOffice->addUser("worker", "pw"));
    }

    std::unique_ptr<LoginOffice> otherOffice;
};

// The worker's copy: logs in, reports "ready", every new line of its chat panes ("public <line>",
// "private <line>"), every box shown ("box <text>") and the end ("quit"); it ends when the
// program does or after a minute.
TEST_F(SecondCopy, ChatsUntilTheProgramEnds) {
    responder.onMessage("关闭指令", ui::Button::Ok);
    int reportedLines[2] = {-1, -1};
    const auto reportPanes = [&] {
        if (!program->messenger())
            return;
        const char* panes[2] = {"RichEdit1", "RichEdit2"};
        const char* names[2] = {"public", "private"};
        for (int p = 0; p < 2; ++p) {
            const QTextDocument* document = program->messenger()->findChild<QTextEdit*>(panes[p])->document();
            if (reportedLines[p] < 0) // the lines before the login were not the user's chat
                reportedLines[p] = document->isEmpty() ? 0 : document->blockCount();
            for (; reportedLines[p] < document->blockCount(); ++reportedLines[p]) {
                const QString line = document->findBlockByNumber(reportedLines[p]).text();
                // An empty pane's one empty line takes the first message.
                if (line.isEmpty() && reportedLines[p] == document->blockCount() - 1)
                    break;
                reportLine(QString::fromLatin1(names[p]) + " " + line);
            }
        }
    };
    reportAtQuit = reportPanes;
    ASSERT_TRUE(logIn(secondCopyUser()));
    reportBoxes();
    reportPanes();
    watchUntilTheEnd([&] {
        reportBoxes();
        reportPanes();
    });
}

class MessengerLoopbackTest : public LoopbackCopiesTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(addBossAndWorker());
        ASSERT_NO_FATAL_FAILURE(startPeer());
        ASSERT_NO_FATAL_FAILURE(
            startSecondCopy("SecondCopy.ChatsUntilTheProgramEnds", secondCopyVariables()));
    }

    virtual QList<QPair<QString, QString>> secondCopyVariables() { return {}; }

    // The administrator logs in and shows the messenger (F2) once the second copy is listed as
    // the entry given (none: the list is waited for a while and holds only 所有人).
    void logInAdministrator(const QString& secondEntry = QStringLiteral("worker<127.0.0.3>")) {
        ASSERT_NO_FATAL_FAILURE(logInBoss(std::nullopt, Messenger::AsItOpens));
        form->findChild<QAction*>("N39")->trigger();
        messenger = program.messenger();
        ASSERT_TRUE(messenger && messenger->isVisible());
        list = messenger->findChild<QListView*>("ListBox1");
        if (secondEntry.isEmpty()) {
            QTest::qWait(1000);
            EXPECT_EQ(list->model()->rowCount(), 1);
            return;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == 2; }, 5000));
        EXPECT_EQ(list->model()->index(1, 0).data().toString(), secondEntry);
    }

    void say(const QString& text) {
        auto* edit = messenger->findChild<QLineEdit*>("Edit1");
        edit->setFocus();
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    void choose(int entry) { list->setCurrentIndex(list->model()->index(entry, 0)); }

    MessengerWindow* messenger = nullptr;
    QListView* list = nullptr;
};

TEST_F(MessengerLoopbackTest, PublicChatReachesEveryCopyAndPrivateChatOnlyTheChosenUser) {
    logInAdministrator();
    say("大家好");
    const QString heard = secondOut.waitLine("public ");
    EXPECT_TRUE(heard.endsWith(" boss：大家好")) << heard.toStdString();
    EXPECT_EQ(peerOut.waitLine("got 1011"), "got 1011 0 <127.0.0.2>" + tagged("大家好"));
    EXPECT_TRUE(messenger->findChild<QTextEdit*>("RichEdit1")->toPlainText().endsWith(" 我对大家说：大家好"));

    choose(1);
    say("只给你");
    const QString whispered = secondOut.waitLine("private ");
    EXPECT_TRUE(whispered.endsWith(" boss：只给你")) << whispered.toStdString();
    EXPECT_TRUE(peerOut.waitLine("got 1012", 500).isEmpty());
    EXPECT_TRUE(responder.shown().isEmpty());
}

TEST_F(MessengerLoopbackTest, ForbiddenChatWarnsAndSendsNothing) {
    office.setSetting(1112, "否");
    office.setSetting(1113, "否");
    logInAdministrator();
    responder.onMessage("管理员禁止公共发言。", ui::Button::Ok)
        .onMessage("管理员禁止了你的私人聊天。", ui::Button::Ok);
    say("有人吗");
    choose(1);
    say("悄悄的");
    ASSERT_EQ(responder.shown().size(), 2);
    EXPECT_EQ(responder.shown().at(0).request.caption, "禁止发言");
    EXPECT_EQ(responder.shown().at(1).request.caption, "禁止发言");
    EXPECT_TRUE(peerOut.waitLine("got 101", 500).isEmpty());
    EXPECT_TRUE(secondOut.waitLine("public ", 300).isEmpty());
    EXPECT_TRUE(secondOut.waitLine("private ", 300).isEmpty());
}

// The administrator's items reach the chosen copy in their signed form: a forbidden public chat,
// then a kick that ends the program there.
TEST_F(MessengerLoopbackTest, AdministratorForbidsAndKicks) {
    logInAdministrator();
    choose(1);
    messenger->prepareAdministratorItems();
    auto* forbid = messenger->findChild<QAction*>("N10");
    ASSERT_TRUE(forbid->isVisible() && forbid->isEnabled());
    EXPECT_EQ(forbid->text(), "禁止worker公共发言");
    forbid->trigger();
    const QString forbidden = secondOut.waitLine("public ");
    EXPECT_TRUE(forbidden.endsWith(" 管理员boss禁止了你的公共聊天，理由：没有说明。"))
        << forbidden.toStdString();

    responder.onMessage("真的踢出worker吗？", ui::Button::Yes);
    messenger->findChild<QAction*>("N12")->trigger();
    EXPECT_EQ(secondOut.waitLine("box"), "box 收到boss的关闭指令，程序将立即关闭。理由：没有说明。");
    EXPECT_EQ(secondOut.waitLine("quit"), "quit");
    EXPECT_TRUE(second.waitForFinished(10000)) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// The same login on a second workstation is another entry of the list, reached by private chat;
// only the own address is the own copy.
class SameUserLoopbackTest : public MessengerLoopbackTest {
protected:
    QList<QPair<QString, QString>> secondCopyVariables() override { return {{"OMRANE_SECOND_USER", "boss"}}; }
};

TEST_F(SameUserLoopbackTest, OneUserOnTwoWorkstationsListsAndReachesTheOther) {
    logInAdministrator(QStringLiteral("boss<127.0.0.3>"));
    choose(1);
    say("另一台");
    const QString whispered = secondOut.waitLine("private ");
    EXPECT_TRUE(whispered.endsWith(" boss：另一台")) << whispered.toStdString();
    EXPECT_TRUE(secondOut.waitLine("private ", 300).isEmpty()) << "heard once";
    EXPECT_EQ(list->model()->rowCount(), 2) << "the own copy is not listed";
    EXPECT_TRUE(responder.shown().isEmpty());
}

// A copy of another office on the same port and segment: neither copy lists the other, and its
// chat does not reach it. Texts of the third workstation count only with this office's tag.
class OtherOfficeLoopbackTest : public MessengerLoopbackTest {
protected:
    QList<QPair<QString, QString>> secondCopyVariables() override {
        return {{OtherOfficeVariable, QString::number(office.port)}};
    }
};

TEST_F(OtherOfficeLoopbackTest, CopyOfAnotherOfficeIsNeitherListedNorHeard) {
    logInAdministrator(QString());
    say("大家好");
    EXPECT_EQ(peerOut.waitLine("got 1011"), "got 1011 0 <127.0.0.2>" + tagged("大家好"));
    EXPECT_TRUE(secondOut.waitLine("public ", 500).isEmpty());

    const QString otherTag = "#0123456789abcdef#";
    for (const QString& text : {QString("$2000$ghost"), "$2000$" + otherTag + "ghost",
                                "$2600$" + otherTag + "订单A1完成", "$1011$" + otherTag + "外人"})
        peer.write(("gb " + text + "\n").toUtf8());
    peer.write(("gb $2600$" + tagged("订单A2完成") + "\n").toUtf8());
    peer.write(("gb $2000$" + tagged("李明") + "\n").toUtf8());
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == 2; }, 5000));
    EXPECT_EQ(list->model()->index(1, 0).data().toString(), "李明<127.0.0.4>");
    QTest::qWait(300);
    EXPECT_EQ(list->model()->rowCount(), 2);
    const QString privatePane = messenger->findChild<QTextEdit*>("RichEdit2")->toPlainText();
    EXPECT_TRUE(privatePane.contains("生产消息：订单A2完成")) << privatePane.toStdString();
    EXPECT_FALSE(privatePane.contains("A1")) << privatePane.toStdString();
    EXPECT_FALSE(messenger->findChild<QTextEdit*>("RichEdit1")->toPlainText().contains("外人"));
    EXPECT_TRUE(secondOut.waitLine("private ", 300).isEmpty());
    EXPECT_TRUE(secondOut.waitLine("public ", 100).isEmpty());
}

} // namespace
