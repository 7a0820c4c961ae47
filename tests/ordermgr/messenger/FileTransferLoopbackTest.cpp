#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include "../LoopbackCopies.h"
#include "RandomBytes.h"
#include "Responder.h"
#include "ordermgr/app/OrderMainWindow.h"
#include "ordermgr/app/OrderProgram.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/MessengerBus.h"
#include "ordermgr/core/SystemSettings.h"
#include "ordermgr/messenger/FileReceiver.h"
#include "ordermgr/messenger/MessengerWindow.h"
#include "ordermgr/messenger/SendFileWindow.h"

using namespace ordermgr;

// Files sent between two copies of the order program over the real bus on loopback: this test
// program is the sender's copy at 127.0.0.2; the same program started again is the receiver's
// copy at 127.0.0.3 (FileReceivingCopy below), which answers every offer as its mode says and
// reports its private pane on its standard output; a lanpost_peer at 127.0.0.4 is a third
// workstation that forges answers.

namespace {

const char* const ModeVariable = "OMRANE_FILE_RECEIVER_MODE";
const char* const SaveVariable = "OMRANE_FILE_RECEIVER_SAVE";

using FileReceivingCopy = SecondCopyTest;

// The receiver's copy: "accept" answers yes and saves where told, "cancel" answers yes and
// cancels the save dialog, "refuse" answers no. It reports "ready", "box <text>" and
// "private <line>"; it ends after a minute or when the program does.
TEST_F(FileReceivingCopy, AnswersOffersUntilTheTestEnds) {
    const QString mode = qEnvironmentVariable(ModeVariable);
    responder.onMessage("要发送文件", mode == "refuse" ? ui::Button::No : ui::Button::Yes);
    responder.onFile("保存文件", mode == "cancel" ? QString() : qEnvironmentVariable(SaveVariable));
    ASSERT_TRUE(logIn(secondCopyUser()));

    int reportedLines = -1;
    watchUntilTheEnd([&] {
        reportBoxes();
        const QTextDocument* pane = program->messenger()->findChild<QTextEdit*>("RichEdit2")->document();
        if (reportedLines < 0)
            reportedLines = pane->blockCount();
        for (; reportedLines < pane->blockCount(); ++reportedLines)
            reportLine("private " + pane->findBlockByNumber(reportedLines).text());
    });
}

class FileTransferLoopbackTest : public LoopbackCopiesTest {
protected:
    void startReceiver(const QString& mode, const QList<QPair<QString, QString>>& variables = {}) {
        ASSERT_NO_FATAL_FAILURE(addBossAndWorker());
        office.setSetting(1114, "是");
        QTcpServer probe;
        probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        office.setSetting(1202, QString::number(probe.serverPort()));
        probe.close();

        ASSERT_NO_FATAL_FAILURE(startPeer());

        ASSERT_NO_FATAL_FAILURE(startSecondCopy(
            "FileReceivingCopy.AnswersOffersUntilTheTestEnds",
            QList<QPair<QString, QString>>{{ModeVariable, mode}, {SaveVariable, saved()}} + variables));

        ASSERT_NO_FATAL_FAILURE(logInBoss(std::nullopt, Messenger::AsItOpens));
        form->findChild<QAction*>("N39")->trigger();
        messenger = program.messenger();
        list = messenger->findChild<QListView*>("ListBox1");
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == 2; }, 5000));
        list->setCurrentIndex(list->model()->index(1, 0));
    }

    void TearDown() override {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<SendFileWindow*>(window))
                delete window;
        LoopbackCopiesTest::TearDown();
    }

    QString saved() const { return folder.filePath("saved.bin"); }

    // "传文件…" on the selected user: the sending window.
    SendFileWindow* openSendingWindow() {
        messenger->findChild<QPushButton*>("Button2")->click();
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* sending = qobject_cast<SendFileWindow*>(window); sending && sending->isVisible())
                return sending;
        return nullptr;
    }

    // Offers a file of the size from the sending window.
    QByteArray offer(SendFileWindow& window, qsizetype size) {
        const QByteArray bytes = randomBytes(size);
        const QString source = folder.filePath(QString("source-%1.bin").arg(size));
        QFile file(source);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        responder.onFile("打开", source).once();
        window.findChild<QPushButton*>("Button1")->click();
        return bytes;
    }

    // The receiving copy reports the file saved, the sending window says it is sent, and the saved
    // file holds the bytes offered.
    void expectArrived(SendFileWindow& window, const QByteArray& bytes) {
        const QString done = secondOut.waitLine("接收完成，点击打开目录。", 60000);
        EXPECT_TRUE(done.contains(" FILE:" + saved())) << secondOut.all().join('\n').toStdString();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return window.findChild<QLabel*>("Label1")->text() == "文件发送完成。"; }, 10000));
        QFile file(saved());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == bytes);
    }

    QTemporaryDir folder;
    MessengerWindow* messenger = nullptr;
    QListView* list = nullptr;
};

