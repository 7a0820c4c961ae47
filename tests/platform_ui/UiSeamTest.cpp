/*
 * Exercises the UI seams the programs go through. A ui::Responder answers message, input and file
 * boxes by rules matched against their text, caption or prompt. A ui::Recorder captures program
 * starts and opened documents instead of carrying them out. Real program starts are also tested,
 * along with the window-message functions that post or send to a handler set on a QObject. The
 * fixture points the home environment variable at a fresh temporary directory, so relative program
 * and document paths resolve inside it, and it turns each unexpected box into a gtest failure;
 * tests that expect such boxes swap in a handler that collects them instead.
 */
#include "Boxes.h"
#include "Launcher.h"
#include "Recorder.h"
#include "Responder.h"
#include "WindowMessages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class UiSeamTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before each test and removed in TearDown, so every relative path below resolves into
        // this test's own temporary directory.
        qputenv("OMRANE_HOME", home.path().toUtf8());
        responder.setFailureHandler([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
    }
    void TearDown() override { qunsetenv("OMRANE_HOME"); }

    QTemporaryDir home;
    ui::Responder responder;
};

} // namespace

TEST_F(UiSeamTest, ResponderAnswersBoxesByTheirText) {
    using Match = ui::Responder::Match;
    // Rules chain. once() limits the rule just before it to a single answer, so the Yes rule
    // answers the first question and the No rule every later one. Without Match::Exact, a rule
    // matches a box whose text merely contains the rule's text. The last argument of onFile is the
    // filter index to hand back.
    responder.onMessage("真的要退出", ui::Button::Yes)
        .once()
        .onMessage("真的要退出", ui::Button::No)
        .onMessage("请先登陆。", ui::Button::Ok, Match::Exact)
        .onInput("个数", "3")
        .onInputCancelled("新密码")
        .onFile("保存", "/tmp/out.csv", 3);

    EXPECT_EQ(ui::question("真的要退出Omrane？", "询问"), ui::Button::Yes);
    EXPECT_EQ(ui::question("真的要退出Omrane？", "询问"), ui::Button::No); // the once-rule is used up
    ui::warning("请先登陆。");
    EXPECT_EQ(ui::inputText("请输入要计算的产品个数：  ", "个数：  ", "1"), QString("3")); // by prompt
    EXPECT_EQ(ui::inputPassword("新密码", "输入："), std::nullopt);                        // by caption
    int filter = 1;
    // The filter index is passed by pointer, and the rule writes its 3 into it in place of the
    // caller's 1.
    EXPECT_EQ(ui::saveFileName("保存文件", "文本文件(*.txt)|*.TXT|Csv文件(*.csv)|*.Csv", {}, &filter),
              "/tmp/out.csv");
    EXPECT_EQ(filter, 3);

    // Boxes are recorded in the order they appeared, so index 2 is the warning that followed the
    // two questions.
    EXPECT_EQ(responder.shown().size(), 6);
    // wasShown also matches on part of the text: the words without their full stop are found.
    EXPECT_TRUE(responder.wasShown("请先登陆"));
    EXPECT_EQ(responder.shown().at(2).request.icon, ui::Icon::Warning);
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

TEST_F(UiSeamTest, UnexpectedBoxFailsAndIsDismissed) {
    QStringList failures;
    responder.setFailureHandler([&](const QString& failure) { failures << failure; });
    responder.onMessage("请先登陆。", ui::Button::Ok, ui::Responder::Match::Exact);

    // The exact rule does not match the longer text, so the box counts as unexpected and is
    // dismissed with Cancel.
    EXPECT_EQ(ui::question("请先登陆。再试", "提示", ui::Buttons::YesNoCancel), ui::Button::Cancel);
    EXPECT_FALSE(ui::askYesNo("是否删除？"));
    // Although the prompt equals the rule's text, a message rule does not answer an input box, so
    // the input counts as cancelled.
    EXPECT_EQ(ui::inputText("输入", "请先登陆。"), std::nullopt); // a message rule answers no input box
    ASSERT_EQ(failures.size(), 3);
    EXPECT_TRUE(failures.first().contains("请先登陆。再试")) << failures.first().toStdString();
    EXPECT_EQ(responder.unexpected().size(), 3);
}

// The "to all" questions: the responder answers each of the four buttons, and a box it does not
// expect is closed as a user would close it, which counts as No.
TEST_F(UiSeamTest, ToAllQuestionsAnswerEveryButtonAndClosingCountsAsNo) {
    // Each rule picks a to-all button directly; matching is still on part of the text.
    responder.onMessage("第6行", ui::Button::YesToAll).onMessage("第11行", ui::Button::NoToAll);
    EXPECT_EQ(ui::question("第6行的产品编号为空", "确认", ui::Buttons::YesNoYesToAll), ui::Button::YesToAll);
    EXPECT_EQ(ui::question("第11行", "确认", ui::Buttons::YesNoNoToAllYesToAll), ui::Button::NoToAll);
    EXPECT_EQ(responder.shown().at(0).request.buttons, ui::Buttons::YesNoYesToAll);

    QStringList failures;
    responder.setFailureHandler([&](const QString& failure) { failures << failure; });
    // Both button sets give No here, whereas the unexpected YesNoCancel box above gave Cancel.
    EXPECT_EQ(ui::question("第16行", "确认", ui::Buttons::YesNoYesToAll), ui::Button::No);
    EXPECT_EQ(ui::question("第21行", "确认", ui::Buttons::YesNoNoToAllYesToAll), ui::Button::No);
    EXPECT_EQ(failures.size(), 2);
}

TEST_F(UiSeamTest, RecorderRecordsProgramStartsAndOpenedDocuments) {
    ui::Recorder recorder;
    // Arguments are recorded untouched, spaces, quotes and semicolons included; the program's path
    // is resolved under home.
    EXPECT_TRUE(ui::startProgram("reporthost", {"指定报表名=a.fr3;视图条件=select * from t where k='x'"}));
    // The backslash in the name comes out as a slash in the recorded path, as checked below.
    EXPECT_TRUE(ui::startProgram("fr3_files\\tagwriter", {"data.asc"}));
    ASSERT_EQ(recorder.programs().size(), 2);
    EXPECT_EQ(recorder.programs().at(0).path, home.path() + "/reporthost");
    EXPECT_EQ(recorder.programs().at(0).arguments,
              QStringList{"指定报表名=a.fr3;视图条件=select * from t where k='x'"});
    EXPECT_EQ(recorder.programs().at(1).path, home.path() + "/fr3_files/tagwriter");

    // A relative file name is recorded as a local-file URL under home.
    EXPECT_TRUE(ui::openFile("pp.htm"));
    EXPECT_TRUE(ui::openDocument(QUrl("https://example.com/a")));
    EXPECT_TRUE(ui::openDocument(QUrl("mailto:office@example.com")));
    // The rule holds only the common end of the refusal message, and it is not limited to once, so
    // it answers all five refused addresses.
    responder.onMessage("：只能打开文件、文件夹和网址。", ui::Button::Ok);
    for (const char* refused :
         {"javascript:alert(1)", "ftp://example.com/x", "smb://host/share", "", "calc.exe"})
        EXPECT_FALSE(ui::openDocument(QUrl(refused))) << refused;
    // One box for each refused address, none for what was opened.
    ASSERT_EQ(responder.shown().size(), 5);
    EXPECT_EQ(responder.shown().at(0).request.text,
              "无法打开“javascript:alert(1)”：只能打开文件、文件夹和网址。");
    ASSERT_EQ(recorder.documents().size(), 3);
    EXPECT_EQ(recorder.documents().at(0), QUrl::fromLocalFile(home.path() + "/pp.htm"));

    // With starts set to fail, a recorded start returns false.
    recorder.setStartsSucceed(false);
    EXPECT_FALSE(ui::startProgram("update"));
}

TEST_F(UiSeamTest, ProgramGetsItsArgumentsWithoutAShell) {
    // The script writes each argument in brackets to a temporary file and then renames it, so the
    // polling loop below never reads a half-written args.txt.
    const QString script = home.filePath("serverset");
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > \"$OMRANE_HOME/args.tmp\"\n"
                   "mv \"$OMRANE_HOME/args.tmp\" \"$OMRANE_HOME/args.txt\"\n");
        // Without the owner execute bit, the program could not be started.
        file.setPermissions(file.permissions() | QFile::ExeOwner);
    }
    // The program is named in different letter case than the script file, and the start must still
    // find it. The arguments carry shell syntax that would create files if a shell interpreted
    // them.
    ASSERT_TRUE(ui::startProgram("ServerSet", {"a b", "$(touch pwned)", "x;touch pwned2", "\"q\""}));
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(home.filePath("args.txt")) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile args(home.filePath("args.txt"));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // Each argument arrives as one word, in order and unexpanded.
    EXPECT_EQ(args.readAll(), "[a b]\n[$(touch pwned)]\n[x;touch pwned2]\n[\"q\"]\n");
    EXPECT_FALSE(QFile::exists(home.filePath("pwned")));
    // A program that cannot be found makes the start return false.
    EXPECT_FALSE(ui::startProgram("no-such-program"));
}

