// The process's environment variables. Names are compared with case, as Linux
// keeps them.
#pragma once

#include "platform/Base.h"
#include "platform/Errors.h"

// The value's length when it fits with its zero in size bytes, otherwise the
// size needed including the zero (buffer untouched). A variable that is not
// set gives 0 with ERROR_ENVVAR_NOT_FOUND; an empty one 0 with ERROR_SUCCESS.
DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);
// A null value removes the variable. A name that is empty or holds '='
// fails with ERROR_INVALID_PARAMETER.
BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value);

inline DWORD GetEnvironmentVariable(LPCSTR name, LPSTR buffer, DWORD size) {
    return GetEnvironmentVariableA(name, buffer, size);
}
inline BOOL SetEnvironmentVariable(LPCSTR name, LPCSTR value) { return SetEnvironmentVariableA(name, value); }
