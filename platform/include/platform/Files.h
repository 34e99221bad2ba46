// Files and folders: path translation at the file-system boundary, full paths,
// the current folder, searching, find data and attributes.
//
// Inside the system a path keeps its home form ("C:\home\ann\x.txt"). The drive
// C: is the root of the Linux file system; no other drive exists and UNC paths
// name no reachable server. Native paths ("/home/ann/x.txt", "sub/x.txt") are
// accepted too: at this boundary '/' and '\' both separate. '.' and '..' are
// resolved by the text, as the home platform does, before anything is looked up.
// A letter and ':' always start a drive, so a native relative name such as
// "a:b" cannot be named; two leading separators start a UNC path, except "//".
//
// File names are case-blind: when a unit of a path does not exist with the case
// given, the one entry of its folder that matches without case is taken (when
// several match, none is). A new file keeps the case given.
#pragma once

#include "platform/Base.h"
#include "platform/Errors.h"
#include "platform/Handles.h"

#include <string>

// --- Path translation, for the layer's other file functions ---

// The native absolute path that a home or native path names, each unit that is
// missing with the given case replaced by the one case-blind match of its
// folder. A trailing separator is kept. False, with the last error set, for a
// UNC path (ERROR_BAD_NETPATH), another drive than C: (ERROR_PATH_NOT_FOUND), an
// empty path (ERROR_PATH_NOT_FOUND) or when the current folder cannot be read.
bool ToNativePath(const char* path, std::string& native);

// The absolute home form of a home or native path ("/home/ann" gives
// "C:\home\ann"), found from the text alone: nothing is looked up, other drives
// and UNC paths are kept. False, with the last error set, for an empty path or
// when the current folder cannot be read.
bool ToHomePath(const char* path, std::string& home);

// --- Path forms by text, for the boundaries where paths come in and go out ---

// The home form of a home or native path, from its text alone: '/' becomes
// '\', and a native rooted path gets the drive ("/home/ann/x" gives
// "C:\home\ann\x"); a relative path stays relative ("sub/x" gives "sub\x").
// Nothing is looked up.
std::string HomeFormOf(const char* path);

// The native form of a path to show a person: a path of drive C: (or rooted
// on the current drive) becomes "/home/ann/x", a relative one gets '/'
// separators; other drives and UNC paths, which name nothing here, stay as
// they are.
std::string NativeFormOf(const char* path);

// The text with every home-form path of drive C: in it shown natively: a path
// starts at "C:\" (or "c:\") that follows no letter or digit and runs to the
// next quote (' or "), line end or the end of the text. For texts of programs
// that speak the home form only; this system's own answers are native already.
std::string WithNativePaths(const char* text);

// Sets the last error for a failed call on a native path from errno and returns
// it: a missing entry gives ERROR_FILE_NOT_FOUND when its folder exists and
// ERROR_PATH_NOT_FOUND when the folder is missing too; whenExists as in
// ErrorFromErrno.
DWORD SetLastErrorForPath(const std::string& native, DWORD whenExists = ERROR_FILE_EXISTS);

// 100 ns units since 1601-01-01 UTC; times before 1601 give 0.
FILETIME FileTimeFromUnixTime(int64_t seconds, int64_t nanoseconds);

// --- Full paths, current folder, search ---

// The buffer rules of these three: the length without the zero when the text
// and its zero fit in size bytes, otherwise the size needed including the zero
// (nothing but a zero at buffer[0] is written then). filePart, when given,
// points at the last unit in buffer, or is NULL when the path ends with '\'.

// The absolute home form: "sub/x.txt" in /home/ann gives "C:\home\ann\sub\x.txt".
DWORD GetFullPathNameA(LPCSTR fileName, DWORD size, LPSTR buffer, LPSTR* filePart);
// The current folder in the home form, without a trailing '\' except at the root.
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR path);
// Looks for fileName (file or folder) in path, a list of folders separated by
// ';', or with no path in the current folder and then the folders of PATH. The
// extension (".exe") is appended when the name's last unit has no '.'. A rooted
// name is looked for only where it points. Answers the full home form of what
// is found (with the case given); 0 with ERROR_FILE_NOT_FOUND when nothing is.
DWORD SearchPathA(LPCSTR path, LPCSTR fileName, LPCSTR extension, DWORD size, LPSTR buffer, LPSTR* filePart);

// The absolute home form of an existing file or folder as the file system
// finally reaches it: '.' and '..' resolved and every symbolic link on the way
// followed ("C:\tmp\link" to /home gives "C:\home"). The path form of the
// platform's GetFinalPathNameByHandleA; buffer rules as GetFullPathNameA. 0 with
// the last error when the path does not exist.
DWORD GetFinalPathNameA(LPCSTR path, LPSTR buffer, DWORD size);

