/*
 * Exercises the messenger window without a network: a recording transport stands in for the bus
 * sender, a fake host stands in for the main window, and the responder answers every box and
 * dialog the window opens. The suite shares one temporary office folder, set through OMRANE_HOME
 * before any test runs, whose gif folder holds the emoticons 1, 3 and 11. Each test builds a fresh
 * fixture. Incoming bus traffic is posted to the window by deliverFrom, and what the window sends
 * is read back from transport.sent. What it shows is checked through the panes' documents, split
 * by pieces() into fragments with their formats.
 */
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTimer>
#include <gtest/gtest.h>

#include "../bus/BusFixture.h"
#include "EmoticonFixture.h"
#include "Recorder.h"
#include "Responder.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/core/SystemSettings.h"
#include "ordermgr/messenger/ChatCommands.h"
#include "ordermgr/messenger/ChatText.h"
#include "ordermgr/messenger/EmoticonMovies.h"
#include "ordermgr/messenger/EmoticonPicker.h"
#include "ordermgr/messenger/FileReceiver.h"
#include "ordermgr/messenger/MessengerHost.h"
#include "ordermgr/messenger/MessengerWindow.h"
#include "ordermgr/messenger/SendFileWindow.h"

#include <ostream>

using namespace ordermgr;

// Failures show the Chinese texts themselves.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// The messenger window over a recording bus and a stand-in main window, in an office folder
// whose gif folder holds the emoticons 1, 3 and 11 and the picker's picture.

namespace {

// Each setting override reads or writes its own public field, so a test steers the window by
// setting a field and checks the window's writes by reading it back.
struct FakeMessengerHost : MessengerHost {
    bool show = true;
    bool onTop = false;
    bool reportShowing = false;
    QStringList reports; // "kind code"

    bool showMessengerSetting() const override { return show; }
    void setShowMessengerSetting(bool value) override { show = value; }
    bool messengerOnTopSetting() const override { return onTop; }
    void setMessengerOnTopSetting(bool value) override { onTop = value; }
    bool reportWindowShowing() const override { return reportShowing; }
    // Records each product report request as text, so deliverFrom-driven clicks can be compared as
    // plain strings, for example kind 203 and code AG00123 give "203 AG00123".
    void showProductReport(int kind, const QString& code) override {
        reports << QString::number(kind) + " " + code;
    }
};

// A piece of a pane's line: its text (an image as "<name>") and how it is written.
struct Piece {
    QString text;
    QTextCharFormat format;
};

// Walks the block fragment by fragment, because one line may mix formats and images. An image
// fragment is turned into "<" + its resource name + ">", so an emoticon reads as "<emoticon:3>"
// among the text pieces while its format stays available for checks.
QList<Piece> pieces(const QTextBlock& block) {
    QList<Piece> result;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.charFormat().isImageFormat())
            result.append({"<" + fragment.charFormat().toImageFormat().name() + ">", fragment.charFormat()});
        else
            result.append({fragment.text(), fragment.charFormat()});
    }
    return result;
}

// Matches exactly nine characters, eight for "hh:mm:ss" and one blank, which is why the emoticon
// checks cut the first nine characters of a line.
const QRegularExpression TimeThenBlank("^\\d\\d:\\d\\d:\\d\\d $");

class MessengerWindowTest : public ::testing::Test {
protected:
    // Runs once before the suite's first fixture is built, so every window of the suite sees the
    // same home. The trailing slash is appended to the path written to the variable.
    static void SetUpTestSuite() {
        home_ = new QTemporaryDir;
        qputenv("OMRANE_HOME", QFile::encodeName(home_->path() + '/'));
        ASSERT_TRUE(emoticonfixture::makeGifFolder(home_->path(), {1, 3, 11}));
    }
    // Deleting the QTemporaryDir removes the folder and its gif files. The variable is unset
    // afterwards so later suites in the same process do not inherit it.
    static void TearDownTestSuite() {
        delete home_;
        qunsetenv("OMRANE_HOME");
    }