TEST_F(FileTransferLoopbackTest, FilesArriveByteIdenticalAndTheWindowSaysSoOrCloses) {
    startReceiver("accept");
    responder.onMessage("文件发送完成。", ui::Button::Ok);
    QPointer<SendFileWindow> window = openSendingWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "传文件给：worker");
    window->findChild<QCheckBox*>("CheckBox1")->setChecked(false);
    for (const qsizetype size : {qsizetype(0), qsizetype(4096), qsizetype(10 * 1024 * 1024)}) {
        SCOPED_TRACE(size);
        const QByteArray bytes = offer(*window, size);
        EXPECT_EQ(window->findChild<QLabel*>("Label1")->text(), "等待对方接收");
        const QString asked = secondOut.waitLine("要发送文件");
        EXPECT_TRUE(asked.contains("boss要发送文件") && asked.endsWith("给你，是否接收？"))
            << asked.toStdString();
        expectArrived(*window, bytes);
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(window->findChild<QPushButton*>("Button1")->isEnabled());
    }
    EXPECT_EQ(responder.shown().size(), 6); // three files chosen, three told done
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();

    // With 文件发完后自动关闭 the window goes at the end.
    window->findChild<QCheckBox*>("CheckBox1")->click();
    EXPECT_TRUE(program.mainWindow()->closeAfterFileSendSetting());
    offer(*window, 100);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 10000));
    EXPECT_EQ(responder.beeps(), 1);
}

// The same login on another workstation is listed and takes a file like any other user.
TEST_F(FileTransferLoopbackTest, SameUserOnAnotherWorkstationReceivesAFile) {
    startReceiver("accept", {{"OMRANE_SECOND_USER", "boss"}});
    EXPECT_EQ(list->currentIndex().data().toString(), "boss<127.0.0.3>");
    responder.onMessage("文件发送完成。", ui::Button::Ok);
    SendFileWindow* window = openSendingWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "传文件给：boss");
    window->findChild<QCheckBox*>("CheckBox1")->setChecked(false);
    const QByteArray bytes = offer(*window, 4096);
    expectArrived(*window, bytes);
}

// No at the question and a cancelled save dialog both answer with the refusal.
void expectRefusal(FileTransferLoopbackTest& test, ui::Responder& responder, SendFileWindow* window) {
    (void)test;
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return responder.wasShown("对方拒绝接收文件。"); }, 10000));
    EXPECT_EQ(window->findChild<QLabel*>("Label1")->text(), "停止");
    EXPECT_TRUE(window->findChild<QPushButton*>("Button1")->isEnabled());
}

TEST_F(FileTransferLoopbackTest, RefusedOfferEnablesTheButtonAgain) {
    startReceiver("refuse");
    responder.onMessage("对方拒绝接收文件。", ui::Button::Ok);
    SendFileWindow* window = openSendingWindow();
    ASSERT_TRUE(window);
    offer(*window, 10);
    expectRefusal(*this, responder, window);
    EXPECT_FALSE(QFile::exists(saved()));
}

TEST_F(FileTransferLoopbackTest, CancelledSaveDialogSendsTheRefusal) {
    startReceiver("cancel");
    responder.onMessage("对方拒绝接收文件。", ui::Button::Ok);
    SendFileWindow* window = openSendingWindow();
    ASSERT_TRUE(window);
    offer(*window, 10);
    EXPECT_FALSE(secondOut.waitLine("box ").isEmpty());
    expectRefusal(*this, responder, window);
    EXPECT_FALSE(QFile::exists(saved()));
}

// An answer naming a pending offer counts only from the address the offer went to: the third
// workstation's forged acceptance starts nothing.
TEST_F(FileTransferLoopbackTest, ForgedAcceptanceFromAThirdAddressStartsNothing) {
    startReceiver("refuse");
    // The offer goes to a workstation that does not answer by itself, and a fourth forges.
    QProcess forger;
    ProgramOutput forgerOut{forger, QProcess::StandardOutput};
    forger.start(QStringLiteral(LANPOST_PEER), {"127.0.0.5", QString::number(office.port)});
    ASSERT_EQ(forgerOut.waitLine("bound"), "bound 1");
    peer.write(("gb $2000$" + tagged("ghost") + "\n").toUtf8());
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == 3; }, 5000));
    list->setCurrentIndex(list->model()->index(2, 0));
    ASSERT_EQ(list->currentIndex().data().toString(), "ghost<127.0.0.4>");
    responder.onMessage("对方拒绝接收文件。", ui::Button::Ok);
    SendFileWindow* window = openSendingWindow();
    ASSERT_TRUE(window);
    offer(*window, 10);
    ASSERT_FALSE(peerOut.waitLine("got 2200").isEmpty());
    const QStringList ids = messenger->pendingFileOffers();
    ASSERT_EQ(ids.size(), 1);

    forger.write(
        QString("sd 127.0.0.2 %1 $2201$%2\n").arg(office.port).arg(tagged("*" + ids.first() + "*")).toUtf8());
    EXPECT_EQ(forgerOut.waitLine("sent"), "sent 1");
    QTest::qWait(500);
    EXPECT_FALSE(window->sending());
    EXPECT_EQ(window->findChild<QLabel*>("Label1")->text(), "等待对方接收");
    EXPECT_EQ(messenger->pendingFileOffers(), ids);

    // The workstation the offer went to is heard.
    peer.write(
        QString("sd 127.0.0.2 %1 $2202$%2\n").arg(office.port).arg(tagged("*" + ids.first() + "*")).toUtf8());
    expectRefusal(*this, responder, window);
    EXPECT_TRUE(messenger->pendingFileOffers().isEmpty());
    forger.write("quit\n");
    forger.waitForFinished(3000);
}

