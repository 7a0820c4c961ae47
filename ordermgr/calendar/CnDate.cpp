#include "ordermgr/calendar/CnDate.h"

#include "ordermgr/calendar/LunarYearTable.h"

#include <QStringList>

#include <array>
#include <cstdlib>

namespace ordermgr {

namespace {

const QString MonthNames = QStringLiteral("正二三四五六七八九十冬腊");
const QString Numerals = QStringLiteral("一二三四五六七八九十");
const QString Stems = QStringLiteral("甲乙丙丁戊己庚辛壬癸");
const QStringList Zodiacs = {"子鼠", "丑牛", "寅虎", "卯兔", "辰龙", "巳蛇",
                             "午马", "未羊", "申猴", "酉鸡", "戌狗", "亥猪"};

// The months a year record covers: the one of 1 January and the fifteen after it.
constexpr int RecordMonths = 16;

QString DayName(int day) {
    if (day <= 10)
        return QString("初") + Numerals.at(day - 1);
    if (day < 20)
        return QString("十") + Numerals.at(day - 11);
    if (day == 20)
        return "二十";
    if (day < 30)
        return QString("廿") + Numerals.at(day - 21);
    return "三十";
}

// (value mod count) in 0 .. count - 1, also for years before the base year.
int CycleIndex(int value, int count) {
    const int index = value % count;
    return index < 0 ? index + count : index;
}

// The position of a date's lunar year in a cycle that starts with the lunar year beginning in
// baseYear. January to March still belong to the year before while the lunar month is the
// eleventh or twelfth.
int YearCycleIndex(const QDate& date, int baseYear, int count) {
    int index = CycleIndex(date.year() - baseYear, count);
    if (date.month() <= 3) {
        const QString month = LunarMonthName(date);
        if (month.contains(u'腊') || month.contains(u'冬'))
            index = CycleIndex(index - 1, count);
    }
    return index;
}

} // namespace

int DayOfYearOf(const QDate& date) {
    return date.dayOfYear();
}

int SolarToLunar(const QDate& date) {
    const int year = date.year();
    if (!date.isValid() || year < LunarTableFirstYear || year > LunarTableLastYear)
        return 0;
    const LunarYearRecord& record = LunarYearTable[year - LunarTableFirstYear];
    const int lengthBits = (record[1] << 8) | record[2];
    const int leapMonth = record[3];

    // Month numbers and lengths from the month of 1 January on; a leap month is negative.
    std::array<int, RecordMonths + 1> months{};
    std::array<int, RecordMonths> lengths{};
    months[0] = (record[0] & 0x80) ? 12 : 11;
    for (int j = 0; j < RecordMonths; ++j) {
        lengths[j] = (lengthBits & (1 << (15 - j))) ? 30 : 29;
        if (leapMonth != 0 && months[j] == leapMonth) {
            months[j + 1] = -months[j];
        } else {
            const int next = std::abs(months[j]) + 1;
            months[j + 1] = next == 13 ? 1 : next;
        }
    }

    const int daysAfterNewYear = DayOfYearOf(date) - 1;
    const int firstDay = record[0] & 0x7F;
    int passed = lengths[0] - firstDay; // days of the first month left after 1 January
    int month = 0;
    int day = 0;
    if (daysAfterNewYear <= passed) {
        day = daysAfterNewYear + firstDay;
        month = months[0];
        // The record cannot tell whether 1 January lies in a leap month; 31 December of the
        // year before can.
        if (year > LunarTableFirstYear && SolarToLunar(QDate(year - 1, 12, 31)) < 0)
            month = -month;
    } else {
        int i = 1;
        while (passed + lengths[i] < daysAfterNewYear) {
            passed += lengths[i];
            ++i;
        }
        month = months[i];
        day = daysAfterNewYear - passed;
    }
    const int value = std::abs(month) * 100 + day;
    return month < 0 ? -value : value;
}

QString LunarMonthName(const QDate& date) {
    const int value = SolarToLunar(date);
    if (value == 0)
        return {};
    const QChar name = MonthNames.at(std::abs(value) / 100 - 1);
    return value < 0 ? "闰" + QString(name) : name + QString("月");
}

QString LunarDayName(const QDate& date) {
    const int value = SolarToLunar(date);
    if (value == 0)
        return {};
    const int day = std::abs(value) % 100;
    const QString month = LunarMonthName(date);
    if (month == "正月") {
        if (day == 1)
            return "春节";
        if (day == 15)
            return "元宵节";
        return DayName(day);
    }
    switch (day) {
    case 5:
        return month == "五月" ? "端午节" : DayName(day);
    case 7:
        return month == "七月" ? "七夕节" : DayName(day);
    case 8:
        return month == "腊月" ? "腊八节" : DayName(day);
    case 9:
        return month == "九月" ? "重阳节" : DayName(day);
    case 15:
        return month == "八月" ? "中秋节" : DayName(day);
    default:
        return LunarMonthName(date.addDays(1)) == "正月" ? "除夕" : DayName(day);
    }
}

QString LunarDateText(const QDate& date) {
    return LunarMonthName(date) + LunarDayName(date);
}

QString YearStemName(const QDate& date) {
    if (!date.isValid())
        return {};
    return Stems.at(YearCycleIndex(date, 1974, Stems.size()));
}

QString ZodiacName(const QDate& date) {
    if (!date.isValid())
        return {};
    return Zodiacs.at(YearCycleIndex(date, 1972, Zodiacs.size()));
}

} // namespace ordermgr