    // The failure handler turns any box the responder has no answer for into a test failure, using
    // the text the responder reports. Both chats are allowed here; a test that needs them
    // forbidden loads a default-built SystemSettings afterwards, as the chat test does.
    void SetUp() override {
        responder.setFailureHandler([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
        SystemSettings settings;
        settings.AllowPublicChat = true;
        settings.AllowPrivateChat = true;
        form.bus().loadFlags(settings);
        form.commands().setMessengerHost(&messengerHost);
    }

    void deliverFrom(const QString& address, int code, const QString& payload) {
        ui::sendMessage(&form, ui::WM_BUS_INCOMING, code,
                        QVariant::fromValue(lanpost::IncomingText{"<" + address + ">" + payload, false}));
        QCoreApplication::processEvents();
    }

    // Pressing Return in the edit sends the text through the same path a user takes, including the
    // calculator, date and search inputs.
    void type(const QString& text) {
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    QString lastLine(QTextEdit* pane) const { return pane->document()->lastBlock().text(); }

    // Presses the middle of the text's first occurrence in the pane.
    void pressOn(QTextEdit* pane, const QString& text) {
        // Uses the plain-text offset of the first occurrence, so the text searched for must be
        // unique enough in the pane or an earlier line is pressed instead.
        const int at = pane->document()->toPlainText().indexOf(text);
        ASSERT_GE(at, 0) << text.toStdString();
        QTextCursor cursor(pane->document());
        cursor.setPosition(at + int(text.size()) / 2);
        // cursorRect is the caret just before the middle character. Moving one pixel right puts
        // the press on that character itself rather than on the boundary.
        const QPoint point = pane->cursorRect(cursor).center() + QPoint(1, 0);
        QTest::mouseMove(pane->viewport(), point);
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, point);
    }

    // The suite-wide home, created in SetUpTestSuite and deleted in TearDownTestSuite; null
    // outside the suite.
    static inline QTemporaryDir* home_ = nullptr;
    ui::Responder responder;
    ui::Recorder recorder;
    // Members are built in declaration order, which this order relies on: authenticator needs
    // data, sender needs transport and authenticator, and the window needs host, sender and
    // authenticator. The child lookups below run after the window exists.
    OrderDataModule data;
    FakeHost host;
    FakeMessengerHost messengerHost;
    RecordingTransport transport;
    AdminAuthenticator authenticator{data.IBTransaction3};
    BusSender sender{transport, &authenticator};
    MessengerWindow form{host, sender, authenticator};
    // findChild returns null when no child has that object name; the first test asserts all five
    // lookups before any other check.
    QListView* list = form.findChild<QListView*>("ListBox1");
    QTextEdit* publicPane = form.findChild<QTextEdit*>("RichEdit1");
    QTextEdit* privatePane = form.findChild<QTextEdit*>("RichEdit2");
    QLabel* target = form.findChild<QLabel*>("Label1");
    QLineEdit* edit = form.findChild<QLineEdit*>("Edit1");
};

TEST_F(MessengerWindowTest, OnlineListPanesAndChatTargetFollowTheBus) {
    ASSERT_TRUE(list && publicPane && privatePane && target && edit);
    EXPECT_EQ(form.windowTitle(), "通讯");
    EXPECT_TRUE(form.isWindow());
    EXPECT_EQ(form.parentWidget(), nullptr);
    EXPECT_TRUE(publicPane->isReadOnly());
    EXPECT_TRUE(privatePane->isReadOnly());
    EXPECT_EQ(edit->maxLength(), 900);
    EXPECT_EQ(privatePane->document()->firstBlock().text(), GreetingLine(QDate::currentDate()));
    form.show();
    EXPECT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), "所有人");
    EXPECT_EQ(list->currentIndex().row(), 0);
    EXPECT_EQ(target->text(), "对所有人说");

    // Two users come online, so the list holds 所有人 plus two entries, with 王芳 at row 2.
    deliverFrom("10.0.0.4", BUS_ONLINE, "李明");
    deliverFrom("10.0.0.5", BUS_ONLINE, "王芳");
    ASSERT_EQ(list->model()->rowCount(), 3);
    list->setCurrentIndex(list->model()->index(2, 0));
    EXPECT_EQ(target->text(), "对王芳说：");

    // Texts from the network are shown as they are, never read as markup.
    deliverFrom("10.0.0.4", BUS_PUBLIC_CHAT, "<b>粗体</b>");
    EXPECT_TRUE(lastLine(publicPane).endsWith(" 李明：<b>粗体</b>")) << lastLine(publicPane).toStdString();