// --- Find data and attributes ---

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x00000004;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
constexpr DWORD FILE_ATTRIBUTE_DEVICE = 0x00000040;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x00000100;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x00000400;
constexpr DWORD FILE_ATTRIBUTE_COMPRESSED = 0x00000800;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
};
using WIN32_FIND_DATA = WIN32_FIND_DATAA;
using LPWIN32_FIND_DATAA = WIN32_FIND_DATAA*;
using LPWIN32_FIND_DATA = WIN32_FIND_DATAA*;

// Attributes: a folder is DIRECTORY, a regular file ARCHIVE, READONLY when the
// owner may not write, NORMAL when nothing else applies. A symbolic link is
// REPARSE_POINT and is never followed as a folder; a link to a regular file
// reports that file's facts besides (ARCHIVE, size, times), any other link its
// own with size 0. Creation time is the birth time where the file system keeps
// one, otherwise the last-write time.
DWORD GetFileAttributesA(LPCSTR path);

enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard, GetFileExMaxInfoLevel };
struct WIN32_FILE_ATTRIBUTE_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
};
using LPWIN32_FILE_ATTRIBUTE_DATA = WIN32_FILE_ATTRIBUTE_DATA*;
// The attributes, times and size of one file or folder in one look, as
// GetFileAttributesA and FindFirstFileA report them; only
// GetFileExInfoStandard is known (else ERROR_INVALID_PARAMETER). Failure: as
// GetFileAttributesA.
BOOL GetFileAttributesExA(LPCSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID information);

// The pattern's last unit may hold '*' and '?' with the home platform's rules:
// '*' before a '.' stops at the name's last '.', '?' also matches nothing at a
// '.' or at the end, a '.' before '*' or '?' or at the end also matches the end
// of a name ("*.*" matches every name, "*." names without a '.'), letters match
// without case. A folder's "." and ".." are listed (the root has none). Entries
// come in a fixed order: ".", "..", then case-blind name order. A pattern without
// wildcards finds that one entry. cAlternateFileName is always empty.
// Failure: ERROR_PATH_NOT_FOUND for a missing folder, ERROR_FILE_NOT_FOUND when
// nothing matches or the pattern ends with a separator.
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA data);
BOOL FindClose(HANDLE search);

inline DWORD GetFullPathName(LPCSTR fileName, DWORD size, LPSTR buffer, LPSTR* filePart) {
    return GetFullPathNameA(fileName, size, buffer, filePart);
}
inline DWORD GetCurrentDirectory(DWORD size, LPSTR buffer) { return GetCurrentDirectoryA(size, buffer); }
inline BOOL SetCurrentDirectory(LPCSTR path) { return SetCurrentDirectoryA(path); }
inline DWORD SearchPath(LPCSTR path, LPCSTR fileName, LPCSTR extension, DWORD size, LPSTR buffer, LPSTR* filePart) {
    return SearchPathA(path, fileName, extension, size, buffer, filePart);
}
inline DWORD GetFileAttributes(LPCSTR path) { return GetFileAttributesA(path); }
inline HANDLE FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATAA data) { return FindFirstFileA(pattern, data); }
inline BOOL FindNextFile(HANDLE search, LPWIN32_FIND_DATAA data) { return FindNextFileA(search, data); }

// --- Changing files and folders ---

// Only FILE_ATTRIBUTE_READONLY is kept: set, it takes every write permission
// away; clear, it gives the owner write permission. Other attributes are
// accepted and ignored.
BOOL SetFileAttributesA(LPCSTR path, DWORD attributes);
// Removes a file or a symbolic link. A folder or a read-only file is refused
// with ERROR_ACCESS_DENIED (also when the process could remove it); a file a
// handle holds without FILE_SHARE_DELETE with ERROR_SHARING_VIOLATION.
BOOL DeleteFileA(LPCSTR path);

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x00000001;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x00000002;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x00000008;

// Moves a file or folder in one rename. An existing target fails with
// ERROR_ALREADY_EXISTS unless MOVEFILE_REPLACE_EXISTING is given; a folder,
// read-only file or file held without FILE_SHARE_DELETE is never replaced
// (ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION). A target naming the source
// itself with another case renames it to that case. Across file systems a
// file (or link) is copied and the source deleted with MOVEFILE_COPY_ALLOWED,
// otherwise, and always for a folder, the move fails with ERROR_NOT_SAME_DEVICE.
// MOVEFILE_WRITE_THROUGH returns once the folders of both names are written to
// the disk; when that fails, the move is done and the call answers the error.
BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags);
// MoveFileExA with MOVEFILE_COPY_ALLOWED.
BOOL MoveFileA(LPCSTR from, LPCSTR to);
// Copies the content, permissions and access and modification times of a file
// (through a link: its target). An existing target fails with ERROR_FILE_EXISTS
// when failIfExists is set, and with ERROR_ACCESS_DENIED when it is read-only
// or a folder; a target that is the source itself with ERROR_SHARING_VIOLATION.
// A failed copy leaves no partial target.
BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists);
// ERROR_ALREADY_EXISTS when the entry exists, ERROR_PATH_NOT_FOUND when its
// folder is missing.
BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES security);
// ERROR_DIR_NOT_EMPTY for a folder with entries, ERROR_DIRECTORY for a file.
BOOL RemoveDirectoryA(LPCSTR path);

