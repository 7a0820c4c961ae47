/*
 * Checks TextScrambler against a reference function written separately from its rule. Each case
 * compares EncipherBytes with that reference for several seeds and checks the round trip. Further
 * tests cover the text layer through GBK, the default key and its override from omrane.ini, short
 * and odd-length inputs, and the ConversionError that unreadable input raises.
 */
#include "TextScrambler.h"
#include "ConversionError.h"
#include "Gbk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace textscrambler;

namespace {

// Written apart from the production code, straight from the rule: seed pair, then
// e = ((prev + b) mod 255) xor k per byte, the key cycled from its first byte.
QByteArray referenceEncipher(const QByteArray& plain, const QByteArray& key, int seed) {
    // Example with plain "a", key "K" and seed 0: the seed pair is "00", then (0 + 97) mod 255 =
    // 97, and 97 xor 75 = 42, so the result is "002A".
    QByteArray out = QByteArray::number(seed, 16).rightJustified(2, '0');
    int prev = seed;
    for (int i = 0; i < plain.size(); ++i) {
        int e = ((prev + (unsigned char)plain[i]) % 255) ^ (unsigned char)key[i % key.size()];
        out += QByteArray::number(e, 16).rightJustified(2, '0');
        // The enciphered value, not the plain byte, is added to the next byte, which chains each
        // pair to the one before it.
        prev = e;
    }
    return out.toUpper();
}

// Every test runs against a workstation folder without omrane.ini, so the built-in keys apply.
class TextScramblerTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv("OMRANE_HOME", home.path().toUtf8()); }
    void TearDown() override { qunsetenv("OMRANE_HOME"); }
    QTemporaryDir home;
};

} // namespace

TEST_F(TextScramblerTest, MatchesTheRuleAndRoundTripsForEverySeed) {
    const QByteArray chinese = gbk::encode(QStringLiteral("管理员密码"));
    const struct {
        QByteArray plain;
        QByteArray key;
    } cases[] = {
        {"abc", "7KD2MW84PXHV"},   {"SYSDBA", "7KD2MW84PXHV"},
        {"masterkey", "Q4N8ZRW2"}, {"a text well longer than its key", "Q4N8ZRW2"},
        {chinese, "7KD2MW84PXHV"}, {"x", "Blaze Orbit"},
    };
    for (const auto& c : cases) {
        // The seeds include both ends of the byte range and 15 and 16, where the hex form moves
        // from a leading 0 to two digits.
        for (int seed : {0, 1, 15, 16, 128, 254, 255}) {
            QByteArray scrambled = EncipherBytes(c.plain, c.key, quint8(seed));
            EXPECT_EQ(scrambled, referenceEncipher(c.plain, c.key, seed))
                << c.plain.constData() << " " << seed;
            EXPECT_EQ(scrambled.size(), 2 * (c.plain.size() + 1));
            EXPECT_EQ(DecipherBytes(scrambled, c.key), c.plain) << c.plain.constData() << " " << seed;
        }
        // A random seed deciphers as well.
        EXPECT_EQ(DecipherBytes(EncipherBytes(c.plain, c.key), c.key), c.plain);
    }
}

TEST_F(TextScramblerTest, Byte255ComesBackAs255) {
    // Not after a pair of value 255: there the sum modulo 255 cannot tell 255 from 0. GBK texts
    // never hold the byte 255, so the format's limit does not reach real texts.
    for (int seed = 0; seed < 255; ++seed) {
        // The loop stops at 254 because a seed of 255 is the case the comment above leaves out.
        QByteArray scrambled = EncipherBytes(QByteArray("\xff\x01", 2), "K", quint8(seed));
        EXPECT_EQ(DecipherBytes(scrambled, "K"), QByteArray("\xff\x01", 2)) << seed;
    }
}

