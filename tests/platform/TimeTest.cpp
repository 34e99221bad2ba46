/*
 * Pins calendar, clock and formatting functions to fixed values, from raw 100-nanosecond counts up
 * to CTime and locale pictures. Tests usually build fields with Time, turn them into a FILETIME
 * through FileTimeOf and compare the count that Ticks reads back, so a fault in
 * SystemTimeToFileTime shows up in many tests at once. Local-time tests first create a TimeZone,
 * which changes the TZ variable of the whole process until its scope ends. Because of that shared
 * state they cannot run on parallel threads, and a zone must be set before the conversion it is
 * meant to affect.
 */
#include "platform/Errors.h"
#include "platform/Ole.h"
#include "platform/Time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <optional>
#include <string>

namespace {

// Ticks of 100 nanoseconds between the start of FILETIME, 1 January 1601, and the start of time_t,
// 1 January 1970: 11644473600 seconds times 10000000.
constexpr uint64_t TICKS_1970 = 116444736000000000ull;

// The high half is widened before the shift, since shifting a 32-bit value by 32 bits is
// undefined.
uint64_t Ticks(const FILETIME& time) { return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime; }

// The inverse of Ticks. The first cast drops the upper 32 bits, so 0x100000000 becomes low half 0
// and high half 1.
FILETIME FileTime(uint64_t ticks) { return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)}; }

// The third member of SYSTEMTIME is the day of the week. It stays 0 here because conversion to a
// FILETIME ignores it; a test that compares whole structures has to fill it in first.
SYSTEMTIME Time(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0, WORD ms = 0) {
    return SYSTEMTIME{year, month, 0, day, hour, minute, second, ms};
}

// Only for fields that are valid. A refusal is recorded as a test failure but does not stop the
// test, because the fatal ASSERT macros cannot be used in a function that returns a value.
FILETIME FileTimeOf(const SYSTEMTIME& time) {
    FILETIME result{};
    EXPECT_TRUE(SystemTimeToFileTime(&time, &result));
    return result;
}

// Sets TZ for one test and puts the previous value back.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        // The text is copied at once, because the pointer from getenv may no longer be valid after
        // setenv.
        if (const char* old = std::getenv("TZ"))
            previous_ = old;
        setenv("TZ", zone, 1);
        // Makes the C library read TZ again; without it, functions that do not call tzset
        // themselves could go on using the former zone.
        tzset();
    }
    // Guards in one scope are destroyed in reverse order, so a second one puts back the zone of
    // the first, and the first then puts back what the test started with.
    ~TimeZone() {
        if (previous_)
            setenv("TZ", previous_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set at all. That differs from a TZ set to an empty text, so the
    // destructor removes the variable in one case and rewrites it in the other.
    std::optional<std::string> previous_;
};

// New York's rules as a POSIX TZ text, so no time zone database is needed.
constexpr const char* NEW_YORK = "EST5EDT,M3.2.0,M11.1.0";

TEST(SystemTimeTest, RoundTripsThroughFileTime) {
    struct Case {
        SYSTEMTIME time;
        uint64_t ticks;
        WORD dayOfWeek;
    };
    // The 1900 case shows that a century year not divisible by 400 has no leap day: 1 March 1900
    // is 109207 + 59 = 109266 days after 1 January 1601, and 109266 * 864000000000 gives its
    // ticks. As 1 January 1601 was a Monday and 109266 leaves 3 when divided by 7, the day is a
    // Thursday, 4. The last case is the latest moment the calendar accepts.
    const Case cases[] = {
        {Time(1601, 1, 1), 0, 1},
        {Time(1970, 1, 1), TICKS_1970, 4},
        {Time(1900, 3, 1), 94405824000000000ull, 4},
        {Time(2000, 2, 29, 12, 34, 56, 789), 125963012967890000ull, 2},
        {Time(2107, 12, 31, 23, 59, 59), 159992927990000000ull, 6},
        {Time(30827, 12, 31, 23, 59, 59, 999), 9223149887999990000ull, 5},
    };
    for (const Case& c : cases) {
        FILETIME file = FileTimeOf(c.time);
        EXPECT_EQ(Ticks(file), c.ticks) << c.time.wYear;
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&file, &back));
        SYSTEMTIME expected = c.time;
        // The way back computes the day of the week, which the input left at 0.
        expected.wDayOfWeek = c.dayOfWeek;
        // A bytewise comparison works because SYSTEMTIME is eight WORDs with no padding between
        // them.
        EXPECT_EQ(std::memcmp(&back, &expected, sizeof back), 0) << c.time.wYear;
    }
}

