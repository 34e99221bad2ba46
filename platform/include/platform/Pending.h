// TEMPORARY local shim until h-handles is merged; never committed.
#pragma once
#include "platform/Base.h"
DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);
