#pragma once

#include <array>
#include <cstdint>

namespace ordermgr {

// The published Chinese calendar for the solar years 1901 to 2050, one four-byte record per
// solar year describing the lunar months that overlap it:
//   byte 0, bit 7      the lunar month of 1 January: set = month 12, clear = month 11;
//   byte 0, bits 0-6   the lunar day of 1 January;
//   bytes 1 and 2      (byte 1 high) the lengths of 16 lunar months from the month of 1 January,
//                      highest bit first: set = 30 days, clear = 29;
//   byte 3             the month followed by a leap month in the lunar year that begins during
//                      the solar year, 0 for none.
// LunarYearTable.cpp is written by tools/make_lunar_tables.py; the table is not edited by hand.

inline constexpr int LunarTableFirstYear = 1901;
inline constexpr int LunarTableLastYear = 2050;
inline constexpr int LunarTableYears = LunarTableLastYear - LunarTableFirstYear + 1;

using LunarYearRecord = std::array<std::uint8_t, 4>;

extern const std::array<LunarYearRecord, LunarTableYears> LunarYearTable;

} // namespace ordermgr
