/*
 * Table tests for the settingstexts parsers. ParseCoefficient reads the number between the first
 * "~" and the following ";" of a class row, CoefficientKey takes the row's leading letter,
 * ParseVersionRow with DecideVersionAction picks what a start does, and ParseWholeNumber reads
 * integers. Input that does not read must throw ConversionError.
 */
#include <gtest/gtest.h>

#include <optional>

#include "ConversionError.h"
#include "picture/core/ProgramVersion.h"
#include "picture/settings/SettingsTexts.h"

using namespace picture;

using namespace settingstexts;

namespace {

TEST(SettingsTextsTest, CoefficientOfAClassRow) {
    struct Case {
        const char* text;
        std::optional<double> expected; // nothing: a conversion error
    };
    // The coefficient is read with "0" in front. "~ 0.75;" becomes "0 0.75" and "~-1;" becomes
    // "0-1", and both fail. Empty text between the signs reads as "0", which gives 0. Rows lacking
    // the "~…;" order give 0, except a lone ";" whose prefix must be a number.
    const Case cases[] = {
        {"A手链~1.5;", 1.5},
        {"B耳环~2;", 2},
        {"C项链~0.75 ;", 0.75},
        {"C项链~ 0.75;", std::nullopt}, // "0 0.75"
        {"D戒指~;", 0},                 // nothing between the signs
        {"E胸针", 0},                   // neither sign
        {"", 0},                        // empty row
        {"F发夹~1.5", 0},               // "~" without ";"
        {"G;挂件~3", 0},                // ";" before "~"
        {"H挂件~1.5;~9;", 1.5},         // the first signs count
        {"5;", 5},                      // ";" without "~": what comes before it
        {"I手镯;", std::nullopt},       // ... which must be a number
        {"J~abc;", std::nullopt},
        {"K~-1;", std::nullopt}, // read with "0" in front
        {"L~inf;", std::nullopt},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        if (c.expected) {
            EXPECT_DOUBLE_EQ(ParseCoefficient(text), *c.expected) << c.text;
        } else {
            EXPECT_THROW(ParseCoefficient(text), ConversionError) << c.text;
        }
    }
    EXPECT_EQ(CoefficientKey(QString()), "A");
    EXPECT_EQ(CoefficientKey("B耳环~2;"), "B");
}

TEST(SettingsTextsTest, VersionRowAndWhatTheStartDoesWithIt) {
    using programversion::ProgramVersion;
    struct Case {
        const char* text;
        double programVersion;
        double version;
        const char* message;
        VersionAction action;
    };
    // Versions 5.5 and 5.6 ask for a database upgrade, and 5.7 needs none. A version above the
    // program's forces an update under "MM" and offers one under any other prefix. A version equal
    // to the program's does nothing.
    const Case cases[] = {
        {"MM:5.5;您使用的版本太低，不能登陆系统，请升级。;;", ProgramVersion, 5.5,
         "您使用的版本太低，不能登陆系统，请升级。", VersionAction::UpgradeDatabase},
        {"PP:5.6;旧;;", ProgramVersion, 5.6, "旧", VersionAction::UpgradeDatabase},
        {"PP:5.7;旧;;", ProgramVersion, 5.7, "旧", VersionAction::None},
        {"MM:5.8;请升级。;;", 5.8, 5.8, "请升级。", VersionAction::None},
        {"MM:5.9;请升级。;;", 5.8, 5.9, "请升级。", VersionAction::ForceUpdate},
        {"PP:5.9;请升级。;;", 5.8, 5.9, "请升级。", VersionAction::OfferUpdate},
        {"mM:5.9;请升级。;;", 5.8, 5.9, "请升级。", VersionAction::OfferUpdate}, // only "M" forces
        // An updated program is not sent to the updater again by the row that asked for it.
        {"MM:5.9;请升级。;;", 5.9, 5.9, "请升级。", VersionAction::None},
        {"MM:6.1;请升级。;;", 6.1, 6.1, "请升级。", VersionAction::None},
        {"MM:6.2;请升级。;;", 6.1, 6.2, "请升级。", VersionAction::ForceUpdate},
        {"MM:5.9", 5.8, 5.9, "", VersionAction::ForceUpdate}, // no message
    };
    for (const Case& c : cases) {
        const VersionRow row = ParseVersionRow(QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(row.version, c.version) << c.text;
        EXPECT_EQ(row.message, QString::fromUtf8(c.message)) << c.text;
        EXPECT_EQ(DecideVersionAction(row, c.programVersion), c.action)
            << c.text << " / " << c.programVersion;
    }
    // Rejected: a non-numeric version, a prefix with no number, empty text, and a row lacking ":".
    for (const char* bad : {"MM:x.y;请升级。;;", "MM:", "", "MM5.9;;"})
        EXPECT_THROW(ParseVersionRow(QString::fromUtf8(bad)), ConversionError) << bad;
}

TEST(SettingsTextsTest, WholeNumbers) {
    // Surrounding spaces and a sign are accepted; decimals, Chinese numerals and trailing letters
    // are not.
    EXPECT_EQ(ParseWholeNumber(" 12 "), 12);
    EXPECT_EQ(ParseWholeNumber("-3"), -3);
    for (const char* bad : {"", "1.5", "十", "12a"})
        EXPECT_THROW(ParseWholeNumber(QString::fromUtf8(bad)), ConversionError) << bad;
}

} // namespace
