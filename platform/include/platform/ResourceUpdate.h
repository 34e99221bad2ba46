// Replacing the resources of a program file (PE): the changes are gathered
// under an update handle and written when it ends.
#pragma once

#include "platform/Base.h"

// Starts an update of a program file's resources: all of its resources are
// kept unless deleteExisting. Null with the last error for a file that cannot
// be read or is no program file (ERROR_BAD_EXE_FORMAT).
HANDLE BeginUpdateResourceA(LPCSTR fileName, BOOL deleteExisting);
// Adds or replaces the resource of that type, name and language; null data
// with size 0 deletes it. Nothing is written before EndUpdateResourceA.
BOOL UpdateResourceA(HANDLE update, LPCSTR type, LPCSTR name, WORD language, LPVOID data, DWORD size);
// Ends the update: discard drops the changes; otherwise the file's resource
// section is rebuilt from all of them and the file is written beside the
// target and renamed over it, so a failure leaves it as it was. The handle is
// gone either way.
BOOL EndUpdateResourceA(HANDLE update, BOOL discard);
