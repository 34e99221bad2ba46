/*
 * Lets FormatMessageA allocate the text, copies it into a CString and frees the system's buffer;
 * inserts stay unexpanded, since no arguments are passed.
 */
#include "SystemMessage.h"

#include "platform/Errors.h"

CString SystemMessageText(DWORD code) {
    LPSTR buffer = nullptr;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    if (!FormatMessageA(flags, nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&buffer), 0,
                        nullptr))
        return CString();
    CString text(buffer);
    LocalFree(buffer);
    return text;
}
