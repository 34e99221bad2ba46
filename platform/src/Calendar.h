// Calendar arithmetic and the local-time rules shared by the time functions.
#pragma once

#include "platform/Base.h"

#include <cstdint>
#include <ctime>

// Internal to the platform library: never exported.
#pragma GCC visibility push(hidden)

constexpr int64_t TICKS_PER_SECOND = 10000000;
constexpr int64_t TICKS_PER_DAY = TICKS_PER_SECOND * 86400;
// Seconds between 1601-01-01 and 1970-01-01.
constexpr int64_t SECONDS_1601_TO_1970 = 11644473600;

extern const char* const DAY_NAMES[7];
extern const char* const MONTH_NAMES[12];

struct CivilDate {
    int64_t year;
    unsigned month;
    unsigned day;
};

// Days since 1970-01-01 in the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day);
CivilDate CivilFromDays(int64_t days);
unsigned DaysInMonth(int64_t year, unsigned month);
// 0 is Sunday.
unsigned DayOfWeek(int64_t days);

// DOS dates count years from 1980 in seven bits and seconds in twos.
constexpr WORD DOS_FIRST_YEAR = 1980;
constexpr WORD DOS_LAST_YEAR = DOS_FIRST_YEAR + 127;

SYSTEMTIME SystemTimeOfDos(WORD dosDate, WORD dosTime);
// False when the year lies outside the DOS range.
bool DosOfSystemTime(const SYSTEMTIME& time, WORD& dosDate, WORD& dosTime);

uint64_t TicksOf(const FILETIME& time);
FILETIME FileTimeOfTicks(uint64_t ticks);
// The Unix clock of a file time, seconds rounded down.
timespec UnixTimeFromFileTime(const FILETIME& time);

// The local broken-down time of an instant by the C library's rules (TZ read
// afresh); false when it cannot be broken down.
bool LocalParts(int64_t seconds, std::tm& parts);
// The instant of a local broken-down time (mktime, tm_isdst as given); false
// when mktime cannot place it.
bool InstantOfLocalParts(std::tm parts, int64_t& seconds);

#pragma GCC visibility pop