TEST_F(TextScramblerTest, TextApiGoesThroughGbk) {
    const QString plain = QStringLiteral("张三abc");
    QString scrambled = EncipherText(plain, QStringLiteral("7KD2MW84PXHV"));
    // Two Chinese characters at two bytes each plus three letters make 7 bytes, so 16 hex
    // characters.
    EXPECT_EQ(scrambled.size(), 2 * (gbk::byteLength(plain) + 1)); // two bytes per Chinese character
    EXPECT_EQ(DecipherText(scrambled, QStringLiteral("7KD2MW84PXHV")), plain);
    // Lower-case hex digits are read as well.
    EXPECT_EQ(DecipherText(scrambled.toLower(), QStringLiteral("7KD2MW84PXHV")), plain);
}

TEST_F(TextScramblerTest, AbcGivesEightDigitsAndUsuallyDiffersEachTime) {
    QSet<QByteArray> results;
    for (int i = 0; i < 20; ++i) {
        QByteArray scrambled = EncipherBytes("abc", "Q4N8ZRW2");
        // 8 is 2 × (3 + 1): the seed pair plus one pair per letter.
        EXPECT_EQ(scrambled.size(), 8);
        EXPECT_EQ(DecipherBytes(scrambled, "Q4N8ZRW2"), "abc");
        results.insert(scrambled);
    }
    // The seed is random, so 20 calls only need to give more than one distinct result.
    EXPECT_GT(results.size(), 1);
}

TEST_F(TextScramblerTest, EmptyKeyIsTheDefaultKey) {
    QByteArray withEmpty = EncipherBytes("long enough to cycle the key twice", "", 77);
    EXPECT_EQ(withEmpty, EncipherBytes("long enough to cycle the key twice", "Blaze Orbit", 77));
    EXPECT_EQ(DecipherBytes(withEmpty, ""), "long enough to cycle the key twice");
}

TEST_F(TextScramblerTest, DefaultKeyComesFromTheWorkstationSettings) {
    QFile ini(home.filePath("omrane.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Keys]\nDefaultKey=Other Key\n");
    ini.close();
    // A DefaultKey in the workstation's omrane.ini replaces the built-in key for an empty key.
    EXPECT_EQ(EncipherBytes("abc", "", 9), EncipherBytes("abc", "Other Key", 9));
}

TEST_F(TextScramblerTest, ShortAndOddTexts) {
    // Empty plain text gives only the seed pair, here 0xAB.
    EXPECT_EQ(EncipherBytes("", "k", 0xAB), "AB");
    EXPECT_EQ(DecipherBytes("AB", "k"), "");
    EXPECT_EQ(DecipherBytes("A", "k"), "");
    // "A" and "ABC" hold no whole pair after the seed and give empty text, while the empty string
    // throws below.
    EXPECT_EQ(DecipherBytes("ABC", "k"), "");
    QByteArray scrambled = EncipherBytes("hi", "k", 3);
    EXPECT_EQ(DecipherBytes(scrambled + "F", "k"), "hi"); // a lone last digit is ignored
    EXPECT_EQ(DecipherBytes(scrambled.toLower(), "k"), "hi");
}

TEST_F(TextScramblerTest, UnreadableTextsAreConversionErrors) {
    EXPECT_THROW(DecipherBytes("", "k"), ConversionError);
    EXPECT_THROW(DecipherBytes("ZZ00", "k"), ConversionError); // seed
    EXPECT_THROW(DecipherBytes("0A0G", "k"), ConversionError);
    EXPECT_THROW(DecipherBytes("0A 1", "k"), ConversionError);
    // A character that is not a hex digit fails through the text layer too.
    EXPECT_THROW(DecipherText(QStringLiteral("0A张1"), QStringLiteral("k")), ConversionError);
    try {
        DecipherBytes("0A0B0G", "k");
        FAIL();
    } catch (const ConversionError& e) {
        // The expected message carries 6, the length of "0A0B0G", and 5, the zero-based index of
        // its G.
        EXPECT_EQ(e.message(), QStringLiteral("加密文本（6 个字符）第 5 个字符处不是十六进制数字"))
            << e.what();
    }
}
