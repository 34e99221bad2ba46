#include "Decimal.h"

#include <cctype>
#include <cmath>
#include <limits>

namespace {

using Mantissa = unsigned __int128;

constexpr Mantissa kMostMantissa = (Mantissa{1} << 96) - 1;
constexpr int kMostScale = 28;

Mantissa MantissaOf(const DECIMAL& value) { return (Mantissa{value.Hi32} << 64) | value.Lo64; }

void Store(bool negative, Mantissa mantissa, int scale, DECIMAL& value) {
    value.scale = static_cast<BYTE>(scale);
    value.sign = negative && mantissa != 0 ? DECIMAL_NEG : 0;
    value.Hi32 = static_cast<ULONG>(mantissa >> 64);
    value.Lo64 = static_cast<ULONGLONG>(mantissa);
}

// Removes the last digit, rounding half to even on it and on what was dropped before.
Mantissa DropDigit(Mantissa mantissa, bool droppedBefore) {
    const int digit = static_cast<int>(mantissa % 10);
    Mantissa kept = mantissa / 10;
    if (digit > 5 || (digit == 5 && (droppedBefore || kept % 2 == 1)))
        ++kept;
    return kept;
}

}  // namespace

std::string OleFormatDecimal(const DECIMAL& value) {
    Mantissa mantissa = MantissaOf(value);
    int scale = value.scale;
    while (scale > 0 && mantissa % 10 == 0) {
        mantissa /= 10;
        --scale;
    }
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(mantissa % 10)));
        mantissa /= 10;
    } while (mantissa != 0);
    if (scale > 0) {
        if (digits.size() <= static_cast<size_t>(scale))
            digits.insert(0, static_cast<size_t>(scale) - digits.size() + 1, '0');
        digits.insert(digits.size() - static_cast<size_t>(scale), ".");
    }
    return (value.sign & DECIMAL_NEG) && digits != "0" ? "-" + digits : digits;
}

HRESULT OleParseDecimal(const std::string& text, DECIMAL& value) {
    size_t at = 0;
    auto skipSpaces = [&] {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
            ++at;
    };
    skipSpaces();
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    Mantissa mantissa = 0;
    int scale = 0;  // may go below 0 for whole digits that no longer fit
    bool anyDigit = false, dropped = false, pastPoint = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '.' && !pastPoint) {
            pastPoint = true;
            continue;
        }
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        anyDigit = true;
        const Mantissa grown = mantissa * 10 + static_cast<Mantissa>(c - '0');
        if (grown <= kMostMantissa && (!pastPoint || scale < kMostScale)) {
            mantissa = grown;
            scale += pastPoint ? 1 : 0;
        } else {
            // A digit that no longer fits: rounded away.
            if (!dropped && (c > '5' || (c == '5' && mantissa % 2 == 1)))
                ++mantissa;
            dropped = dropped || c != '0';
            scale -= pastPoint ? 0 : 1;
        }
    }
    if (!anyDigit)
        return DISP_E_TYPEMISMATCH;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool negativeExponent = false;
        if (at < text.size() && (text[at] == '-' || text[at] == '+'))
            negativeExponent = text[at++] == '-';
        int exponent = 0;
        const size_t digitsAt = at;
        for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
            exponent = std::min(exponent * 10 + (text[at] - '0'), 1000);
        if (at == digitsAt)
            return DISP_E_TYPEMISMATCH;
        scale += negativeExponent ? exponent : -exponent;
    }
    skipSpaces();
    if (at != text.size())
        return DISP_E_TYPEMISMATCH;
    for (; scale < 0; ++scale) {
        if (mantissa > kMostMantissa / 10)
            return DISP_E_OVERFLOW;
        mantissa *= 10;
    }
    for (; scale > kMostScale; --scale) {
        mantissa = DropDigit(mantissa, dropped);
        dropped = false;
    }
    if (mantissa > kMostMantissa)
        return DISP_E_OVERFLOW;
    Store(negative, mantissa, scale, value);
    return S_OK;
}

double OleDecimalToReal(const DECIMAL& value) {
    const long double magnitude = static_cast<long double>(MantissaOf(value)) / std::pow(10.0L, value.scale);
    return static_cast<double>((value.sign & DECIMAL_NEG) ? -magnitude : magnitude);
}

bool OleDecimalToSigned(const DECIMAL& value, int64_t& whole) {
    const Mantissa mantissa = MantissaOf(value);
    const bool negative = (value.sign & DECIMAL_NEG) != 0;
    const Mantissa limit = negative ? Mantissa{1} << 63 : static_cast<Mantissa>(std::numeric_limits<int64_t>::max());
    if (value.scale != 0 || mantissa > limit)
        return false;
    whole = negative ? static_cast<int64_t>(0 - static_cast<uint64_t>(mantissa)) : static_cast<int64_t>(mantissa);
    return true;
}

bool OleDecimalToUnsigned(const DECIMAL& value, uint64_t& whole) {
    const Mantissa mantissa = MantissaOf(value);
    if (value.scale != 0 || (value.sign & DECIMAL_NEG) || mantissa > std::numeric_limits<uint64_t>::max())
        return false;
    whole = static_cast<uint64_t>(mantissa);
    return true;
}

void OleDecimalFromWhole(bool negative, uint64_t magnitude, BYTE scale, DECIMAL& value) {
    Store(negative, magnitude, scale, value);
}
