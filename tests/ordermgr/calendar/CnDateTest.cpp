/*
 * Tests the Chinese calendar helpers, which work from the lunar year table. SolarToLunar encodes a
 * date as month times 100 plus day, negated inside a leap month, and gives 0 outside the table.
 * The name helpers give the month, the day or its festival, the year stem and the zodiac animal,
 * and DayOfYearOf counts days in the Gregorian year. A final sweep compares every day of the
 * table's range with a reference list of lunar month starts.
 */
#include <gtest/gtest.h>

#include "LunarMonthStarts.h"
#include "ordermgr/calendar/CnDate.h"
#include "ordermgr/calendar/LunarYearTable.h"

#include <cstdlib>
#include <iterator>
#include <ostream>

using namespace ordermgr;

// Failures show the Chinese texts themselves.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

std::string Text(const QDate& date) {
    return date.toString(Qt::ISODate).toStdString();
}

// A few records are looked up by their offset from LunarTableFirstYear and compared as whole
// values.
TEST(CnDate, YearTableHoldsTheKnownRecords) {
    const struct {
        int year;
        LunarYearRecord record;
    } cases[] = {
        {1901, {0x0B, 0x52, 0xBA, 0x00}},
        {2008, {0x17, 0x64, 0xB7, 0x00}},
        {2009, {0x86, 0xE4, 0xAE, 0x05}},
        {2012, {0x88, 0x5A, 0xAA, 0x04}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LunarYearTable[c.year - LunarTableFirstYear], c.record) << c.year;
}

// Values read as month and day, so 1230 is the 30th of month 12 and -503 is the third day of a
// leap fifth month. On festival days the day name is the festival, and the last day of 腊月 is 除夕
// whether that month has 29 or 30 days. Stem and zodiac change at the lunar new year, not on 1
// January.
TEST(CnDate, NamesDaysMonthsFestivalsAndYears) {
    const struct {
        QDate date;
        int value;
        QString month, day, stem, zodiac;
    } cases[] = {
        {{2008, 1, 1}, 1123, "冬月", "廿三", "丁", "亥猪"},
        {{2009, 1, 1}, 1206, "腊月", "初六", "戊", "子鼠"},
        // The lunar new year and its eve; until then January still counts to the year before.
        {{2009, 1, 26}, 101, "正月", "春节", "己", "丑牛"},
        {{2009, 1, 25}, 1230, "腊月", "除夕", "戊", "子鼠"},
        {{2009, 1, 20}, 1225, "腊月", "廿五", "戊", "子鼠"},
        {{2009, 2, 15}, 121, "正月", "廿一", "己", "丑牛"},
        // A 腊月 of 29 days ends on its eve too.
        {{2025, 1, 28}, 1229, "腊月", "除夕", "甲", "辰龙"},
        // The leap fifth month of 2009; a leap month has no festival.
        {{2009, 6, 23}, -501, "闰五", "初一", "己", "丑牛"},
        {{2009, 6, 25}, -503, "闰五", "初三", "己", "丑牛"},
        {{2009, 6, 27}, -505, "闰五", "初五", "己", "丑牛"},
        {{2009, 7, 21}, -529, "闰五", "廿九", "己", "丑牛"},
        {{2009, 7, 22}, 601, "六月", "初一", "己", "丑牛"},
        {{1901, 1, 1}, 1111, "冬月", "十一", "庚", "子鼠"},
        // 1 January 2034 lies in the leap eleventh month of 2033, which the record of 2034 does
        // not know of; the month after it is 腊月.
        {{2034, 1, 1}, -1111, "闰冬", "十一", "癸", "丑牛"},
        {{2034, 1, 20}, 1201, "腊月", "初一", "癸", "丑牛"},
        {{2024, 2, 24}, 115, "正月", "元宵节", "甲", "辰龙"},
        {{2024, 6, 10}, 505, "五月", "端午节", "甲", "辰龙"},
        {{2024, 8, 10}, 707, "七月", "七夕节", "甲", "辰龙"},
        {{2024, 9, 17}, 815, "八月", "中秋节", "甲", "辰龙"},
        {{2024, 10, 11}, 909, "九月", "重阳节", "甲", "辰龙"},
        {{2025, 1, 7}, 1208, "腊月", "腊八节", "甲", "辰龙"},
        // The last day of the table; whether it is an eve is asked of 1 January 2051.
        {{2050, 12, 31}, 1118, "冬月", "十八", "庚", "午马"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Text(c.date));
        EXPECT_EQ(SolarToLunar(c.date), c.value);
        EXPECT_EQ(LunarMonthName(c.date), c.month);
        EXPECT_EQ(LunarDayName(c.date), c.day);
        EXPECT_EQ(LunarDateText(c.date), c.month + c.day);
        EXPECT_EQ(YearStemName(c.date), c.stem);
        EXPECT_EQ(ZodiacName(c.date), c.zodiac);
    }
}

// Outside the table every lunar value is 0 or empty. Stem and zodiac then follow the Gregorian
// year number with no new-year shift, so a date in early February of the year after the table
// already has that year's stem. An invalid date gives empty names.
TEST(CnDate, DatesOutsideTheTableHaveNoLunarDate) {
    const struct {
        QDate date;
        QString stem, zodiac;
    } cases[] = {
        {{1900, 1, 1}, "庚", "子鼠"},  {{1900, 12, 31}, "庚", "子鼠"}, {{2051, 1, 1}, "辛", "未羊"},
        {{2051, 2, 11}, "辛", "未羊"}, {{1850, 6, 1}, "庚", "戌狗"},   {QDate(), "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Text(c.date));
        EXPECT_EQ(SolarToLunar(c.date), 0);
        EXPECT_EQ(LunarMonthName(c.date), "");
        EXPECT_EQ(LunarDayName(c.date), "");
        EXPECT_EQ(LunarDateText(c.date), "");
        EXPECT_EQ(YearStemName(c.date), c.stem);
        EXPECT_EQ(ZodiacName(c.date), c.zodiac);
    }
}

// March 1 falls on day 60 in a common year and day 61 in a leap year. Century years are leap only
// when divisible by 400, so 1900 gives 60 and 2000 gives 61.
TEST(CnDate, DayOfYearCountsLeapYears) {
    const struct {
        QDate date;
        int day;
    } cases[] = {
        {{2009, 1, 1}, 1},  {{2008, 3, 1}, 61},    {{2009, 3, 1}, 60},    {{1900, 3, 1}, 60},
        {{2000, 3, 1}, 61}, {{2008, 12, 31}, 366}, {{2050, 12, 31}, 365},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DayOfYearOf(c.date), c.day) << Text(c.date);
}

// Every day of 1901 .. 2050 against the month starts of the published calendar; one failure
// per year names the first wrong date.
TEST(CnDate, EveryDayAgreesWithThePublishedMonthStarts) {
    using lunar_reference::MonthStarts;
    const QDate first(LunarTableFirstYear, 1, 1);
    const QDate last(LunarTableLastYear, 12, 31);
    const auto startOf = [](const lunar_reference::MonthStart& s) { return QDate(s.year, s.month, s.day); };
    ASSERT_LE(startOf(MonthStarts[0]), first);

    int failedYear = 0;
    int newYears = 0;
    std::size_t current = 0;
    // current moves forward so it always points at the last month start on or before date. The day
    // in the month is the number of days since that start, plus one.
    for (QDate date = first; date <= last; date = date.addDays(1)) {
        while (current + 1 < std::size(MonthStarts) && startOf(MonthStarts[current + 1]) <= date)
            ++current;
        const auto& start = MonthStarts[current];
        const int day = int(startOf(start).daysTo(date)) + 1;
        ASSERT_LE(day, 30) << "the reference list has no month start before " << Text(date);
        // Built like SolarToLunar's value: the third day of a leap fifth month gives -(5 * 100 +
        // 3) = -503.
        const int expected = (start.leap ? -1 : 1) * (start.lunarMonth * 100 + day);
        const int value = SolarToLunar(date);
        // Keeping only the first mismatch of each year avoids hundreds of failures when one month
        // start is off.
        if (value != expected && failedYear != date.year()) {
            failedYear = date.year();
            ADD_FAILURE() << Text(date) << ": " << value << ", the published calendar has " << expected;
        }
        // The first day of each non-leap first month is a new year: it must be named 春节 and the
        // day before 除夕. Their count must equal LunarTableYears, one new year per table year.
        if (day == 1 && start.lunarMonth == 1 && !start.leap) {
            ++newYears;
            EXPECT_EQ(LunarDayName(date), "春节") << Text(date);
            EXPECT_EQ(LunarDayName(date.addDays(-1)), "除夕") << Text(date.addDays(-1));
        }
    }
    EXPECT_EQ(newYears, LunarTableYears);
}

} // namespace
