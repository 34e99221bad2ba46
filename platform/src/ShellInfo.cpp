// The shell's type names and special folders.
#include "platform/ShellInfo.h"

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

std::string LastUnit(const std::string& path) {
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string TypeName(const std::string& path, DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return "File Folder";
    const std::string name = LastUnit(path);
    const size_t period = name.find_last_of('.');
    if (period == std::string::npos || period + 1 == name.size()) return "File";
    std::string extension = name.substr(period + 1);
    _mbsupr(reinterpret_cast<unsigned char*>(extension.data()));
    return extension + " File";
}

void CopyCut(const std::string& text, char* target, size_t size) {
    const size_t length = std::min(text.size(), size - 1);
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) return found->pw_dir;
    return std::string();
}

std::string DocumentsFolder() {
    if (const char* documents = std::getenv("XDG_DOCUMENTS_DIR"); documents && *documents) return documents;
    const std::string home = HomeFolder();
    return home.empty() ? home : home + "/Documents";
}

bool CreateFolderPath(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error) return true;
    errno = error.value();
    SetLastErrorFromErrno(ERROR_ALREADY_EXISTS);
    return false;
}

}  // namespace

DWORD_PTR SHGetFileInfoA(LPCSTR path, DWORD attributes, SHFILEINFOA* info, UINT, UINT flags) {
    if (!path || !info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if ((flags & SHGFI_USEFILEATTRIBUTES) == 0) {
        attributes = GetFileAttributesA(path);
        if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
    }
    if ((flags & SHGFI_DISPLAYNAME) != 0) CopyCut(LastUnit(path), info->szDisplayName, sizeof(info->szDisplayName));
    if ((flags & SHGFI_TYPENAME) != 0) CopyCut(TypeName(path, attributes), info->szTypeName, sizeof(info->szTypeName));
    return 1;
}

BOOL SHGetSpecialFolderPathA(HWND, LPSTR path, int csidl, BOOL create) {
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    path[0] = '\0';
    const std::string folder = csidl == CSIDL_PERSONAL ? DocumentsFolder() : std::string();
    if (folder.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (create && !CreateFolderPath(folder)) return FALSE;
    std::string home;
    if (!ToHomePath(folder.c_str(), home)) return FALSE;
    if (home.size() >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    std::memcpy(path, home.c_str(), home.size() + 1);
    return TRUE;
}
