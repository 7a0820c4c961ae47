/*
 * Maps a double-byte code to a pinyin initial by scanning the ascending Ranges table, and filters
 * names by comparing typed letters with those initials position by position. SearchByPYIndexStr
 * keeps the items for which matches holds, in their order. matches encodes each item as GBK and
 * reads bytes 2j and 2j+1 for typed position j.
 */
#include "picture/suppliers/SupplierPinyin.h"

#include "Gbk.h"

namespace picture {

namespace supplierpinyin {

namespace {

struct Range {
    int first;
    char letter;
};

// The first code of each letter's range; the last range ends at 0xD7F9.
constexpr Range Ranges[] = {
    {0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
    {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
    {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
    {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'},
};
constexpr int LastCode = 0xD7F9;

} // namespace

QChar GetPYIndexChar(int code) {
    if (code < Ranges[0].first || code > LastCode)
        return {};
    QChar letter;
    // Ranges is ascending, so the last entry whose start is at or below the code wins; a code
    // between the first and second starts gets 'A'.
    for (const Range& range : Ranges)
        if (code >= range.first)
            letter = QLatin1Char(range.letter);
    return letter;
}

bool matches(const QString& typed, const QString& item) {
    const QByteArray bytes = gbk::encode(item);
    for (qsizetype j = 0; j < typed.size(); ++j) {
        const QChar wanted = typed.at(j);
        if (wanted == QLatin1Char('?'))
            continue;
        // A typed text longer than the item's byte pairs fails here, unless every extra position
        // is '?', which is skipped before this check.
        if (2 * j + 1 >= bytes.size())
            return false;
        const int code = static_cast<unsigned char>(bytes.at(2 * j)) * 256 +
                         static_cast<unsigned char>(bytes.at(2 * j + 1));
        const QChar initial = GetPYIndexChar(code);
        if (initial.isNull() || wanted.toUpper() != initial)
            return false;
    }
    return true;
}

QStringList SearchByPYIndexStr(const QString& typed, const QStringList& items) {
    QStringList kept;
    for (const QString& item : items)
        if (matches(typed, item))
            kept << item;
    return kept;
}

} // namespace supplierpinyin

} // namespace picture
