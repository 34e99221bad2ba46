#include "Calendar.h"

#include "platform/Files.h"

#include <cstdlib>
#include <mutex>
#include <string>

const char* const DAY_NAMES[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const MONTH_NAMES[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

// Days are counted in eras of 400 years from 0000-03-01, so that leap days
// fall at the end of each counted year.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
    year -= month <= 2;
    int64_t era = (year >= 0 ? year : year - 399) / 400;
    int64_t yearOfEra = year - era * 400;
    int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CivilDate CivilFromDays(int64_t days) {
    days += 719468;
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t dayOfEra = days - era * 146097;
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    unsigned day = static_cast<unsigned>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    unsigned month = static_cast<unsigned>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    return CivilDate{yearOfEra + era * 400 + (month <= 2), month, day};
}

unsigned DaysInMonth(int64_t year, unsigned month) {
    static const unsigned lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return month == 2 && leap ? 29 : lengths[month - 1];
}

unsigned DayOfWeek(int64_t days) { return static_cast<unsigned>(((days % 7) + 7 + 4) % 7); }

SYSTEMTIME SystemTimeOfDos(WORD dosDate, WORD dosTime) {
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(DOS_FIRST_YEAR + (dosDate >> 9));
    time.wMonth = static_cast<WORD>((dosDate >> 5) & 0xF);
    time.wDay = static_cast<WORD>(dosDate & 0x1F);
    time.wHour = static_cast<WORD>(dosTime >> 11);
    time.wMinute = static_cast<WORD>((dosTime >> 5) & 0x3F);
    time.wSecond = static_cast<WORD>((dosTime & 0x1F) * 2);
    return time;
}

bool DosOfSystemTime(const SYSTEMTIME& time, WORD& dosDate, WORD& dosTime) {
    if (time.wYear < DOS_FIRST_YEAR || time.wYear > DOS_LAST_YEAR)
        return false;
    dosDate = static_cast<WORD>(((time.wYear - DOS_FIRST_YEAR) << 9) | (time.wMonth << 5) | time.wDay);
    dosTime = static_cast<WORD>((time.wHour << 11) | (time.wMinute << 5) | (time.wSecond / 2));
    return true;
}

uint64_t TicksOf(const FILETIME& time) {
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

FILETIME FileTimeOfTicks(uint64_t ticks) {
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

FILETIME FileTimeFromUnixTime(int64_t seconds, int64_t nanoseconds) {
    int64_t ticks = (seconds + SECONDS_1601_TO_1970) * TICKS_PER_SECOND + nanoseconds / 100;
    return FileTimeOfTicks(ticks < 0 ? 0 : static_cast<uint64_t>(ticks));
}

timespec UnixTimeFromFileTime(const FILETIME& time) {
    int64_t since1970 = static_cast<int64_t>(TicksOf(time)) - SECONDS_1601_TO_1970 * TICKS_PER_SECOND;
    int64_t seconds = since1970 / TICKS_PER_SECOND;
    int64_t rest = since1970 % TICKS_PER_SECOND;
    if (rest < 0) {
        rest += TICKS_PER_SECOND;
        --seconds;
    }
    return timespec{static_cast<time_t>(seconds), static_cast<long>(rest * 100)};
}

namespace {

// tzset reads the zone file again on each call, one stat a conversion: the
// zone is taken again only when TZ changes.
void TakeZoneWhenChanged() {
    static std::mutex lock;
    static bool taken = false;
    static bool wasSet = false;
    static std::string zone;
    const char* now = std::getenv("TZ");
    const std::lock_guard<std::mutex> guard(lock);
    if (taken && wasSet == (now != nullptr) && (!now || zone == now))
        return;
    tzset();
    taken = true;
    wasSet = now != nullptr;
    zone = now ? now : "";
}

}  // namespace

bool LocalParts(int64_t seconds, std::tm& parts) {
    TakeZoneWhenChanged();
    time_t instant = static_cast<time_t>(seconds);
    return localtime_r(&instant, &parts) != nullptr;
}

namespace {

// The zone's offset from UTC at an instant, by the zone already taken.
bool OffsetAt(time_t instant, long& offset) {
    std::tm parts;
    if (!localtime_r(&instant, &parts))
        return false;
    offset = parts.tm_gmtoff;
    return true;
}

// The instant of a local time that names exactly one, found by the offsets in
// force a day either side: mktime would read the zone file again for it.
// False for a time in a change's gap or overlap, or a given daylight flag.
bool SoleInstantOfLocalParts(std::tm parts, int64_t& seconds) {
    if (parts.tm_isdst >= 0)
        return false;
    TakeZoneWhenChanged();
    constexpr time_t kDay = 24 * 60 * 60;
    parts.tm_wday = -1;
    const time_t asUniversal = timegm(&parts);
    long before = 0;
    long after = 0;
    if ((asUniversal == -1 && parts.tm_wday == -1) || !OffsetAt(asUniversal - kDay, before) ||
        !OffsetAt(asUniversal + kDay, after))
        return false;
    int found = 0;
    for (const long offset : {before, after}) {
        long there = 0;
        if (OffsetAt(asUniversal - offset, there) && there == offset && (found == 0 || offset != before)) {
            seconds = asUniversal - offset;
            ++found;
        }
    }
    return found == 1;
}

}  // namespace

bool InstantOfLocalParts(std::tm parts, int64_t& seconds) {
    if (SoleInstantOfLocalParts(parts, seconds))
        return true;
    // mktime answers -1 both for failure and for 1969-12-31 23:59:59 UTC.
    parts.tm_wday = -1;
    time_t instant = mktime(&parts);
    if (instant == -1 && parts.tm_wday == -1)
        return false;
    seconds = instant;
    return true;
}
