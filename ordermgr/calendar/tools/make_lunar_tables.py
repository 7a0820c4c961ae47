#!/usr/bin/python3
"""Writes the lunar year table of the order program and the month starts its test checks.

Run by hand, never by the build or the tests:

    /usr/bin/python3 ordermgr/calendar/tools/make_lunar_tables.py [--check-lunar]

The source is the published Chinese calendar as Debian's table-based python3-lunardate carries
it (apt-get install python3-lunardate). ICU's Chinese calendar is no source for this: it
computes new moons astronomically and parts from the published calendar in several years.

Writes
  ordermgr/calendar/LunarYearTable.cpp
      one four-byte record per solar year 1901..2050 in the encoding LunarYearTable.h describes;
  tests/ordermgr/calendar/LunarMonthStarts.h
      every lunar month start (solar date, month, leap) from the month of 1 January 1901 to
      31 December 2050, read from the calendar directly rather than from the records.

Before writing, every day of 1901..2050 is decoded from the records the way CnDate.cpp decodes
them and compared with the calendar, so that a year the encoding cannot express stops the run.
--check-lunar also asks Debian's lunar utility (apt-get install lunar) for each month start of
1901..2049, the years its table covers.
"""

import datetime
import os
import re
import subprocess
import sys

from lunardate import LunarDate

FIRST_YEAR = 1901
LAST_YEAR = 2050

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
TABLE_SOURCE = os.path.join(ROOT, "ordermgr", "calendar", "LunarYearTable.cpp")
MONTH_STARTS_SOURCE = os.path.join(ROOT, "tests", "ordermgr", "calendar", "LunarMonthStarts.h")

# The records whose bytes are known in advance.
KNOWN_RECORDS = {
    1901: (0x0B, 0x52, 0xBA, 0x00),
    2008: (0x17, 0x64, 0xB7, 0x00),
    2009: (0x86, 0xE4, 0xAE, 0x05),
    2012: (0x88, 0x5A, 0xAA, 0x04),
}

ONE_DAY = datetime.timedelta(days=1)


def lunar_of(day):
    return LunarDate.fromSolarDate(day.year, day.month, day.day)


def month_starts(first, last):
    """(solar date, lunar year, month, leap) of every month start from the month of `first`
    up to `last`."""
    day = first
    while lunar_of(day).day != 1:
        day -= ONE_DAY
    starts = []
    while day <= last:
        lunar = lunar_of(day)
        if lunar.day == 1:
            starts.append((day, lunar.year, lunar.month, lunar.isLeapMonth))
        day += ONE_DAY
    return starts


def encode(year, starts):
    new_year_day = datetime.date(year, 1, 1)
    k = max(i for i, s in enumerate(starts) if s[0] <= new_year_day)
    _, _, month, _ = starts[k]
    if month not in (11, 12):
        sys.exit(f"{year}: 1 January lies in lunar month {month}, not 11 or 12")
    first_day = (new_year_day - starts[k][0]).days + 1
    mask = 0
    for j in range(16):
        length = (starts[k + j + 1][0] - starts[k + j][0]).days
        if length not in (29, 30):
            sys.exit(f"{year}: a lunar month of {length} days from {starts[k + j][0]}")
        if length == 30:
            mask |= 1 << (15 - j)
    leaps = [s[2] for s in starts if s[1] == year and s[3]]
    leap = leaps[0] if leaps else 0
    return (0x80 if month == 12 else 0) | first_day, mask >> 8, mask & 0xFF, leap


def decode(records, day):
    """The lunar date value of a solar day, as CnDate.cpp's SolarToLunar works it out."""
    year = day.year
    if year < FIRST_YEAR or year > LAST_YEAR:
        return 0
    b0, b1, b2, leap = records[year - FIRST_YEAR]
    mask = (b1 << 8) | b2
    months = [12 if b0 & 0x80 else 11]
    lengths = []
    for j in range(16):
        lengths.append(30 if mask & (1 << (15 - j)) else 29)
        if leap != 0 and months[j] == leap:
            months.append(-months[j])
        else:
            following = abs(months[j]) + 1
            months.append(1 if following == 13 else following)
    d = day.timetuple().tm_yday - 1
    first_day = b0 & 0x7F
    f = lengths[0] - first_day
    if d <= f:
        dayno = d + first_day
        month = months[0]
        if year > FIRST_YEAR and decode(records, datetime.date(year - 1, 12, 31)) < 0:
            month = -month
    else:
        i = 1
        while f + lengths[i] < d:
            f += lengths[i]
            i += 1
        month = months[i]
        dayno = d - f
    value = abs(month) * 100 + dayno
    return -value if month < 0 else value


