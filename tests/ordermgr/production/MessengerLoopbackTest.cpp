/*
 * Runs chat tests end to end between two order-program copies and a listening peer on loopback.
 * The fixture adds two users to one office. It starts the peer, then starts this same binary
 * filtered to SecondCopy, passing the office home in an environment variable. The child logs in as
 * worker and prints every new chat line, box and its end, and ProgramOutput reads those lines
 * back. Each test logs the administrator in, acts in the messenger, then waits for the matching
 * child or peer lines, or checks that they stay absent. SetUp must see "ready" before a test acts.
 */
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>

#include "../login/LoginOffice.h"
#include "../login/ProgramOutput.h"
#include "Responder.h"
#include "TForm12.h"
#include "app/OrderProgram.h"
#include "app/TForm1.h"

using namespace ordermgr;

// Two copies of the order program on loopback chatting: this test program is the administrator's
// copy at 127.0.0.2; the same test program started again runs the worker's copy at 127.0.0.3 over
// the same database (SecondCopy below, which reports what its user sees on its standard output);
// a lanpost_peer at 127.0.0.4 is a third workstation that only listens.

namespace {

// The variable is also the switch: only the environment the fixture builds for the child sets it,
// to the administrator's office home, so a plain run of the binary skips SecondCopy.
const char* const SecondCopyVariable = "OMRANE_SECOND_MESSENGER_OF";

// Each line is flushed at once because the parent reads the child's output while the child runs;
// an unflushed line could stay buffered until the parent's waitLine times out.
void report(const QString& line) {
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// The worker's copy: logs in, reports "ready", every new line of its chat panes ("public <line>",
// "private <line>"), every box shown ("box <text>") and the end ("quit"); it ends when the
// program does or after a minute.
TEST(SecondCopy, ChatsUntilTheProgramEnds) {
    const QString parentHome = qEnvironmentVariable(SecondCopyVariable);
    if (parentHome.isEmpty())
        GTEST_SKIP() << "started only by the administrator's copy";
    // The worker's copy gets its own home, but its inf.ini points at the parent's main.fdb and
    // picture.fdb so both copies share one database. parentHome is joined to those names with no
    // separator, so it must end in one, as this home does through the '/' added below.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    qputenv("OMRANE_HOME", QFile::encodeName(home.path() + '/'));
    ASSERT_TRUE(
        writeOrdersInfIni(home.filePath("inf.ini"), parentHome + "main.fdb", parentHome + "picture.fdb"));
    ASSERT_TRUE(gbktextfile::replace(home.filePath("omrane.ini"), "[Lanpost]\nBindAddress=127.0.0.3\n"));

    // The kick box, whose text contains 关闭指令, is answered with Ok; any other box goes to the
    // failure handler and appears on the output as an "unexpected" line.
    ui::Responder responder;
    responder.onMessage("关闭指令", ui::Button::Ok);
    responder.setFailureHandler([](const QString& what) { report("unexpected " + what); });

    OrderProgram program;
    QEventLoop loop;
    // reportedBoxes counts the boxes already written out; reportedLines holds, per pane, the
    // number of blocks already written, with -1 meaning "not yet counted".
    qsizetype reportedBoxes = 0;
    int reportedLines[2] = {-1, -1};
    const auto reportAll = [&] {
        for (; reportedBoxes < responder.shown().size(); ++reportedBoxes)
            report("box " + responder.shown().at(reportedBoxes).request.text);
        if (!program.messenger())
            return;
        const char* panes[2] = {"RichEdit1", "RichEdit2"};
        const char* names[2] = {"public", "private"};
        for (int p = 0; p < 2; ++p) {
            const QTextDocument* document = program.messenger()->findChild<QTextEdit*>(panes[p])->document();
            if (reportedLines[p] < 0) // the lines before the login were not the user's chat
                reportedLines[p] = document->isEmpty() ? 0 : document->blockCount();
            for (; reportedLines[p] < document->blockCount(); ++reportedLines[p]) {
                const QString line = document->findBlockByNumber(reportedLines[p]).text();
                // An empty pane's one empty line takes the first message.
                if (line.isEmpty() && reportedLines[p] == document->blockCount() - 1)
                    break;
                report(QString::fromLatin1(names[p]) + " " + line);
            }
        }
    };
    // The quit hook flushes the last lines, then writes "quit" before ending the loop, which is
    // the order the kick test waits on.
    program.setQuit([&] {
        reportAll();
        report("quit");
        loop.quit();
    });
    typeLogin(program.loginWindow(), "worker", "pw");
    ASSERT_TRUE(program.mainWindow());
    reportAll();
    // "ready" comes only after the main window exists and the existing pane lines are counted, so
    // the parent's first message cannot be taken for history.
    report("ready");

    // New lines and boxes reach the output only through this 20 ms poll; the one-minute single
    // shot ends the loop if the parent never kicks this copy.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, reportAll);
    watch.start(20);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
}

class MessengerLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // boss gets LoginOffice::AllPages in every one of the UserRights::Count right slots;
        // worker is added through the office helper.
        std::array<QString, UserRights::Count> all;
        all.fill(LoginOffice::AllPages);
        ASSERT_TRUE(office.o.data.AddUser("boss", "pw", UserRights(all).rightsText()));
        office.addUser("worker", "pw");

        // The peer binds on the office's port, like both copies, and prints "bound 1" once it
        // listens; the second copy starts only after that, so its announcements are not missed.
        peer.start(QStringLiteral(LANPOST_PEER), {"127.0.0.4", QString::number(office.port)});
        ASSERT_EQ(peerOut.waitLine("bound"), "bound 1");

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(SecondCopyVariable, office.o.office.home());
        second.setProcessEnvironment(environment);
        second.start(QCoreApplication::applicationFilePath(),
                     {"--gtest_filter=SecondCopy.ChatsUntilTheProgramEnds"});
        // The child's login can take up to 30 s; on failure all of its output is attached to the
        // assertion.
        ASSERT_EQ(secondOut.waitLine("ready", 30000), "ready") << secondOut.all().join('\n').toStdString();
    }