    // When 李明 leaves, row 1 is removed and the selection moves with 王芳 from row 2 to row 1, so the
    // chat target stays unchanged.
    deliverFrom("10.0.0.4", BUS_OFFLINE, "");
    EXPECT_EQ(list->currentIndex().row(), 1);
    EXPECT_EQ(target->text(), "对王芳说：");
    // Once the chosen user leaves, the selection falls back to row 0. The target then reads
    // "对大家说：", with a colon, unlike the "对所有人说" shown before any selection change.
    deliverFrom("10.0.0.5", BUS_OFFLINE, "");
    EXPECT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->currentIndex().row(), 0);
    EXPECT_EQ(target->text(), "对大家说：");
    const QList<Piece> gone = pieces(privatePane->document()->lastBlock());
    ASSERT_EQ(gone.size(), 1);
    EXPECT_TRUE(gone.at(0).text.endsWith(" 王芳 已下线。"));
    EXPECT_EQ(gone.at(0).format.fontWeight(), QFont::Bold);
}

// What a message becomes in a pane: the font prefix, link words, emoticons that exist and those
// that do not (or are no emoticon of the office at all).
TEST_F(MessengerWindowTest, AppendRichMessage) {
    // Baseline of emoticon files opened so far, so the count check at the end measures only this
    // test's loads.
    const int loaded = form.emoticons().loadedCount();

    // The brace prefix is removed from the shown text and applied as the line's format: bold,
    // italic, red and 12 points here.
    form.ShowPublicMessage("{宋体,1,12,[Bold|Italic],[clRed]}你好");
    QList<Piece> line = pieces(publicPane->document()->lastBlock());
    ASSERT_EQ(line.size(), 1);
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d 你好$").match(line.at(0).text).hasMatch())
        << line.at(0).text.toStdString();
    EXPECT_EQ(line.at(0).format.fontWeight(), QFont::Bold);
    EXPECT_TRUE(line.at(0).format.fontItalic());
    EXPECT_EQ(line.at(0).format.foreground().color(), QColor(Qt::red));
    EXPECT_EQ(line.at(0).format.fontPointSize(), 12);

    // A web word splits the line into three fragments: the text before it, the underlined blue
    // link, and the text after it. The font prefix is not applied at all, so even the first piece
    // is not bold.
    form.ShowPublicMessage("{宋体,1,12,[Bold],[clRed]}看看WWW.example.com吧");
    line = pieces(publicPane->document()->lastBlock());
    ASSERT_EQ(line.size(), 3);
    EXPECT_EQ(line.at(0).text, "看看");
    EXPECT_EQ(line.at(1).text, "WWW.example.com");
    EXPECT_EQ(line.at(1).format.foreground().color(), QColor(Qt::blue));
    EXPECT_TRUE(line.at(1).format.fontUnderline());
    EXPECT_EQ(line.at(2).text, "吧");
    EXPECT_FALSE(line.at(2).format.fontUnderline());
    EXPECT_NE(line.at(0).format.fontWeight(), QFont::Bold); // a link message takes no font

    // Only emoticons present in the gif folder become images. Number 77 is missing, and the
    // relative and absolute paths are no emoticon names, so all three vanish from the text. An
    // unclosed bracket is kept as typed.
    const struct {
        QString message;
        QStringList shown; // after the time and its blank
    } emoticons[] = {
        {"[3.gif]", {"<emoticon:3>"}},  {"好[1.gif]啊[3.gif]", {"好", "<emoticon:1>", "啊", "<emoticon:3>"}},
        {"缺[77.gif]了", {"缺了"}},     {"坏[../x.gif]的", {"坏的"}},
        {"路径[/etc/1.gif]", {"路径"}}, {"没关[1.gif", {"没关[1.gif"}},
    };
    for (const auto& c : emoticons) {
        SCOPED_TRACE(c.message.toStdString());
        form.ShowPrivateMessage(c.message);
        line = pieces(privatePane->document()->lastBlock());
        ASSERT_FALSE(line.isEmpty());
        QStringList shown;
        for (const Piece& piece : line)
            shown << piece.text;
        // The first piece starts with the time and its blank. When the line begins with an
        // emoticon, for example "[3.gif]", that piece is only the nine time characters, becomes
        // empty once cut, and is dropped.
        ASSERT_TRUE(shown.first().size() >= 9);
        EXPECT_TRUE(TimeThenBlank.match(shown.first().left(9)).hasMatch());
        shown.first().remove(0, 9);
        if (shown.first().isEmpty())
            shown.removeFirst();
        EXPECT_EQ(shown.join('|'), c.shown.join('|'));
    }
    // Two files were opened, once each; the missing and the foreign names opened none.
    EXPECT_EQ(form.emoticons().loadedCount(), loaded + 2);
    EXPECT_FALSE(
        privatePane->document()->resource(QTextDocument::ImageResource, QUrl("emoticon:3")).isNull());
}

