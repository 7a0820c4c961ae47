/*
 * The messenger's text helpers: the dated greeting, splitting and adding the "{font}" prefix,
 * cutting text into words by GBK byte ranges, turning link words into addresses, and reading
 * emoticon names and picker presses. characterBytes maps each character once to its GBK bytes.
 * WordsOf builds words from that map, and WordAt and LinkWords both work from WordsOf's result.
 */
#include "ordermgr/messenger/ChatText.h"

#include "DisplayFormat.h"
#include "Gbk.h"
#include "ordermgr/calendar/CnDate.h"
#include "ordermgr/messenger/MessageFont.h"

#include <QFileInfo>

#include <array>

namespace ordermgr {

QString WeekdayText(const QDate& date) {
    static const QString days = QStringLiteral("日一二三四五六");
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday), and % 7 turns Sunday into index 0. So Sunday
    // gives "日" and Wednesday (3) gives "三".
    return QStringLiteral("星期") + days.at(date.dayOfWeek() % 7);
}

QString GreetingLine(const QDate& date) {
    return QStringLiteral("今天是：") + displayformat::formatDate(date) + QLatin1Char(' ') +
           WeekdayText(date) + QStringLiteral(" 农历") + LunarDateText(date);
}

FontSplit SplitFontText(const QString& message) {
    const qsizetype open = message.indexOf(QLatin1Char('{'));
    // The "}" is searched for only after the first "{". So "}x{" has no close, and the message is
    // kept whole with no font text.
    const qsizetype close = open < 0 ? -1 : message.indexOf(QLatin1Char('}'), open);
    if (close < 0)
        return {std::nullopt, message};
    QString text = message;
    // Example: "{abc}hi" has open 0 and close 4. The font text is "abc" and the remaining text is
    // "hi"; any later braces stay in the text.
    text.remove(open, close - open + 1);
    return {message.mid(open + 1, close - open - 1), text};
}

QString AddFontPrefix(const QString& input, const MessageFont& font, bool chosenFont) {
    if (!chosenFont)
        return input;
    return QLatin1Char('{') + FontToText(font) + QLatin1Char('}') + input;
}

namespace {

// How the GBK bytes of one character meet the word range.
struct CharacterBytes {
    qsizetype start = 0;  // index in the text
    qsizetype length = 1; // 2 for a surrogate pair
    bool whole = false;   // all its bytes lie in the range
    bool lastIn = false;  // its last byte does
};

bool inWordRange(uchar byte) {
    return byte >= 0x21 && byte <= 0xAC;
}

// Each character of the text with its bytes. A character GBK cannot write separates words.
QList<CharacterBytes> characterBytes(const QString& text) {
    QList<CharacterBytes> characters;
    for (qsizetype i = 0; i < text.size();) {
        CharacterBytes character;
        character.start = i;
        // A high surrogate without a following character counts as one character.
        character.length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QChar first = text.at(i);
        QByteArray bytes;
        // ASCII is its own byte, so 'A' (0x41) lies in the word range and ' ' (0x20) does not. A
        // surrogate pair gets no bytes here and becomes a space below, so it always separates
        // words.
        if (first.unicode() < 0x80)
            bytes = QByteArray(1, char(first.unicode()));
        else if (character.length == 1)
            bytes = gbk::encode(QString(first));
        // A non-ASCII character written as one byte was not written at all.
        if (bytes.isEmpty() || (first.unicode() >= 0x80 && bytes.size() != 2))
            bytes = QByteArray(1, ' ');
        character.whole = true;
        // whole needs every byte in range. A two-byte character whose first byte is above 0xAC is
        // not whole, but lastIn still holds when its second byte is in range.
        for (const char byte : std::as_const(bytes))
            character.whole = character.whole && inWordRange(uchar(byte));
        // bytes is never empty here, because empty results were turned into a space above.
        character.lastIn = inWordRange(uchar(bytes.back()));
        characters.append(character);
        i += character.length;
    }
    return characters;
}

} // namespace

