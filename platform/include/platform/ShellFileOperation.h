// The shell's file operation: copying, moving, renaming and deleting lists of
// files and folder trees, without a user interface.
//
// pFrom and pTo are lists of paths, each ended by a zero and the list by a
// second zero. A source's last unit may hold wildcards (FindFirstFileA rules).
// No dialog is ever shown: every confirmation is answered yes (an existing file
// is replaced, also a read-only one; a missing target folder is created), as
// with FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_SILENT | FOF_NOERRORUI.
// Copies keep content, permissions and modification times; a symbolic link is
// copied as a link, never followed; entries that are neither files, folders nor
// links (fifos, devices) are left out. Deletes are final (no recycle bin).
#pragma once

#include "platform/Base.h"

using FILEOP_FLAGS = WORD;

constexpr UINT FO_MOVE = 0x0001;
constexpr UINT FO_COPY = 0x0002;
constexpr UINT FO_DELETE = 0x0003;
constexpr UINT FO_RENAME = 0x0004;

constexpr FILEOP_FLAGS FOF_MULTIDESTFILES = 0x0001;
constexpr FILEOP_FLAGS FOF_CONFIRMMOUSE = 0x0002;
constexpr FILEOP_FLAGS FOF_SILENT = 0x0004;
constexpr FILEOP_FLAGS FOF_RENAMEONCOLLISION = 0x0008;
constexpr FILEOP_FLAGS FOF_NOCONFIRMATION = 0x0010;
constexpr FILEOP_FLAGS FOF_WANTMAPPINGHANDLE = 0x0020;
constexpr FILEOP_FLAGS FOF_ALLOWUNDO = 0x0040;
constexpr FILEOP_FLAGS FOF_FILESONLY = 0x0080;
constexpr FILEOP_FLAGS FOF_SIMPLEPROGRESS = 0x0100;
constexpr FILEOP_FLAGS FOF_NOCONFIRMMKDIR = 0x0200;
constexpr FILEOP_FLAGS FOF_NOERRORUI = 0x0400;
constexpr FILEOP_FLAGS FOF_NOCOPYSECURITYATTRIBS = 0x0800;
constexpr FILEOP_FLAGS FOF_NORECURSION = 0x1000;

// The shell's own failure codes, besides the platform's error codes.
constexpr int DE_SAMEFILE = 0x71;
constexpr int DE_MANYSRC1DEST = 0x72;
constexpr int DE_DESTSUBTREE = 0x76;
constexpr int DE_INVALIDFILES = 0x7C;
constexpr int DE_FLDDESTISFILE = 0x7E;
constexpr int DE_FILEDESTISFLD = 0x80;

struct SHFILEOPSTRUCTA {
    HWND hwnd;
    UINT wFunc;
    LPCSTR pFrom;
    LPCSTR pTo;
    FILEOP_FLAGS fFlags;
    BOOL fAnyOperationsAborted;
    LPVOID hNameMappings;
    LPCSTR lpszProgressTitle;
};
using SHFILEOPSTRUCT = SHFILEOPSTRUCTA;
using LPSHFILEOPSTRUCTA = SHFILEOPSTRUCTA*;

// Targets: with FOF_MULTIDESTFILES, pTo names one target per source. Otherwise
// pTo is one path: sources go into it when it is a folder, or when there are
// several or a wildcard (the folder is then created); one source without
// wildcard is copied to that very name. FOF_FILESONLY leaves folders out of
// wildcard matches; FOF_NORECURSION copies a folder without its entries.
// A wildcard that matches nothing in an existing folder does nothing.
// Answers 0, or the first failure, after which nothing more is done: a missing
// source gives ERROR_FILE_NOT_FOUND (ERROR_PATH_NOT_FOUND when its folder is
// missing), a folder copied into itself DE_DESTSUBTREE, a file onto itself
// DE_SAMEFILE, a folder onto a file DE_FLDDESTISFILE, a file onto a folder
// DE_FILEDESTISFLD, target and source lists of different lengths
// DE_MANYSRC1DEST, an empty source list DE_INVALIDFILES; other failures their
// platform error code.
int SHFileOperationA(LPSHFILEOPSTRUCTA operation);
inline int SHFileOperation(LPSHFILEOPSTRUCTA operation) { return SHFileOperationA(operation); }