TEST_F(MessengerWindowTest, EmoticonsAnimateOnlyWhileTheWindowIsSeen) {
    // Suspended chat keeps the message from showing the window, so the emoticon is added while the
    // window is hidden and must not animate yet.
    form.SetChatSuspended(true); // the message does not show the window
    form.ShowPublicMessage("[3.gif]");
    EXPECT_FALSE(form.emoticons().isAnimating(3));
    form.show();
    EXPECT_TRUE(form.emoticons().isAnimating(3));
    form.ShowPrivateMessage("[3.gif][3.gif]");
    // The fixture is fresh, so the two new uses of 3 share the one file already loaded.
    EXPECT_EQ(form.emoticons().loadedCount(), 1);
    form.showMinimized();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.emoticons().isAnimating(3));
    form.showNormal();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.emoticons().isAnimating(3));
    form.hide();
    EXPECT_FALSE(form.emoticons().isAnimating(3));
}

TEST_F(MessengerWindowTest, PickerInsertsTheCodeOfTheCellPressed) {
    form.show();
    auto* label = form.findChild<QLabel*>("Label3");
    QTest::mouseClick(label, Qt::LeftButton);
    EmoticonPicker* picker = form.picker();
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->size(), QSize(280, 260));
    EXPECT_EQ(picker->windowType(), Qt::Popup);
    auto* group = form.findChild<QGroupBox*>("GroupBox1");
    // The picker opens 236 pixels above the group box's top, measured from the window's y.
    EXPECT_EQ(picker->y(), form.y() + group->y() - 236);

    const struct {
        int x, y;
        QString code;
    } presses[] = {{15, 10, "[1.gif]"}, {275, 300, "[1.gif]"}, {45, 30, "[11.gif]"}};
    for (const auto& press : presses) {
        edit->clear();
        QTest::mouseClick(label, Qt::LeftButton);
        ASSERT_EQ(form.picker(), picker); // made once
        // Each press must insert its code and close the picker, and the next label click reopens
        // the same picker object instead of building a new one.
        picker->pickAt(press.x, press.y);
        QCoreApplication::processEvents();
        EXPECT_EQ(edit->text(), press.code) << press.x << "," << press.y;
        EXPECT_FALSE(picker->isVisible());
    }
    // The code is an edit of the user's: undo takes it back. Typed, brackets and braces drop.
    edit->undo();
    EXPECT_EQ(edit->text(), "");
    QTest::keyClicks(edit, "a[b]{c}");
    EXPECT_EQ(edit->text(), "abc");
}

TEST_F(MessengerWindowTest, InputsForASumALunarDateAndASearchKey) {
    form.show();
    const struct {
        QString input;
        QString line; // the private pane's new line, empty for none
        QString box;  // a warning shown, empty for none
        bool cleared;
    } cases[] = {
        {"1+50%=", "1+50%=1.5", "", true},
        {"200*5%=", "200*5%=10", "", true},
        {"abc=", "abc=？（无法计算）", "", true},
        {"D:2009-01-26", "2009-01-26相应的农历为：己丑牛正月春节", "", true},
        {"d:2009-01-25", "2009-01-25相应的农历为：戊子鼠腊月除夕", "", true},
        {"D:2009-1-26", "2009-1-26相应的农历为：己丑牛正月春节", "", true},
        {"D:明天", "", "不是日期", false},
        {"F:abcd", "", "为防止返回太多的结果，请至少输入5位以上关键字。", false},
        {"", "", "", false},
    };
    // Only the date and keyword warnings have answers; any other box fails the test through the
    // failure handler.
    responder.onMessage("不是日期", ui::Button::Ok).onMessage("关键字太少", ui::Button::Ok);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        const QString before = lastLine(privatePane);
        const qsizetype boxes = responder.shown().size();
        type(c.input);
        // An input that gives no answer line must leave the pane's last line unchanged.
        EXPECT_EQ(lastLine(privatePane), c.line.isEmpty() ? before : c.line);
        // A box is expected exactly when the case names one; when it does, the box text must
        // contain the expected words.
        EXPECT_EQ(responder.shown().size() > boxes, !c.box.isEmpty());
        if (!c.box.isEmpty() && responder.shown().size() > boxes)
            EXPECT_TRUE(responder.shown().last().request.text.contains(c.box));
        // The edit is emptied only for inputs the window handled. Refused inputs stay so the user
        // can correct them, and the empty input trivially stays empty.
        EXPECT_EQ(edit->text().isEmpty(), c.cleared || c.input.isEmpty());
    }
    // None of these inputs reach the bus; they are answered locally in the private pane.
    EXPECT_TRUE(transport.sent.isEmpty());
}

