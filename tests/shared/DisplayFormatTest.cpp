#include "DisplayFormat.h"

#include <QDate>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

struct MaskCase {
    double value;
    const char* mask;
    const char* shown;
};

// Every cell of the grids and reports goes through these masks: padding and grouping of the
// integer part, trailing zeros kept or dropped, a minus sign only on a number that shows a
// digit, and text around the digits.
TEST(DisplayFormatNumbers, MasksWriteTheDigitsTheyAskFor) {
    const double infinity = std::numeric_limits<double>::infinity();
    const MaskCase cases[] = {
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {-1234567.891, "#,##0.00", "-1,234,567.89"},
        {123.0, "#,##0.00", "123.00"},
        {1000.0, "#,##0", "1,000"},
        {999.995, "#,##0.00", "1,000.00"},
        {2.5, "#0.##", "2.5"},
        {2.0, "#0.##", "2"},
        {0.0, "#0.##", "0"},
        {0.0, "#.##", "0"},
        {0.25, "#.##", ".25"},
        {0.004, "0.##", "0"},
        {-0.004, "0.##", "0"},
        {-0.0, "#0.00", "0.00"},
        {-0.006, "#0.00", "-0.01"},
        {3.14159, "0.000", "3.142"},
        {7.0, "00000.00", "00007.00"},
        {1234.5, "0,000.00", "1,234.50"},
        {12.3456, "##0.0#", "12.35"},
        {12.3, "##0.0#", "12.3"},
        {12.0, "##0.0#", "12.0"},
        {1234.5, "¥#,##0.00元", "¥1,234.50元"},
        {-8.0, "¥#,##0.00元", "¥-8.00元"},
        {5.0, "abc", "abc5"},
        {1e15, "#,##0", "1,000,000,000,000,000"},
        {0.5, "#,##0", "1"},
        {2.675, "#0.00", "2.67"},
        {0.1 + 0.2, "", "0.3"},
        {infinity, "#0.00", "inf"},
    };
    for (const MaskCase& c : cases)
        EXPECT_EQ(displayformat::formatNumber(c.value, QString::fromUtf8(c.mask)), QString::fromUtf8(c.shown))
            << c.value << " with " << c.mask;
}

// Four-digit years are written directly; other years and invalid dates keep Qt's own text.
TEST(DisplayFormatDates, DatesAreYearMonthDayWithTheirZeros) {
    const std::pair<QDate, const char*> cases[] = {
        {QDate(2026, 12, 14), "2026-12-14"}, {QDate(2027, 1, 5), "2027-01-05"},
        {QDate(1899, 12, 30), "1899-12-30"}, {QDate(9, 3, 1), "0009-03-01"},
        {QDate(9999, 12, 31), "9999-12-31"}, {QDate(), ""},
    };
    for (const auto& [date, shown] : cases)
        EXPECT_EQ(displayformat::formatDate(date), QString::fromLatin1(shown)) << shown;
    for (const QDate& date : {QDate(-44, 3, 15), QDate(12345, 6, 7)})
        EXPECT_EQ(displayformat::formatDate(date), date.toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(displayformat::parseDate(displayformat::formatDate(QDate(2026, 2, 28))), QDate(2026, 2, 28));
}

} // namespace