TEST(SystemTimeTest, RefusesFieldsTheCalendarLacks) {
    // Either the year lies just outside 1601 to 30827, or one field lies just outside its range.
    // 29 February 1900 and 31 April need the length of the particular month, not just a limit of
    // 31.
    const SYSTEMTIME invalid[] = {Time(1600, 12, 31), Time(30828, 1, 1),         Time(2001, 0, 1),
                                  Time(2001, 13, 1),  Time(1900, 2, 29),         Time(2001, 4, 31),
                                  Time(2001, 1, 0),   Time(2001, 1, 1, 24),      Time(2001, 1, 1, 0, 60),
                                  Time(2001, 1, 1, 0, 0, 60), Time(2001, 1, 1, 0, 0, 0, 1000)};
    for (const SYSTEMTIME& time : invalid) {
        FILETIME file{};
        // Cleared on each pass, so that the code left by the previous case cannot satisfy the
        // check below.
        SetLastError(0);
        EXPECT_FALSE(SystemTimeToFileTime(&time, &file)) << time.wYear << "-" << time.wMonth << "-" << time.wDay;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    // The first count with the top bit set, which would be negative as a signed 64-bit number.
    FILETIME tooLate = FileTime(0x8000000000000000ull);
    SYSTEMTIME time{};
    EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &time));
}

TEST(DosDateTimeTest, ConvertsWithinItsYearsAndTwoSecondSteps) {
    struct Case {
        SYSTEMTIME time;
        WORD date;
        WORD dosTime;
        WORD secondBack;
    };
    // A DOS date packs the years since 1980 above bit 9, the month above bit 5 and the day below.
    // 0xFF9F is thus 127 << 9 | 12 << 5 | 31, the last day of 2107. A DOS time packs hour, minute
    // and half the seconds the same way, so 59 seconds are stored as 29 and come back as 58.
    const Case cases[] = {
        {Time(1980, 1, 1), 0x0021, 0x0000, 0},
        {Time(2107, 12, 31, 23, 59, 58), 0xFF9F, 0xBF7D, 58},
        {Time(2024, 2, 29, 13, 5, 59), static_cast<WORD>((44 << 9) | (2 << 5) | 29), (13 << 11) | (5 << 5) | 29, 58},
    };
    for (const Case& c : cases) {
        FILETIME file = FileTimeOf(c.time);
        WORD date = 0;
        WORD dosTime = 0;
        ASSERT_TRUE(FileTimeToDosDateTime(&file, &date, &dosTime)) << c.time.wYear;
        EXPECT_EQ(date, c.date);
        EXPECT_EQ(dosTime, c.dosTime);
        FILETIME back{};
        ASSERT_TRUE(DosDateTimeToFileTime(date, dosTime, &back));
        SYSTEMTIME fields{};
        FileTimeToSystemTime(&back, &fields);
        EXPECT_EQ(fields.wSecond, c.secondBack);
        EXPECT_EQ(fields.wDay, c.time.wDay);
    }
    // One second before the first DOS year and the first day after the last: 2108 would need 128
    // in a seven-bit year field.
    for (const SYSTEMTIME& outside : {Time(1979, 12, 31, 23, 59, 59), Time(2108, 1, 1)}) {
        FILETIME file = FileTimeOf(outside);
        WORD date = 0;
        WORD dosTime = 0;
        EXPECT_FALSE(FileTimeToDosDateTime(&file, &date, &dosTime)) << outside.wYear;
    }
}

TEST(DosDateTimeTest, RefusesInvalidFields) {
    struct Case {
        WORD date;
        WORD time;
    };
    // The bit fields have room for more than the calendar allows, for example 31 in the five bits
    // of the hour, so the values must be checked after unpacking.
    const Case invalid[] = {
        {(20 << 9) | (0 << 5) | 1, 0},                    // month 0
        {(20 << 9) | (13 << 5) | 1, 0},                   // month 13
        {(20 << 9) | (1 << 5) | 0, 0},                    // day 0
        {(21 << 9) | (2 << 5) | 30, 0},                   // 2001-02-30
        {(20 << 9) | (1 << 5) | 1, 24 << 11},             // hour 24
        {(20 << 9) | (1 << 5) | 1, 60 << 5},              // minute 60
        {(20 << 9) | (1 << 5) | 1, 30},                   // second 60
    };
    for (const Case& c : invalid) {
        FILETIME file{};
        EXPECT_FALSE(DosDateTimeToFileTime(c.date, c.time, &file)) << std::hex << c.date << " " << c.time;
    }
}

