// UTF-8 and UTF-16 encoding helpers of the text services.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// Internal to the platform library: never exported.
#pragma GCC visibility push(hidden)

// One decoded character. An invalid sequence reports the length of its
// longest start that could have begun a character (at least one byte), so a
// converter puts one replacement character for it.
struct DecodedCharacter {
    char32_t code;
    size_t length;
    bool valid;
};

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Reads at most available bytes. A zero byte never continues a sequence, so
// a zero-terminated text may be read with SIZE_MAX.
DecodedCharacter DecodeUtf8(const unsigned char* text, size_t available);

// Reads at most available 16-bit units; a lone surrogate is invalid.
DecodedCharacter DecodeUtf16(const char16_t* text, size_t available);

size_t Utf8Length(char32_t code);

// Writes Utf8Length(code) bytes.
void EncodeUtf8(char32_t code, unsigned char* target);

// Bytes of the character at text in a zero-terminated text; a byte outside
// valid UTF-8 counts as one character.
size_t CharacterLength(const unsigned char* text);

// Whether every unit is ASCII: UTF-8 and UTF-16 then hold the text alike,
// one unit a character, and a conversion copies unit by unit.
template <class Unit>
bool IsAscii(const Unit* text, size_t units) {
    return std::all_of(text, text + units,
                       [](Unit unit) { return static_cast<std::make_unsigned_t<Unit>>(unit) < 0x80; });
}

#pragma GCC visibility pop
