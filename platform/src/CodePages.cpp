// MultiByteToWideChar and WideCharToMultiByte: the UTF-8 code pages by our own
// coding, the ANSI code page by its tables when it is not UTF-8, every other
// code page through the C library's iconv.
#include "platform/Errors.h"
#include "platform/Text.h"

#include "AnsiCodePage.h"
#include "IconvConverter.h"
#include "Unicode.h"

#include <climits>
#include <cstring>
#include <string>
#include <string_view>

namespace {

bool IsAnsiCodePage(UINT codePage) { return codePage == CP_ACP || codePage == CP_THREAD_ACP; }

bool IsUtf8CodePage(UINT codePage) { return codePage == CP_OEMCP || codePage == CP_MACCP || codePage == CP_UTF8; }

// A byte of ANSI text that does not decode stands in wide text for itself, as
// a low surrogate that no valid text holds alone, so that converting back
// gives the same bytes.
constexpr char16_t kEscapedBytes = 0xDC00;

bool IsEscapedByte(char16_t unit) { return unit >= kEscapedBytes + 0x80 && unit <= kEscapedBytes + 0xFF; }

template <typename Unit>
size_t TextLength(const Unit* text) {
    return std::basic_string_view<Unit>(text).size();
}

// Checks the arguments common to both directions; a size of -1 becomes the
// length with the terminating zero.
template <typename Source, typename Target>
bool PrepareConversion(const Source* source, int& sourceSize, const Target* target,
                       int targetSize) {
    bool valid = source != nullptr && sourceSize != 0 && sourceSize >= -1 && targetSize >= 0 &&
                 (target != nullptr || targetSize == 0);
    if (!valid) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (sourceSize == -1) {
        size_t length = TextLength(source) + 1;
        if (length > INT_MAX) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        sourceSize = static_cast<int>(length);
    }
    return true;
}

// Collects converted units into the target, or only counts them when the
// target size is 0.
template <typename Unit>
class ConversionOutput {
public:
    ConversionOutput(Unit* target, int capacity) : target_(target), capacity_(capacity) {}

    void Put(Unit unit) {
        if (capacity_ != 0 && count_ < static_cast<size_t>(capacity_)) target_[count_] = unit;
        ++count_;
    }

    void PutUtf8(char32_t code) {
        unsigned char bytes[4];
        EncodeUtf8(code, bytes);
        for (size_t index = 0; index < Utf8Length(code); ++index) Put(static_cast<Unit>(bytes[index]));
    }

