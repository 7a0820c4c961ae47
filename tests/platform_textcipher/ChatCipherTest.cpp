#include <QString>
#include <gtest/gtest.h>

#include "ChatCipher.h"
#include "Gbk.h"

using textcipher::ChatCipher;

namespace {

// The order program's default chat-log key.
constexpr quint16 DefaultKey = 0x5C3A;

struct CipherCase {
    const char* name;
    QByteArray plain;
    quint16 key;
    QByteArray stored; // the Base64 line, empty when only the round trip is checked
};

// Known answers under the default key (worked out by hand from the rule: b XOR high byte of the
// state, then state = (c + state) * 63119 + 70127 in 16 bits), and round trips of empty, ASCII and
// GBK lines under several keys.
TEST(ChatCipherTest, LinesReadBackWithTheirKeyAndKeepTheirLength) {
    const CipherCase cases[] = {
        {"empty", QByteArray(), DefaultKey, QByteArray()},
        {"one letter", "A", DefaultKey, "HQ=="},
        {"ascii", "hello, world", DefaultKey, "NAKY4Mi+oVh7qeN0"},
        {"gbk", gbk::encode(QStringLiteral("聊天记录")), DefaultKey, "nUw8OyELEIQ="},
        {"gbk under key 0", gbk::encode(QStringLiteral("今天是：2026年12月14日 你好")), 0, {}},
        {"ascii under key ffff", "A line with \\ { } and 0123456789", 0xFFFF, {}},
        {"all bytes", [] {
             QByteArray bytes;
             for (int b = 0; b < 256; ++b)
                 bytes.append(char(b));
             return bytes;
         }(), 0x1234, {}},
    };
    for (const CipherCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ChatCipher cipher(c.key);
        const QByteArray enciphered = cipher.encipher(c.plain);
        EXPECT_EQ(enciphered.size(), c.plain.size());
        EXPECT_EQ(cipher.decipher(enciphered), c.plain);
        const QByteArray line = cipher.encodeLine(c.plain);
        if (!c.stored.isNull())
            EXPECT_EQ(line, c.stored);
        const auto back = cipher.decodeLine(line);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, c.plain);
        if (c.plain.size() > 1) {
            EXPECT_NE(enciphered, c.plain);
            // Under another key the line does not read back.
            EXPECT_NE(ChatCipher(quint16(c.key ^ 0x0101)).decodeLine(line), c.plain);
        }
    }
}

// The state restarts for every line: the same line twice gives the same stored text, and a line
// stored after another is not affected by it.
TEST(ChatCipherTest, StateRestartsForEveryLine) {
    const ChatCipher cipher(DefaultKey);
    EXPECT_EQ(cipher.encodeLine("hello, world"), cipher.encodeLine("hello, world"));
    EXPECT_EQ(cipher.encipher("hello").left(5), cipher.encipher("hello, world").left(5));
}

TEST(ChatCipherTest, ALineThatIsNoBase64ReadsAsNothing) {
    const ChatCipher cipher(DefaultKey);
    EXPECT_FALSE(cipher.decodeLine("not*base64!").has_value());
    EXPECT_TRUE(cipher.decodeLine("HQ==\r\n").has_value());
}

} // namespace
