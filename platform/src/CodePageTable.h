// A code page of one- and two-byte characters that keeps ASCII as it is,
// held as tables made once from the C library's iconv: the ANSI code page
// when it is not UTF-8.
#pragma once

#include "platform/Base.h"

#include "Unicode.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Internal to the platform library: never exported.
#pragma GCC visibility push(hidden)

class CodePageTable {
public:
    // Null when iconv does not know the code page, or it does not read
    // every ASCII byte as that character.
    static std::unique_ptr<CodePageTable> Build(UINT codePage);

    // The character at text, of at most available bytes. Only a sequence
    // that the code page gives back as the same bytes is a character, so
    // decoding and encoding again keeps every byte.
    DecodedCharacter Decode(const unsigned char* text, size_t available) const;
    // The bytes of a character into bytes; their count, 0 when the code page lacks it.
    size_t Encode(char32_t code, unsigned char bytes[2]) const;

private:
    CodePageTable();

    static constexpr int32_t kNone = -1;
    static constexpr int32_t kLead = -2;  // a byte that begins a two-byte character

    std::array<int32_t, 256> m_single;  // by byte: its character, kNone or kLead
    std::vector<int32_t> m_double;      // by lead byte and trail byte: the character or kNone
    std::vector<int32_t> m_encoded;     // by character of the BMP: its byte (< 0x100), its two bytes, or kNone
};

#pragma GCC visibility pop
