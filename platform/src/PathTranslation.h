// Path helpers shared by the layer's file functions.
#pragma once

#include <string>
#include <vector>

// True for a path that does not depend on the current folder's units:
// it starts with a separator or a drive.
bool IsRootedPath(const char* path);

// True for a path that starts with a drive letter and ':'.
bool HasDrive(const char* path);

// The entry names of a native folder, "." and ".." included; false with errno set.
bool ReadFolderNames(const std::string& folder, std::vector<std::string>& names);
