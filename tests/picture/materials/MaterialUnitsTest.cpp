/*
 * Tests the mapping from a stock unit to its usage unit with conversion and highlight, the
 * standard cost computation, and the parsing of typed price adjustments.
 */
#include <gtest/gtest.h>

#include "picture/materials/MaterialUnits.h"

using namespace picture;

namespace {

TEST(MaterialUnitsTest, UsageUnitOfEachStockUnit) {
    struct Case {
        const char* stockUnit;
        const char* usageUnit;
        int conversion;
        bool highlighted;
    };
    // Units with no smaller usage unit map to themselves with conversion 1. 双 and 捆 map to 个 with
    // 1. Only 公斤 and 包 are highlighted.
    const Case cases[] = {
        {"米", "厘米", 100, false}, {"公斤", "克", 1000, true}, {"吨", "克", 1000000, false},
        {"箩", "个", 144, false},   {"包", "个", 5000, true},   {"个", "个", 1, false},
        {"加仑", "加仑", 1, false}, {"盒", "盒", 1, false},     {"瓶", "瓶", 1, false},
        {"双", "个", 1, false},     {"捆", "个", 1, false},
    };
    for (const Case& c : cases) {
        const materialunits::UsageUnit usage = materialunits::usageUnitOf(QString::fromUtf8(c.stockUnit));
        EXPECT_EQ(usage.unit, QString::fromUtf8(c.usageUnit)) << c.stockUnit;
        EXPECT_EQ(usage.conversion, c.conversion) << c.stockUnit;
        EXPECT_EQ(usage.highlighted, c.highlighted) << c.stockUnit;
    }
}

TEST(MaterialUnitsTest, StandardCost) {
    // Both cases fit price divided by conversion plus the three other terms: 12/100+0.05 gives
    // 0.17, and 10/1+1+2+3 gives 16.
    EXPECT_NEAR(materialunits::standardCost(12, 100, 0.05, 0, 0), 0.17, 1e-9);
    EXPECT_NEAR(materialunits::standardCost(10, 0, 1, 2, 3), 16, 1e-9) << "a conversion of 0 counts as 1";
}

TEST(MaterialUnitsTest, PriceAdjustmentTexts) {
    using materialunits::AdjustmentParse;
    struct Case {
        const char* typed;
        AdjustmentParse result;
        bool increase;
        double fraction;
    };
    const Case cases[] = {
        {"+10%", AdjustmentParse::Ok, true, 0.10},    {"-5%", AdjustmentParse::Ok, false, 0.05},
        {"+0%", AdjustmentParse::Cancelled, true, 0}, {"10", AdjustmentParse::NoPercent, true, 0},
        {"10%", AdjustmentParse::NoSign, true, 0},    {"+x%", AdjustmentParse::NoNumber, true, 0},
    };
    for (const Case& c : cases) {
        materialunits::PriceAdjustment adjustment;
        EXPECT_EQ(materialunits::parsePriceAdjustment(c.typed, adjustment), c.result) << c.typed;
        if (c.result == AdjustmentParse::Ok) {
            EXPECT_EQ(adjustment.increase, c.increase) << c.typed;
            EXPECT_DOUBLE_EQ(adjustment.fraction, c.fraction) << c.typed;
        }
    }
}

} // namespace
