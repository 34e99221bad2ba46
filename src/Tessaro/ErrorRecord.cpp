#include "ErrorRecord.h"

#include "EngineStrings.h"

#include "platform/Errors.h"
#include "platform/Files.h"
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

_Error::ShownText::ShownText(LPCSTR text, bool isPath)
    : m_text(text ? text : ""), m_isPath(isPath), m_native(isPath ? NativeFormOf(m_text) : std::string()) {}

unsigned _Error::PathArguments(UINT wording) {
    switch (wording) {
    case errOpenCABFile:
    case errFileDoesNotExist:
    case errOpenDestFile:
    case errOpenHeaderFile:
    case errOpenFileRead:
    case errOpenFileWrite:
    case errFileMapping:
    case errOpenLayout:
    case IDS_CANNOT_WRITE:
    case IDS_CANNOT_READ:
    case IDS_JOURNAL_REFUSED:
    case IDS_SAVE_NOT_FINISHED:
    case IDS_SAVE_CANNOT_BE_UNDONE:
    case IDS_NOT_IN_CABINET_FOLDERS:
        return 0b01;
    case errFileCopy:
    case errFileMove:
    case IDS_CABINET_FILE:
    case IDS_NOT_A_FOLDER:
        return 0b11;
    default:
        return 0;
    }
}

void _Error::Format(UINT wording, LPCSTR source, LONG number, ...) noexcept {
    try {
        const DWORD code = GetLastError();
        Number = number;
        Source = source;
        SystemError.Empty();
        if (code != 0)
            SystemError = LastErrorText().c_str();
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

_Error _Error::InvalidArgument(LPCSTR source, LPCSTR member, LPCSTR wrong) noexcept {
    _Error error = Worded(IDS_INVALID_ARGUMENT, source, errInvalidArgument, member, wrong);
    error.SetSystemErrorText(IDS_NO_SYSTEM_ERROR);
    return error;
}

_Error _Error::CannotWrite(LPCSTR file) noexcept { return FileFailure(IDS_CANNOT_WRITE, file); }

_Error _Error::CannotRead(LPCSTR file) noexcept { return FileFailure(IDS_CANNOT_READ, file); }

_Error _Error::FileFailure(UINT wording, LPCSTR file) noexcept {
    const DWORD code = GetLastError();
    _Error error;
    try {
        const std::string cause = code != 0 ? LastErrorText() : "the system gave no reason";
        error = Worded(wording, "", errInternal, file, cause.c_str());
    } catch (...) {
        error.Number = errInternal;
    }
    SetLastError(code);
    return error;
}
