/*
 * Checks the order program's plain conversion routines against tables of inputs and expected
 * results: amounts in capital numerals, short codes, percentage expressions, lenient number
 * parsing, module rights, settings rows, colour codes and price coefficients. Each table-driven
 * test loops over its cases and streams the input into the failure message, so a failing row names
 * itself. No database is opened.
 */
#include <gtest/gtest.h>

#include "ConversionError.h"
#include "SettingsNumbers.h"
#include "ordermgr/core/ColourDictionary.h"
#include "ordermgr/core/PlainRoutines.h"
#include "ordermgr/core/PriceCoefficients.h"
#include "ordermgr/core/SystemSettings.h"
#include "ordermgr/core/UserRights.h"

using namespace ordermgr;

using namespace orders;

namespace {

QString blanks(int n) {
    return QString(n, ' ');
}

TEST(AmountInCapitals, WritesTheAmountAsThePrintedDocumentsDo) {
    const struct {
        double amount;
        QString text;
    } cases[] = {
        {0, "零"},
        {0.05, "伍分"},
        {123.45, "壹佰贰拾叁" + blanks(2) + "肆角伍分"},
        {100.00, "壹佰" + blanks(6)},
        {10000, "壹万" + blanks(10)},
        {100005.5, "壹拾万" + blanks(6) + "伍" + blanks(2) + "伍角"},
        {9999999999999.99, "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖" + blanks(2) + "玖角玖分"},
        {10000000000000.0, "金额溢出！"},
        {1e20, "金额溢出！"},
        {0.004, blanks(0)}, // rounds to 0 fen: nothing to write
        {-12.3, "负壹拾贰" + blanks(2) + "叁角"},
    };
    // 10^13 and 1e20 give the overflow text, while 9999999999999.99 is still written out. A
    // negative amount is written as its size behind 负.
    for (const auto& c : cases)
        EXPECT_EQ(AmountInCapitals(c.amount), c.text) << c.amount;
}

// Codes under seven characters become their letters followed by their digits padded to five, e.g.
// A1B2 gives AB and 00012. Codes of seven or more characters come back unchanged, as AB123456 and
// ABCDEFGH show.
TEST(NormalizeShortCode, PadsTheDigitsOfShortCodes) {
    const struct {
        QString code, normalized;
    } cases[] = {
        {"AG123", "AG00123"},   {"A1B2", "AB00012"},      {"ABCDEFGH", "ABCDEFGH"},
        {"AB12345", "AB12345"}, {"AB123456", "AB123456"}, {"1234567", "1234567"},
        {"", "00000"},          {"X", "X00000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeShortCode(c.code), c.normalized) << c.code.toStdString();
}

// A % divides its number by 100 before the arithmetic, so 12.5% * 8 is 0.125 × 8 = 1. 10/3 is
// shown with two decimals.
TEST(EvalPercentExpression, WorksOutPercentages) {
    const struct {
        QString text, result;
    } cases[] = {
        {"1 + 50%", "1.5"}, {"200*5%", "10"}, {"50%", "0.5"},   {"12.5% * 8", "1"},
        {"3", "3"},         {"1)+2", "0"},    {" 2 + 2 ", "4"}, {"10/3", "3.33"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EvalPercentExpression(c.text), c.result) << c.text.toStdString();
    // An unclosed bracket throws, while a stray closing one, as in 1)+2, yields 0.
    EXPECT_THROW(EvalPercentExpression("(1+2"), ConversionError);
}

TEST(StrToNumberOrZero, GivesZeroForTextThatIsNoNumber) {
    EXPECT_EQ(StrToIntOrZero("42"), 42);
    EXPECT_EQ(StrToIntOrZero("-7"), -7);
    // Text with a fraction is no integer and gives 0, not 4.
    EXPECT_EQ(StrToIntOrZero("4.2"), 0);
    EXPECT_EQ(StrToIntOrZero("abc"), 0);
    EXPECT_EQ(StrToIntOrZero(""), 0);
    EXPECT_FLOAT_EQ(StrToFloatOrZero("2.5"), 2.5f);
    EXPECT_FLOAT_EQ(StrToFloatOrZero("2,5"), 0.0f);
    EXPECT_FLOAT_EQ(StrToFloatOrZero("x"), 0.0f);
    // NaN, infinities and values beyond float range such as 1e40 give 0 rather than a non-finite
    // float.
    for (const char* notFinite : {"nan", "inf", "-inf", "1e40"})
        EXPECT_FLOAT_EQ(StrToFloatOrZero(notFinite), 0.0f) << notFinite;
}

// A module counts only as a whole name closed by ';' in the list of that right, so 抛光 is not found
// inside 二次抛光;.
TEST(UserRights, MatchesWholeModuleNames) {
    const struct {
        QString list, module, right;
        bool granted;
    } cases[] = {
        {"客户管理;订单录入;", "订单录入", "浏览", true},
        {"客户管理;订单录入", "订单录入", "浏览", false},  // the last name is not closed by ";"
        {"客户管理;订单录入;", "订单录入", "审批", false}, // no such right
        {"二次抛光;", "抛光", "浏览", false},
        {"抛光;二次抛光;", "二次抛光", "浏览", true},
        {"订单录入;", "订单", "浏览", false},
        {"订单录入;", "", "浏览", false},
        {"", "订单录入", "浏览", false},
    };
    for (const auto& c : cases) {
        const int index = UserRights::indexOfRight(c.right);
        std::array<QString, UserRights::Count> lists;
        lists.fill(QString());
        // An unknown right such as 审批 has a negative index. Its list then goes to slot 0, so has()
        // must refuse on the right name alone.
        lists[index < 0 ? 0 : index] = c.list;
        EXPECT_EQ(UserRights(lists).has(c.module, c.right), c.granted)
            << c.list.toStdString() << " / " << c.module.toStdString() << " / " << c.right.toStdString();
    }

    // Each right reads its own list, also past 255 bytes.
    QString longList;
    for (int i = 0; i < 60; ++i)
        longList += QStringLiteral("工序%1;").arg(i);
    longList += QStringLiteral("生产消息;");
    // Lists are joined by !! in rightNames() order, and the seventh segment holds 61 names ending
    // in 生产消息.
    const UserRights rights = UserRights::fromRightsText("a;!!b;!!c;!!d;!!e;!!f;!!" + longList + "!!");
    const QStringList names = UserRights::rightNames();
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(rights.has(QString(QChar('a' + i)), names[i])) << i;
    EXPECT_FALSE(rights.has("a", "录入"));
    EXPECT_TRUE(rights.has("生产消息", "管理"));
    // Writing the rights back to text and reading that text again gives the same lists.
    EXPECT_EQ(UserRights::fromRightsText(rights.rightsText()).lists(), rights.lists());
}

// Row 1's text gives the company name, and the flag column of rows 1200 to 1204 gives the numbers
// and the version status, with trailing blanks trimmed. The version status is cut to 12 of its 14
// characters.
TEST(SystemSettings, FlagsAndNumbersFromRows) {
    QList<SystemSettings::Row> rows;
    for (int n = 1111; n <= 1120; ++n)
        rows.append({n, {}, "是  "});
    rows.append({1, "宝石饰品公司   ", {}});
    rows.append({1200, {}, "2"});
    rows.append({1201, {}, "7001 "});
    rows.append({1202, {}, "7002"});
    rows.append({1203, {}, "1.65"});
    rows.append({1204, {}, "测试版本状态很长很长很长很长"});
    QStringList bad;
    SystemSettings s = SystemSettings::fromRows(rows, &bad);
    EXPECT_TRUE(bad.isEmpty());
    EXPECT_EQ(s.CompanyName, "宝石饰品公司");
    EXPECT_TRUE(s.TransferApprovalRequired && s.AllowPublicChat && s.AllowPrivateChat &&
                s.AllowFileTransfer && s.LogPublicChat && s.LogPrivateChat && s.SpareFlags[0] &&
                s.SpareFlags[3]);
    EXPECT_EQ(s.MessagingOption, 2);
    EXPECT_EQ(s.UdpPort, 7001);
    EXPECT_EQ(s.TcpFilePort, 7002);
    EXPECT_FLOAT_EQ(s.RequiredClientVersion, 1.65f);
    EXPECT_EQ(s.VersionStatus.size(), 12);

    // A flag is set by 是 with trailing blanks at most. A leading blank, Y, yes, empty or 否 leave
    // it off.
    for (const QString flag : {"Y", "yes", "", "否", " 是"}) {
        const SystemSettings f = SystemSettings::fromRows({{1112, {}, flag}});
        EXPECT_FALSE(f.AllowPublicChat) << flag.toStdString();
    }

    // Numbers that are none keep the defaults and are all named.
    bad.clear();
    // An unreadable or empty number keeps its default and adds one entry to bad, while the
    // readable 1202 row beside them still applies.
    s = SystemSettings::fromRows({{1201, {}, "abc"}, {1203, {}, ""}, {1202, {}, "7002"}}, &bad);
    EXPECT_EQ(s.UdpPort, SystemSettings().UdpPort);
    EXPECT_FLOAT_EQ(s.RequiredClientVersion, 1.6f);
    EXPECT_EQ(s.TcpFilePort, 7002);
    EXPECT_EQ(bad.size(), 2);
}

TEST(ColourDictionary, LooksUpEachPieceOfTheCode) {
    ColourDictionary colours;
    // The lines form groups between a $ line and a # line of the same name.
    colours.setLines({"$电镀色", "01金色", "02银色", "#电镀色", "$油漆色", "A1红漆", "#油漆色", "$钻色",
                      "白钻很长很长很长很长的名字", "#钻色"});
    // Entries are padded to 16 GBK bytes; a longer one stays whole; a missing piece is itself.
    EXPECT_EQ(colours.codeToText("02A1白钻"),
              " 02银色" + blanks(10) + " A1红漆" + blanks(10) + "白钻很长很长很长很长的名字");
    // Pieces that are not found come back without padding.
    EXPECT_EQ(colours.codeToText("99ZZ777"), " 99 ZZ777");
    EXPECT_EQ(colours.codeToText(""), "  ");
}

TEST(PriceCoefficients, ClassRowValue) {
    // The coefficient is the number between ~ and ;, and any text after ; is ignored. A missing ~
    // or an empty number gives 0, and a non-number throws.
    EXPECT_DOUBLE_EQ(settingsnumbers::ParseCoefficient("A~1.5;"), 1.5);
    EXPECT_DOUBLE_EQ(settingsnumbers::ParseCoefficient("B~;"), 0);
    EXPECT_DOUBLE_EQ(settingsnumbers::ParseCoefficient("C"), 0);
    EXPECT_DOUBLE_EQ(settingsnumbers::ParseCoefficient("D~2.25;戒指"), 2.25);
    EXPECT_THROW(settingsnumbers::ParseCoefficient("E~abc;"), ConversionError);
}

} // namespace
