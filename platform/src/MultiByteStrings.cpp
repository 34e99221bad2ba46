// The run-time library's multibyte string functions over UTF-8 text.
#include "platform/Text.h"

#include "CaseMapping.h"
#include "Unicode.h"

#include <cstring>

namespace {

// Maps every valid character whose mapped form keeps its encoded length.
unsigned char* MapCaseInPlace(unsigned char* text, char32_t (*map)(char32_t)) {
    if (text == nullptr) return nullptr;
    for (unsigned char* position = text; *position != 0;) {
        DecodedCharacter character = DecodeUtf8(position, SIZE_MAX);
        // A byte that starts no valid character stays as it is, and decoding resumes at the very
        // next byte.
        if (!character.valid) {
            ++position;
            continue;
        }
        char32_t mapped = map(character.code);
        // The text cannot grow or shrink in place: a two-byte character whose mapped form takes
        // one byte would leave a stray byte behind, so it keeps its case.
        if (Utf8Length(mapped) == character.length) EncodeUtf8(mapped, position);
        position += character.length;
    }
    return text;
}

// Packs the bytes with the first one highest, so C3 A9 becomes 0xC3A9. A searched ch must have
// this form and not be a code point.
unsigned int CharacterValue(const unsigned char* text, size_t length) {
    unsigned int value = 0;
    for (size_t index = 0; index < length; ++index) value = (value << 8) | text[index];
    return value;
}

// The last character of text that packs to ch, or the first when first is set.
unsigned char* FindCharacter(const unsigned char* text, unsigned int ch, bool first) {
    const unsigned char* found = nullptr;
    for (const unsigned char* position = text;;) {
        size_t length = CharacterLength(position);
        // Compared before the end test, so a ch of 0 finds the terminator.
        if (CharacterValue(position, length) == ch) {
            found = position;
            if (first) break;
        }
        if (*position == 0) break;
        position += length;
    }
    return const_cast<unsigned char*>(found);
}

}  // namespace

unsigned char* _mbsupr(unsigned char* text) { return MapCaseInPlace(text, SimpleUpperCase); }

unsigned char* _mbslwr(unsigned char* text) { return MapCaseInPlace(text, SimpleLowerCase); }

unsigned char* _mbsnbcpy(unsigned char* target, const unsigned char* source, size_t bytes) {
    size_t position = 0;
    while (position < bytes && source[position] != 0) {
        size_t length = CharacterLength(source + position);
        // A character that does not fit whole is dropped: with 4 bytes of room, "ab" and a
        // three-byte character copy 2 bytes and zero the other 2. When the characters fill the
        // room exactly, no terminator is written.
        if (length > bytes - position) break;
        memcpy(target + position, source + position, length);
        position += length;
    }
    memset(target + position, 0, bytes - position);
    return target;
}

unsigned char* _mbschr(const unsigned char* text, unsigned int ch) { return FindCharacter(text, ch, true); }

unsigned char* _mbsrchr(const unsigned char* text, unsigned int ch) { return FindCharacter(text, ch, false); }

unsigned char* _mbsstr(const unsigned char* text, const unsigned char* find) {
    const auto* findText = reinterpret_cast<const char*>(find);
    size_t findLength = strlen(findText);
    // Stepping by whole characters keeps a match from starting inside one. The comparison comes
    // before the end test, so an empty find matches at the start of text.
    for (const unsigned char* position = text;; position += CharacterLength(position)) {
        if (strncmp(reinterpret_cast<const char*>(position), findText, findLength) == 0) {
            return const_cast<unsigned char*>(position);
        }
        if (*position == 0) return nullptr;
    }
}

unsigned char* _mbsinc(const unsigned char* text) { return const_cast<unsigned char*>(text + CharacterLength(text)); }

size_t _mbslen(const unsigned char* text) {
    size_t count = 0;
    for (const unsigned char* position = text; *position != 0; position += CharacterLength(position)) ++count;
    return count;
}

// Digits and letters of ASCII only; a packed multibyte value answers 0.
int _ismbcalnum(unsigned int ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

// In UTF-8, 80 to BF only continue a character, C0 and C1 could only begin overlong forms, and F5
// upwards would lie beyond U+10FFFF.
int _ismbblead(unsigned int ch) { return ch >= 0xC2 && ch <= 0xF4; }
