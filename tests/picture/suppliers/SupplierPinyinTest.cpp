/*
 * Checks the pinyin-initial lookup behind the supplier picker's filter: GetPYIndexChar maps a
 * character code to an initial letter, and SearchByPYIndexStr keeps the entries whose leading
 * characters match the typed letters.
 */
#include <gtest/gtest.h>

#include "picture/suppliers/SupplierPinyin.h"

using namespace picture;

namespace {

TEST(SupplierPinyinTest, InitialsAtTheRangeBoundaries) {
    // Each neighbouring pair straddles a range edge and gives two different letters; the codes
    // just outside the first and last range give a null QChar.
    const std::pair<int, char> cases[] = {
        {0xB0A0, 0},   {0xB0A1, 'A'}, {0xB0C4, 'A'}, {0xB0C5, 'B'}, {0xBBF6, 'H'}, {0xBBF7, 'J'},
        {0xC5BD, 'O'}, {0xC5BE, 'P'}, {0xCDD9, 'T'}, {0xCDDA, 'W'}, {0xD7F9, 'Z'}, {0xD7FA, 0},
    };
    for (const auto& [code, letter] : cases)
        EXPECT_EQ(supplierpinyin::GetPYIndexChar(code), letter ? QChar(QLatin1Char(letter)) : QChar())
            << std::hex << code;
}

TEST(SupplierPinyinTest, TypedLettersKeepTheMatchingSuppliers) {
    const QStringList items = {"浙江金饰 ^ G1", "中华饰品 ^ G2", "Acme ^ G3", "上海 ^ G4"};
    struct Case {
        const char* typed;
        QStringList kept;
    };
    // Matching ignores case and "?" stands for any one character, so a lone "?" keeps even the
    // Latin entry; letters match from the start, so "zh" keeps only the second entry.
    const Case cases[] = {
        {"?", items},
        {"zh", {"中华饰品 ^ G2"}},
        {"ZJ", {"浙江金饰 ^ G1"}},
        {"z?", {"浙江金饰 ^ G1", "中华饰品 ^ G2"}},
        {"a", {}}, // a Latin letter has no initial
        {"sh", {"上海 ^ G4"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(supplierpinyin::SearchByPYIndexStr(c.typed, items), c.kept) << c.typed;
}

} // namespace