TEST_F(MessengerWindowTest, ChatGoesToEverybodyOrTheChosenUserUnlessForbidden) {
    form.show();
    deliverFrom("10.0.0.5", BUS_ONLINE, "王芳");
    transport.sent.clear();

    type("大家好");
    // Public chat goes to "*" with code 1011. The sender's own pane writes "我对大家说：" instead of the
    // sender's name.
    EXPECT_EQ(transport.sent, QStringList({"* $1011$大家好"}));
    EXPECT_TRUE(lastLine(publicPane).endsWith(" 我对大家说：大家好"));
    EXPECT_TRUE(edit->text().isEmpty());

    // A chosen font leads the text; the colour is asked after the font.
    responder.onFont("字体和颜色", QFont("宋体", 12)).onColour("字体颜色", QColor(Qt::red));
    QTest::mouseClick(form.findChild<QLabel*>("Label2"), Qt::LeftButton);
    list->setCurrentIndex(list->model()->index(1, 0));
    type("悄悄话");
    // Private chat goes to the chosen address with code 1012. The chosen font leads the text as a
    // prefix: 宋体 at 12 points, no styles, and red as clRed.
    EXPECT_EQ(transport.sent.last(), "10.0.0.5 $1012${宋体,1,12,[],[clRed]}悄悄话");
    const QList<Piece> line = pieces(privatePane->document()->lastBlock());
    ASSERT_EQ(line.size(), 1);
    EXPECT_TRUE(line.at(0).text.endsWith(" 我对王芳说：悄悄话"));
    EXPECT_EQ(line.at(0).format.foreground().color(), QColor(Qt::red));

    // A right-button release on the label gives the plain font back.
    QTest::mouseClick(form.findChild<QLabel*>("Label2"), Qt::RightButton);
    type("平常");
    EXPECT_EQ(transport.sent.last(), "10.0.0.5 $1012$平常");

    // A default-built SystemSettings forbids both chats here, going by the warnings expected
    // below.
    SystemSettings forbidden;
    form.bus().loadFlags(forbidden);
    transport.sent.clear();
    responder.onMessage("管理员禁止了你的私人聊天。", ui::Button::Ok)
        .onMessage("管理员禁止公共发言。", ui::Button::Ok);
    // The selection is still 王芳, so the private warning comes first. Switching to row 0 then
    // triggers the public warning.
    type("还能说吗");
    EXPECT_TRUE(responder.wasShown("管理员禁止了你的私人聊天。"));
    EXPECT_EQ(responder.shown().last().request.caption, "禁止发言");
    list->setCurrentIndex(list->model()->index(0, 0));
    type("大家呢");
    EXPECT_TRUE(responder.wasShown("管理员禁止公共发言。"));
    EXPECT_TRUE(transport.sent.isEmpty());
    EXPECT_TRUE(edit->text().isEmpty());
}

