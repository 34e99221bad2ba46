// IsTextUnicode: the tests that tell UTF-16 little-endian text from bytes.
#include "platform/Text.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr int allTests = 0xFFFF;

uint16_t Swapped(uint16_t unit) { return static_cast<uint16_t>((unit << 8) | (unit >> 8)); }

bool IsControl(uint16_t unit) {
    return unit == '\r' || unit == '\n' || unit == ' ' || unit == '\t' || unit == 0x3000;
}

bool IsIllegal(uint16_t unit, size_t index) {
    return unit == 0 || unit == 0xFFFF || unit == 0x0A0D || (unit == 0xFFFE && index > 0);
}

// Sums of the changes of the low and of the high bytes from unit to unit.
void ByteChanges(const std::vector<uint16_t>& units, long& low, long& high) {
    low = high = 0;
    for (size_t i = 1; i < units.size(); ++i) {
        low += std::abs((units[i] & 0xFF) - (units[i - 1] & 0xFF));
        high += std::abs((units[i] >> 8) - (units[i - 1] >> 8));
    }
}

int Found(const unsigned char* bytes, int size) {
    std::vector<uint16_t> units;
    for (int i = 0; i + 1 < size; i += 2)
        units.push_back(static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
    int found = size % 2 ? IS_TEXT_UNICODE_ODD_LENGTH : 0;
    if (units[0] == 0xFEFF)
        found |= IS_TEXT_UNICODE_SIGNATURE;
    if (units[0] == 0xFFFE)
        found |= IS_TEXT_UNICODE_REVERSE_SIGNATURE;
    bool ascii = true;
    bool reverseAscii = true;
    for (size_t i = 0; i < units.size(); ++i) {
        uint16_t unit = units[i];
        bool mark = i == 0 && (unit == 0xFEFF || unit == 0xFFFE);
        ascii = ascii && (mark || unit < 0x80);
        reverseAscii = reverseAscii && (mark || Swapped(unit) < 0x80);
        if (IsControl(unit))
            found |= IS_TEXT_UNICODE_CONTROLS;
        if (IsControl(Swapped(unit)) && !IsControl(unit))
            found |= IS_TEXT_UNICODE_REVERSE_CONTROLS;
        if (IsIllegal(unit, i))
            found |= IS_TEXT_UNICODE_ILLEGAL_CHARS;
    }
    for (int i = 0; i < size; ++i)
        if (bytes[i] == 0)
            found |= IS_TEXT_UNICODE_NULL_BYTES;
    if (ascii)
        found |= IS_TEXT_UNICODE_ASCII16;
    if (reverseAscii && !ascii)
        found |= IS_TEXT_UNICODE_REVERSE_ASCII16;
    long low = 0;
    long high = 0;
    ByteChanges(units, low, high);
    if (3 * high < low)
        found |= IS_TEXT_UNICODE_STATISTICS;
    if (3 * low < high)
        found |= IS_TEXT_UNICODE_REVERSE_STATISTICS;
    return found;
}

}  // namespace

BOOL IsTextUnicode(const void* buffer, int size, int* results) {
    int asked = results ? *results : allTests;
    if (!buffer || size < 2) {
        if (results)
            *results = asked & IS_TEXT_UNICODE_BUFFER_TOO_SMALL;
        return FALSE;
    }
    int found = Found(static_cast<const unsigned char*>(buffer), size) & asked;
    if (results)
        *results = found;
    bool unicode = found & IS_TEXT_UNICODE_UNICODE_MASK;
    bool against = found & (IS_TEXT_UNICODE_REVERSE_MASK | IS_TEXT_UNICODE_NOT_UNICODE_MASK);
    return unicode && !against;
}
