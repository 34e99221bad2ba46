// The framework's CTime: 64-bit seconds since 1970 with local broken-down forms.
#include "platform/Time.h"

#include "Calendar.h"

#include <string>

namespace {

std::tm LocalPartsOf(int year, int month, int day, int hour, int minute, int second, int dst) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = dst < 0 ? -1 : dst > 0 ? 1 : 0;
    return parts;
}

std::string Number(int value, int width, bool dropZeros) {
    std::string digits = std::to_string(value);
    if (!dropZeros && digits.size() < static_cast<size_t>(width))
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return digits;
}

int WeekOfYear(const std::tm& parts, int firstDayOfWeek) {
    int daysIntoWeek = (parts.tm_wday - firstDayOfWeek + 7) % 7;
    return (parts.tm_yday + 7 - daysIntoWeek) / 7;
}

// A field of the local broken-down time plus offset; 0 when the time cannot be broken down.
int LocalField(time_t time, int std::tm::*field, int offset) {
    std::tm parts{};
    return LocalParts(time, parts) ? parts.*field + offset : 0;
}

std::string FormatParts(const char* format, const std::tm& parts);

// One conversion of the format; alternate is the '#' flag.
std::string Conversion(char code, bool alternate, const std::tm& parts) {
    int hour12 = (parts.tm_hour + 11) % 12 + 1;
    switch (code) {
    case 'a': return std::string(DAY_NAMES[parts.tm_wday], 3);
    case 'A': return DAY_NAMES[parts.tm_wday];
    case 'b': return std::string(MONTH_NAMES[parts.tm_mon], 3);
    case 'B': return MONTH_NAMES[parts.tm_mon];
    case 'c': return FormatParts(alternate ? "%A, %B %#d, %Y, %H:%M:%S" : "%m/%d/%y %H:%M:%S", parts);
    case 'x': return FormatParts(alternate ? "%A, %B %#d, %Y" : "%m/%d/%y", parts);
    case 'X': return FormatParts("%H:%M:%S", parts);
    case 'd': return Number(parts.tm_mday, 2, alternate);
    case 'H': return Number(parts.tm_hour, 2, alternate);
    case 'I': return Number(hour12, 2, alternate);
    case 'j': return Number(parts.tm_yday + 1, 3, alternate);
    case 'm': return Number(parts.tm_mon + 1, 2, alternate);
    case 'M': return Number(parts.tm_min, 2, alternate);
    case 'S': return Number(parts.tm_sec, 2, alternate);
    case 'p': return parts.tm_hour < 12 ? "AM" : "PM";
    case 'U': return Number(WeekOfYear(parts, 0), 2, alternate);
    case 'W': return Number(WeekOfYear(parts, 1), 2, alternate);
    case 'w': return Number(parts.tm_wday, 1, alternate);
    case 'y': return Number((parts.tm_year + 1900) % 100, 2, alternate);
    case 'Y': return Number(parts.tm_year + 1900, 4, alternate);
    case 'z':
    case 'Z': return parts.tm_zone != nullptr ? parts.tm_zone : "";
    case '%': return "%";
    default: return std::string(alternate ? "%#" : "%") + code;
    }
}

std::string FormatParts(const char* format, const std::tm& parts) {
    std::string text;
    for (const char* at = format; *at != '\0'; ++at) {
        if (*at != '%' || at[1] == '\0') {
            text += *at;
            continue;
        }
        bool alternate = at[1] == '#' && at[2] != '\0';
        at += alternate ? 2 : 1;
        text += Conversion(*at, alternate, parts);
    }
    return text;
}

} // namespace

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst) {
    int64_t seconds = -1;
    InstantOfLocalParts(LocalPartsOf(year, month, day, hour, minute, second, dst), seconds);
    m_time = static_cast<time_t>(seconds);
}

CTime::CTime(WORD dosDate, WORD dosTime, int dst)
    : CTime(1980 + (dosDate >> 9), (dosDate >> 5) & 0xF, dosDate & 0x1F, dosTime >> 11, (dosTime >> 5) & 0x3F,
            (dosTime & 0x1F) * 2, dst) {}

CTime::CTime(const SYSTEMTIME& time, int dst) {
    if (time.wYear >= 1900)
        *this = CTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond, dst);
}

CTime::CTime(const FILETIME& time, int dst) {
    FILETIME local;
    SYSTEMTIME parts;
    if (FileTimeToLocalFileTime(&time, &local) && FileTimeToSystemTime(&local, &parts))
        *this = CTime(parts, dst);
}

CTime CTime::GetCurrentTime() { return CTime(time(nullptr)); }

struct tm* CTime::GetLocalTm(struct tm* parts) const { return LocalParts(m_time, *parts) ? parts : nullptr; }

struct tm* CTime::GetGmtTm(struct tm* parts) const { return gmtime_r(&m_time, parts); }

int CTime::GetYear() const { return LocalField(m_time, &std::tm::tm_year, 1900); }
int CTime::GetMonth() const { return LocalField(m_time, &std::tm::tm_mon, 1); }
int CTime::GetDay() const { return LocalField(m_time, &std::tm::tm_mday, 0); }
int CTime::GetHour() const { return LocalField(m_time, &std::tm::tm_hour, 0); }
int CTime::GetMinute() const { return LocalField(m_time, &std::tm::tm_min, 0); }
int CTime::GetSecond() const { return LocalField(m_time, &std::tm::tm_sec, 0); }
int CTime::GetDayOfWeek() const { return LocalField(m_time, &std::tm::tm_wday, 1); }

bool CTime::GetAsSystemTime(SYSTEMTIME& time) const {
    std::tm parts{};
    if (!GetLocalTm(&parts) || parts.tm_year + 1900 < 1601 || parts.tm_year + 1900 > 30827)
        return false;
    time = SYSTEMTIME{static_cast<WORD>(parts.tm_year + 1900), static_cast<WORD>(parts.tm_mon + 1),
                      static_cast<WORD>(parts.tm_wday),        static_cast<WORD>(parts.tm_mday),
                      static_cast<WORD>(parts.tm_hour),        static_cast<WORD>(parts.tm_min),
                      static_cast<WORD>(parts.tm_sec),         0};
    return true;
}

CString CTime::Format(LPCSTR format) const {
    std::tm parts{};
    return GetLocalTm(&parts) ? CString(FormatParts(format, parts).c_str()) : CString();
}

CString CTime::FormatGmt(LPCSTR format) const {
    std::tm parts{};
    return GetGmtTm(&parts) ? CString(FormatParts(format, parts).c_str()) : CString();
}
