// File times, system times, DOS dates, date and time pictures, and the
// framework's CTime.
//
// A FILETIME counts 100 ns since 1601-01-01 UTC. Local time follows the C
// library's time zone rules (TZ) for the date in question: the offset of the
// instant being converted, daylight saving included, not today's offset. A
// local time that does not exist or repeats when the clocks change takes the
// answer of mktime with tm_isdst -1. Nothing here calls setlocale or reads the
// process's locale: names and pictures are the platform's English ones.
#pragma once

#include "platform/Base.h"
#include "platform/Errors.h"
#include "platform/String.h"
#include "platform/Text.h"

#include <compare>
#include <ctime>

// Fails (ERROR_INVALID_PARAMETER) for a file time of 2^63 or more.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
// Fails (ERROR_INVALID_PARAMETER) for a field out of range or a year outside
// 1601..30827; the day of the week is not read.
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime);
// No time zone conversion: the DOS fields hold the file time's own date and
// time. Years 1980..2107 only; seconds are kept in 2-second steps (rounded down).
BOOL FileTimeToDosDateTime(const FILETIME* fileTime, WORD* dosDate, WORD* dosTime);
// Fails (ERROR_INVALID_PARAMETER) for a month, day, hour, minute or second the
// calendar does not have.
BOOL DosDateTimeToFileTime(WORD dosDate, WORD dosTime, LPFILETIME fileTime);
void GetSystemTime(LPSYSTEMTIME systemTime);
void GetLocalTime(LPSYSTEMTIME systemTime);
void GetSystemTimeAsFileTime(LPFILETIME fileTime);
// -1, 0 or 1.
LONG CompareFileTime(const FILETIME* first, const FILETIME* second);

// Date and time pictures of the user's default locale, English (United States)
// here for every locale: short date "M/d/yyyy", long date "dddd, MMMM d, yyyy",
// time "h:mm:ss tt". A null time is the current local time. Text in single
// quotes is copied ('' is a quote); every other character that is no picture
// letter stands for itself. The answer counts the characters written with the
// zero; a size of 0 asks for that count; a buffer too small fails with
// ERROR_INSUFFICIENT_BUFFER; an invalid time with ERROR_INVALID_PARAMETER; a
// picture together with DATE_SHORTDATE or DATE_LONGDATE with ERROR_INVALID_FLAGS.
constexpr DWORD DATE_SHORTDATE = 0x00000001;
constexpr DWORD DATE_LONGDATE = 0x00000002;
constexpr DWORD TIME_NOMINUTESORSECONDS = 0x00000001;
constexpr DWORD TIME_NOSECONDS = 0x00000002;
constexpr DWORD TIME_NOTIMEMARKER = 0x00000004;
constexpr DWORD TIME_FORCE24HOURFORMAT = 0x00000008;
int GetDateFormatA(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCSTR picture, LPSTR buffer, int size);
// The time flags leave out the elements they name together with the text
// that leads up to each (the ':' before the minutes, the blank before "tt").
int GetTimeFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR picture, LPSTR buffer, int size);
inline int GetDateFormat(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCSTR picture, LPSTR buffer, int size) {
    return GetDateFormatA(locale, flags, date, picture, buffer, size);
}
inline int GetTimeFormat(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR picture, LPSTR buffer, int size) {
    return GetTimeFormatA(locale, flags, time, picture, buffer, size);
}

// A span of whole seconds.
class CTimeSpan {
public:
    CTimeSpan() = default;
    CTimeSpan(time_t seconds) : m_span(seconds) {}
    CTimeSpan(LONG days, int hours, int minutes, int seconds)
        : m_span(((static_cast<time_t>(days) * 24 + hours) * 60 + minutes) * 60 + seconds) {}

    time_t GetTotalSeconds() const { return m_span; }
    time_t GetTotalMinutes() const { return m_span / 60; }
    time_t GetTotalHours() const { return m_span / 3600; }
    time_t GetDays() const { return m_span / 86400; }
    int GetHours() const { return static_cast<int>(GetTotalHours() % 24); }
    int GetMinutes() const { return static_cast<int>(GetTotalMinutes() % 60); }
    int GetSeconds() const { return static_cast<int>(m_span % 60); }

    CTimeSpan operator+(CTimeSpan other) const { return CTimeSpan(m_span + other.m_span); }
    CTimeSpan operator-(CTimeSpan other) const { return CTimeSpan(m_span - other.m_span); }
    auto operator<=>(const CTimeSpan&) const = default;

private:
    time_t m_span = 0;
};

// Seconds since 1970-01-01 UTC, 64 bits wide. The broken-down forms are local
// time unless named Gmt.
class CTime {
public:
    CTime() = default;
    CTime(time_t time) : m_time(time) {}
    // Local time; dst < 0 lets the C library decide, 0 standard time, > 0
    // daylight saving time. A time mktime cannot place gives -1.
    CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
    CTime(WORD dosDate, WORD dosTime, int dst = -1);
    // The system time is taken as local time; a year before 1900 gives 0.
    CTime(const SYSTEMTIME& time, int dst = -1);
    // Converted to local time first; the zero file time gives 0.
    CTime(const FILETIME& time, int dst = -1);

    static CTime GetCurrentTime();

    time_t GetTime() const { return m_time; }
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    // 1 is Sunday.
    int GetDayOfWeek() const;
    // Null when the time cannot be broken down.
    struct tm* GetLocalTm(struct tm* parts) const;
    struct tm* GetGmtTm(struct tm* parts) const;
    bool GetAsSystemTime(SYSTEMTIME& time) const;

    // strftime codes with the platform's C-locale texts: %a %A %b %B %c %d %H
    // %I %j %m %M %p %S %U %w %W %x %X %y %Y %z %Z %%. '#' after '%' drops
    // leading zeros of numbers and makes %c and %x the long date forms. Any
    // other code is copied as it stands.
    CString Format(LPCSTR format) const;
    CString FormatGmt(LPCSTR format) const;

    CTimeSpan operator-(CTime other) const { return CTimeSpan(m_time - other.m_time); }
    CTime operator+(CTimeSpan span) const { return CTime(m_time + span.GetTotalSeconds()); }
    CTime operator-(CTimeSpan span) const { return CTime(m_time - span.GetTotalSeconds()); }
    CTime& operator+=(CTimeSpan span) { return *this = *this + span; }
    CTime& operator-=(CTimeSpan span) { return *this = *this - span; }
    auto operator<=>(const CTime&) const = default;

private:
    time_t m_time = 0;
};
