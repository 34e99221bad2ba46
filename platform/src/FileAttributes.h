// The attributes a file's mode stands for, one rule for find data and handles.
#pragma once

#include "platform/Base.h"

#include <sys/types.h>

// Internal to the platform library: never exported.
#pragma GCC visibility push(hidden)

// Folder: DIRECTORY; regular file: ARCHIVE; READONLY without owner write
// permission; NORMAL when nothing else applies.
DWORD AttributesOfMode(mode_t mode);

#pragma GCC visibility pop