def expected_value(day):
    lunar = lunar_of(day)
    value = lunar.month * 100 + lunar.day
    return -value if lunar.isLeapMonth else value


def verify(records):
    day = datetime.date(FIRST_YEAR, 1, 1)
    while day.year <= LAST_YEAR:
        got, want = decode(records, day), expected_value(day)
        if got != want:
            sys.exit(f"{day}: the record of {day.year} decodes to {got}, the calendar says {want}")
        day += ONE_DAY
    for year, record in KNOWN_RECORDS.items():
        if records[year - FIRST_YEAR] != record:
            sys.exit(f"{year}: record {records[year - FIRST_YEAR]} differs from the known {record}")


def check_lunar_utility(starts):
    """Every month start of 1901..2049 is day 1 of the same month in Debian's lunar utility."""
    pattern = re.compile(r"^Lunar\s*:\s*(\d+)\.(\d+)(Leap)?\.(\d+)\.", re.MULTILINE)
    checked = 0
    for day, _, month, leap in starts:
        if day.year < FIRST_YEAR or day.year > 2049:
            continue
        out = subprocess.run(["lunar", str(day.year), str(day.month), str(day.day)],
                             capture_output=True, text=True, check=True).stdout
        found = pattern.search(out)
        if not found:
            sys.exit(f"{day}: lunar printed no lunar date:\n{out}")
        got = (int(found.group(2)), bool(found.group(3)), int(found.group(4)))
        if got != (month, leap, 1):
            sys.exit(f"{day}: lunar says month {got[0]}{' leap' if got[1] else ''} day {got[2]},"
                     f" the table month {month}{' leap' if leap else ''} day 1")
        checked += 1
    print(f"lunar agrees on all {checked} month starts of {FIRST_YEAR}..2049")


def write_table(records):
    lines = [
        "// Written by tools/make_lunar_tables.py from the published Chinese calendar; do not edit.",
        "",
        '#include "LunarYearTable.h"',
        "",
        "namespace ordermgr {",
        "",
        "const std::array<LunarYearRecord, LunarTableYears> LunarYearTable = {{",
    ]
    for year, record in zip(range(FIRST_YEAR, LAST_YEAR + 1), records):
        bytes_text = ", ".join(f"0x{b:02X}" for b in record)
        lines.append(f"    {{{bytes_text}}}, // {year}")
    lines += ["}};", "", "} // namespace ordermgr", ""]
    with open(TABLE_SOURCE, "w", encoding="utf-8") as out:
        out.write("\n".join(lines))


def write_month_starts(starts):
    lines = [
        "// Written by ordermgr/calendar/tools/make_lunar_tables.py from the published Chinese",
        "// calendar; do not edit. Every lunar month start from the month of 1 January 1901 to",
        "// 31 December 2050: solar year, month, day, lunar month, leap month.",
        "",
        "#pragma once",
        "",
        "namespace lunar_reference {",
        "",
        "struct MonthStart {",
        "    int year, month, day;",
        "    int lunarMonth;",
        "    bool leap;",
        "};",
        "",
        "// clang-format off",
        "inline constexpr MonthStart MonthStarts[] = {",
    ]
    for day, _, month, leap in starts:
        lines.append(f"    {{{day.year}, {day.month}, {day.day}, {month}, {'true' if leap else 'false'}}},")
    lines += ["};", "// clang-format on", "", "} // namespace lunar_reference", ""]
    with open(MONTH_STARTS_SOURCE, "w", encoding="utf-8") as out:
        out.write("\n".join(lines))


def main():
    # The records reach 16 months past 1 January of the last year.
    starts = month_starts(datetime.date(FIRST_YEAR, 1, 1), datetime.date(LAST_YEAR + 2, 1, 1))
    records = [encode(year, starts) for year in range(FIRST_YEAR, LAST_YEAR + 1)]
    verify(records)
    if "--check-lunar" in sys.argv[1:]:
        check_lunar_utility(starts)
    write_table(records)
    write_month_starts([s for s in starts if s[0] <= datetime.date(LAST_YEAR, 12, 31)])
    print(f"wrote {os.path.relpath(TABLE_SOURCE, ROOT)} and {os.path.relpath(MONTH_STARTS_SOURCE, ROOT)}")


if __name__ == "__main__":
    main()