// The offers of a window closed or timed out are gone: a late acceptance of one is answered with
// the refusal, so that the accepting copy drops it; this copy, told that an offer it accepted was
// taken back, drops it too and says so. An offer to a user who left meanwhile is refused at once,
// and a new offer starts its bar at 0.
TEST_F(FileTransferLoopbackTest, OffersGoneOrToUsersWhoLeftAreSaidAtOnce) {
    startReceiver("refuse");
    peer.write(("gb $2000$" + tagged("ghost") + "\n").toUtf8());
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == 3; }, 5000));
    list->setCurrentIndex(list->model()->index(2, 0));
    SendFileWindow* window = openSendingWindow();
    ASSERT_TRUE(window);
    window->findChild<QProgressBar*>("ProgressBar1")->setValue(60);
    offer(*window, 10);
    EXPECT_EQ(window->findChild<QProgressBar*>("ProgressBar1")->value(), 0);
    ASSERT_FALSE(peerOut.waitLine("got 2200").isEmpty());
    const QStringList ids = messenger->pendingFileOffers();
    ASSERT_EQ(ids.size(), 1);
    window->close();
    QTest::qWait(50);
    EXPECT_TRUE(messenger->pendingFileOffers().isEmpty());
    peer.write(
        QString("sd 127.0.0.2 %1 $2201$%2\n").arg(office.port).arg(tagged("*" + ids.first() + "*")).toUtf8());
    const QString refusal = peerOut.waitLine("got 2202");
    EXPECT_TRUE(refusal.contains("*" + ids.first() + "*")) << refusal.toStdString();

    // This copy accepts an offer of ghost's; ghost takes it back before sending.
    const QString late = folder.filePath("late2.txt");
    responder.onMessage("要发送文件", ui::Button::Yes).once();
    responder.onFile("保存文件", late).once();
    peer.write(
        QString("sd 127.0.0.2 %1 $2200$%2\n").arg(office.port).arg(tagged("*withdrawn*small.txt")).toUtf8());
    ASSERT_FALSE(peerOut.waitLine("got 2201").isEmpty());
    EXPECT_TRUE(messenger->fileReceiver().listening());
    peer.write(QString("sd 127.0.0.2 %1 $2202$%2\n").arg(office.port).arg(tagged("*withdrawn*")).toUtf8());
    const QTextDocument* pane = messenger->findChild<QTextEdit*>("RichEdit2")->document();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return pane->toPlainText().contains("已取消发送，文件" + late + "没有接收。"); }, 5000))
        << pane->toPlainText().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !messenger->fileReceiver().listening(); }, 2000));

    // Ghost leaves while a sending window to it is open: the offer is refused at once.
    window = openSendingWindow();
    ASSERT_TRUE(window);
    messenger->bus().RemoveOnlineUser("127.0.0.4");
    responder.onMessage("ghost已下线，文件未发送。", ui::Button::Ok).once();
    offer(*window, 10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return responder.wasShown("ghost已下线，文件未发送。"); }, 2000));
    EXPECT_TRUE(messenger->pendingFileOffers().isEmpty());
    EXPECT_TRUE(window->findChild<QPushButton*>("Button1")->isEnabled());
}

TEST_F(FileTransferLoopbackTest, SendingNeedsTheRightAndOneUser) {
    startReceiver("refuse");
    responder.onMessage("只能向单个用户发送文件。", ui::Button::Ok)
        .onMessage("管理员禁止了文件传送功能。", ui::Button::Ok);
    list->setCurrentIndex(list->model()->index(0, 0));
    EXPECT_EQ(openSendingWindow(), nullptr);
    messenger->bus().loadFlags([] {
        SystemSettings settings;
        settings.AllowFileTransfer = false;
        return settings;
    }());
    list->setCurrentIndex(list->model()->index(1, 0));
    EXPECT_EQ(openSendingWindow(), nullptr);
    ASSERT_EQ(responder.shown().size(), 2);
    EXPECT_EQ(responder.shown().at(0).request.caption, "文件发送");
    EXPECT_EQ(responder.shown().at(1).request.caption, "禁止");
}

} // namespace
