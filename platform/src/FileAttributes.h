// The attributes a file's mode stands for, one rule for find data and handles.
#pragma once

#include "platform/Base.h"
#include "platform/Handles.h"

#include <sys/stat.h>
#include <sys/types.h>

// Internal to the platform library: never exported.
#pragma GCC visibility push(hidden)

// Folder: DIRECTORY; regular file: ARCHIVE; READONLY without owner write
// permission; NORMAL when nothing else applies.
DWORD AttributesOfMode(mode_t mode);

// The facts of a handle but its times: the attributes of the mode, the
// identity (device folded to 32 bits, inode), the size (0 for all but
// regular files) and the number of links.
void FillHandleInformation(const struct stat& status, BY_HANDLE_FILE_INFORMATION& facts);

#pragma GCC visibility pop
