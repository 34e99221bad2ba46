// Locale information and number texts. Every locale here answers the number
// conventions of English (United States): '.' decimal, ',' thousands in groups
// of three, leading zero, '-' before a negative number (date and time pictures:
// Time.h). The process's C locale is never read.
#pragma once

#include "platform/Base.h"
#include "platform/Text.h"

using LCTYPE = DWORD;
constexpr LCTYPE LOCALE_SDECIMAL = 0x0000000E;
constexpr LCTYPE LOCALE_STHOUSAND = 0x0000000F;
constexpr LCTYPE LOCALE_SGROUPING = 0x00000010;
constexpr LCTYPE LOCALE_IDIGITS = 0x00000011;
constexpr LCTYPE LOCALE_ILZERO = 0x00000012;
constexpr LCTYPE LOCALE_INEGNUMBER = 0x00001010;

struct NUMBERFMTA {
    UINT NumDigits;
    UINT LeadingZero;
    // Group sizes as decimal digits from the decimal separator leftwards: 3 groups
    // by three, 32 gives 12,34,56,789; a last digit 0 stops the repeating.
    UINT Grouping;
    LPSTR lpDecimalSep;
    LPSTR lpThousandSep;
    // 0 "(1.1)", 1 "-1.1", 2 "- 1.1", 3 "1.1-", 4 "1.1 -".
    UINT NegativeOrder;
};
using NUMBERFMT = NUMBERFMTA;

// The buffer rule of both: the count of characters written including the
// zero; a size of 0 asks for that count; a too small buffer gives 0 with
// ERROR_INSUFFICIENT_BUFFER. An unknown locale item gives ERROR_INVALID_FLAGS.
int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size);
// value: an optional '-', digits, optionally '.' and digits; anything else fails
// with ERROR_INVALID_PARAMETER. The fraction is rounded to NumDigits. With no
// format the locale's own is used.
int GetNumberFormatA(LCID locale, DWORD flags, LPCSTR value, const NUMBERFMTA* format, LPSTR number, int size);
inline int GetLocaleInfo(LCID locale, LCTYPE type, LPSTR data, int size) {
    return GetLocaleInfoA(locale, type, data, size);
}
inline int GetNumberFormat(LCID locale, DWORD flags, LPCSTR value, const NUMBERFMTA* format, LPSTR number, int size) {
    return GetNumberFormatA(locale, flags, value, format, number, size);
}
