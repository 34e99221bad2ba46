// MultiByteToWideChar and WideCharToMultiByte: the UTF-8 code pages by our own
// coding, every other code page through the C library's iconv.
#include "platform/Errors.h"
#include "platform/Text.h"

#include "Unicode.h"

#include <iconv.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

bool IsUtf8CodePage(UINT codePage) {
    return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_MACCP || codePage == CP_THREAD_ACP ||
           codePage == CP_UTF8;
}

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

// The C library's name of a code page: the numbers iconv does not know as
// "CP<number>" by their names.
std::string IconvName(UINT codePage) {
    static const struct {
        UINT codePage;
        const char* name;
    } names[] = {{1200, "UTF-16LE"},    {1201, "UTF-16BE"},     {12000, "UTF-32LE"}, {12001, "UTF-32BE"},
                 {20127, "ASCII"},      {20866, "KOI8-R"},      {21866, "KOI8-U"},   {20932, "EUC-JP"},
                 {51932, "EUC-JP"},     {51949, "EUC-KR"},      {50220, "ISO-2022-JP"}, {54936, "GB18030"},
                 {10000, "MACINTOSH"},  {65000, "UTF-7"}};
    for (const auto& entry : names)
        if (entry.codePage == codePage) return entry.name;
    char name[24];
    if (codePage >= 28591 && codePage <= 28606)
        std::snprintf(name, sizeof name, "ISO-8859-%u", codePage - 28590);
    else
        std::snprintf(name, sizeof name, "CP%u", codePage);
    return name;
}

// One iconv conversion descriptor; invalid when the C library knows no such code page.
class IconvConverter {
public:
    IconvConverter(const std::string& to, const std::string& from) : cd_(iconv_open(to.c_str(), from.c_str())) {}
    ~IconvConverter() {
        if (IsValid()) iconv_close(cd_);
    }
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;

    bool IsValid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // Converts what it can; false with errno set where it stopped.
    bool Convert(const char*& input, size_t& inputLeft, std::string& output) {
        char buffer[256];
        for (;;) {
            char* out = buffer;
            size_t outLeft = sizeof buffer;
            const size_t answer = iconv(cd_, input != nullptr ? const_cast<char**>(&input) : nullptr,
                                        input != nullptr ? &inputLeft : nullptr, &out, &outLeft);
            output.append(buffer, static_cast<size_t>(out - buffer));
            if (answer != static_cast<size_t>(-1)) return true;
            if (errno != E2BIG) return false;
        }
    }

private:
    iconv_t cd_;
};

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

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int size, LPWSTR wide, int wideSize) {
    if (!PrepareConversion(text, size, wide, wideSize)) return 0;
    if (!IsUtf8CodePage(codePage)) {
        ConversionOutput<char16_t> output(wide, wideSize);
        return IconvToWide(codePage, flags, text, static_cast<size_t>(size), output);
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    ConversionOutput<char16_t> output(wide, wideSize);
    for (size_t position = 0; position < static_cast<size_t>(size);) {
        DecodedCharacter character = DecodeUtf8(bytes + position, size - position);
        if (!character.valid && (flags & MB_ERR_INVALID_CHARS) != 0) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
        PutUtf16(output, character.valid ? character.code : REPLACEMENT_CHARACTER);
        position += character.length;
    }
    return output.Finish();
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideSize, LPSTR text, int size,
                        LPCSTR defaultChar, BOOL* usedDefaultChar) {
    if (!PrepareConversion(wide, wideSize, text, size)) return 0;
    if (usedDefaultChar != nullptr) *usedDefaultChar = FALSE;
    if (!IsUtf8CodePage(codePage)) {
        ConversionOutput<char> output(text, size);
        return IconvFromWide(codePage, flags, wide, static_cast<size_t>(wideSize), output, defaultChar,
                             usedDefaultChar);
    }
    ConversionOutput<char> output(text, size);
    for (size_t position = 0; position < static_cast<size_t>(wideSize);) {
        DecodedCharacter character = DecodeUtf16(wide + position, wideSize - position);
        position += character.length;
        if (character.valid) {
            output.PutUtf8(character.code);
        } else if ((flags & WC_ERR_INVALID_CHARS) != 0) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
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