    // The count of units, or 0 with the last error when they did not fit.
    int Finish() const {
        size_t limit = capacity_ == 0 ? INT_MAX : static_cast<size_t>(capacity_);
        if (count_ > limit) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        return static_cast<int>(count_);
    }

private:
    Unit* target_;
    int capacity_;
    size_t count_ = 0;
};

void PutUtf16(ConversionOutput<char16_t>& output, char32_t code) {
    if (code < 0x10000) {
        output.Put(static_cast<char16_t>(code));
        return;
    }
    code -= 0x10000;
    output.Put(static_cast<char16_t>(0xD800 + (code >> 10)));
    output.Put(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
}

int FailConversion(DWORD code) {
    SetLastError(code);
    return 0;
}

int IconvToWide(UINT codePage, DWORD flags, const char* text, size_t size, ConversionOutput<char16_t>& output) {
    IconvConverter converter("UTF-16LE", IconvName(codePage));
    if (!converter.IsValid()) return FailConversion(ERROR_INVALID_PARAMETER);
    std::string bytes;
    const char* input = text;
    size_t inputLeft = size;
    auto putUnits = [&] {
        for (size_t index = 0; index + 1 < bytes.size(); index += 2)
            output.Put(static_cast<char16_t>(static_cast<unsigned char>(bytes[index]) |
                                             (static_cast<unsigned char>(bytes[index + 1]) << 8)));
        bytes.clear();
    };
    while (!converter.Convert(input, inputLeft, bytes)) {
        if ((flags & MB_ERR_INVALID_CHARS) != 0) return FailConversion(ERROR_NO_UNICODE_TRANSLATION);
        putUnits();
        output.Put(static_cast<char16_t>(REPLACEMENT_CHARACTER));
        ++input;  // an invalid or cut sequence: one byte at a time
        --inputLeft;
    }
    putUnits();
    return output.Finish();
}

int IconvFromWide(UINT codePage, DWORD flags, const char16_t* wide, size_t size, ConversionOutput<char>& output,
                  LPCSTR defaultChar, BOOL* usedDefaultChar) {
    IconvConverter converter(IconvName(codePage), "UTF-32LE");
    if (!converter.IsValid()) return FailConversion(ERROR_INVALID_PARAMETER);
    const char* replacement = defaultChar != nullptr && *defaultChar != 0 ? defaultChar : "?";
    std::string bytes;
    for (size_t position = 0; position < size;) {
        const DecodedCharacter character = DecodeUtf16(wide + position, size - position);
        position += character.length;
        if (!character.valid && (flags & WC_ERR_INVALID_CHARS) != 0)
            return FailConversion(ERROR_NO_UNICODE_TRANSLATION);
        const char code[4] = {static_cast<char>(character.code & 0xFF), static_cast<char>((character.code >> 8) & 0xFF),
                              static_cast<char>((character.code >> 16) & 0xFF), 0};
        const char* input = code;
        size_t inputLeft = sizeof code;
        if (!character.valid || !converter.Convert(input, inputLeft, bytes)) {
            bytes += replacement[0];
            if (usedDefaultChar != nullptr) *usedDefaultChar = TRUE;
        }
    }
    const char* end = nullptr;
    size_t none = 0;
    converter.Convert(end, none, bytes);  // the shift back of a stateful code page
    for (char byte : bytes) output.Put(byte);
    return output.Finish();
}

// Decodes the text with decode. What does not decode is U+FFFD, or in ANSI
// text each of its bytes escaped.
template <class Decode>
int DecodeToWide(DWORD flags, const unsigned char* bytes, size_t size, bool escaped, Decode decode,
                 ConversionOutput<char16_t>& output) {
    for (size_t position = 0; position < size;) {
        const DecodedCharacter character = decode(bytes + position, size - position);
        if (character.valid) {
            PutUtf16(output, character.code);
            position += character.length;
        } else if ((flags & MB_ERR_INVALID_CHARS) != 0) {
            return FailConversion(ERROR_NO_UNICODE_TRANSLATION);
        } else if (escaped) {
            output.Put(static_cast<char16_t>(kEscapedBytes + bytes[position]));
            ++position;
        } else {
            PutUtf16(output, REPLACEMENT_CHARACTER);
            position += character.length;
        }
    }
    return output.Finish();
}

// A lone surrogate becomes the first character of defaultChar when one is
// given, else U+FFFD; in ANSI text an escaped byte becomes that byte.
int Utf8FromWide(DWORD flags, const char16_t* wide, size_t size, bool escaped, ConversionOutput<char>& output,
                 LPCSTR defaultChar, BOOL* usedDefaultChar) {
    for (size_t position = 0; position < size;) {
        const DecodedCharacter character = DecodeUtf16(wide + position, size - position);
        const char16_t unit = wide[position];
        position += character.length;
        if (character.valid) {
            output.PutUtf8(character.code);
        } else if ((flags & WC_ERR_INVALID_CHARS) != 0) {
            return FailConversion(ERROR_NO_UNICODE_TRANSLATION);
        } else if (escaped && IsEscapedByte(unit)) {
            output.Put(static_cast<char>(unit - kEscapedBytes));
        } else if (defaultChar != nullptr) {
            const auto* replacement = reinterpret_cast<const unsigned char*>(defaultChar);
            size_t length = *replacement == 0 ? 0 : CharacterLength(replacement);
            for (size_t index = 0; index < length; ++index) output.Put(defaultChar[index]);
            if (usedDefaultChar != nullptr) *usedDefaultChar = TRUE;
        } else {
            output.PutUtf8(REPLACEMENT_CHARACTER);
        }
    }
    return output.Finish();
}

// A character the code page lacks, or a lone surrogate, becomes the first
// character of defaultChar, else '?'; an escaped byte becomes that byte.
int TableFromWide(const CodePageTable& table, DWORD flags, const char16_t* wide, size_t size,
                  ConversionOutput<char>& output, LPCSTR defaultChar, BOOL* usedDefaultChar) {
    const bool given = defaultChar != nullptr && *defaultChar != 0;
    const auto* replacement = reinterpret_cast<const unsigned char*>(given ? defaultChar : "?");
    const size_t replacementLength = table.Decode(replacement, given ? 2 : 1).length;
    for (size_t position = 0; position < size;) {
        const DecodedCharacter character = DecodeUtf16(wide + position, size - position);
        const char16_t unit = wide[position];
        position += character.length;
        unsigned char bytes[2];
        const size_t length = character.valid ? table.Encode(character.code, bytes) : 0;
        if (!character.valid && (flags & WC_ERR_INVALID_CHARS) != 0)
            return FailConversion(ERROR_NO_UNICODE_TRANSLATION);
        if (length != 0) {
            for (size_t index = 0; index < length; ++index) output.Put(static_cast<char>(bytes[index]));
        } else if (!character.valid && IsEscapedByte(unit)) {
            output.Put(static_cast<char>(unit - kEscapedBytes));
        } else {
            for (size_t index = 0; index < replacementLength; ++index) output.Put(static_cast<char>(replacement[index]));
            if (usedDefaultChar != nullptr) *usedDefaultChar = TRUE;
        }
    }
    return output.Finish();
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int size, LPWSTR wide, int wideSize) {
    if (!PrepareConversion(text, size, wide, wideSize)) return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const auto length = static_cast<size_t>(size);
    ConversionOutput<char16_t> output(wide, wideSize);
    if (IsAnsiCodePage(codePage)) {
        if (const CodePageTable* table = AnsiCodePageTable()) {
            const auto decode = [table](const unsigned char* at, size_t left) { return table->Decode(at, left); };
            return DecodeToWide(flags, bytes, length, true, decode, output);
        }
        return DecodeToWide(flags, bytes, length, true, DecodeUtf8, output);
    }
    if (IsUtf8CodePage(codePage)) return DecodeToWide(flags, bytes, length, false, DecodeUtf8, output);
    return IconvToWide(codePage, flags, text, length, output);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideSize, LPSTR text, int size,
                        LPCSTR defaultChar, BOOL* usedDefaultChar) {
    if (!PrepareConversion(wide, wideSize, text, size)) return 0;
    if (usedDefaultChar != nullptr) *usedDefaultChar = FALSE;
    const auto units = static_cast<size_t>(wideSize);
    ConversionOutput<char> output(text, size);
    if (IsAnsiCodePage(codePage)) {
        if (const CodePageTable* table = AnsiCodePageTable())
            return TableFromWide(*table, flags, wide, units, output, defaultChar, usedDefaultChar);
        return Utf8FromWide(flags, wide, units, true, output, defaultChar, usedDefaultChar);
    }
    if (IsUtf8CodePage(codePage)) return Utf8FromWide(flags, wide, units, false, output, defaultChar, usedDefaultChar);
    return IconvFromWide(codePage, flags, wide, units, output, defaultChar, usedDefaultChar);
}
