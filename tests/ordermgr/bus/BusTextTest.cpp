/*
 * Checks the bus text helpers against tables of expected strings. The covered behaviour is field
 * reading and escaping, splitting a sender prefix off a received text, message codes, module names
 * by index, the administrator code ranges, and writing, reading and matching an AdminSignature.
 * Every test is a plain loop over cases, so one wrong case reports its own input without stopping
 * the rest.
 */
#include <gtest/gtest.h>

#include "ordermgr/bus/AdminSignature.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusText.h"

using namespace ordermgr;

namespace {

// With '^' as separator, a backslash escapes the next '^' or backslash. An index below zero, or
// past the last field, gives an empty field. A separator at the end gives an empty last field, so
// "A001^客户^" has an empty field 2 and no field 3.
TEST(BusText, NthFieldReadsFieldsAndTheEscape) {
    const struct {
        QString text;
        int n;
        QChar separator;
        QString field;
    } cases[] = {
        {"A001^客户^2024-01-02", 0, '^', "A001"},
        {"A001^客户^2024-01-02", 2, '^', "2024-01-02"},
        {"A001^客户^2024-01-02", 3, '^', ""},
        {"A001^客户^", 2, '^', ""},
        {"a^^c", 1, '^', ""},
        {"", 0, '^', ""},
        {"a^b", -1, '^', ""},
        // A "^" of the value itself survives, and so does a backslash before it.
        {"型号\\^12^b", 0, '^', "型号^12"},
        {"型号\\^12^b", 1, '^', "b"},
        {"C:\\\\^x", 0, '^', "C:\\"},
        {"C:\\\\^x", 1, '^', "x"},
        // A backslash before anything else, or at the end, is itself.
        {"C:\\dir^x", 0, '^', "C:\\dir"},
        {"end\\", 0, '^', "end\\"},
        // Other separators know no escape.
        {"A12 3.50 \\ x", 2, ' ', "\\"},
        {"a\\ b", 0, ' ', "a\\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NthField(c.text, c.n, c.separator), c.field) << c.text.toStdString() << " #" << c.n;
}

// Each value is escaped and followed by "^", so the row always ends in a separator. NthField must
// undo the escape at every index, including empty values, a lone backslash and a backslash at a
// value's end, so each value reads back unchanged.
TEST(BusText, EscapedFieldsComeBackWhole) {
    const QStringList values = {"", "plain", "a^b", "^", "\\", "\\^", "ends\\", "\\\\^^", "中文^编号"};
    QString row;
    for (const QString& value : values)
        row += EscapeField(value) + "^";
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(NthField(row, i), values.at(i)) << i;
    EXPECT_EQ(SplitFields(row).mid(0, values.size()), values);
    EXPECT_EQ(SplitFields(row).size(), values.size() + 1); // the empty field after the last "^"
}

// The address is the text before the first '>', with a leading '<' dropped. When there is no '>',
// the whole text is payload. So ">x>y" gives an empty address and "x>y", and a later '>' or '<'
// stays in the payload.
TEST(BusText, SplitSenderTakesTheFirstClosingBracket) {
    const struct {
        QString received, address, payload;
    } cases[] = {
        {"<192.168.1.5>李明", "192.168.1.5", "李明"},
        {"<10.0.0.1>a>b<c>", "10.0.0.1", "a>b<c>"},
        {"<>x", "", "x"},
        {">x>y", "", "x>y"},
        {"no sender", "", "no sender"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const SenderAndPayload split = SplitSender(c.received);
        EXPECT_EQ(split.address, c.address) << c.received.toStdString();
        EXPECT_EQ(split.payload, c.payload) << c.received.toStdString();
    }
}

// Module indices 1 to 9 have names; 0, 10 and -1 give an empty text.
TEST(BusText, CodePrefixAndModuleNames) {
    EXPECT_EQ(FormatMessageCode(BUS_ONLINE), "$2000$");
    EXPECT_EQ(FormatMessageCode(BUS_PUBLIC_CHAT), "$1011$");
    const QStringList names = {"",           "客户管理", "订单录入", "转单", "订单状态", "工序管理",
                               "外购件备料", "用户管理", "系统设置", "消息", ""};
    for (int module = 0; module < names.size(); ++module)
        EXPECT_EQ(ModuleNameOf(module), names.at(module)) << module;
    EXPECT_EQ(ModuleNameOf(-1), "");
}

// Sweeping 1000 to 2999 checks that no code outside 1101–1106 and 2301–2305 counts as an
// administrator code.
TEST(BusText, AdministratorCodes) {
    for (int code = 1000; code < 3000; ++code) {
        const bool admin = (code >= 1101 && code <= 1106) || (code >= 2301 && code <= 2305);
        EXPECT_EQ(isAdministratorCode(code), admin) << code;
    }
}

// The body and user contain '^' and a backslash, so read must undo the field escape written by
// write. The time is kept as 17 digits: year 4, then month, day, hour, minute and second at 2
// each, then milliseconds 3; timeOf turns these back into the same QDateTime.
TEST(AdminSignatureText, SignedPayloadReadsBackAndMatchesOnlyItsOwnContent) {
    const QByteArray key(32, 'k');
    const QDateTime time(QDate(2026, 3, 4), QTime(10, 20, 30, 456));
    const AdminSignature signature =
        AdminSignature::sign(key, BUS_REMOTE_CLOSE, "理由^含\\符号", "管理^员", time);
    const QString payload = signature.write();

    const auto read = AdminSignature::read(payload);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->body, "理由^含\\符号");
    EXPECT_EQ(read->user, "管理^员");
    EXPECT_EQ(read->time, "20260304102030456");
    EXPECT_EQ(AdminSignature::timeOf(read->time), time);
    EXPECT_TRUE(read->matches(key, BUS_REMOTE_CLOSE));

    EXPECT_FALSE(read->matches(QByteArray(32, 'x'), BUS_REMOTE_CLOSE));
    EXPECT_FALSE(read->matches(key, BUS_REMOTE_UPGRADE));
    // Changing the first character of body, user or time, or flipping one bit of the mac, must
    // make matches fail with the right key and code.
    for (auto change : {&AdminSignature::body, &AdminSignature::user, &AdminSignature::time}) {
        AdminSignature changed = *read;
        (changed.*change)[0] = '0';
        EXPECT_FALSE(changed.matches(key, BUS_REMOTE_CLOSE));
    }
    AdminSignature changedMac = *read;
    changedMac.mac[5] = char(changedMac.mac[5] ^ 1);
    EXPECT_FALSE(changedMac.matches(key, BUS_REMOTE_CLOSE));
}

// read accepts only four fields: a body, a non-empty user, a time of exactly 17 digits, and a mac
// of 64 lowercase hex characters. A fifth field, an uppercase 'A', or a non-hex 'g' each makes it
// refuse.
TEST(AdminSignatureText, TextsNotOfTheSignedFormAreRefused) {
    const QString mac(64, 'a');
    const QStringList payloads = {
        "没有说明。",
        "",
        "r^admin^20260304102030456",
        "r^admin^20260304102030456^" + mac + "^extra",
        "r^^20260304102030456^" + mac,               // no user
        "r^admin^2026030410203045^" + mac,           // time too short
        "r^admin^2026030410203045x^" + mac,          // time not digits
        "r^admin^20260304102030456^" + mac.left(63), // mac too short
        "r^admin^20260304102030456^" + QString(64, 'A'),
        "r^admin^20260304102030456^" + QString(63, 'a') + "g",
    };
    for (const QString& payload : payloads)
        EXPECT_FALSE(AdminSignature::read(payload)) << payload.toStdString();
    EXPECT_TRUE(AdminSignature::read("r^admin^20260304102030456^" + mac));
}

} // namespace