TEST(LocalFileTimeTest, FollowsTheZoneRuleOfTheDateInQuestion) {
    TimeZone zone(NEW_YORK);
    struct Case {
        SYSTEMTIME utc;
        SYSTEMTIME local;
    };
    // New York is five hours behind UTC in winter and four in summer. On 14 March 2021 the clocks
    // change at 07:00 UTC, so that instant already reads 03:00 and not 02:00. The 250 milliseconds
    // must survive both directions.
    const Case cases[] = {
        {Time(2021, 1, 15, 12, 0, 0, 250), Time(2021, 1, 15, 7, 0, 0, 250)},  // standard time
        {Time(2021, 7, 15, 12, 0, 0), Time(2021, 7, 15, 8, 0, 0)},            // daylight saving
        {Time(2021, 3, 14, 7, 0, 0), Time(2021, 3, 14, 3, 0, 0)},             // first hour of summer time
        {Time(2021, 1, 1, 2, 0, 0), Time(2020, 12, 31, 21, 0, 0)},            // across a year
    };
    for (const Case& c : cases) {
        FILETIME utc = FileTimeOf(c.utc);
        FILETIME local{};
        ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
        EXPECT_EQ(Ticks(local), Ticks(FileTimeOf(c.local))) << c.utc.wMonth << "/" << c.utc.wDay;
        FILETIME back{};
        ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
        EXPECT_EQ(Ticks(back), Ticks(utc)) << c.utc.wMonth << "/" << c.utc.wDay;
    }
}

TEST(LocalFileTimeTest, AnswersForTimesTheClockChangeSkipsOrRepeats) {
    TimeZone zone(NEW_YORK);
    // 02:30 on 14 March is skipped, and 01:30 on 7 November happens twice. Neither has a single
    // right answer, so this test accepts the offset from before or after the change.
    for (const SYSTEMTIME& local : {Time(2021, 3, 14, 2, 30), Time(2021, 11, 7, 1, 30)}) {
        FILETIME localFile = FileTimeOf(local);
        FILETIME utc{};
        ASSERT_TRUE(LocalFileTimeToFileTime(&localFile, &utc));
        // 36000000000 ticks make an hour. Both counts become signed first, so that a wrong result
        // earlier than local time gives a negative number instead of a huge one.
        int64_t hours = (static_cast<int64_t>(Ticks(utc)) - static_cast<int64_t>(Ticks(localFile))) / 36000000000;
        EXPECT_TRUE(hours == 4 || hours == 5) << hours;
    }
}

// Every local hour of a year, and the half hours either side of each clock
// change, gives the instant the C library's mktime gives, in a northern and a
// southern zone.
TEST(LocalFileTimeTest, AgreesWithTheCLibraryThroughAWholeYear) {
    for (const char* rule : {NEW_YORK, "AEST-10AEDT,M10.1.0,M4.1.0/3"}) {
        TimeZone zone(rule);
        // Counts half hours, despite its name: 366 days of 48 half hours, as 2024 is a leap year.
        for (int hour = 0; hour < 366 * 24 * 2; ++hour) {
            std::tm parts{};
            parts.tm_year = 2024 - 1900;
            parts.tm_mday = 1;
            // Deliberately beyond 59. Pass 51 asks for minute 1530 of 1 January, which the C
            // library normalizes to 01:30 on 2 January.
            parts.tm_min = 30 * hour;
            // Leaves it to mktime to find out whether daylight saving applies.
            parts.tm_isdst = -1;
            std::tm normal = parts;
            // Normalizes the fields as if they were UTC, so they remain the plain wall clock
            // reading. mktime would also move a reading inside the skipped hour, and the question
            // put to LocalFileTimeToFileTime would then be a different one.
            timegm(&normal);
            const time_t expected = mktime(&parts);
            FILETIME local = FileTimeOf(Time(normal.tm_year + 1900, normal.tm_mon + 1, normal.tm_mday, normal.tm_hour,
                                             normal.tm_min, 0));
            FILETIME universal{};
            ASSERT_TRUE(LocalFileTimeToFileTime(&local, &universal));
            // Seconds since 1601 less the 11644473600 seconds up to 1970 give a time_t.
            const int64_t seconds = static_cast<int64_t>(Ticks(universal) / 10000000) - 11644473600;
            ASSERT_EQ(seconds, expected) << rule << " half hour " << hour;
        }
    }
}