// --- Temporary files and the system's folders ---

// $TMPDIR, or /tmp when it is unset or empty, in the home form with a trailing
// '\'. Buffer rule of GetFullPathNameA.
DWORD GetTempPathA(DWORD size, LPSTR buffer);
// Builds "<path>\<up to 3 characters of prefix><number in hexadecimal>.tmp"
// into buffer (MAX_PATH bytes). With unique not 0 its low 16 bits are the
// number, nothing is created and unique is answered. With 0 the numbers from
// 1 to 0xFFFF are tried from a start taken from the clock, each file created
// exclusively; the number of the file made is answered, or 0 with
// ERROR_FILE_EXISTS once every number is taken (ERROR_DIRECTORY when the folder
// does not exist). A path longer than MAX_PATH - 14 fails with ERROR_BUFFER_OVERFLOW.
UINT GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR buffer);
// $VN_WINDIR, else $XDG_DATA_HOME/vntools/windows (XDG_DATA_HOME defaults to
// ~/.local/share), in the home form without a trailing '\'. The folder is
// not created. Buffer rule of GetFullPathNameA.
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
// $VN_SYSTEMDIR, else the Windows folder's "system32".
UINT GetSystemDirectoryA(LPSTR buffer, UINT size);

inline BOOL SetFileAttributes(LPCSTR path, DWORD attributes) { return SetFileAttributesA(path, attributes); }
inline BOOL DeleteFile(LPCSTR path) { return DeleteFileA(path); }
inline BOOL MoveFileEx(LPCSTR from, LPCSTR to, DWORD flags) { return MoveFileExA(from, to, flags); }
inline BOOL MoveFile(LPCSTR from, LPCSTR to) { return MoveFileA(from, to); }
inline BOOL CopyFile(LPCSTR from, LPCSTR to, BOOL failIfExists) { return CopyFileA(from, to, failIfExists); }
inline BOOL CreateDirectory(LPCSTR path, LPSECURITY_ATTRIBUTES security) { return CreateDirectoryA(path, security); }
inline BOOL RemoveDirectory(LPCSTR path) { return RemoveDirectoryA(path); }
inline DWORD GetTempPath(DWORD size, LPSTR buffer) { return GetTempPathA(size, buffer); }
inline UINT GetTempFileName(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR buffer) {
    return GetTempFileNameA(path, prefix, unique, buffer);
}
inline UINT GetWindowsDirectory(LPSTR buffer, UINT size) { return GetWindowsDirectoryA(buffer, size); }
inline UINT GetSystemDirectory(LPSTR buffer, UINT size) { return GetSystemDirectoryA(buffer, size); }

// --- Replacing a file ---

// Replaces the file replaced by the file replacement in one rename; the new file
// takes the replaced file's permissions, owner and group. A read-only replaced
// file, or one whose owner or group this process cannot give the new file, is
// refused with ERROR_ACCESS_DENIED; a replaced symbolic link is itself replaced,
// its target left alone. With a backup name the replaced file is first renamed
// to it (an existing backup is replaced): when that fails, both files keep their
// names (ERROR_UNABLE_TO_REMOVE_REPLACED); when the second rename fails, the
// replaced file is left under the backup name and the replacement under its
// own (ERROR_UNABLE_TO_MOVE_REPLACEMENT_2). The flags are not read.
BOOL ReplaceFileA(LPCSTR replaced, LPCSTR replacement, LPCSTR backup, DWORD flags, LPVOID exclude, LPVOID reserved);

// (ours) Writes size bytes as the whole new content of what path names, for an
// output such as a listing. Symbolic links are followed to their target, which
// is written; the links stay. A new or regular file is replaced in one rename
// by a file written and synced beside it, which takes an existing file's
// permissions, owner and group, so that a failure or a kill leaves the old
// file whole. The new file has no name until it is whole where the file system
// allows (elsewhere, and between naming it and the rename, its name is
// ".<temporaryPrefix><process>-<n>.tmp"; such a file of this user whose process
// is gone and that has not changed for a minute is removed by the next write
// into its folder). A file of several names (hard links), one whose folder
// cannot hold the new file, or one whose owner this process cannot give back is
// written in place over its own bytes. A FIFO or a character device is written
// as it is, without a temporary file; so is an open file named through the
// process file system (/dev/stdout, /proc/self/fd/N), at its end. A folder, a
// block device or a socket is refused (ERROR_ACCESS_DENIED). False with the last
// error set.
BOOL WriteWholeFileA(LPCSTR path, LPCVOID bytes, DWORD size, LPCSTR temporaryPrefix);
