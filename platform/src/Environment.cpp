#include "platform/Environment.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool IsValidName(LPCSTR name) { return name && *name && !std::strchr(name, '='); }

}  // namespace

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
    const char* value = IsValidName(name) ? std::getenv(name) : nullptr;
    if (!value) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    size_t length = std::strlen(value);
    if (!buffer || length + 1 > size)
        return static_cast<DWORD>(length + 1);
    std::memcpy(buffer, value, length + 1);
    if (length == 0)
        SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(length);
}

BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value) {
    if (!IsValidName(name)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if ((value ? setenv(name, value, 1) : unsetenv(name)) != 0) {
        SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}
