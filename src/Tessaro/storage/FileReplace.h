// Replacing files without losing them.
#pragma once

#include "platform/Base.h"
#include "platform/Handles.h"

// True when both paths reach one and the same file, however they are spelt
// (case, links, "." and ".."); false when either does not exist.
bool IsSameFile(LPCSTR first, LPCSTR second);

// The facts of the file or folder at path, from the entry itself when
// entryItself (a link there is not followed, a FIFO not waited for): false
// with the last error set when it cannot be opened.
bool FileFactsOf(LPCSTR path, BY_HANDLE_FILE_INFORMATION& facts, bool entryItself = false);

// Writes the file's data, or the folder's entries, through to the disk.
// False with the last error set.
bool FlushFile(LPCSTR path);

// Moves replacement onto target in one rename: until it succeeds the old
// target stays as it was. Never a copy, so both must be on one file system
// (ERROR_NOT_SAME_DEVICE otherwise). False with the last error set.
bool MoveOverTarget(LPCSTR replacement, LPCSTR target);

// Copies source onto target through a temporary file beside the target,
// flushed before it takes the target's place, so a failed copy leaves the old
// target as it was. False with the last error set.
bool CopyOverTarget(LPCSTR source, LPCSTR target);