TEST_F(MessengerWindowTest, AdministratorItemsFollowTheSelectionAndTheRight) {
    form.show();
    deliverFrom("10.0.0.4", BUS_ONLINE, "李明");
    transport.sent.clear();
    const auto item = [this](const char* name) { return form.findChild<QAction*>(name); };
    const QList<const char*> adminItems{"N10", "N11", "N12", "N14", "N15"};

    // With row 0, 所有人, selected, none of the five administrator items are shown.
    form.prepareAdministratorItems();
    for (const char* name : adminItems)
        EXPECT_FALSE(item(name)->isVisible()) << name;

    // With a user chosen, the items are shown but stay disabled until the host grants the right.
    list->setCurrentIndex(list->model()->index(1, 0));
    form.prepareAdministratorItems();
    for (const char* name : adminItems) {
        EXPECT_TRUE(item(name)->isVisible()) << name;
        EXPECT_FALSE(item(name)->isEnabled()) << name;
    }

    host.rights.insert("系统设置/管理");
    form.prepareAdministratorItems();
    EXPECT_TRUE(item("N10")->isEnabled());
    EXPECT_EQ(item("N10")->text(), "禁止李明公共发言");
    EXPECT_EQ(item("N11")->text(), "禁止李明私人发言");
    EXPECT_EQ(item("N12")->text(), "踢出李明");
    EXPECT_EQ(item("N14")->text(), "允许李明公共发言");
    EXPECT_EQ(item("N15")->text(), "允许李明私人发言");

    // Answering No to the kick question must send nothing.
    responder.onMessage("真的踢出李明吗？", ui::Button::No);
    item("N12")->trigger();
    EXPECT_EQ(responder.shown().last().request.caption, "踢人");
    EXPECT_TRUE(transport.sent.isEmpty());

    // The right is asked again when an item runs.
    host.rights.clear();
    item("N10")->trigger();
    EXPECT_TRUE(transport.sent.isEmpty());

    // Background colours and clearing the panes.
    responder.onColour("改变公共聊天背景色", QColor(Qt::yellow));
    // N1 sets the public pane's background to the chosen colour; N4 and N5 clear the public and
    // private panes.
    item("N1")->trigger();
    EXPECT_EQ(publicPane->palette().color(QPalette::Base), QColor(Qt::yellow));
    form.ShowPublicMessage("一句");
    item("N4")->trigger();
    EXPECT_TRUE(publicPane->document()->isEmpty());
    item("N5")->trigger();
    EXPECT_TRUE(privatePane->document()->isEmpty());
}

TEST_F(MessengerWindowTest, LinksOpenProductsFoldersAndWebAddresses) {
    QTemporaryDir received;
    ASSERT_TRUE(received.isValid());
    form.resize(700, 500);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // A Chinese file name would end the word (its bytes lie outside the word range).
    form.ShowPrivateMessage("看 WWW.example.com 和 FILE:" + received.path() +
                            "/received.jpg 和 Link:AG00123");
    pressOn(privatePane, "example");
    ASSERT_EQ(recorder.documents().size(), 1);
    EXPECT_EQ(recorder.documents().at(0), QUrl("http://WWW.example.com"));
    pressOn(privatePane, "received.jpg");
    ASSERT_EQ(recorder.documents().size(), 2);
    // A file link opens the folder that holds the file, not the file itself.
    EXPECT_EQ(recorder.documents().at(1), QUrl::fromLocalFile(received.path())); // the folder, not the file

    // The host's module decides whether a product link is served. Module 3 gives a report of kind
    // 203; module 7 gets a line in the pane explaining which modules may open products.
    host.module = 3;
    pressOn(privatePane, "AG00123");
    EXPECT_EQ(messengerHost.reports, QStringList({"203 AG00123"}));
    host.module = 7;
    pressOn(privatePane, "AG00123");
    EXPECT_TRUE(
        lastLine(privatePane).contains("仅使用“订单录入”“转单”“订单状态”“工序管理”时能查看产品资料。"));
    host.module = 2;
    // With a report already showing, the window refuses with a box and asks for no second report,
    // so the count stays at one.
    messengerHost.reportShowing = true;
    responder.onMessage("一个报表已经在显示中，请先关闭后再进行此操作。", ui::Button::Ok);
    pressOn(privatePane, "AG00123");
    EXPECT_EQ(responder.shown().last().request.caption, "报表已存在");
    EXPECT_EQ(messengerHost.reports.size(), 1);

    // A word that is no link opens nothing; a link to another scheme neither.
    form.ShowPrivateMessage("只是文字 http:/etc/passwd");
    pressOn(privatePane, "文字");
    pressOn(privatePane, "passwd");
    EXPECT_EQ(recorder.documents().size(), 2);
}

