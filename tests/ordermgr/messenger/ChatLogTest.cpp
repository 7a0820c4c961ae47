/*
 * Tests the messenger's chat logs: MessengerWindow saves and clears its public and private panes
 * into per-user files in the chat folder under OMRANE_HOME, ChatLog appends and deciphers those
 * files with a key from the workstation settings, ChatLogPager pages through them fifty lines at a
 * time, and ChatLogViewer shows and exports them behind the login password. Each test gets a
 * temporary home set in the environment, and its Responder turns any unexpected box into a
 * failure. Messenger bundles one run of the window, so several runs can share one home.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "../bus/BusFixture.h"
#include "Gbk.h"
#include "Responder.h"
#include "WorkstationSettings.h"
#include "ordermgr/messenger/ChatLog.h"
#include "ordermgr/messenger/ChatLogViewer.h"
#include "ordermgr/messenger/MessengerHost.h"
#include "ordermgr/messenger/MessengerWindow.h"

#include <ostream>

using namespace ordermgr;

// Lets GoogleTest print QStrings in failure messages as quoted text.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Host stub whose password check records every text asked and accepts only the current password.
struct PasswordHost : MessengerHost {
    QString password = "secret";
    QStringList asked;
    bool showMessengerSetting() const override { return false; }
    void setShowMessengerSetting(bool) override {}
    bool messengerOnTopSetting() const override { return false; }
    void setMessengerOnTopSetting(bool) override {}
    bool reportWindowShowing() const override { return false; }
    void showProductReport(int, const QString&) override {}
    bool verifyUserPassword(const QString& text) override {
        asked << text;
        return text == password;
    }
};

// One run of the messenger: its window over a recording bus for the user "7".
struct Messenger {
    // FakeHost's user 7 owns the logs, which are named like PBL7.cht and PRV7.cht.
    explicit Messenger(PasswordHost& messengerHost) {
        host.user = "7";
        form.attachHost(messengerHost, data.IBTransaction3);
    }
    OrderDataModule data;
    FakeHost host;
    RecordingTransport transport;
    // Members are built in declaration order, so the authenticator and sender exist before the
    // window that takes them.
    AdminAuthenticator authenticator{data.IBTransaction3};
    BusSender sender{transport, &authenticator};
    MessengerWindow form{host, sender, authenticator};
    // RichEdit1 is the public pane and RichEdit2 the private one.
    QTextEdit* publicPane = form.findChild<QTextEdit*>("RichEdit1");
    QTextEdit* privatePane = form.findChild<QTextEdit*>("RichEdit2");
};

// Line i reads 第i行 line i, so the logs round-trip non-ASCII text.
QStringList numbered(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QString("第%1行 line %1").arg(i);
    return lines;
}

class ChatLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        // The home path ends in a slash, matching folder(), which names files by plain
        // concatenation.
        qputenv("OMRANE_HOME", QFile::encodeName(home.path() + '/'));
        responder.setFailureHandler([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    }
    void TearDown() override { qunsetenv("OMRANE_HOME"); }

    QString folder() const { return home.path() + '/'; }
    // Opens a log under the default key.
    ChatLog log(const QString& user = "7") const { return ChatLog(folder(), user, DefaultChatLogKey); }

    // A missing log gives an empty list.
    QStringList read(ChatPane pane, const ChatLog& chatLog) const {
        QStringList lines;
        const auto stored = chatLog.load(pane);
        if (stored)
            for (const QByteArray& line : *stored)
                lines << chatLog.decipher(line);
        return lines;
    }

    // WorkstationSettings reads this key from omrane.ini in the home folder.
    void setKey(const QString& value) {
        QSettings ini(folder() + "omrane.ini", QSettings::IniFormat);
        ini.setValue("Keys/ChatLogKey", value);
    }

    QTemporaryDir home;
    ui::Responder responder;
    PasswordHost messengerHost;
};

// Both panes cleared at exit go to two logs that grow from run to run; empty lines and empty panes
// write nothing, and N4/N5 write a pane before clearing it.
TEST_F(ChatLogTest, PanesClearedAtExitGrowTwoLogsAcrossRuns) {
    QStringList publicLines, privateLines;
    for (int run = 1; run <= 2; ++run) {
        Messenger messenger(messengerHost);
        // The private pane starts with a greeting, which must end up among the saved private
        // lines.
        const QString greeting = messenger.privatePane->toPlainText();
        messenger.publicPane->append(QString("run %1 我对大家说：你好").arg(run));
        messenger.publicPane->append("");
        messenger.publicPane->append(QString("run %1 second").arg(run));
        messenger.privatePane->append(QString("run %1 私人 {\\}").arg(run));
        // Filtering on "." keeps only non-empty lines, the ones the log is expected to hold.
        publicLines << PaneLines(*messenger.publicPane->document()).filter(QRegularExpression("."));
        privateLines << PaneLines(*messenger.privatePane->document()).filter(QRegularExpression("."));
        messenger.form.SaveAndClearChat();
        EXPECT_TRUE(messenger.publicPane->toPlainText().isEmpty());
        EXPECT_TRUE(messenger.privatePane->toPlainText().isEmpty());
        EXPECT_TRUE(privateLines.contains(greeting));
    }
    // Two runs of two non-empty public lines each give four.
    ASSERT_EQ(publicLines.size(), 4);
    EXPECT_EQ(read(ChatPane::Public, log()), publicLines);
    EXPECT_EQ(read(ChatPane::Private, log()), privateLines);
    // One CRLF-ended line per saved line and none of the plain text, so the lines are stored
    // enciphered.
    QFile raw(folder() + "chat/PBL7.cht");
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    EXPECT_EQ(bytes.count("\r\n"), 4);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_FALSE(bytes.contains("run"));
    raw.close();

    // Cleared panes and empty lines write nothing more.
    Messenger messenger(messengerHost);
    messenger.privatePane->clear();
    messenger.publicPane->append("");
    // Sizes before the clears; clearing empty panes, or panes holding only empty lines, must not
    // grow either file.
    const qint64 publicSize = QFileInfo(folder() + "chat/PBL7.cht").size();
    const qint64 privateSize = QFileInfo(folder() + "chat/PRV7.cht").size();
    messenger.form.clearPublicChat();
    messenger.form.clearPrivateChat();
    messenger.form.SaveAndClearChat();
    EXPECT_EQ(QFileInfo(folder() + "chat/PBL7.cht").size(), publicSize);
    EXPECT_EQ(QFileInfo(folder() + "chat/PRV7.cht").size(), privateSize);

    // N5 writes the private pane, then clears it; the public pane stays.
    messenger.privatePane->append("只写私人");
    messenger.publicPane->append("公共留下");
    messenger.form.clearPrivateChat();
    EXPECT_TRUE(messenger.privatePane->toPlainText().isEmpty());
    EXPECT_TRUE(messenger.publicPane->toPlainText().contains("公共留下"));
    EXPECT_EQ(read(ChatPane::Private, log()).last(), "只写私人");
    EXPECT_EQ(read(ChatPane::Public, log()), publicLines);
    EXPECT_TRUE(responder.shown().isEmpty());
}

// The key is a setting; a log written under it reads back only with it.
TEST_F(ChatLogTest, LogWrittenWithAKeySettingReadsBackOnlyWithIt) {
    struct KeyCase {
        const char* value;
        quint16 key;
    };
    // Decimal and 0x-prefixed values both parse; empty, non-numeric and out-of-range values give
    // the default. Example: 65536 does not fit quint16, so it falls back, while 4660 is 0x1234.
    for (const KeyCase& c :
         {KeyCase{"", DefaultChatLogKey}, KeyCase{"4660", 0x1234}, KeyCase{"0x1234", 0x1234},
          KeyCase{"65536", DefaultChatLogKey}, KeyCase{"abc", DefaultChatLogKey}}) {
        setKey(c.value);
        EXPECT_EQ(ChatLogKey(WorkstationSettings(folder() + "omrane.ini")), c.key) << c.value;
    }

    setKey("0x1234");
    {
        Messenger messenger(messengerHost);
        messenger.publicPane->append("只给知道钥匙的人看");
        messenger.form.SaveAndClearChat();
    }
    const ChatLog withKey(folder(), "7", ChatLogKey(WorkstationSettings(folder() + "omrane.ini")));
    EXPECT_EQ(read(ChatPane::Public, withKey), QStringList{"只给知道钥匙的人看"});
    // Read with the default key, the same file must not give the line back.
    EXPECT_NE(read(ChatPane::Public, log()), QStringList{"只给知道钥匙的人看"});
}

// A user id with "/", "\" or ".." names a file in the chat folder all the same.
TEST_F(ChatLogTest, UserIdsNeverNameAFileOutsideTheChatFolder) {
    struct IdCase {
        const char* id;
        const char* file;
    };
    // Examples: a/b becomes PRVa%2Fb.cht, .. becomes PRV%2E%2E.cht and 50% becomes PRV50%25.cht,
    // while a.b keeps its dot.
    const IdCase cases[] = {{"7", "PRV7.cht"},       {"../../x", "PRV%2E%2E%2F%2E%2E%2Fx.cht"},
                            {"a/b", "PRVa%2Fb.cht"}, {"a\\b", "PRVa%5Cb.cht"},
                            {"..", "PRV%2E%2E.cht"}, {"50%", "PRV50%25.cht"},
                            {"a.b", "PRVa.b.cht"}};
    for (const IdCase& c : cases) {
        SCOPED_TRACE(c.id);
        const ChatLog chatLog = log(c.id);
        EXPECT_EQ(chatLog.path(ChatPane::Private), folder() + "chat/" + c.file);
        ASSERT_TRUE(chatLog.append(ChatPane::Private, {"x"}));
        EXPECT_EQ(read(ChatPane::Private, chatLog), QStringList{"x"});
    }
    // Every file created anywhere under the home folder must sit directly in the chat folder.
    QDirIterator files(folder(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        EXPECT_EQ(QFileInfo(files.next()).absolutePath(), QDir(folder() + "chat").absolutePath());
}

// Fifty lines a page: previous shows the lines before the first one shown, next the lines after
// the last one shown.
TEST(ChatLogPagerTest, PagesMoveFromTheLinesShown) {
    using Page = std::pair<int, int>;
    // Maps a refused move to (-1,-1) so it compares as a value.
    auto page = [](const std::optional<ChatLogPager::Page>& p) {
        return p ? Page{p->first, p->end} : Page{-1, -1};
    };
    // With 120 lines the first page is the last fifty, 70 to 120; going back gives 20 to 70, then
    // the remaining 0 to 20, then nothing. next counts from the last line shown, so it returns
    // through 20 to 70.
    ChatLogPager pager(120);
    EXPECT_EQ(page(pager.current()), Page(70, 120));
    EXPECT_EQ(page(pager.previous()), Page(20, 70));
    EXPECT_EQ(page(pager.previous()), Page(0, 20));
    EXPECT_EQ(page(pager.previous()), Page(-1, -1));
    EXPECT_EQ(page(pager.next()), Page(20, 70));
    EXPECT_EQ(page(pager.next()), Page(70, 120));
    EXPECT_EQ(page(pager.next()), Page(-1, -1));
    EXPECT_EQ(page(pager.current()), Page(70, 120));

    // A new pager already shows the end, so next has nothing; no lines give the empty range 0 to
    // 0, and exactly fifty lines fit one page.
    ChatLogPager right(120);
    EXPECT_EQ(page(right.next()), Page(-1, -1));
    ChatLogPager empty(0);
    EXPECT_EQ(page(empty.current()), Page(0, 0));
    EXPECT_EQ(page(empty.previous()), Page(-1, -1));
    EXPECT_EQ(page(empty.next()), Page(-1, -1));
    ChatLogPager fifty(50);
    EXPECT_EQ(page(fifty.current()), Page(0, 50));
    EXPECT_EQ(page(fifty.previous()), Page(-1, -1));
}

// "…" asks for the login password; the viewer pages through a log of 120 lines and exports it.
TEST_F(ChatLogTest, ViewerBehindThePasswordPagesAndExports) {
    // The private log holds 120 lines before the window opens.
    ASSERT_TRUE(log().append(ChatPane::Private, numbered(120)));
    Messenger messenger(messengerHost);

    // A cancelled prompt and then a wrong password open no viewer, and only the wrong password
    // reaches the host's check; the three boxes are both prompts and the error.
    responder.onInputCancelled("请输入登陆密码").once();
    messenger.form.showChatLog();
    responder.onInput("请输入登陆密码", "wrong").once();
    responder.onMessage("密码错误，您不能查看该聊天记录", ui::Button::Ok).once();
    messenger.form.showChatLog();
    EXPECT_EQ(messenger.form.logViewer(), nullptr);
    EXPECT_EQ(messengerHost.asked, QStringList{"wrong"});
    ASSERT_EQ(responder.shown().size(), 3);
    EXPECT_EQ(responder.shown().at(0).request.kind, ui::BoxKind::PasswordInput);
    EXPECT_EQ(responder.shown().at(0).request.caption, "密码");
    EXPECT_EQ(responder.shown().at(0).request.maxLength, 255);
    EXPECT_EQ(responder.shown().at(2).request.caption, "密码错误");

    responder.onInput("请输入登陆密码", "secret").once();
    messenger.form.showChatLog();
    ChatLogViewer* viewer = messenger.form.logViewer();
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_FALSE(viewer->isModal());
    EXPECT_EQ(viewer->windowTitle(), "查看聊天记录");
    EXPECT_EQ(viewer->logOwner(), "7");
    auto* memo = viewer->findChild<QPlainTextEdit*>("Memo1");
    auto* before = viewer->findChild<QPushButton*>("Button1");
    auto* after = viewer->findChild<QPushButton*>("Button2");
    auto* load = viewer->findChild<QPushButton*>("Button3");
    auto* exportAll = viewer->findChild<QPushButton*>("Button4");
    auto* publicLog = viewer->findChild<QRadioButton*>("RadioButton2");
    ASSERT_TRUE(memo && before && after && load && exportAll && publicLog);
    EXPECT_EQ(before->text(), "显示前50条");
    EXPECT_EQ(after->text(), "显示后50条");
    // Before loading, paging and export are disabled and the private log is chosen.
    EXPECT_FALSE(before->isEnabled() || after->isEnabled() || exportAll->isEnabled());
    EXPECT_TRUE(viewer->findChild<QRadioButton*>("RadioButton1")->isChecked());

    const QStringList all = numbered(120);
    // True when the memo holds exactly the log lines from first up to end, joined by newlines.
    auto shows = [&](int first, int end) {
        return memo->toPlainText() == all.mid(first, end - first).join('\n');
    };
    // Loading shows the last page and enables paging and export; next at the end keeps that page.
    QTest::mouseClick(load, Qt::LeftButton);
    EXPECT_TRUE(shows(70, 120));
    EXPECT_TRUE(before->isEnabled() && after->isEnabled() && exportAll->isEnabled());
    QTest::mouseClick(before, Qt::LeftButton);
    EXPECT_TRUE(shows(20, 70));
    QTest::mouseClick(before, Qt::LeftButton);
    EXPECT_TRUE(shows(0, 20));
    QTest::mouseClick(after, Qt::LeftButton);
    EXPECT_TRUE(shows(20, 70));
    QTest::mouseClick(after, Qt::LeftButton);
    EXPECT_TRUE(shows(70, 120));
    QTest::mouseClick(after, Qt::LeftButton);
    EXPECT_TRUE(shows(70, 120));

    // The export adds ".txt" only when the name lacks it.
    QTemporaryDir out;
    responder.onFile("导出全部聊天记录", out.path() + "/all").once();
    QTest::mouseClick(exportAll, Qt::LeftButton);
    responder.onFile("导出全部聊天记录", out.path() + "/again.txt").once();
    QTest::mouseClick(exportAll, Qt::LeftButton);
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList({"again.txt", "all.txt"}));
    QFile exported(out.path() + "/again.txt");
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    // The export holds all 120 lines, not just the page shown, each ended by CRLF.
    EXPECT_EQ(gbk::decode(exported.readAll()), all.join("\r\n") + "\r\n")
        << "exported in GBK like every text file of the office";

    // The public log is missing: the viewer says so and its buttons stay disabled.
    QTest::mouseClick(publicLog, Qt::LeftButton);
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    responder.onMessage("没有聊天记录", ui::Button::Ok).once();
    // Switching logs already emptied the memo; loading the missing log then shows a box and leaves
    // the controls disabled.
    QTest::mouseClick(load, Qt::LeftButton);
    EXPECT_TRUE(responder.wasShown("没有聊天记录"));
    EXPECT_FALSE(before->isEnabled() || after->isEnabled() || exportAll->isEnabled());

    // Asked again, the same viewer shows.
    responder.onInput("请输入登陆密码", "secret").once();
    messenger.form.showChatLog();
    EXPECT_EQ(messenger.form.logViewer(), viewer);
}

// The plain text of an RTF file: groups of tables skipped, \uN? read, \par a line break.
QString rtfText(const QByteArray& rtf) {
    QString text;
    const QString s = QString::fromLatin1(rtf);
    // depth counts open groups; skipDepth is the depth of the table being skipped, or -1 while
    // text is kept. Example: in {\rtf1{\fonttbl x}y} the table opens at depth 2, so x is dropped
    // until the brace closing depth 2, and y is kept.
    int depth = 0, skipDepth = -1;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == '{') {
            ++depth;
            // A table is recognised only when its keyword follows the brace directly, and nested
            // groups inside a skipped table leave skipDepth as set.
            if (skipDepth < 0 && (s.mid(i, 9) == "{\\fonttbl" || s.mid(i, 10) == "{\\colortbl"))
                skipDepth = depth;
        } else if (c == '}') {
            if (depth == skipDepth)
                skipDepth = -1;
            --depth;
        } else if (c == '\\') {
            const QChar n = s.at(i + 1);
            // An escaped backslash or brace is literal text, not a control word or group.
            if (n == '\\' || n == '{' || n == '}') {
                if (skipDepth < 0)
                    text += n;
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            while (j < s.size() && s.at(j).isLetter())
                ++j;
            const QString word = s.mid(i + 1, j - i - 1);
            qsizetype k = j;
            while (k < s.size() && (s.at(k).isDigit() || s.at(k) == '-'))
                ++k;
            const int number = s.mid(j, k - j).toInt();
            if (k < s.size() && s.at(k) == ' ')
                ++k;
            if (skipDepth < 0) {
                if (word == "u") {
                    text += QChar(ushort(number));
                    if (k < s.size() && s.at(k) == '?')
                        ++k;
                } else if (word == "par") {
                    text += '\n';
                }
            }
            // Set just before k because the loop's ++i moves to the next unread character.
            i = k - 1;
        } else if (c != '\n' && c != '\r' && skipDepth < 0) {
            text += c;
        }
    }
    return text;
}

// 另存公共聊天记录 writes the pane as RTF: its text (read back from the file), fonts and colours.
TEST_F(ChatLogTest, PaneSavedAsRtfHoldsItsText) {
    Messenger messenger(messengerHost);
    // The first run is red bold text in a named font, so the saved RTF must carry a font table, a
    // colour table and formatting codes.
    QTextCursor cursor(messenger.publicPane->document());
    QTextCharFormat red;
    red.setForeground(QColor(200, 0, 0));
    red.setFontFamilies({"Noto Sans"});
    red.setFontWeight(QFont::Bold);
    cursor.insertText("10:00:01 我对大家说：", red);
    // Braces and a backslash check that the writer escapes them.
    cursor.insertText("a {brace} \\ back");
    cursor.insertBlock();
    cursor.insertText("第二行");
    // The stamp is the date, a space and the time as hhmmss; calling it also leaves the chat
    // folder created.
    const QString stamp = ChatFileStamp(folder(), QDateTime(QDate(2026, 12, 14), QTime(1, 30, 5)));
    EXPECT_EQ(stamp, "2026-12-14 013005");
    EXPECT_TRUE(QFileInfo(folder() + "chat").isDir());

    // The save dialog is preset to an .rtf name in the chat folder; the answer sends the file to
    // saved.rtf instead.
    responder.onFile("另存公共聊天记录", folder() + "saved.rtf").once();
    messenger.form.savePublicChat();
    ASSERT_EQ(responder.shown().size(), 1);
    EXPECT_TRUE(responder.shown().at(0).request.preset.startsWith(folder() + "chat/"));
    EXPECT_TRUE(responder.shown().at(0).request.preset.endsWith(".rtf"));
    QFile saved(folder() + "saved.rtf");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray rtf = saved.readAll();
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    // Read back through rtfText, each of the pane's two blocks ends in a line break.
    EXPECT_EQ(rtfText(rtf), "10:00:01 我对大家说：a {brace} \\ back\n第二行\n");
    EXPECT_TRUE(rtf.contains("Noto Sans;"));
    // The colour table entry for the red, and \cf1\b selecting it as colour 1 in bold.
    EXPECT_TRUE(rtf.contains("\\red200\\green0\\blue0;"));
    EXPECT_TRUE(rtf.contains("\\cf1\\b "));
    // The pane itself is kept.
    EXPECT_FALSE(messenger.publicPane->toPlainText().isEmpty());
}

} // namespace