    // In the kick test the second copy has already ended, so it gets only 100 ms to finish on its
    // own before being killed.
    void TearDown() override {
        peer.write("quit\n");
        if (!peer.waitForFinished(3000))
            peer.kill();
        if (!second.waitForFinished(100)) {
            second.kill();
            second.waitForFinished(3000);
        }
    }

    // The administrator logs in and shows the messenger (F2) once the worker is listed.
    void logInAdministrator() {
        program.setQuit([] {});
        typeLogin(program.loginWindow(), "boss", "pw");
        form = program.mainWindow();
        ASSERT_TRUE(form);
        form->findChild<QAction*>("N39")->trigger();
        messenger = program.messenger();
        ASSERT_TRUE(messenger && messenger->isVisible());
        list = messenger->findChild<QListView*>("ListBox1");
        // Two rows are 所有人 plus the worker. The worker's entry arrives over the network after the
        // messenger opens, so the check waits instead of reading once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == 2; }, 5000));
        EXPECT_EQ(list->model()->index(1, 0).data().toString(), "worker<127.0.0.3>");
    }

    // Return in Edit1 sends the text to whichever ListBox1 entry is current.
    void say(const QString& text) {
        auto* edit = messenger->findChild<QLineEdit*>("Edit1");
        edit->setFocus();
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Entry 0 is everyone and entry 1 the worker, as logInAdministrator checked.
    void choose(int entry) { list->setCurrentIndex(list->model()->index(entry, 0)); }

    LoginOffice office{QStringLiteral("127.0.0.2")};
    QProcess peer;
    ProgramOutput peerOut{peer, QProcess::StandardOutput};
    QProcess second;
    ProgramOutput secondOut{second, QProcess::StandardOutput};
    ui::Responder responder;
    OrderProgram program;
    TForm1* form = nullptr;
    TForm12* messenger = nullptr;
    QListView* list = nullptr;
};

TEST_F(MessengerLoopbackTest, PublicChatReachesEveryCopyAndPrivateChatOnlyTheChosenUser) {
    logInAdministrator();
    say("大家好");
    const QString heard = secondOut.waitLine("public ");
    EXPECT_TRUE(heard.endsWith(" boss：大家好")) << heard.toStdString();
    EXPECT_EQ(peerOut.waitLine("got 1011"), "got 1011 0 <127.0.0.2>大家好");
    // The sender's own pane shows its public text as 我对大家说 instead of its user name.
    EXPECT_TRUE(messenger->findChild<QTextEdit*>("RichEdit1")->toPlainText().endsWith(" 我对大家说：大家好"));

    choose(1);
    say("只给你");
    const QString whispered = secondOut.waitLine("private ");
    EXPECT_TRUE(whispered.endsWith(" boss：只给你")) << whispered.toStdString();
    // A private text must not reach the listening third workstation; half a second without a 1012
    // line counts as absence.
    EXPECT_TRUE(peerOut.waitLine("got 1012", 500).isEmpty());
    EXPECT_TRUE(responder.shown().isEmpty());
}

TEST_F(MessengerLoopbackTest, ForbiddenChatWarnsAndSendsNothing) {
    // Settings 1112 and 1113 are set to 否 before login, so the copy reads them at login; the test
    // then expects the public and the private warning.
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
    // The prefix "got 101" matches both the 1011 and 1012 lines, so one wait covers public and
    // private texts.
    EXPECT_TRUE(peerOut.waitLine("got 101", 500).isEmpty());
    EXPECT_TRUE(secondOut.waitLine("public ", 300).isEmpty());
    EXPECT_TRUE(secondOut.waitLine("private ", 300).isEmpty());
}

// The administrator's items reach the chosen copy in their signed form: a forbidden public chat,
// then a kick that ends the program there.
TEST_F(MessengerLoopbackTest, AdministratorForbidsAndKicks) {
    logInAdministrator();
    choose(1);
    // The popup handler is called directly so the menu items are set up for the chosen worker
    // before N10 is inspected.
    messenger->PopupMenu1Popup();
    auto* forbid = messenger->findChild<QAction*>("N10");
    ASSERT_TRUE(forbid->isVisible() && forbid->isEnabled());
    EXPECT_EQ(forbid->text(), "禁止worker公共发言");
    forbid->trigger();
    const QString forbidden = secondOut.waitLine("public ");
    EXPECT_TRUE(forbidden.endsWith(" 管理员boss禁止了你的公共聊天，理由：没有说明。"))
        << forbidden.toStdString();

    // Yes confirms the kick. The worker's copy then shows its box, reports "quit", and its process
    // must end within 10 s.
    responder.onMessage("真的踢出worker吗？", ui::Button::Yes);
    messenger->findChild<QAction*>("N12")->trigger();
    EXPECT_EQ(secondOut.waitLine("box"), "box 收到boss的关闭指令，程序将立即关闭。理由：没有说明。");
    EXPECT_EQ(secondOut.waitLine("quit"), "quit");
    EXPECT_TRUE(second.waitForFinished(10000)) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

} // namespace