QList<ChatWord> WordsOf(const QString& text) {
    QList<ChatWord> words;
    const QList<CharacterBytes> characters = characterBytes(text);
    qsizetype i = 0;
    while (i < characters.size()) {
        if (!characters.at(i).whole) {
            ++i;
            continue;
        }
        qsizetype end = i;
        // A word is the longest run of consecutive whole characters.
        while (end < characters.size() && characters.at(end).whole)
            ++end;
        ChatWord word;
        word.start = characters.at(i).start;
        // start and length count QChars of the text, not bytes.
        word.length = characters.at(end - 1).start + characters.at(end - 1).length - word.start;
        word.text = text.mid(word.start, word.length);
        // The run of bytes began inside the character before, with its second byte.
        word.strayStart = i > 0 && characters.at(i - 1).lastIn;
        words.append(word);
        i = end;
    }
    return words;
}

std::optional<ChatWord> WordAt(const QString& text, qsizetype index) {
    // Every call rebuilds all the words of the text and returns the first word covering the index.
    for (const ChatWord& word : WordsOf(text))
        if (index >= word.start && index < word.start + word.length)
            return word;
    return std::nullopt;
}

bool IsLinkWord(const QString& word) {
    static const std::array<QLatin1String, 4> starts{QLatin1String("FILE:"), QLatin1String("HTTP://"),
                                                     QLatin1String("LINK:"), QLatin1String("WWW.")};
    for (const QLatin1String& start : starts)
        if (word.startsWith(start, Qt::CaseInsensitive))
            return true;
    return false;
}

QList<ChatWord> LinkWords(const QString& text) {
    QList<ChatWord> links;
    for (const ChatWord& word : WordsOf(text))
        if (!word.strayStart && IsLinkWord(word.text))
            links.append(word);
    return links;
}

QUrl FolderOfFileLink(const QString& link) {
    // "FILE:" is found anywhere in the link, in any letter case, and the path is everything after
    // its 5 characters. Example: "file:/home/u/a.txt" gives the folder "/home/u".
    const qsizetype colon = link.indexOf(QLatin1String("FILE:"), 0, Qt::CaseInsensitive);
    if (colon < 0)
        return {};
    QString path = link.mid(colon + 5);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo file(path);
    // An empty or relative path gives an empty address, and so does a folder that is not an
    // existing directory.
    if (path.isEmpty() || !file.isAbsolute())
        return {};
    const QString folder = file.absolutePath();
    if (!QFileInfo(folder).isDir())
        return {};
    return QUrl::fromLocalFile(folder);
}

QUrl WebLinkUrl(const QString& link) {
    QString text = link;
    if (text.startsWith(QLatin1String("WWW."), Qt::CaseInsensitive))
        text.prepend(QLatin1String("http://"));
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // StrictMode rejects malformed text. A valid address still needs a host and the http or https
    // scheme.
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

std::optional<int> EmoticonNumber(const QString& name) {
    if (!name.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive))
        return std::nullopt;
    const QString digits = name.chopped(4);
    // Example: "12.gif" leaves "12". "012.gif" and "0.gif" fail the leading-zero test, and
    // "123.gif" fails the length test.
    if (digits.isEmpty() || digits.size() > 2 || digits.startsWith(QLatin1Char('0')))
        return std::nullopt;
    // Only ASCII digits pass, so signs and other digit characters are rejected before toInt.
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const int number = digits.toInt();
    if (number < 1 || number > 90)
        return std::nullopt;
    return number;
}

QString EmoticonCode(int number) {
    return QStringLiteral("[%1.gif]").arg(number);
}

int EmoticonAt(int x, int y) {
    // x from 31 to 270 gives columns 2 to 9, 30 pixels each: x = 100 gives (69 / 30) + 2 = 4. Any
    // other x gives column 1.
    const int column = x >= 31 && x <= 270 ? (x - 31) / 30 + 2 : 1;
    // The lower bound of each row's band; the last band ends at 256.
    static constexpr std::array<int, 9> rowStarts{26, 52, 77, 103, 129, 154, 180, 206, 231};
    int row = 0;
    // Outside y 26 to 256 the row is 0. Inside, the row is the number of band starts at or below
    // y: y = 100 passes 26, 52 and 77, so the row is 3. With x = 100 that gives 4 + 27 = 31.
    if (y >= rowStarts.front() && y <= 256) {
        for (int r = 0; r < int(rowStarts.size()); ++r)
            if (y >= rowStarts.at(r))
                row = r + 1;
    }
    return column + 9 * row;
}

} // namespace ordermgr