TEST(LocalFileTimeTest, FailsRatherThanLeaveTheRange) {
    // A POSIX zone text counts westward, so -10 means ten hours ahead of UTC. Adding them to the
    // largest signed count would overflow.
    TimeZone zone("XXX-10");
    FILETIME late = FileTime(0x7FFFFFFFFFFFFFFFull);
    FILETIME local{};
    EXPECT_FALSE(FileTimeToLocalFileTime(&late, &local));
    // Ten hours behind UTC, local time for count 0 would lie before 1601 and be negative.
    TimeZone west("XXX10");
    FILETIME early = FileTime(0);
    EXPECT_FALSE(FileTimeToLocalFileTime(&early, &local));
}

TEST(FileTimeTest, CompareAndCurrentTime) {
    FILETIME earlier = FileTime(5);
    // Its low half is 0, less than the 5 of the earlier time, so the comparison succeeds only if
    // the high halves are weighed first.
    FILETIME later = FileTime(0x100000000ull);
    EXPECT_EQ(CompareFileTime(&earlier, &later), -1);
    EXPECT_EQ(CompareFileTime(&later, &earlier), 1);
    EXPECT_EQ(CompareFileTime(&later, &later), 0);

    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    int64_t seconds = static_cast<int64_t>((Ticks(now) - TICKS_1970) / 10000000);
    // Two clocks are read one after the other, so the second may turn over in between; hence the
    // tolerance here and below.
    EXPECT_LE(std::llabs(seconds - static_cast<int64_t>(std::time(nullptr))), 2);

    TimeZone zone("XXX-3");
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    GetSystemTime(&utc);
    GetLocalTime(&local);
    int64_t difference = Ticks(FileTimeOf(local)) / 10000000 - Ticks(FileTimeOf(utc)) / 10000000;
    EXPECT_NEAR(static_cast<double>(difference), 3 * 3600, 2);
}

TEST(TimeTest, ConstructsFromLocalFieldsSystemTimesAndFileTimes) {
    TimeZone zone(NEW_YORK);
    // Fields are taken as local time: 07:00 in January is 12:00 UTC, while 08:30:15 in July is
    // 12:30:15 UTC.
    CTime winter(2021, 1, 15, 7, 0, 0);
    EXPECT_EQ(winter.GetTime(), 1610712000);
    CTime summer(2021, 7, 15, 8, 30, 15);
    EXPECT_EQ(summer.GetTime(), 1626352215);
    EXPECT_EQ(summer.GetYear(), 2021);
    EXPECT_EQ(summer.GetMonth(), 7);
    EXPECT_EQ(summer.GetDay(), 15);
    EXPECT_EQ(summer.GetHour(), 8);
    EXPECT_EQ(summer.GetMinute(), 30);
    EXPECT_EQ(summer.GetSecond(), 15);
    // CTime counts Sunday as 1, so Thursday is 5; the SYSTEMTIME further down counts Sunday as 0
    // and gives 4 for the same day.
    EXPECT_EQ(summer.GetDayOfWeek(), 5);

    EXPECT_EQ(CTime(Time(2021, 7, 15, 8, 30, 15)).GetTime(), summer.GetTime());
    EXPECT_EQ(CTime(FileTimeOf(Time(2021, 7, 15, 12, 30, 15)), -1).GetTime(), summer.GetTime());
    WORD dosDate = (41 << 9) | (7 << 5) | 15;
    // The 7 stands for 14 seconds. A DOS time cannot hold 15, which is why the result is one
    // second less than summer.
    WORD dosTime = (8 << 11) | (30 << 5) | 7;
    EXPECT_EQ(CTime(dosDate, dosTime).GetTime(), summer.GetTime() - 1);

    // Neither a zero file time nor a system time in 1899 becomes a negative count; both give 0.
    EXPECT_EQ(CTime(FileTime(0)).GetTime(), 0);
    EXPECT_EQ(CTime(Time(1899, 12, 31)).GetTime(), 0);

    SYSTEMTIME back{};
    ASSERT_TRUE(summer.GetAsSystemTime(back));
    EXPECT_EQ(back.wHour, 8);
    EXPECT_EQ(back.wDayOfWeek, 4);
}

