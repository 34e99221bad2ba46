#include "OleText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr int64_t SecondsPerDay = 86400;
constexpr double FirstDate = -657434.0;   // 0100-01-01
constexpr double DateLimit = 2958466.0;   // 10000-01-01

bool IsBlank(char16_t ch) { return ch == u' ' || ch == u'\t'; }

// Days from 1970-01-01 for a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
    year -= month <= 2;
    int64_t era = (year >= 0 ? year : year - 399) / 400;
    auto yearOfEra = static_cast<unsigned>(year - era * 400);
    unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

struct CivilDate {
    int64_t year;
    unsigned month;
    unsigned day;
};

CivilDate CivilFromDays(int64_t days) {
    days += 719468;
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    unsigned shifted = (5 * dayOfYear + 2) / 153;
    unsigned day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    unsigned month = shifted < 10 ? shifted + 3 : shifted - 9;
    return {static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2), month, day};
}

const int64_t DateEpoch = DaysFromCivil(1899, 12, 30);

std::string TwoDigits(unsigned value) { return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)}; }

// Reads count digits at position into value.
bool ReadDigits(const std::string& text, size_t& position, size_t count, unsigned& value) {
    if (position + count > text.size()) {
        return false;
    }
    value = 0;
    for (size_t i = 0; i < count; ++i) {
        char ch = text[position + i];
        if (ch < '0' || ch > '9') {
            return false;
        }
        value = value * 10 + static_cast<unsigned>(ch - '0');
    }
    position += count;
    return true;
}

bool ReadChar(const std::string& text, size_t& position, char expected) {
    if (position >= text.size() || text[position] != expected) {
        return false;
    }
    ++position;
    return true;
}

std::optional<int64_t> ParseCalendarDay(const std::string& text, size_t& position) {
    unsigned year = 0, month = 0, day = 0;
    if (!ReadDigits(text, position, 4, year) || !ReadChar(text, position, '-') || !ReadDigits(text, position, 2, month) ||
        !ReadChar(text, position, '-') || !ReadDigits(text, position, 2, day)) {
        return std::nullopt;
    }
    if (year < 100 || month < 1 || month > 12 || day < 1) {
        return std::nullopt;
    }
    int64_t days = DaysFromCivil(year, month, day);
    // A day past the month's end comes back as another month.
    CivilDate check = CivilFromDays(days);
    if (check.month != month || check.day != day) {
        return std::nullopt;
    }
    return days - DateEpoch;
}

std::optional<int64_t> ParseTimeOfDay(const std::string& text, size_t& position) {
    unsigned hours = 0, minutes = 0, seconds = 0;
    if (!ReadDigits(text, position, 2, hours) || !ReadChar(text, position, ':') ||
        !ReadDigits(text, position, 2, minutes) || !ReadChar(text, position, ':') ||
        !ReadDigits(text, position, 2, seconds)) {
        return std::nullopt;
    }
    if (hours > 23 || minutes > 59 || seconds > 59) {
        return std::nullopt;
    }
    return int64_t{hours} * 3600 + minutes * 60 + seconds;
}

// A day and a time of day as a DATE: for days before 1899-12-30 the time
// counts away from zero.
double ComposeDate(int64_t day, int64_t seconds) {
    double time = static_cast<double>(seconds) / SecondsPerDay;
    return day >= 0 ? static_cast<double>(day) + time : static_cast<double>(day) - time;
}

}  // namespace

std::optional<std::string> OleAsciiText(BSTR text) {
    UINT length = SysStringLen(text);
    UINT first = 0;
    while (first < length && IsBlank(text[first])) {
        ++first;
    }
    while (length > first && IsBlank(text[length - 1])) {
        --length;
    }
    std::string ascii;
    ascii.reserve(length - first);
    for (UINT i = first; i < length; ++i) {
        if (text[i] == 0 || text[i] > 0x7F) {
            return std::nullopt;
        }
        ascii.push_back(static_cast<char>(text[i]));
    }
    return ascii;
}

BSTR OleTextToBstr(const std::string& text) {
    BSTR result = SysAllocStringLen(nullptr, static_cast<UINT>(text.size()));
    if (result != nullptr) {
        for (size_t i = 0; i < text.size(); ++i) {
            result[i] = static_cast<unsigned char>(text[i]);
        }
    }
    return result;
}