TEST_F(MessengerWindowTest, NotificationShowsAHiddenWindowMinimisedUnlessSuspendedOrUnwanted) {
    form.attachHost(messengerHost, data.IBTransaction3);
    form.commands().setMessengerHost(&messengerHost);
    // While suspended, an incoming chat must not show the hidden window.
    form.SetChatSuspended(true);
    deliverFrom("10.0.0.4", BUS_PUBLIC_CHAT, "锁着呢");
    EXPECT_FALSE(form.isVisible());
    form.SetChatSuspended(false);

    // Unchecking CheckBox2 also keeps an incoming chat from showing the window.
    form.findChild<QCheckBox*>("CheckBox2")->setChecked(false);
    deliverFrom("10.0.0.4", BUS_PUBLIC_CHAT, "不提示");
    EXPECT_FALSE(form.isVisible());

    form.findChild<QCheckBox*>("CheckBox2")->setChecked(true);
    // With notification on, a chat shows the hidden window minimised rather than raised.
    deliverFrom("10.0.0.4", BUS_PUBLIC_CHAT, "来了");
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.isMinimized());
}

TEST_F(MessengerWindowTest, TickBoxesMirrorTheUsersSettings) {
    messengerHost.onTop = true;
    messengerHost.show = false;
    // attachHost reads the host's settings into the two tick boxes and into the stay-on-top window
    // flag.
    form.attachHost(messengerHost, data.IBTransaction3);
    form.show();
    QCoreApplication::processEvents();
    auto* onTop = form.findChild<QCheckBox*>("CheckBox1");
    auto* notify = form.findChild<QCheckBox*>("CheckBox2");
    EXPECT_TRUE(onTop->isChecked());
    EXPECT_FALSE(notify->isChecked());
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);

    const QRect place = form.geometry();
    // Clicking the on-top box writes the setting back and drops the flag. The window must stay
    // visible with the same size, even though changing window flags can hide a widget.
    QTest::mouseClick(onTop, Qt::LeftButton);
    EXPECT_FALSE(messengerHost.onTop);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.geometry().size(), place.size());
    QTest::mouseClick(notify, Qt::LeftButton);
    EXPECT_TRUE(messengerHost.show);
}

// A modal window of the main window blocks the main window only: the messenger stays usable.
TEST_F(MessengerWindowTest, ModalWindowsOfTheProgramLeaveTheMessengerUsable) {
    QWidget main;
    main.show();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Counts WindowBlocked events for each window, so the test can tell which windows the modal
    // dialog blocked.
    struct BlockWatch : QObject {
        int blocked = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::WindowBlocked)
                ++blocked;
            return false;
        }
    } mainWatch, messengerWatch;
    main.installEventFilter(&mainWatch);
    form.installEventFilter(&messengerWatch);

    QDialog dialog(&main);
    QString typed;
    // Runs inside dialog.exec(), once the dialog is modal. Typing into the messenger while the
    // dialog is up proves it still takes input.
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
        EXPECT_EQ(dialog.windowModality(), Qt::WindowModal);
        form.activateWindow();
        edit->setFocus();
        QTest::keyClicks(edit, "still here");
        typed = edit->text();
        dialog.accept();
    });
    dialog.exec();
    EXPECT_GT(mainWatch.blocked, 0);
    EXPECT_EQ(messengerWatch.blocked, 0);
    EXPECT_EQ(typed, "still here");
}

