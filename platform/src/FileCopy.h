// Copies of single entries, shared by CopyFileA, the cross-device move and the
// shell's file operation.
#pragma once

#include "platform/Base.h"

#include <string>

// Internal to the platform library: never exported.
#pragma GCC visibility push(hidden)

// Copies a regular file (a link is read through) with its content, permissions
// and access and modification times; 0 or the platform error. An existing target
// that is the source, a folder or read-only, or held by a handle that does not
// share writing, is refused; with failIfExists any existing target is. A failed
// copy removes what it wrote.
DWORD CopyRegularFile(const std::string& from, const std::string& to, bool failIfExists);

// Makes a link at to with the target text of the link at from; 0 or the error.
DWORD CopySymbolicLink(const std::string& from, const std::string& to);

// The facts of an entry that a copy or delete refuses: 0 when it may go ahead.
// A folder and a read-only file are refused with ERROR_ACCESS_DENIED, a file a
// handle holds without sharing the access with ERROR_SHARING_VIOLATION.
DWORD RefusalToReplace(const std::string& native, DWORD access);

#pragma GCC visibility pop
