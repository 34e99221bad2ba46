#include "CodePageTable.h"

#include "IconvConverter.h"

#include <cerrno>
#include <string>

namespace {

enum class Outcome { character, incomplete, invalid };

struct Decoded {
    Outcome outcome;
    char32_t code;
};

char32_t LoadUtf32(const std::string& bytes) {
    char32_t code = 0;
    for (size_t index = 4; index-- > 0;) code = (code << 8) | static_cast<unsigned char>(bytes[index]);
    return code;
}

// The bytes read as one character of the BMP, or why not.
Decoded DecodeOnce(IconvConverter& decoder, const std::string& bytes) {
    decoder.Reset();
    std::string utf32;
    const char* input = bytes.data();
    size_t inputLeft = bytes.size();
    const bool whole = decoder.Convert(input, inputLeft, utf32);
    if (!whole) return {errno == EINVAL ? Outcome::incomplete : Outcome::invalid, 0};
    const char* end = nullptr;
    size_t none = 0;
    // A code page that waits for a combining mark gives its character only now.
    if (!decoder.Convert(end, none, utf32) || utf32.size() != 4) return {Outcome::invalid, 0};
    const char32_t code = LoadUtf32(utf32);
    const bool plain = code < 0x10000 && (code < 0xD800 || code > 0xDFFF);
    return {plain ? Outcome::character : Outcome::invalid, code};
}

std::string EncodeOnce(IconvConverter& encoder, char32_t code) {
    encoder.Reset();
    const char utf32[4] = {static_cast<char>(code & 0xFF), static_cast<char>((code >> 8) & 0xFF),
                           static_cast<char>((code >> 16) & 0xFF), 0};
    std::string bytes;
    const char* input = utf32;
    size_t inputLeft = sizeof utf32;
    if (!encoder.Convert(input, inputLeft, bytes)) return {};
    const char* end = nullptr;
    size_t none = 0;
    encoder.Convert(end, none, bytes);
    return bytes;
}

}  // namespace

CodePageTable::CodePageTable() : m_double(0x10000, kNone), m_encoded(0x10000, kNone) { m_single.fill(kNone); }

std::unique_ptr<CodePageTable> CodePageTable::Build(UINT codePage) {
    IconvConverter decoder("UTF-32LE", IconvName(codePage));
    IconvConverter encoder(IconvName(codePage), "UTF-32LE");
    if (!decoder.IsValid() || !encoder.IsValid()) return nullptr;
    std::unique_ptr<CodePageTable> table(new CodePageTable);
    // Entered only when the character gives back the same bytes.
    auto enter = [&](const std::string& bytes, char32_t code, int32_t value) {
        if (EncodeOnce(encoder, code) != bytes) return kNone;
        table->m_encoded[code] = value;
        return static_cast<int32_t>(code);
    };
    for (int byte = 0; byte < 0x100; ++byte) {
        const std::string bytes(1, static_cast<char>(byte));
        const Decoded decoded = DecodeOnce(decoder, bytes);
        if (decoded.outcome == Outcome::incomplete) table->m_single[byte] = kLead;
        if (decoded.outcome == Outcome::character) table->m_single[byte] = enter(bytes, decoded.code, byte);
        if (byte < 0x80 && table->m_single[byte] != byte) return nullptr;
    }
    for (int lead = 0x80; lead < 0x100; ++lead) {
        if (table->m_single[lead] != kLead) continue;
        // A zero byte ends a text: it never finishes a character.
        for (int trail = 1; trail < 0x100; ++trail) {
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            const Decoded decoded = DecodeOnce(decoder, bytes);
            if (decoded.outcome == Outcome::character)
                table->m_double[(lead << 8) | trail] = enter(bytes, decoded.code, (lead << 8) | trail);
        }
    }
    return table;
}

DecodedCharacter CodePageTable::Decode(const unsigned char* text, size_t available) const {
    const int32_t single = m_single[text[0]];
    if (single >= 0) return {static_cast<char32_t>(single), 1, true};
    if (single == kLead && available > 1) {
        const int32_t code = m_double[(text[0] << 8) | text[1]];
        if (code >= 0) return {static_cast<char32_t>(code), 2, true};
    }
    return {0, 1, false};
}

size_t CodePageTable::Encode(char32_t code, unsigned char bytes[2]) const {
    const int32_t value = code < 0x10000 ? m_encoded[code] : kNone;
    if (value < 0) return 0;
    if (value < 0x100) {
        bytes[0] = static_cast<unsigned char>(value);
        return 1;
    }
    bytes[0] = static_cast<unsigned char>(value >> 8);
    bytes[1] = static_cast<unsigned char>(value & 0xFF);
    return 2;
}
