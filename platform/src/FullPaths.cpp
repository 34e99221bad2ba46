// Full paths, the current folder and the search for a file along folders.
#include "platform/Files.h"

#include "PathTranslation.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// Empty items are dropped, so "a;;b;" gives {"a", "b"}. The terminating null takes the same branch
// as a separator, which stores the last item before the loop ends.
std::vector<std::string> SplitList(const char* list, char separator) {
    std::vector<std::string> items;
    std::string item;
    for (const char* p = list;; ++p) {
        if (*p == separator || *p == '\0') {
            if (!item.empty())
                items.push_back(std::move(item));
            item.clear();
            if (*p == '\0')
                break;
        } else {
            item += *p;
        }
    }
    return items;
}

// The folders a name is looked for in: the given list, or the current folder and PATH.
std::vector<std::string> SearchFolders(const char* path) {
    // A null and an empty list both fall back to the default folders. The given list is split at
    // ";", PATH at ":".
    if (path && *path)
        return SplitList(path, ';');
    // The empty string stands for the current folder and comes first, so it wins over PATH.
    std::vector<std::string> folders{""};
    if (const char* systemPath = std::getenv("PATH"))
        for (std::string& folder : SplitList(systemPath, ':'))
            folders.push_back(std::move(folder));
    return folders;
}

// Only a period in the last unit counts: in "a.b\file" the period at 1 lies before the separator
// at 3, so there is no extension. A trailing period, as in "file.", counts as one.
bool HasNoExtension(const std::string& name) {
    size_t unitStart = name.find_last_of("\\/");
    size_t period = name.find_last_of('.');
    return period == std::string::npos || (unitStart != std::string::npos && period < unitStart);
}

// lstat doesn't follow a link, so a link counts even if its target is gone; folders count too.
bool Exists(const std::string& path) {
    std::string native;
    struct stat facts;
    return ToNativePath(path.c_str(), native) && lstat(native.c_str(), &facts) == 0;
}

}  // namespace

// The result has two meanings. On success it is the length without the terminator, otherwise the
// size needed including it. A text of 4 characters returns 4 with size 5, but 5 with size 4 or a
// null buffer; filePart is then left unwritten.
DWORD CopyPathOut(const std::string& text, DWORD size, LPSTR buffer, LPSTR* filePart) {
    if (!buffer || text.size() + 1 > size) {
        if (buffer && size > 0)
            buffer[0] = '\0';
        return static_cast<DWORD>(text.size() + 1);
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    if (filePart) {
        // Without a backslash, npos + 1 wraps to 0 and the whole text is the file part. A text
        // ending in a backslash has none and yields null.
        size_t lastSeparator = text.find_last_of('\\');
        *filePart = lastSeparator + 1 == text.size() ? nullptr : buffer + lastSeparator + 1;
    }
    return static_cast<DWORD>(text.size());
}

DWORD GetFullPathNameA(LPCSTR fileName, DWORD size, LPSTR buffer, LPSTR* filePart) {
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!*fileName) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    std::string full;
    if (!ToHomePath(fileName, full))
        return 0;
    return CopyPathOut(full, size, buffer, filePart);
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
    std::string current;
    if (!ToHomePath(".", current))
        return 0;
    return CopyPathOut(current, size, buffer, nullptr);
}

BOOL SetCurrentDirectoryA(LPCSTR path) {
    std::string native;
    if (!ToNativePath(path, native))
        return FALSE;
    if (chdir(native.c_str()) == 0)
        return TRUE;
    struct stat facts;
    // ENOTDIR can mean the path itself or a unit on the way to it. If stat succeeds, the path
    // exists and is itself no folder.
    if (errno == ENOTDIR && stat(native.c_str(), &facts) == 0)
        SetLastError(ERROR_DIRECTORY);
    else
        SetLastErrorForPath(native);
    return FALSE;
}

DWORD SearchPathA(LPCSTR path, LPCSTR fileName, LPCSTR extension, DWORD size, LPSTR buffer, LPSTR* filePart) {
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string name = fileName;
    if (extension && HasNoExtension(name))
        name += extension;
    // A rooted name is tried once as it stands, without any folder in front, and path is ignored.
    std::vector<std::string> folders = IsRootedPath(fileName) ? std::vector<std::string>{""} : SearchFolders(path);
    for (const std::string& folder : folders) {
        std::string candidate = folder.empty() ? name : folder + "\\" + name;
        std::string full;
        // The first match ends the search, even if the buffer turns out too small; the caller then
        // gets the needed size.
        if (Exists(candidate) && ToHomePath(candidate.c_str(), full))
            return CopyPathOut(full, size, buffer, filePart);
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
}