TEST(TimeTest, ArithmeticWithSpans) {
    CTime start(1000000);
    CTimeSpan span(1, 2, 3, 4);
    // 86400 + 2 * 3600 + 3 * 60 + 4. The getters below return the remainder within the next larger
    // unit, so GetHours gives 2 and not 26.
    EXPECT_EQ(span.GetTotalSeconds(), 93784);
    EXPECT_EQ(span.GetDays(), 1);
    EXPECT_EQ(span.GetHours(), 2);
    EXPECT_EQ(span.GetMinutes(), 3);
    EXPECT_EQ(span.GetSeconds(), 4);
    CTime later = start + span;
    EXPECT_EQ((later - start).GetTotalSeconds(), 93784);
    EXPECT_TRUE(start < later);
    later -= span;
    EXPECT_EQ(later, start);
    EXPECT_LE(std::llabs(CTime::GetCurrentTime().GetTime() - std::time(nullptr)), 2);
}

TEST(TimeTest, FormatsWithThePlatformsCodes) {
    TimeZone zone("UTC0");
    CTime time(2024, 3, 5, 14, 7, 9);  // a Tuesday
    struct Case {
        const char* format;
        const char* text;
    };
    // The # flag drops leading zeros from numbers and selects the long form of %c and %x. 5 March
    // is day 31 + 29 + 5 = 65. The week numbers differ because 2024 began on a Monday: %W counts
    // week 1 from 1 January, %U from Sunday 7 January. An unknown code is copied as it stands.
    const Case cases[] = {
        {"%Y-%m-%d %H:%M:%S", "2024-03-05 14:07:09"},
        {"%#d/%#m/%Y %#H:%#M:%#S", "5/3/2024 14:7:9"},
        {"%a %A %b %B", "Tue Tuesday Mar March"},
        {"%c", "03/05/24 14:07:09"},
        {"%#c", "Tuesday, March 5, 2024, 14:07:09"},
        {"%x|%X", "03/05/24|14:07:09"},
        {"%#x", "Tuesday, March 5, 2024"},
        {"%I %#I %p", "02 2 PM"},
        {"%j %#j %y %w", "065 65 24 2"},
        {"%U %W", "09 10"},
        {"%Z", "UTC"},
        {"100%% %Q", "100% %Q"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(static_cast<LPCSTR>(time.Format(c.format)), c.text) << c.format;
    // The same object now reads two hours later, since it holds an instant and Format applies the
    // zone at the time of the call. FormatGmt takes no notice of the zone.
    TimeZone east("XXX-2");
    EXPECT_STREQ(static_cast<LPCSTR>(time.Format("%H")), "16");
    EXPECT_STREQ(static_cast<LPCSTR>(time.FormatGmt("%H")), "14");
}

using PictureFunction = int (*)(LCID, DWORD, const SYSTEMTIME*, LPCSTR, LPSTR, int);

// A null picture leaves the layout to the flags and the locale.
struct PictureCase {
    DWORD flags;
    const char* picture;
    const char* text;
};

// Serves both the date and the time function, which share one signature. The count they return
// includes the terminating null, hence the 1 added to the length.
void ExpectPictures(PictureFunction write, const SYSTEMTIME& time, std::initializer_list<PictureCase> cases) {
    char buffer[64];
    for (const PictureCase& c : cases) {
        int written = write(LOCALE_USER_DEFAULT, c.flags, &time, c.picture, buffer, sizeof buffer);
        EXPECT_EQ(written, static_cast<int>(std::strlen(c.text)) + 1) << c.text;
        EXPECT_STREQ(buffer, c.text);
    }
}

TEST(DateFormatTest, WritesPicturesOfTheDefaultLocale) {
    // Inside quotes, two quotes in a row stand for one. Letters that mean nothing in a date, such
    // as hh:mm, are copied unchanged.
    ExpectPictures(GetDateFormatA, Time(2024, 3, 5, 13, 5, 9),
                   {
                       {DATE_SHORTDATE, nullptr, "3/5/2024"},
                       {0, nullptr, "3/5/2024"},
                       {DATE_LONGDATE, nullptr, "Tuesday, March 5, 2024"},
                       {0, "dd.MM.yy", "05.03.24"},
                       {0, "ddd d MMM y", "Tue 5 Mar 24"},
                       {0, "'Day' d 'o''clock' yyyy gg", "Day 5 o'clock 2024 A.D."},
                       {0, "hh:mm", "hh:mm"},
                   });
}

TEST(DateFormatTest, WritesTimesWithTheirFlags) {
    ExpectPictures(GetTimeFormatA, Time(2024, 3, 5, 13, 5, 9),
                   {
                       {0, nullptr, "1:05:09 PM"},
                       {TIME_NOSECONDS, nullptr, "1:05 PM"},
                       {TIME_NOMINUTESORSECONDS, nullptr, "1 PM"},
                       {TIME_NOTIMEMARKER, nullptr, "1:05:09"},
                       {TIME_FORCE24HOURFORMAT, nullptr, "13:05:09"},
                       {0, "HH'h'mm t", "13h05 P"},
                   });
    // Midnight is hour 0 but reads 12 on a twelve-hour clock.
    ExpectPictures(GetTimeFormatA, Time(2024, 3, 5), {{0, nullptr, "12:00:00 AM"}});
}

TEST(DateFormatTest, ReportsSizesAndErrors) {
    SYSTEMTIME time = Time(2024, 3, 5);
    // With a size of 0 nothing is written and the needed size is returned: eight characters of
    // 3/5/2024 and the null.
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, nullptr, 0), 9);
    char small[4] = "xyz";
    SetLastError(0);
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, small, sizeof small), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    char buffer[32];
    // Flags that choose a layout contradict an explicit picture. The last error needs no clearing
    // from here on, because each code expected next differs from the one before it.
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &time, "d", buffer, sizeof buffer), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
    SYSTEMTIME invalid = Time(2023, 2, 29);
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, 0, &invalid, nullptr, buffer, sizeof buffer), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SYSTEMTIME badHour = Time(2023, 1, 1, 25);
    EXPECT_EQ(GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &badHour, nullptr, buffer, sizeof buffer), 0);
    // Without a time the function takes the current one, so only success can be checked.
    EXPECT_GT(GetDateFormatA(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, buffer, sizeof buffer), 0);
}

} // namespace

