#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace ordermgr {

struct MessageFont;

// The text routines of the messenger: the greeting, the font prefix of a message, link words and
// emoticon codes.

// "星期" + the day of the week, Sunday first: 星期日, 星期一 .. 星期六.
QString WeekdayText(const QDate& date);

// "今天是：" + the date + " " + WeekdayText + " 农历" + LunarDateText, the private pane's first line.
QString GreetingLine(const QDate& date);

// A message split into its font text (between the first "{" and the first "}" after it) and the
// rest; without braces the font text is absent and the text is the message.
struct FontSplit {
    std::optional<QString> fontText;
    QString text;
};
FontSplit SplitFontText(const QString& message);

// "{" + FontToText(font) + "}" + input when a chosen font is in use, else the input.
QString AddFontPrefix(const QString& input, const MessageFont& font, bool chosenFont);

// A word of a message: a run of GBK bytes from 0x21 to 0xAC (any other byte separates words), as
// the characters that lie wholly inside it; start and length count characters of the text. A run
// may begin with the second byte of a two-byte character (strayStart): such a word starts with
// that byte, so it never starts a link.
struct ChatWord {
    qsizetype start = 0;
    qsizetype length = 0;
    QString text;
    bool strayStart = false;
};
QList<ChatWord> WordsOf(const QString& text);
// The word that holds the character at the index, if that character belongs to one.
std::optional<ChatWord> WordAt(const QString& text, qsizetype index);
// A word starting with "FILE:", "HTTP://", "LINK:" or "WWW.", letter case ignored.
bool IsLinkWord(const QString& word);
// The words of the text that are links (a word with a stray first byte is none).
QList<ChatWord> LinkWords(const QString& text);

// What a pressed link opens, other than a product ("LINK:"). A "FILE:" link gives the folder that
// holds its file (an absolute path whose folder exists), never the file itself; any other gives
// its web address, "WWW." read as "http://www.", and only http and https. Anything else gives an
// empty address: nothing is opened.
QUrl FolderOfFileLink(const QString& link);
QUrl WebLinkUrl(const QString& link);

// The emoticon number a bracketed name gives: "1.gif" .. "90.gif" only; any other name (a path,
// another file) gives none.
std::optional<int> EmoticonNumber(const QString& name);
// "[" + n + ".gif]".
QString EmoticonCode(int number);
// The emoticon under a press at (x, y) in the picker's picture: column c (1 .. 9, 30 pixels each
// from x 31; 1 elsewhere) + 9 * row r (the y bands of 25 or 26 pixels from y 26; 0 elsewhere).
int EmoticonAt(int x, int y);

} // namespace ordermgr
