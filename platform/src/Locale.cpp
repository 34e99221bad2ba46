// Locale items and the number texts built from them.
#include "platform/Locale.h"

#include "platform/Errors.h"
#include "platform/Time.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct LocaleItem {
    LCTYPE type;
    const char* text;
};

// English (United States), the one set of conventions of this layer.
constexpr LocaleItem kItems[] = {
    {LOCALE_SDECIMAL, "."}, {LOCALE_STHOUSAND, ","}, {LOCALE_SGROUPING, "3;0"},
    {LOCALE_IDIGITS, "2"},  {LOCALE_ILZERO, "1"},    {LOCALE_INEGNUMBER, "1"},
};

const char* FindItem(LCTYPE type) {
    for (const LocaleItem& item : kItems) {
        if (item.type == type) return item.text;
    }
    return nullptr;
}

// The platform's rule for text answers: the count with the zero, or 0 when the
// buffer is too small; a size of 0 only measures.
int CopyTextOut(const std::string& text, LPSTR buffer, int size) {
    const int needed = static_cast<int>(text.size()) + 1;
    if (size == 0) return needed;
    if (!buffer || size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return needed;
}

std::vector<int> GroupSizes(UINT grouping) {
    std::vector<int> sizes;
    for (const char digit : std::to_string(grouping)) sizes.push_back(digit - '0');
    return sizes;
}

// Thousands separators into the integer digits, by the group sizes.
std::string GroupDigits(const std::string& digits, UINT grouping, const char* separator) {
    std::vector<int> sizes = GroupSizes(grouping);
    const bool repeatLast = sizes.back() != 0;
    if (!repeatLast) sizes.pop_back();
    std::string grouped;
    size_t end = digits.size();
    size_t next = 0;
    while (end > 0) {
        const int size = next < sizes.size() ? sizes[next] : (repeatLast && !sizes.empty() ? sizes.back() : 0);
        ++next;
        const size_t take = size == 0 || static_cast<size_t>(size) >= end ? end : static_cast<size_t>(size);
        grouped.insert(0, digits.substr(end - take, take));
        end -= take;
        if (end > 0) grouped.insert(0, separator);
    }
    return grouped;
}

struct ParsedNumber {
    bool negative = false;
    std::string integer;
    std::string fraction;
};

bool ParseNumber(const char* value, ParsedNumber& number) {
    const char* p = value;
    if (*p == '-') {
        number.negative = true;
        ++p;
    }
    while (*p >= '0' && *p <= '9') number.integer += *p++;
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9') number.fraction += *p++;
    }
    return *p == '\0' && !(number.integer.empty() && number.fraction.empty());
}

// Adds one unit at the last digit of integer + fraction, carrying leftwards.
void RoundUp(std::string& integer, std::string& fraction) {
    for (size_t index = fraction.size(); index > 0; --index) {
        if (fraction[index - 1] != '9') {
            ++fraction[index - 1];
            return;
        }
        fraction[index - 1] = '0';
    }
    for (size_t index = integer.size(); index > 0; --index) {
        if (integer[index - 1] != '9') {
            ++integer[index - 1];
            return;
        }
        integer[index - 1] = '0';
    }
    integer.insert(0, "1");
}

void RoundFraction(ParsedNumber& number, UINT digits) {
    const bool roundUp = number.fraction.size() > digits && number.fraction[digits] >= '5';
    number.fraction.resize(digits, '0');
    if (roundUp) RoundUp(number.integer, number.fraction);
}

bool IsZero(const ParsedNumber& number) {
    return number.integer.find_first_not_of('0') == std::string::npos &&
           number.fraction.find_first_not_of('0') == std::string::npos;
}

std::string WithSign(const std::string& text, UINT negativeOrder) {
    switch (negativeOrder) {
        case 0: return "(" + text + ")";
        case 2: return "- " + text;
        case 3: return text + "-";
        case 4: return text + " -";
        default: return "-" + text;
    }
}

NUMBERFMTA LocaleNumberFormat(char* decimal, char* thousand) {
    std::strcpy(decimal, FindItem(LOCALE_SDECIMAL));
    std::strcpy(thousand, FindItem(LOCALE_STHOUSAND));
    return NUMBERFMTA{static_cast<UINT>(std::atoi(FindItem(LOCALE_IDIGITS))),
                      static_cast<UINT>(std::atoi(FindItem(LOCALE_ILZERO))),
                      static_cast<UINT>(std::atoi(FindItem(LOCALE_SGROUPING))),
                      decimal,
                      thousand,
                      static_cast<UINT>(std::atoi(FindItem(LOCALE_INEGNUMBER)))};
}

}  // namespace

int GetLocaleInfoA(LCID, LCTYPE type, LPSTR data, int size) {
    const char* item = FindItem(type);
    if (!item || size < 0) {
        SetLastError(item ? ERROR_INVALID_PARAMETER : ERROR_INVALID_FLAGS);
        return 0;
    }
    return CopyTextOut(item, data, size);
}

int GetNumberFormatA(LCID, DWORD, LPCSTR value, const NUMBERFMTA* format, LPSTR number, int size) {
    char decimal[10];
    char thousand[10];
    const NUMBERFMTA own = LocaleNumberFormat(decimal, thousand);
    const NUMBERFMTA& rules = format ? *format : own;
    ParsedNumber parsed;
    if (!value || size < 0 || !rules.lpDecimalSep || !rules.lpThousandSep || !ParseNumber(value, parsed)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    RoundFraction(parsed, rules.NumDigits);
    std::string integer = parsed.integer.substr(std::min(parsed.integer.find_first_not_of('0'), parsed.integer.size()));
    if (integer.empty() && (rules.LeadingZero != 0 || parsed.fraction.empty())) integer = "0";
    std::string text = integer.empty() ? integer : GroupDigits(integer, rules.Grouping, rules.lpThousandSep);
    if (!parsed.fraction.empty()) text += rules.lpDecimalSep + parsed.fraction;
    if (parsed.negative && !IsZero(parsed)) text = WithSign(text, rules.NegativeOrder);
    return CopyTextOut(text, number, size);
}