namespace {

TEST(VariantTimeTest, DatesAndSystemTimesRoundTrip) {
    struct Case {
        double date;
        SYSTEMTIME time;
    };
    // Day 0 is 30 December 1899. In a negative date the fraction still counts forward from
    // midnight: -1.25 is day -1, 29 December, plus a quarter of a day, so 06:00 on the 29th and
    // not 18:00 on the 28th. These initializers follow the member order of SYSTEMTIME, with the
    // day of the week before the day.
    const Case cases[] = {
        {0.0, {1899, 12, 6, 30, 0, 0, 0, 0}},
        {36526.75, {2000, 1, 6, 1, 18, 0, 0, 0}},
        {-1.25, {1899, 12, 5, 29, 6, 0, 0, 0}},
        {2958465.0, {9999, 12, 5, 31, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SYSTEMTIME time{};
        ASSERT_TRUE(VariantTimeToSystemTime(c.date, &time)) << c.date;
        EXPECT_EQ(std::memcmp(&time, &c.time, sizeof time), 0) << c.date;
        double date = 0;
        ASSERT_TRUE(SystemTimeToVariantTime(&c.time, &date));
        EXPECT_DOUBLE_EQ(date, c.date);
    }
    SYSTEMTIME time{};
    // One day past 31 December 9999, the last date accepted; the next line tries the other end of
    // the range.
    EXPECT_FALSE(VariantTimeToSystemTime(2958466.0, &time));
    EXPECT_FALSE(VariantTimeToSystemTime(-657435.0, &time));
    const SYSTEMTIME february30{2001, 2, 0, 30, 0, 0, 0, 0};
    double date = 0;
    EXPECT_FALSE(SystemTimeToVariantTime(&february30, &date));
}

TEST(VariantTimeTest, DosTimesKeepEvenSecondsAndTheDosYears) {
    USHORT dosDate = 0;
    USHORT dosTime = 0;
    // 2001-02-03 04:01:07 rounds down to 04:01:06.
    ASSERT_TRUE(VariantTimeToDosDateTime(36925.0 + (4 * 3600 + 60 + 7) / 86400.0, &dosDate, &dosTime));
    // 21 << 9 | 2 << 5 | 3: year 1980 + 21, February, the 3rd. The time below is 4 << 11 | 1 << 5
    // | 3, where the 3 stands for six seconds.
    EXPECT_EQ(dosDate, 0x2A43);
    EXPECT_EQ(dosTime, 0x2023);
    double date = 0;
    ASSERT_TRUE(DosDateTimeToVariantTime(dosDate, dosTime, &date));
    EXPECT_DOUBLE_EQ(date, 36925.0 + (4 * 3600 + 60 + 6) / 86400.0);
    EXPECT_FALSE(VariantTimeToDosDateTime(29219.0, &dosDate, &dosTime)) << "1979-12-31";
    EXPECT_FALSE(DosDateTimeToVariantTime(0x0000, 0, &date)) << "month 0";
}

}  // namespace
