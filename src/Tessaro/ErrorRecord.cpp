#include "ErrorRecord.h"

#include "EngineStrings.h"
#include "SystemMessage.h"

#include "platform/Errors.h"
#include "platform/Text.h"

#include <array>
#include <cstdarg>
#include <cstdio>

namespace {

// The formatted message keeps at most this many bytes, its terminator aside.
// It is formatted with room for the rest of a character that crosses the limit,
// so that such a character is seen whole and left out.
constexpr size_t kDescriptionLimit = 999;
constexpr size_t kLongestCharacter = 4;

// The length of the longest start of text within limit bytes that ends on a
// character boundary, so a cut message never ends in half a character.
size_t WholeCharacters(const char* text, size_t limit) {
    const auto* start = reinterpret_cast<const unsigned char*>(text);
    size_t length = 0;
    while (start[length]) {
        const size_t next = static_cast<size_t>(_mbsinc(start + length) - start);
        if (next > limit)
            break;
        length = next;
    }
    return length;
}

}  // namespace

void _Error::Format(UINT wording, LPCSTR source, LONG number, ...) noexcept {
    try {
        const DWORD code = GetLastError();
        Number = number;
        Source = source;
        SystemError.Empty();
        if (code != 0)
            SystemError = SystemMessageText(code);
        Description = EngineString(wording);

        std::array<char, kDescriptionLimit + kLongestCharacter> buffer{};
        va_list arguments;
        va_start(arguments, number);
        const int written = std::vsnprintf(buffer.data(), buffer.size(), Description, arguments);
        va_end(arguments);
        if (written < 0)
            return;
        Description = CString(buffer.data(), static_cast<int>(WholeCharacters(buffer.data(), kDescriptionLimit)));
    } catch (...) {
        // The record keeps what was filled so far.
    }
}

void _Error::SetSystemErrorText(UINT id) noexcept {
    try {
        SystemError = EngineString(id);
    } catch (...) {
    }
}

_Error _Error::CannotWrite(LPCSTR file, LPCSTR module, int line) noexcept {
    const DWORD code = GetLastError();
    CString cause = code != 0 ? SystemMessageText(code) : CString();
    cause.TrimRight("\r\n");
    if (cause.IsEmpty())
        cause = "the system gave no reason";
    _Error error = Worded(IDS_CANNOT_WRITE, "", errInternal, file, static_cast<LPCSTR>(cause));
    try {
        error.SystemError = _Error("", errInternal, module, line).Description;
    } catch (...) {
    }
    SetLastError(code);
    return error;
}
