// Conversions between DATE, SYSTEMTIME and DOS dates.
#include "platform/Ole.h"

#include "Calendar.h"

#include <cmath>

namespace {

constexpr int64_t SECONDS_PER_DAY = 86400;
constexpr double FIRST_DATE = -657434.0;  // 0100-01-01
constexpr double DATE_LIMIT = 2958466.0;  // 10000-01-01

// Day 0 of a DATE is 30 December 1899.
int64_t DateEpoch() { return DaysFromCivil(1899, 12, 30); }

// The weekday and the milliseconds are not checked, and the conversion ignores them.
bool IsValidCivilTime(const SYSTEMTIME& time) {
    return time.wYear >= 100 && time.wYear <= 9999 && time.wMonth >= 1 && time.wMonth <= 12 && time.wDay >= 1 &&
           time.wDay <= DaysInMonth(time.wYear, time.wMonth) && time.wHour < 24 && time.wMinute < 60 &&
           time.wSecond < 60;
}

}  // namespace

INT SystemTimeToVariantTime(const SYSTEMTIME* systemTime, double* date) {
    const SYSTEMTIME& time = *systemTime;
    if (!IsValidCivilTime(time))
        return FALSE;
    // The whole part counts days and the fraction is the time of day, added away from zero. For 29
    // December 1899, 06:00, day is -1 and fraction 0.25, giving -1.25 rather than -0.75.
    const int64_t day = DaysFromCivil(time.wYear, time.wMonth, time.wDay) - DateEpoch();
    const double fraction = static_cast<double>(time.wHour * 3600 + time.wMinute * 60 + time.wSecond) / SECONDS_PER_DAY;
    *date = day >= 0 ? static_cast<double>(day) + fraction : static_cast<double>(day) - fraction;
    return TRUE;
}

INT VariantTimeToSystemTime(double date, LPSYSTEMTIME systemTime) {
    // Written as a negation so that a NaN, which fails both comparisons, is rejected too.
    if (!(date >= FIRST_DATE && date < DATE_LIMIT))
        return FALSE;
    // Truncating toward zero undoes the signed form: -1.25 splits into day -1 and 0.25, again
    // 06:00.
    const double dayPart = std::trunc(date);
    auto day = static_cast<int64_t>(dayPart);
    auto seconds = static_cast<int64_t>(std::llround(std::fabs(date - dayPart) * SECONDS_PER_DAY));
    // Rounding can reach a full day: 1.999999 gives 86400 seconds, which becomes midnight of day 2
    // instead of hour 24.
    if (seconds == SECONDS_PER_DAY) {
        seconds = 0;
        ++day;
    }
    const int64_t days = day + DateEpoch();
    const CivilDate civil = CivilFromDays(days);
    // The carry above can push the last moment of 9999 into year 10000, which the range test on
    // date cannot see.
    if (civil.year > 9999)
        return FALSE;
    *systemTime = SYSTEMTIME{static_cast<WORD>(civil.year), static_cast<WORD>(civil.month),
                             static_cast<WORD>(DayOfWeek(days)), static_cast<WORD>(civil.day),
                             static_cast<WORD>(seconds / 3600), static_cast<WORD>(seconds / 60 % 60),
                             static_cast<WORD>(seconds % 60), 0};
    return TRUE;
}

INT DosDateTimeToVariantTime(USHORT dosDate, USHORT dosTime, double* date) {
    SYSTEMTIME time = SystemTimeOfDos(dosDate, dosTime);
    return SystemTimeToVariantTime(&time, date);
}

INT VariantTimeToDosDateTime(double date, USHORT* dosDate, USHORT* dosTime) {
    SYSTEMTIME time;
    // The && keeps time from being read when the first conversion failed and left it unset.
    return VariantTimeToSystemTime(date, &time) && DosOfSystemTime(time, *dosDate, *dosTime);
}
