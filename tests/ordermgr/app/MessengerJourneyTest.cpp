/*
 * Two journeys through the messenger window, each opened with F2 from the main window. The window
 * has an input line (Edit1), a public pane (RichEdit1) and a private pane (RichEdit2). The first
 * journey drives the input line's commands, a product link, the emoticon picker and the
 * stay-on-top box, checking pane texts and the personal .inf file. The second sends public text
 * into a chat log, reads it back in the log viewer behind the password, and closes the program to
 * check the private log on disk.
 */
#include "JourneyFixture.h"

#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextEdit>

#include "../messenger/EmoticonFixture.h"
#include "KeyValueFile.h"
#include "WorkstationSettings.h"
#include "ordermgr/messenger/ChatLog.h"
#include "ordermgr/messenger/ChatLogViewer.h"
#include "ordermgr/messenger/EmoticonPicker.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

// The administrator of a fresh office opens the messenger with F2 and uses its input line: a sum,
// a lunar date, a product search whose code is a link, an emoticon from the picker sent to
// everybody; then keeps the window on top, which the personal file remembers.
TEST_F(OrderJourneyTest, MessengerInputLineAndPicker) {
    // Builds the picker's picture folder under the home folder before the window exists.
    ASSERT_TRUE(emoticonfixture::makeGifFolder(home(), {1, 11}));
    {
        // Two products whose codes share the prefix EA100 are committed before the messenger
        // opens, so the later search "F:EA100" finds exactly 2.
        db::Attachment attachment;
        attachment.open(TestOffice::embeddedParams(home() + "main.fdb"));
        db::Transaction transaction(attachment);
        db::Statement insert(transaction, "insert into bombiao(id, cpbh) values(:id, :code)");
        int id = 0;
        for (const QString code : {"EA10001", "EA10002"}) {
            insert.setParam("id", ++id);
            insert.setParam("code", code);
            insert.execute();
        }
        transaction.commit();
    }

    QTest::keyClick(form, Qt::Key_F2);
    settle();
    MessengerWindow* messenger = program->messenger();
    ASSERT_TRUE(messenger->isVisible());
    auto* edit = messenger->findChild<QLineEdit*>("Edit1");
    auto* publicPane = messenger->findChild<QTextEdit*>("RichEdit1");
    auto* privatePane = messenger->findChild<QTextEdit*>("RichEdit2");
    EXPECT_TRUE(privatePane->document()->firstBlock().text().startsWith("今天是："));
    // keyClicks sends real key events to the line, then Return runs its command.
    const auto type = [&](const QString& text) {
        edit->setFocus();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        settle();
    };

    // Worked example from the expectation: 12*3 gives 36, and 50% adds 0.5, so the line reads
    // 36.5.
    type("12*3+50%=");
    EXPECT_EQ(privatePane->document()->lastBlock().text(), "12*3+50%=36.5");
    type("D:2008-01-01");
    EXPECT_EQ(privatePane->document()->lastBlock().text(), "2008-01-01相应的农历为：丁亥猪冬月廿三");
    type("F:EA100");
    EXPECT_TRUE(
        privatePane->toPlainText().endsWith("搜索EA100找到了2条记录\n1  Link:EA10001\n2  Link:EA10002\n"));
    EXPECT_TRUE(edit->text().isEmpty());

    // The product link on the customers page only says where it works.
    const QString link = "Link:EA10002";
    QTextCursor cursor(privatePane->document());
    // Offset 6 from the start of "Link:EA10002" puts the cursor inside the link text, so its
    // rectangle lies over the anchor.
    cursor.setPosition(privatePane->document()->toPlainText().indexOf(link) + 6);
    const QPoint point = privatePane->cursorRect(cursor).center();
    // A plain move with no button pressed is enough for the pane to switch to the pointing-hand
    // cursor over the link.
    QMouseEvent move(QEvent::MouseMove, point, privatePane->viewport()->mapToGlobal(point), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(privatePane->viewport(), &move);
    EXPECT_EQ(privatePane->viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(privatePane->viewport(), Qt::LeftButton, {}, point);
    EXPECT_TRUE(privatePane->document()->lastBlock().text().endsWith("时能查看产品资料。"));

    // An emoticon from the picker, and the message to everybody.
    QInputMethodEvent typing;
    // The text is committed as an input method does, not typed as key presses.
    typing.setCommitString("早上好");
    QApplication::sendEvent(edit, &typing);
    QTest::mouseClick(messenger->findChild<QLabel*>("Label3"), Qt::LeftButton);
    ASSERT_TRUE(messenger->picker() && messenger->picker()->isVisible());
    // Per the expected text, a click at this point of the picker inserts the tag "[11.gif]" after
    // the committed text.
    QTest::mouseClick(messenger->picker(), Qt::LeftButton, {}, QPoint(45, 30));
    settle();
    EXPECT_EQ(edit->text(), "早上好[11.gif]");
    QTest::keyClick(edit, Qt::Key_Return);
    settle();
    // Once sent, the tag no longer appears as text; one fragment of the public line is an image
    // format in its place.
    const QTextBlock said = publicPane->document()->lastBlock();
    EXPECT_TRUE(said.text().contains(" 我对大家说：早上好")) << said.text().toStdString();
    EXPECT_FALSE(said.text().contains("[11.gif]"));
    bool picture = false;
    for (auto it = said.begin(); !it.atEnd(); ++it)
        picture = picture || it.fragment().charFormat().isImageFormat();
    EXPECT_TRUE(picture);

    QTest::mouseClick(messenger->findChild<QCheckBox*>("CheckBox1"), Qt::LeftButton);
    EXPECT_TRUE(messenger->windowFlags() & Qt::WindowStaysOnTopHint);
    // The stay-on-top choice is written to the user's personal file under the key 通讯窗口固顶.
    EXPECT_EQ(KeyValueFile::read(home() + login.name + ".inf").value("通讯窗口固顶"), "是");
    EXPECT_TRUE(responder.shown().isEmpty());
}

// The user clears the public pane into the chat log, reads it back behind the login password in
// the log viewer, and closes the program: the private pane goes to its own log.
TEST_F(OrderJourneyTest, ChatLogsKeptAndReadBehindThePassword) {
    QTest::keyClick(form, Qt::Key_F2);
    settle();
    MessengerWindow* messenger = program->messenger();
    ASSERT_TRUE(messenger->isVisible());
    auto* edit = messenger->findChild<QLineEdit*>("Edit1");
    auto* publicPane = messenger->findChild<QTextEdit*>("RichEdit1");
    auto* privatePane = messenger->findChild<QTextEdit*>("RichEdit2");
    // Unlike the first journey, this helper sets the text directly instead of typing it.
    const auto type = [&](const QString& text) {
        edit->setFocus();
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
        settle();
    };
    type("12*3=");
    EXPECT_EQ(privatePane->document()->lastBlock().text(), "12*3=36");
    messenger->ShowPublicMessage("10:00:00 clerk对大家说：上午好");
    // Clearing the public pane writes its content to exactly one PBL*.cht file in the chat folder.
    messenger->findChild<QAction*>("N4")->trigger();
    EXPECT_TRUE(publicPane->document()->isEmpty());
    const QStringList publicLogs = QDir(home() + "chat").entryList({"PBL*.cht"});
    ASSERT_EQ(publicLogs.size(), 1);

    // Answers one password request with the login password, which opens the log viewer.
    responder.onInput("请输入登陆密码", login.password).once();
    QTest::mouseClick(messenger->findChild<QPushButton*>("Button3"), Qt::LeftButton);
    settle();
    ChatLogViewer* viewer = messenger->logViewer();
    ASSERT_TRUE(viewer && viewer->isVisible());
    QTest::mouseClick(viewer->findChild<QRadioButton*>("RadioButton2"), Qt::LeftButton);
    QTest::mouseClick(viewer->findChild<QPushButton*>("Button3"), Qt::LeftButton);
    const QString shown = viewer->findChild<QPlainTextEdit*>("Memo1")->toPlainText();
    EXPECT_TRUE(shown.endsWith(" 10:00:00 clerk对大家说：上午好")) << shown.toStdString();
    EXPECT_FALSE(shown.contains('\n'));
    viewer->close();

    // The quit confirmation is answered Yes, so close() succeeds and the private pane is written
    // to its log.
    responder.onMessage("确认退出", ui::Button::Yes);
    EXPECT_TRUE(form->close());
    const QStringList privateLogs = QDir(home() + "chat").entryList({"PRV*.cht"});
    ASSERT_EQ(privateLogs.size(), 1);
    QFile privateLog(home() + "chat/" + privateLogs.first());
    ASSERT_TRUE(privateLog.open(QIODevice::ReadOnly));
    // The test reads the second-to-last piece as the last record, treating what follows the final
    // newline as empty. A ChatLog built from the workstation settings' key deciphers it back to
    // the private pane's last line.
    const QList<QByteArray> stored = privateLog.readAll().split('\n');
    ASSERT_GE(stored.size(), 2);
    const ChatLog chatLog(home(), "", ChatLogKey(WorkstationSettings()));
    EXPECT_EQ(chatLog.decipher(stored.at(stored.size() - 2).trimmed()), "12*3=36");
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

} // namespace
