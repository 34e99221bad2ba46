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

namespace {

// What a message's arguments name, and whether its failure is one a system
// call caused, so that the thread's last error tells why. Every other failure
// has no system cause, whatever earlier calls left behind.
struct Wording {
    UINT id;
    unsigned pathArguments;  // bit n: argument n names a file or folder of this machine
    bool systemCause;
};

constexpr Wording kWordings[] = {
    {errOpenCABFile, 0b01, true},
    {errFileDoesNotExist, 0b01, true},
    {errOpenDestFile, 0b01, true},
    {errOpenHeaderFile, 0b01, true},
    {errOpenFileRead, 0b01, true},
    {errOpenFileWrite, 0b01, true},
    {errFileMapping, 0b01, true},
    {errOpenLayout, 0b01, true},
    {errFileCopy, 0b11, true},
    {errFileMove, 0b11, true},
    {IDS_CANNOT_WRITE, 0b01, true},
    {IDS_CANNOT_READ, 0b01, true},
    // A framework exception comes from a system call as a rule.
    {errGeneral, 0, true},
    {IDS_JOURNAL_REFUSED, 0b01, false},
    {IDS_SAVE_NOT_FINISHED, 0b01, false},
    {IDS_SAVE_CANNOT_BE_UNDONE, 0b01, false},
    {IDS_NOT_IN_CABINET_FOLDERS, 0b01, false},
    {IDS_CABINET_FILE, 0b11, false},
    {IDS_NOT_A_FOLDER, 0b11, false},
};

const Wording* FindWording(UINT id) {
    for (const Wording& wording : kWordings)
        if (wording.id == id)
            return &wording;
    return nullptr;
}

}  // namespace

unsigned _Error::PathArguments(UINT wording) {
    const Wording* found = FindWording(wording);
    return found ? found->pathArguments : 0;
}

bool _Error::HasSystemCause(UINT wording) {
    const Wording* found = FindWording(wording);
    return found && found->systemCause;
}

void _Error::Format(UINT wording, LPCSTR source, LONG number, ...) noexcept {
    try {
        const DWORD code = GetLastError();
        Number = number;
        Source = source;
        SystemError.Empty();
        if (!HasSystemCause(wording))
            SetSystemErrorText(IDS_NO_SYSTEM_ERROR);
        else if (code != 0)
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
    return Worded(IDS_INVALID_ARGUMENT, source, errInvalidArgument, member, wrong);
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