HRESULT OleParseNumber(const std::string& text, OleTextNumber& number) {
    size_t position = 0;
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        negative = text[position] == '-';
        ++position;
    }
    size_t digitsStart = position;
    size_t digits = 0;
    bool whole = true;
    while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
        ++position;
        ++digits;
    }
    if (position < text.size() && text[position] == '.') {
        whole = false;
        ++position;
        while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
            ++position;
            ++digits;
        }
    }
    if (digits == 0) {
        return DISP_E_TYPEMISMATCH;
    }
    if (position < text.size() && (text[position] == 'e' || text[position] == 'E')) {
        whole = false;
        ++position;
        if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
            ++position;
        }
        size_t exponentStart = position;
        while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
            ++position;
        }
        if (position == exponentStart) {
            return DISP_E_TYPEMISMATCH;
        }
    }
    if (position != text.size()) {
        return DISP_E_TYPEMISMATCH;
    }
    if (whole) {
        uint64_t magnitude = 0;
        auto [end, error] = std::from_chars(text.data() + digitsStart, text.data() + text.size(), magnitude);
        if (error == std::errc{} && end == text.data() + text.size()) {
            constexpr uint64_t SignedLimit = uint64_t{1} << 63;
            if (!negative && magnitude < SignedLimit) {
                number = {OleTextNumber::Kind::Signed, static_cast<int64_t>(magnitude), 0, 0};
                return S_OK;
            }
            if (!negative) {
                number = {OleTextNumber::Kind::Unsigned, 0, magnitude, 0};
                return S_OK;
            }
            if (magnitude <= SignedLimit) {
                number = {OleTextNumber::Kind::Signed, static_cast<int64_t>(0 - magnitude), 0, 0};
                return S_OK;
            }
        }
    }
    double value = 0;
    auto [end, error] = std::from_chars(text.data() + digitsStart, text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        return DISP_E_OVERFLOW;
    }
    if (error != std::errc{} || end != text.data() + text.size()) {
        return DISP_E_TYPEMISMATCH;
    }
    number = {OleTextNumber::Kind::Real, 0, 0, negative ? -value : value};
    return S_OK;
}

std::string OleFormatSigned(int64_t value) { return std::to_string(value); }

std::string OleFormatUnsigned(uint64_t value) { return std::to_string(value); }

namespace {

template <class Real>
std::string FormatShortest(Real value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return error == std::errc{} ? std::string(buffer, end) : std::string();
}

}  // namespace

std::string OleFormatReal(double value) { return FormatShortest(value); }

std::string OleFormatFloat(float value) { return FormatShortest(value); }

std::string OleFormatCurrency(int64_t scaled) {
    uint64_t magnitude = scaled < 0 ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
    std::string text = (scaled < 0 ? "-" : "") + std::to_string(magnitude / 10000);
    uint64_t fraction = magnitude % 10000;
    if (fraction != 0) {
        std::string digits = std::to_string(fraction + 10000).substr(1);
        digits.erase(digits.find_last_not_of('0') + 1);
        text += "." + digits;
    }
    return text;
}

std::optional<bool> OleParseBoolean(const std::string& text) {
    auto equalsBlind = [&text](const char* word) {
        size_t i = 0;
        for (; word[i] != 0; ++i) {
            if (i >= text.size() || (text[i] | 0x20) != word[i]) {
                return false;
            }
        }
        return i == text.size();
    };
    if (equalsBlind("true")) {
        return true;
    }
    if (equalsBlind("false")) {
        return false;
    }
    return std::nullopt;
}

std::string OleFormatBoolean(bool value) { return value ? "True" : "False"; }

bool OleIsDateInRange(double date) { return date >= FirstDate && date < DateLimit; }

std::optional<std::string> OleFormatDate(double date) {
    if (!OleIsDateInRange(date)) {
        return std::nullopt;
    }
    double dayPart = std::trunc(date);
    auto day = static_cast<int64_t>(dayPart);
    auto seconds = static_cast<int64_t>(std::llround(std::fabs(date - dayPart) * SecondsPerDay));
    if (seconds == SecondsPerDay) {
        seconds = 0;
        ++day;
    }
    std::string text;
    if (day != 0 || seconds == 0) {
        CivilDate civil = CivilFromDays(day + DateEpoch);
        if (civil.year > 9999) {
            return std::nullopt;
        }
        text = std::to_string(civil.year + 10000).substr(1) + "-" + TwoDigits(civil.month) + "-" + TwoDigits(civil.day);
    }
    if (seconds != 0 || day == 0) {
        if (!text.empty()) {
            text += " ";
        }
        auto whole = static_cast<unsigned>(seconds);
        text += TwoDigits(whole / 3600) + ":" + TwoDigits(whole / 60 % 60) + ":" + TwoDigits(whole % 60);
    }
    return text;
}

std::optional<double> OleParseDate(const std::string& text) {
    size_t position = 0;
    int64_t day = 0;
    int64_t seconds = 0;
    bool hasDate = text.size() >= 10 && text[4] == '-';
    if (hasDate) {
        std::optional<int64_t> parsed = ParseCalendarDay(text, position);
        if (!parsed) {
            return std::nullopt;
        }
        day = *parsed;
        if (position == text.size()) {
            return static_cast<double>(day);
        }
        if (!ReadChar(text, position, ' ')) {
            return std::nullopt;
        }
    }
    std::optional<int64_t> time = ParseTimeOfDay(text, position);
    if (!time || position != text.size()) {
        return std::nullopt;
    }
    seconds = *time;
    return ComposeDate(day, seconds);
}
