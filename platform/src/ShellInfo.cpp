// The shell's type names and special folders.
#include "platform/ShellInfo.h"

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/ShellDialogs.h"
#include "platform/Text.h"

#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// The window layer's image list handle, opaque here: its entry is called through its own type.
struct HIMAGELIST__;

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

// The system image lists' pictures: folder, open folder, file, program,
// document, picture, archive.
int SystemIconIndex(const std::string& path, DWORD attributes, bool open) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return open ? 1 : 0;
    const std::string name = LastUnit(path);
    const size_t period = name.find_last_of('.');
    std::string extension = period == std::string::npos ? std::string() : "." + name.substr(period + 1) + ".";
    for (char& each : extension) each = static_cast<char>(std::tolower(static_cast<unsigned char>(each)));
    static const std::string kinds[] = {".exe.com.bat.cmd.", ".txt.ini.inf.log.doc.rtf.", ".bmp.ico.png.jpg.jpeg.gif.",
                                        ".cab.zip.hdr."};
    for (int kind = 0; kind < 4; ++kind)
        if (!extension.empty() && kinds[kind].find(extension) != std::string::npos) return 3 + kind;
    return 2;
}

// The window layer's system image list when the layer is in the process.
DWORD_PTR SystemImageList(bool small) {
    void* symbol = dlsym(RTLD_DEFAULT, "VNSystemImageList");
    using Entry = HIMAGELIST__* (*)(BOOL);
    Entry entry = nullptr;
    std::memcpy(&entry, &symbol, sizeof entry);
    return entry != nullptr ? reinterpret_cast<DWORD_PTR>(entry(small ? TRUE : FALSE)) : 1;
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
    char listed[MAX_PATH] = {};
    if ((flags & SHGFI_PIDL) != 0) {
        if (!SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(path), listed)) return 0;
        path = listed;
    }
    if ((flags & SHGFI_USEFILEATTRIBUTES) == 0) {
        attributes = GetFileAttributesA(path);
        if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
    }
    if ((flags & SHGFI_DISPLAYNAME) != 0) CopyCut(LastUnit(path), info->szDisplayName, sizeof(info->szDisplayName));
    if ((flags & SHGFI_TYPENAME) != 0) CopyCut(TypeName(path, attributes), info->szTypeName, sizeof(info->szTypeName));
    if ((flags & SHGFI_SYSICONINDEX) == 0) return 1;
    info->iIcon = SystemIconIndex(path, attributes, (flags & SHGFI_OPENICON) != 0);
    return SystemImageList((flags & SHGFI_SMALLICON) != 0);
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