TEST_F(UiSeamTest, PostedMessagesArriveLaterInOrderAndSentOnesReturnTheResult) {
    QObject window;
    // Records the codes of activate-page messages in the order the handler receives them.
    QList<qintptr> received;
    ui::setMessageHandler(&window, ui::WM_ACTIVATE_PAGE, [&](qintptr code, const QVariant&) {
        received << code;
        return qintptr(0);
    });
    ui::setMessageHandler(&window, ui::WM_ORDER_EDITOR_QUERY, [](qintptr ask, const QVariant& order) {
        // Answers 1 only when the ask is 16 and the order is D001, and 0 otherwise.
        return qintptr(ask == 16 && order.toString() == "D001" ? 1 : 0);
    });

    ui::postMessage(&window, ui::WM_ACTIVATE_PAGE, 2);
    ui::postMessage(&window, ui::WM_ACTIVATE_PAGE, 8);
    EXPECT_TRUE(received.isEmpty());
    // Posted messages wait in the event queue until it is drained, so they arrive in the order
    // they were posted.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(received, (QList<qintptr>{2, 8}));

    EXPECT_EQ(ui::sendMessage(&window, ui::WM_ORDER_EDITOR_QUERY, 16, QString("D001")), 1);
    EXPECT_EQ(ui::sendMessage(&window, ui::WM_ORDER_EDITOR_QUERY, 16, QString("D002")), 0);
    EXPECT_EQ(ui::sendMessage(&window, ui::WM_REPORT_ACTION, 1), 0); // no handler

    // An empty function removes the handler, so the message 4 posted next is dropped and received
    // stays at two entries.
    ui::setMessageHandler(&window, ui::WM_ACTIVATE_PAGE, {});
    ui::postMessage(&window, ui::WM_ACTIVATE_PAGE, 4);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(received.size(), 2);
}