TEST_F(MessengerWindowTest, StillPicturesInThePrivatePane) {
    QTemporaryDir folder;
    QImage photo(900, 300, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    ASSERT_TRUE(photo.save(folder.filePath("照片.JpG"), "JPEG"));
    ASSERT_TRUE(photo.save(folder.filePath("图.png"), "PNG"));
    form.resize(500, 400);
    form.show();

    const int blocks = privatePane->document()->blockCount();
    // A PNG is not shown as a received picture: the block count stays the same. The upper-case JpG
    // extension is accepted as JPEG.
    form.ShowReceivedPicture(folder.filePath("图.png"));
    EXPECT_EQ(privatePane->document()->blockCount(), blocks);
    form.ShowReceivedPicture(folder.filePath("照片.JpG"));
    const QList<Piece> line = pieces(privatePane->document()->lastBlock());
    ASSERT_EQ(line.size(), 1);
    EXPECT_TRUE(line.at(0).format.isImageFormat());
    // The picture is scaled to at most the viewport's width.
    EXPECT_LE(line.at(0).format.toImageFormat().width(), privatePane->viewport()->width());
    form.ShowSentPicture(folder.filePath("图.png")); // no JPEG: nothing
    EXPECT_EQ(privatePane->document()->blockCount(), blocks + 1);
}

// A file offered keeps its name in the save dialog as the dialog shows it, extension included;
// a file received is a link in the private pane.
TEST_F(MessengerWindowTest, ReceivedFileKeepsItsExtensionAndIsALink) {
    // Each round answers the offer question with Yes and the save dialog with an empty name.
    // once() keeps each answer to a single use.
    deliverFrom("10.0.0.6", BUS_ONLINE, "李明");
    for (const QString& name : {QString("测试文件 一.bin"), QString("说明")}) {
        responder.onMessage("要发送文件", ui::Button::Yes).once().onFile("保存文件", QString()).once();
        // The payload is the "*id*path" form, and the name offered in the save dialog is the part
        // after the last backslash.
        deliverFrom("10.0.0.6", BUS_FILE_OFFER, "*00000000000000aa*D:\\共享\\" + name);
        QCoreApplication::processEvents();
        ASSERT_FALSE(responder.shown().isEmpty());
        const ui::BoxRequest request = responder.shown().last().request;
        ASSERT_EQ(request.kind, ui::BoxKind::SaveFile);
        EXPECT_EQ(request.preset, name);
        // The dialog as the program opens it, with its first filter chosen.
        QFileDialog dialog(nullptr, request.caption, QString(), ui::qtFileFilter(request.filter));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.selectFile(request.preset);
        dialog.selectNameFilter(ui::qtFileFilter(request.filter).split(";;").first());
        auto* nameEdit = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_TRUE(nameEdit);
        EXPECT_EQ(nameEdit->text(), name) << request.filter.toStdString();
        // The answer to the offer leaves the window with code 2202.
        EXPECT_TRUE(transport.sent.last().contains("$2202$")) << transport.sent.last().toStdString();
    }

    QTemporaryDir folder;
    const QString path = folder.filePath("收到.bin");
    // Emitting received directly stands for a finished transfer; the pane must show an underlined
    // FILE: link for the path.
    emit form.fileReceiver().received(path);
    const QList<Piece> line = pieces(privatePane->document()->lastBlock());
    ASSERT_FALSE(line.isEmpty());
    bool linked = false;
    for (const Piece& piece : line)
        linked = linked || (piece.text.startsWith("FILE:") && piece.format.fontUnderline());
    EXPECT_TRUE(linked) << privatePane->document()->lastBlock().text().toStdString();
}

// An offer waits for its answer no longer than the peer stays on the bus, nor than the time
// limit: then it is withdrawn, the window says why and the file may be offered again.
TEST_F(MessengerWindowTest, FileOfferEndsWhenThePeerLeavesOrAfterTheTimeLimit) {
    QTemporaryDir folder;
    const QString source = folder.filePath("a.bin");
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    file.close();
    deliverFrom("10.0.0.7", BUS_ONLINE, "王芳");
    // Two rounds: in the first the peer leaves the bus, in the second a 50 ms answer limit runs
    // out.
    for (const bool leaves : {true, false}) {
        auto* window = new SendFileWindow(form);
        window->SetTargetAddress("10.0.0.7");
        window->SetTargetName("王芳");
        if (!leaves)
            window->SetAnswerTimeLimit(50);
        responder.onFile("打开", source).once();
        // Button1 asks for a file through the "打开" answer and offers it. The window then waits
        // with one pending offer.
        window->findChild<QPushButton*>("Button1")->click();
        auto* status = window->findChild<QLabel*>("Label1");
        ASSERT_EQ(status->text(), "等待对方接收");
        ASSERT_EQ(form.pendingFileOffers().size(), 1);
        const QString ended =
            leaves ? "王芳已下线，文件未发送。" : "王芳没有在限定时间内接收文件，发送已取消。";
        responder.onMessage(ended, ui::Button::Ok).once();
        if (leaves)
            deliverFrom("10.0.0.7", BUS_OFFLINE, "");
        EXPECT_TRUE(QTest::qWaitFor([&] { return responder.wasShown(ended); }, 2000)) << ended.toStdString();
        // Once the offer ends, the status reads 停止, Button1 is enabled again and no offer is left
        // pending, so the file may be offered again.
        EXPECT_EQ(status->text(), "停止");
        EXPECT_TRUE(window->findChild<QPushButton*>("Button1")->isEnabled());
        EXPECT_TRUE(form.pendingFileOffers().isEmpty());
        delete window;
        // The peer comes back online so the second round has a target to offer to.
        if (leaves)
            deliverFrom("10.0.0.7", BUS_ONLINE, "王芳");
    }
}

} // namespace
