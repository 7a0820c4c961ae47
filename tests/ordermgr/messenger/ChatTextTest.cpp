/*
 * Table-driven tests of the messenger's pure text helpers. They cover the weekday and greeting
 * line, splitting a "{font}" prefix off a message, turning fonts and colours into text and back,
 * and finding link words by their GBK bytes. They also cover emoticon file names and picker cells,
 * and which links may open a folder or a web address. Every table loop passes its input to the
 * failure message, so a failing row names itself.
 */
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ordermgr/messenger/ChatText.h"
#include "ordermgr/messenger/MessageFont.h"

#include <ostream>

using namespace ordermgr;

// Failures show the Chinese texts themselves.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

TEST(ChatText, GreetingNamesTheWeekdayAndTheLunarDate) {
    EXPECT_EQ(WeekdayText(QDate(2009, 1, 25)), "星期日");
    EXPECT_EQ(WeekdayText(QDate(2009, 1, 26)), "星期一");
    EXPECT_EQ(WeekdayText(QDate(2009, 1, 31)), "星期六");
    EXPECT_EQ(GreetingLine(QDate(2009, 1, 26)), "今天是：2009-01-26 星期一 农历正月春节");
}

TEST(ChatText, FontTextIsBetweenTheFirstBraces) {
    // Each row gives a message, the font text expected from its first brace pair (or none), and
    // the text left once that pair is removed.
    const struct {
        QString message;
        std::optional<QString> font;
        QString text;
    } cases[] = {
        {"{宋体,1,12,[Bold],[clRed]}你好", "宋体,1,12,[Bold],[clRed]", "你好"},
        {"我对大家说：{宋体,1,9,[],[clBlue]}嗨", "宋体,1,9,[],[clBlue]", "我对大家说：嗨"},
        {"没有字体", std::nullopt, "没有字体"},
        {"只有}{一半", std::nullopt, "只有}{一半"},
        {"{a}b}c", "a", "b}c"},
    };
    // "只有}{一半" closes before it opens, so it has no font text. "{a}b}c" ends the font text at the
    // first '}' and keeps "b}c" as text.
    for (const auto& c : cases) {
        const FontSplit split = SplitFontText(c.message);
        EXPECT_EQ(split.fontText, c.font) << c.message.toStdString();
        EXPECT_EQ(split.text, c.text) << c.message.toStdString();
    }
}

TEST(ChatText, FontTextsTravelBothWays) {
    MessageFont font;
    font.font = QFont(QStringLiteral("宋体"), 12);
    font.font.setBold(true);
    font.font.setItalic(true);
    font.colour = Qt::red;
    // The style flags are joined by '|' inside brackets, and a named colour is written by its cl
    // name. With false, AddFontPrefix returns the text unchanged.
    EXPECT_EQ(FontToText(font), "宋体,1,12,[Bold|Italic],[clRed]");
    EXPECT_EQ(AddFontPrefix("你好", font, true), "{宋体,1,12,[Bold|Italic],[clRed]}你好");
    EXPECT_EQ(AddFontPrefix("你好", font, false), "你好");

    font.font.setBold(false);
    font.font.setItalic(false);
    font.font.setUnderline(true);
    font.font.setStrikeOut(true);
    font.colour = QColor(0x12, 0x34, 0x56);
    // A colour with no name is written as "$00" and then blue, green and red in hex: (0x12, 0x34,
    // 0x56) gives $00563412.
    EXPECT_EQ(FontToText(font), "宋体,1,12,[Underline|Strikeout],[$00563412]");

    MessageFont read;
    TextToFont(FontToText(font), read);
    EXPECT_EQ(read.font.family(), "宋体");
    EXPECT_EQ(read.font.pointSize(), 12);
    EXPECT_FALSE(read.font.bold());
    EXPECT_TRUE(read.font.underline());
    EXPECT_TRUE(read.font.strikeOut());
    EXPECT_EQ(read.colour, QColor(0x12, 0x34, 0x56));

    // Fields that are missing or unreadable keep what the font had.
    MessageFont kept;
    kept.font = QFont(QStringLiteral("黑体"), 9);
    kept.colour = Qt::blue;
    // An empty text and ",1,x" (no family, size "x") both leave family, size and colour as they
    // were.
    TextToFont("", kept);
    TextToFont(",1,x", kept);
    EXPECT_EQ(kept.font.family(), "黑体");
    EXPECT_EQ(kept.font.pointSize(), 9);
    EXPECT_EQ(kept.colour, QColor(Qt::blue));
}