TEST_F(UiSeamTest, MessagesToADestroyedTargetAreDropped) {
    int calls = 0;
    auto* window = new QObject;
    ui::setMessageHandler(window, ui::WM_WORKFLOW_STEP,
                          [&](qintptr, const QVariant&) { return qintptr(++calls); });
    ui::postMessage(window, ui::WM_WORKFLOW_STEP, 1);
    // The target is deleted while a message to it is still queued; the later delivery must be
    // dropped, not run.
    delete window;
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ui::sendMessage(window, ui::WM_WORKFLOW_STEP, 1), 0); // only the address is looked up
}

TEST_F(UiSeamTest, MessagesFromAnotherThreadRunOnTheTargetsThread) {
    QObject window;
    QThread* handlerThread = nullptr;
    ui::setMessageHandler(&window, ui::WM_SEND_PROGRESS, [&](qintptr percent, const QVariant&) {
        handlerThread = QThread::currentThread();
        return percent * 2;
    });
    qintptr result = 0;
    // The post and the send are both made from another thread.
    std::unique_ptr<QThread> sender(QThread::create([&] {
        ui::postMessage(&window, ui::WM_SEND_PROGRESS, 10);
        result = ui::sendMessage(&window, ui::WM_SEND_PROGRESS, 21);
    }));
    sender->start();
    QDeadlineTimer deadline(10000);
    while (!sender->isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(sender->wait(1000));
    EXPECT_EQ(result, 42);
    EXPECT_EQ(handlerThread, QThread::currentThread());
}

// A document that nothing opens is said with its path, unless the caller says it in its own words;
// a file that is not there never reaches the desktop.
TEST_F(UiSeamTest, DocumentThatCannotBeOpenedIsSaidWithItsPath) {
    const QString missing = home.filePath("none.htm");
    responder
        .onMessage("无法打开“" + missing + "”：文件不存在。", ui::Button::Ok, ui::Responder::Match::Exact)
        .once();
    // The file does not exist, so the box names its full path and nothing is handed on.
    EXPECT_FALSE(ui::openFile("none.htm"));

    QFile page(home.filePath("pp.htm"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    ui::Recorder recorder;
    // The file exists now, but the recorder's starts fail, which reads as no program being able to
    // open it.
    recorder.setStartsSucceed(false);
    responder
        .onMessage("无法打开文件“" + page.fileName() + "”：这台电脑上没有可以打开它的程序。", ui::Button::Ok,
                   ui::Responder::Match::Exact)
        .once();
    EXPECT_FALSE(ui::openFile("pp.htm"));
    // With LeftToCaller, the failure is returned without a box, leaving the caller to report it.
    EXPECT_FALSE(ui::openFile("pp.htm", ui::OpenFailure::LeftToCaller));
    // Only the two attempts on the existing file reach the recorder; the missing file never does.
    EXPECT_EQ(recorder.documents().size(), 2);
    // The LeftToCaller attempt adds no box, so the two boxes are the ones from the missing file
    // and the failed default attempt.
    EXPECT_EQ(responder.shown().size(), 2);
}
