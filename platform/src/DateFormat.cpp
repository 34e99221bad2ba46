// GetDateFormatA and GetTimeFormatA with the English (United States) pictures.
#include "platform/Errors.h"
#include "platform/Time.h"

#include "Calendar.h"

#include <cstring>
#include <string>

namespace {

enum class Element { Literal, Written, Dropped };

using ElementWriter = Element (*)(char letter, size_t count, const SYSTEMTIME& time, DWORD flags, std::string& text);

std::string Number(unsigned value, size_t count) {
    std::string digits = std::to_string(value);
    if (count >= 2 && digits.size() < 2)
        digits.insert(0, 1, '0');
    return digits;
}

std::string Name(const char* name, size_t count) { return count == 3 ? std::string(name, 3) : std::string(name); }

Element WriteDateElement(char letter, size_t count, const SYSTEMTIME& time, DWORD, std::string& text) {
    switch (letter) {
    case 'd':
        text = count <= 2 ? Number(time.wDay, count)
                          : Name(DAY_NAMES[DayOfWeek(DaysFromCivil(time.wYear, time.wMonth, time.wDay))], count);
        return Element::Written;
    case 'M':
        text = count <= 2 ? Number(time.wMonth, count) : Name(MONTH_NAMES[time.wMonth - 1], count);
        return Element::Written;
    case 'y':
        text = count <= 2 ? Number(time.wYear % 100, count) : std::to_string(time.wYear);
        return Element::Written;
    case 'g':
        text = "A.D.";
        return Element::Written;
    default: return Element::Literal;
    }
}

Element WriteTimeElement(char letter, size_t count, const SYSTEMTIME& time, DWORD flags, std::string& text) {
    bool force24 = (flags & TIME_FORCE24HOURFORMAT) != 0;
    switch (letter) {
    case 'h':
    case 'H':
        text = Number(letter == 'H' || force24 ? time.wHour : (time.wHour + 11) % 12 + 1, count);
        return Element::Written;
    case 'm':
        if (flags & TIME_NOMINUTESORSECONDS)
            return Element::Dropped;
        text = Number(time.wMinute, count);
        return Element::Written;
    case 's':
        if (flags & (TIME_NOMINUTESORSECONDS | TIME_NOSECONDS))
            return Element::Dropped;
        text = Number(time.wSecond, count);
        return Element::Written;
    case 't':
        if (flags & (TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT))
            return Element::Dropped;
        text = std::string(time.wHour < 12 ? "AM" : "PM", count == 1 ? 1 : 2);
        return Element::Written;
    default: return Element::Literal;
    }
}

// Text between elements is held back until the next element is written, so
// that a dropped element takes its leading separator with it.
std::string WritePicture(const char* picture, const SYSTEMTIME& time, DWORD flags, ElementWriter writeElement) {
    std::string result;
    std::string pending;
    for (const char* at = picture; *at != '\0';) {
        if (*at == '\'') {
            for (++at; *at != '\0'; ++at) {
                if (*at == '\'' && at[1] != '\'')
                    break;
                if (*at == '\'')
                    ++at;
                pending += *at;
            }
            if (*at != '\0')
                ++at;
            continue;
        }
        size_t count = 1;
        while (at[count] == *at) ++count;
        std::string text;
        Element element = writeElement(*at, count, time, flags, text);
        if (element == Element::Literal) {
            pending.append(at, count);
        } else if (element == Element::Written) {
            result += pending + text;
            pending.clear();
        } else {
            pending.clear();
        }
        at += count;
    }
    return result + pending;
}

int CopyResult(const std::string& text, LPSTR buffer, int size) {
    int needed = static_cast<int>(text.size()) + 1;
    if (size == 0)
        return needed;
    if (size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, text.c_str(), static_cast<size_t>(needed));
    return needed;
}

SYSTEMTIME TimeOrNow(const SYSTEMTIME* time) {
    SYSTEMTIME now;
    if (time != nullptr)
        return *time;
    GetLocalTime(&now);
    return now;
}

int Fail(DWORD code) {
    SetLastError(code);
    return 0;
}

} // namespace

int GetDateFormatA(LCID, DWORD flags, const SYSTEMTIME* date, LPCSTR picture, LPSTR buffer, int size) {
    SYSTEMTIME time = TimeOrNow(date);
    bool validDate = time.wYear >= 1601 && time.wYear <= 30827 && time.wMonth >= 1 && time.wMonth <= 12 &&
                     time.wDay >= 1 && time.wDay <= DaysInMonth(time.wYear, time.wMonth);
    if (!validDate || size < 0 || (size > 0 && buffer == nullptr))
        return Fail(ERROR_INVALID_PARAMETER);
    if (picture != nullptr && (flags & (DATE_SHORTDATE | DATE_LONGDATE)))
        return Fail(ERROR_INVALID_FLAGS);
    if (picture == nullptr)
        picture = (flags & DATE_LONGDATE) ? "dddd, MMMM d, yyyy" : "M/d/yyyy";
    return CopyResult(WritePicture(picture, time, flags, WriteDateElement), buffer, size);
}

int GetTimeFormatA(LCID, DWORD flags, const SYSTEMTIME* time, LPCSTR picture, LPSTR buffer, int size) {
    SYSTEMTIME clock = TimeOrNow(time);
    bool validTime = clock.wHour < 24 && clock.wMinute < 60 && clock.wSecond < 60 && clock.wMilliseconds < 1000;
    if (!validTime || size < 0 || (size > 0 && buffer == nullptr))
        return Fail(ERROR_INVALID_PARAMETER);
    return CopyResult(WritePicture(picture != nullptr ? picture : "h:mm:ss tt", clock, flags, WriteTimeElement),
                      buffer, size);
}
