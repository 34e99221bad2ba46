// File times, system times and DOS dates.
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Time.h"

#include "Calendar.h"

#include <limits>

namespace {

constexpr uint64_t LARGEST_FILE_TIME = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());

BOOL Fail(DWORD code) {
    SetLastError(code);
    return FALSE;
}

bool IsValidSystemTime(const SYSTEMTIME& time) {
    return time.wYear >= 1601 && time.wYear <= 30827 && time.wMonth >= 1 && time.wMonth <= 12 && time.wDay >= 1 &&
           time.wDay <= DaysInMonth(time.wYear, time.wMonth) && time.wHour < 24 && time.wMinute < 60 &&
           time.wSecond < 60 && time.wMilliseconds < 1000;
}

// Moves a file time by a number of seconds; false when it leaves the range.
bool ShiftFileTime(const FILETIME& time, int64_t seconds, FILETIME& shifted) {
    int64_t ticks = 0;
    if (__builtin_add_overflow(static_cast<int64_t>(TicksOf(time)), seconds * TICKS_PER_SECOND, &ticks) || ticks < 0)
        return false;
    shifted = FileTimeOfTicks(static_cast<uint64_t>(ticks));
    return true;
}

FILETIME CurrentFileTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return FileTimeFromUnixTime(now.tv_sec, now.tv_nsec);
}

} // namespace

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime) {
    uint64_t ticks = TicksOf(*fileTime);
    if (ticks > LARGEST_FILE_TIME)
        return Fail(ERROR_INVALID_PARAMETER);
    int64_t days = static_cast<int64_t>(ticks / TICKS_PER_DAY);
    uint64_t ticksOfDay = ticks % TICKS_PER_DAY;
    int64_t daysSince1970 = days - SECONDS_1601_TO_1970 / 86400;
    CivilDate date = CivilFromDays(daysSince1970);
    uint64_t secondsOfDay = ticksOfDay / TICKS_PER_SECOND;
    *systemTime = SYSTEMTIME{static_cast<WORD>(date.year),
                             static_cast<WORD>(date.month),
                             static_cast<WORD>(DayOfWeek(daysSince1970)),
                             static_cast<WORD>(date.day),
                             static_cast<WORD>(secondsOfDay / 3600),
                             static_cast<WORD>(secondsOfDay / 60 % 60),
                             static_cast<WORD>(secondsOfDay % 60),
                             static_cast<WORD>(ticksOfDay % TICKS_PER_SECOND / 10000)};
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime) {
    const SYSTEMTIME& time = *systemTime;
    if (!IsValidSystemTime(time))
        return Fail(ERROR_INVALID_PARAMETER);
    int64_t days = DaysFromCivil(time.wYear, time.wMonth, time.wDay) + SECONDS_1601_TO_1970 / 86400;
    int64_t seconds = days * 86400 + time.wHour * 3600 + time.wMinute * 60 + time.wSecond;
    *fileTime = FileTimeOfTicks(static_cast<uint64_t>(seconds * TICKS_PER_SECOND + time.wMilliseconds * 10000));
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime) {
    uint64_t ticks = TicksOf(*fileTime);
    std::tm parts{};
    if (ticks > LARGEST_FILE_TIME || !LocalParts(UnixTimeFromFileTime(*fileTime).tv_sec, parts))
        return Fail(ERROR_INVALID_PARAMETER);
    if (!ShiftFileTime(*fileTime, parts.tm_gmtoff, *localFileTime))
        return Fail(ERROR_INVALID_PARAMETER);
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime) {
    SYSTEMTIME local;
    if (!FileTimeToSystemTime(localFileTime, &local))
        return FALSE;
    std::tm parts{};
    parts.tm_year = local.wYear - 1900;
    parts.tm_mon = local.wMonth - 1;
    parts.tm_mday = local.wDay;
    parts.tm_hour = local.wHour;
    parts.tm_min = local.wMinute;
    parts.tm_sec = local.wSecond;
    parts.tm_isdst = -1;
    int64_t seconds = 0;
    if (!InstantOfLocalParts(parts, seconds))
        return Fail(ERROR_INVALID_PARAMETER);
    int64_t wholeSeconds = static_cast<int64_t>(TicksOf(*localFileTime) / TICKS_PER_SECOND);
    int64_t offset = wholeSeconds - (seconds + SECONDS_1601_TO_1970);
    if (!ShiftFileTime(*localFileTime, -offset, *fileTime))
        return Fail(ERROR_INVALID_PARAMETER);
    return TRUE;
}

BOOL FileTimeToDosDateTime(const FILETIME* fileTime, WORD* dosDate, WORD* dosTime) {
    SYSTEMTIME time;
    if (!FileTimeToSystemTime(fileTime, &time))
        return FALSE;
    if (!DosOfSystemTime(time, *dosDate, *dosTime))
        return Fail(ERROR_INVALID_PARAMETER);
    return TRUE;
}

BOOL DosDateTimeToFileTime(WORD dosDate, WORD dosTime, LPFILETIME fileTime) {
    SYSTEMTIME time = SystemTimeOfDos(dosDate, dosTime);
    return SystemTimeToFileTime(&time, fileTime);
}

void GetSystemTimeAsFileTime(LPFILETIME fileTime) { *fileTime = CurrentFileTime(); }

void GetSystemTime(LPSYSTEMTIME systemTime) {
    FILETIME now = CurrentFileTime();
    FileTimeToSystemTime(&now, systemTime);
}

void GetLocalTime(LPSYSTEMTIME systemTime) {
    FILETIME now = CurrentFileTime();
    FILETIME local = now;
    FileTimeToLocalFileTime(&now, &local);
    FileTimeToSystemTime(&local, systemTime);
}

LONG CompareFileTime(const FILETIME* first, const FILETIME* second) {
    uint64_t firstTicks = TicksOf(*first);
    uint64_t secondTicks = TicksOf(*second);
    return firstTicks < secondTicks ? -1 : firstTicks > secondTicks ? 1 : 0;
}