TEST(ChatText, ColoursByNameWithoutCaseOrAsBgrNumbers) {
    const struct {
        QString text;
        QColor colour;
    } cases[] = {
        {"clRed", QColor(255, 0, 0)},
        {"clgreen", QColor(0, 128, 0)},
        {"CLBLACK", QColor(0, 0, 0)},
        {"clBlue", QColor(0, 0, 255)},
        {"clSkyBlue", QColor(166, 202, 240)},
        {"$000000FF", QColor(255, 0, 0)},
        {"0x00FF0000", QColor(0, 0, 255)},
        {"65280", QColor(0, 255, 0)},
        {"clNothing", QColor()},
        {"$80000005", QColor()},
        {"", QColor()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColourFromText(c.text), c.colour) << c.text.toStdString();
    EXPECT_EQ(ColourToText(QColor(0, 128, 0)), "clGreen");
    // ColourToText prefers a name when one matches, as with (0, 128, 0). Otherwise it writes BGR
    // hex, so (1, 2, 3) gives $00030201.
    EXPECT_EQ(ColourToText(QColor(1, 2, 3)), "$00030201");
}

// Words are runs of GBK bytes 0x21 .. 0xAC: most Chinese characters (lead bytes from 0xB0)
// separate words, while full-width punctuation (lead byte 0xA1 .. 0xA3) does not, or ends a word
// inside itself.
TEST(ChatText, LinkWordsFollowTheGbkByteRule) {
    const struct {
        QString text;
        QStringList links;
    } cases[] = {
        {"看看WWW.example.com吧", {"WWW.example.com"}},
        {"http://a.cn/x www.b.cn", {"http://a.cn/x", "www.b.cn"}},
        {"Link:AG00123 LINK:x FILE:/tmp/a.jpg", {"Link:AG00123", "LINK:x", "FILE:/tmp/a.jpg"}},
        // "：" is A3 BA: its second byte separates; "、" (A1 A2) and "。" (A1 A3) do not, so a
        // word led by them starts with them and is no link.
        {"网址：www.a.cn：好", {"www.a.cn"}},
        {"好、www.a.cn", {}},
        {"好。http://a.cn", {}},
        // "啊" is B0 A1: its second byte starts the run, so the run does not start with WWW.
        {"啊WWW.a.cn", {}},
        {"中WWW.a.cn", {"WWW.a.cn"}},
        {"mywww.a.cn 没有链接", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        QStringList found;
        for (const ChatWord& word : LinkWords(c.text))
            found << word.text;
        EXPECT_EQ(found, c.links) << c.text.toStdString();
    }
    const QList<ChatWord> words = LinkWords("看看WWW.example.com吧");
    ASSERT_EQ(words.size(), 1);
    EXPECT_EQ(words.first().start, 2);
    EXPECT_EQ(words.first().length, 15);

    const QString text = "见 www.a.cn 和";
    EXPECT_EQ(WordAt(text, 4)->text, "www.a.cn");
    EXPECT_FALSE(WordAt(text, 1));
}

TEST(ChatText, OnlyTheOfficesEmoticonFilesAreNamed) {
    const struct {
        QString name;
        std::optional<int> number;
    } cases[] = {
        {"1.gif", 1},
        {"90.gif", 90},
        {"45.GIF", 45},
        {"91.gif", std::nullopt},
        {"0.gif", std::nullopt},
        {"01.gif", std::nullopt},
        {"../x.gif", std::nullopt},
        {"/etc/1.gif", std::nullopt},
        {"1.gif.png", std::nullopt},
        {"gif", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EmoticonNumber(c.name), c.number) << c.name.toStdString();
    EXPECT_EQ(EmoticonCode(12), "[12.gif]");
}

TEST(ChatText, PickerCells) {
    const struct {
        int x, y, number;
    } cases[] = {
        {15, 10, 1},  {275, 300, 1},  {45, 30, 11},   {30, 25, 1},    {31, 26, 11}, {60, 51, 11},
        {61, 52, 21}, {270, 256, 90}, {241, 231, 90}, {271, 256, 82}, {0, 257, 1},  {150, 130, 50},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EmoticonAt(c.x, c.y), c.number) << c.x << "," << c.y;
}

TEST(ChatText, LinksOpenOnlyFoldersAndWebAddresses) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        QString link;
        QUrl folder;
        QUrl web;
    } cases[] = {
        {"FILE:" + folder.path() + "/收到的.jpg", QUrl::fromLocalFile(folder.path()), QUrl()},
        {"file:" + folder.path() + "/sub/x.txt", QUrl(), QUrl()}, // its folder does not exist
        {"FILE:relative/x.jpg", QUrl(), QUrl()},
        {"FILE:", QUrl(), QUrl()},
        {"WWW.example.com/a", QUrl(), QUrl("http://WWW.example.com/a")},
        {"http://example.com", QUrl(), QUrl("http://example.com")},
        {"HTTP://example.com/?q=1", QUrl(), QUrl("http://example.com/?q=1")},
        {"ftp://example.com/x", QUrl(), QUrl()},
        {"http:/etc/passwd", QUrl(), QUrl()},
        {"http://", QUrl(), QUrl()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FolderOfFileLink(c.link), c.folder) << c.link.toStdString();
        EXPECT_EQ(WebLinkUrl(c.link), c.web) << c.link.toStdString();
    }
}

} // namespace
