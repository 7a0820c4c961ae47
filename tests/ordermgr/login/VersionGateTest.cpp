/*
 * Checks NeedsUpgrade against the required version built by SystemSettings, including values that
 * are no usable version.
 */
#include <gtest/gtest.h>

#include "ordermgr/core/SystemSettings.h"
#include "ordermgr/login/VersionGate.h"

#include <limits>

using namespace ordermgr;

// The required version arrives as the text of settings row 1203, read into a float.
TEST(VersionGate, RequiredVersionComparedAsTheDecimalWritten) {
    const struct {
        QString row;
        bool upgrade;
    } cases[] = {
        {"1.6", false}, {"1.605", false}, {"1.61", false}, {"1.6100", false}, {"1.0", false},
        {"0", false},   {"1.6101", true}, {"1.611", true}, {"1.62", true},    {"1.7", true},
        {"2", true},    {"-5", false},    {"1e9", true},
    };
    // Cases around 1.61 show the written decimal decides: 1.61 and 1.6100 pass, while 1.6101 asks
    // for an upgrade although the two are that close as floats.
    for (const auto& c : cases) {
        const SystemSettings settings = SystemSettings::fromRows({{1203, "当前版本号", c.row}});
        EXPECT_EQ(NeedsUpgrade(settings.RequiredClientVersion), c.upgrade) << c.row.toStdString();
    }
}

TEST(VersionGate, OwnVersionAndNumbersThatAreNoVersion) {
    // The second argument gives the own version: 1.71 against 1.7 needs no upgrade, 1.72 does. NaN
    // and minus infinity ask for none, infinity asks for one.
    EXPECT_FALSE(NeedsUpgrade(1.71f, 1.7));
    EXPECT_TRUE(NeedsUpgrade(1.72f, 1.7));
    EXPECT_FALSE(NeedsUpgrade(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(NeedsUpgrade(std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(NeedsUpgrade(-std::numeric_limits<float>::infinity()));
}
