// Path helpers shared by the layer's file functions.
#pragma once

#include "platform/Base.h"

#include <functional>
#include <string>
#include <vector>

// Internal to the platform library: never exported.
#pragma GCC visibility push(hidden)

// True for a path that does not depend on the current folder's units:
// it starts with a separator or a drive.
bool IsRootedPath(const char* path);

// '\\' and '/' both separate units.
bool IsSeparator(char c);

// Two leading separators open a UNC path, except "//", which Linux reads as the root.
bool StartsUnc(const char* path);

// True for a path that starts with a drive letter and ':'.
bool HasDrive(const char* path);

enum class NativeAttempt { NotLocal, Failed, Done };

// Runs attempt (true on success, errno set on failure) on the native path as
// path spells it first, and only when that names nothing, on the path the
// case-blind lookup finds: a path spelled as it is on disk costs no lookup of
// its own. native receives the path last tried. NotLocal (last error set)
// for a path off the local drive, Failed with errno set by the attempt.
NativeAttempt AttemptOnNativePath(const char* path, std::string& native,
                                  const std::function<bool(const std::string&)>& attempt);

// The entry names of a native folder, "." and ".." included; false with errno set.
bool ReadFolderNames(const std::string& folder, std::vector<std::string>& names);

// The times of an open file, by the rule of the find data; false with errno set.
bool ReadDescriptorTimes(int fd, FILETIME& created, FILETIME& accessed, FILETIME& written);

// The platform's rule for path answers: the length without the zero when the
// text and its zero fit in size bytes, otherwise the size needed including the
// zero (buffer[0] is then zero). filePart, when given, points at the last unit
// in buffer, or is null when the text ends with '\'.
DWORD CopyPathOut(const std::string& text, DWORD size, LPSTR buffer, LPSTR* filePart);

#pragma GCC visibility pop
