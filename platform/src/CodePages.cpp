// MultiByteToWideChar and WideCharToMultiByte over the UTF-8 code pages.
#include "platform/Errors.h"
#include "platform/Text.h"

#include "Unicode.h"

#include <climits>
#include <cstring>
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
bool PrepareConversion(UINT codePage, const Source* source, int& sourceSize, const Target* target,
                       int targetSize) {
    bool valid = IsUtf8CodePage(codePage) && source != nullptr && sourceSize != 0 && sourceSize >= -1 &&
                 targetSize >= 0 && (target != nullptr || targetSize == 0);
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

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int size, LPWSTR wide, int wideSize) {
    if (!PrepareConversion(codePage, text, size, wide, wideSize)) return 0;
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
    if (!PrepareConversion(codePage, wide, wideSize, text, size)) return 0;
    if (usedDefaultChar != nullptr) *usedDefaultChar = FALSE;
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
