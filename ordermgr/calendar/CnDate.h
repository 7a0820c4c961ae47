#pragma once

#include <QDate>
#include <QString>

namespace ordermgr {

// Solar (Gregorian) dates as Chinese lunar dates, for the solar years 1901 to 2050 that the
// year table covers. A date outside them, or an invalid date, has no lunar date: its value is 0
// and its month and day texts are empty.

// The day number within the solar year, 1 January = 1.
int DayOfYearOf(const QDate& date);

// The lunar date as month * 100 + day, negative for a day of a leap month; 0 outside the table.
int SolarToLunar(const QDate& date);

// The month name + "月" (五月), or for a leap month "闰" + the name without "月" (闰五).
QString LunarMonthName(const QDate& date);

// The day name (初一 .. 三十), or the festival that falls on the date (春节, 除夕 ..).
QString LunarDayName(const QDate& date);

// LunarMonthName + LunarDayName: 腊月初六, 正月春节, 闰五初三.
QString LunarDateText(const QDate& date);

// The heavenly stem of the lunar year of the date, for any year.
QString YearStemName(const QDate& date);

// The earthly branch and animal of the lunar year of the date (丑牛), for any year.
QString ZodiacName(const QDate& date);

} // namespace ordermgr
