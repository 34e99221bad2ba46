#include "Unicode.h"

namespace {

struct LeadByte {
    size_t length;
    unsigned char secondLow;
    unsigned char secondHigh;
};

// The second byte's range excludes overlong forms, surrogates and code
// points above U+10FFFF.
LeadByte ClassifyLead(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};
    if (lead == 0xED) return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
    if (lead == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

DecodedCharacter DecodeUtf8(const unsigned char* text, size_t available) {
    unsigned char lead = text[0];
    if (lead < 0x80) return {lead, 1, true};
    LeadByte kind = ClassifyLead(lead);
    if (kind.length == 0) return {0, 1, false};
    char32_t code = lead & (0x7F >> kind.length);
    for (size_t index = 1; index < kind.length; ++index) {
        if (index >= available) return {0, index, false};
        unsigned char next = text[index];
        unsigned char low = index == 1 ? kind.secondLow : 0x80;
        unsigned char high = index == 1 ? kind.secondHigh : 0xBF;
        if (next < low || next > high) return {0, index, false};
        code = (code << 6) | (next & 0x3F);
    }
    return {code, kind.length, true};
}

DecodedCharacter DecodeUtf16(const char16_t* text, size_t available) {
    char16_t first = text[0];
    if (IsHighSurrogate(first) && available > 1 && IsLowSurrogate(text[1])) {
        char32_t code = 0x10000 + ((static_cast<char32_t>(first) - 0xD800) << 10) + (text[1] - 0xDC00);
        return {code, 2, true};
    }
    if (IsHighSurrogate(first) || IsLowSurrogate(first)) return {0, 1, false};
    return {first, 1, true};
}

size_t Utf8Length(char32_t code) {
    if (code < 0x80) return 1;
    if (code < 0x800) return 2;
    if (code < 0x10000) return 3;
    return 4;
}

void EncodeUtf8(char32_t code, unsigned char* target) {
    size_t length = Utf8Length(code);
    if (length == 1) {
        target[0] = static_cast<unsigned char>(code);
        return;
    }
    static constexpr unsigned char leadMarks[] = {0, 0, 0xC0, 0xE0, 0xF0};
    for (size_t index = length - 1; index > 0; --index) {
        target[index] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        code >>= 6;
    }
    target[0] = static_cast<unsigned char>(leadMarks[length] | code);
}

size_t CharacterLength(const unsigned char* text) {
    DecodedCharacter character = DecodeUtf8(text, SIZE_MAX);
    return character.valid ? character.length : 1;
}
