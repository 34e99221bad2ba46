#include "Messages.h"

#include "platform/Errors.h"
#include "platform/Module.h"

#include <cstdarg>

namespace {
constexpr int kMessageBufferSize = 2000;
constexpr HRESULT kFirstEngineError = static_cast<HRESULT>(0x80040200);
constexpr HRESULT kLastEngineError = static_cast<HRESULT>(0x8004FFFF);
constexpr int kMostExitStatus = 255;
}  // namespace

void PrintMessage(FILE* stream, UINT id, ...) {
    char format[kMessageBufferSize] = "";
    LoadStringA(GetModuleHandleA(nullptr), id, format, kMessageBufferSize);
    va_list arguments;
    va_start(arguments, id);
    vfprintf(stream, format, arguments);
    va_end(arguments);
}

CString ShownText(LPCSTR text) {
    CString shown(text);
    shown.Replace("\r\n", "\n");
    shown.Remove('\r');
    shown.TrimRight("\n");
    return shown;
}

CString OnOneLine(const CString& name) {
    CString shown = name;
    shown.Replace("\r", "\\r");
    shown.Replace("\n", "\\n");
    return shown;
}

CString FormattedMessage(UINT id, ...) {
    char format[kMessageBufferSize] = "";
    LoadStringA(GetModuleHandleA(nullptr), id, format, kMessageBufferSize);
    va_list arguments;
    va_start(arguments, id);
    CString text;
    text.FormatV(format, arguments);
    va_end(arguments);
    return text;
}

int ExitCodeFor(HRESULT result) {
    if (result < kFirstEngineError || result > kLastEngineError)
        return exitComFailure;
    // An exit status keeps 8 bits: a number that would read as success, or
    // as another number, is no engine error anyway.
    const int number = static_cast<int>(result - kFirstEngineError);
    return number >= 1 && number <= kMostExitStatus ? number : exitComFailure;
}
