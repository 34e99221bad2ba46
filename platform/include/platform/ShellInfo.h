// The shell's facts about files and its special folders.
#pragma once

#include "platform/Base.h"

using HICON = struct HICON__*;

struct SHFILEINFOA {
    HICON hIcon;
    int iIcon;
    DWORD dwAttributes;
    CHAR szDisplayName[MAX_PATH];
    CHAR szTypeName[80];
};
using SHFILEINFO = SHFILEINFOA;

constexpr UINT SHGFI_LARGEICON = 0x000000000;
constexpr UINT SHGFI_SMALLICON = 0x000000001;
constexpr UINT SHGFI_OPENICON = 0x000000002;
constexpr UINT SHGFI_PIDL = 0x000000008;
constexpr UINT SHGFI_USEFILEATTRIBUTES = 0x000000010;
constexpr UINT SHGFI_SYSICONINDEX = 0x000004000;
constexpr UINT SHGFI_DISPLAYNAME = 0x000000200;
constexpr UINT SHGFI_TYPENAME = 0x000000400;

// Fills the display name (the last unit) and the type name: "File Folder" for a
// folder, the upper-case extension and " File" for a file with an extension,
// "File" for one without. The path must exist unless SHGFI_USEFILEATTRIBUTES
// gives its attributes. With SHGFI_PIDL path is an item identifier list.
// SHGFI_SYSICONINDEX sets iIcon to the index of the item's kind in the system
// image list (the open folder with SHGFI_OPENICON) and answers that list,
// small with SHGFI_SMALLICON (1 when the window layer is not in the process).
// Non-zero on success; fields not asked for stay as they are.
DWORD_PTR SHGetFileInfoA(LPCSTR path, DWORD attributes, SHFILEINFOA* info, UINT size, UINT flags);
inline DWORD_PTR SHGetFileInfo(LPCSTR path, DWORD attributes, SHFILEINFOA* info, UINT size, UINT flags) {
    return SHGetFileInfoA(path, attributes, info, size, flags);
}

constexpr int CSIDL_PERSONAL = 0x0005;

// The special folder in the home form, into a buffer of MAX_PATH characters.
// CSIDL_PERSONAL, the documents folder, is $XDG_DOCUMENTS_DIR, else ~/Documents.
// With create TRUE a missing folder is created. Other folders are unknown here
// and give FALSE with ERROR_FILE_NOT_FOUND.
BOOL SHGetSpecialFolderPathA(HWND owner, LPSTR path, int csidl, BOOL create);
inline BOOL SHGetSpecialFolderPath(HWND owner, LPSTR path, int csidl, BOOL create) {
    return SHGetSpecialFolderPathA(owner, path, csidl, create);
}
