// Folders and files named one unit at a time in a folder held open (our own;
// the platform reaches every file by its whole path). A name here is one unit,
// taken exactly as given: no case-blind lookup, so a name never finds an entry
// of another case, and a symbolic link is never followed where a folder is
// wanted. A folder held open stays the folder it was, whatever becomes of the
// path that led to it, so a walk down from a folder that a person named stays
// inside it.
//
// Names are refused with ERROR_INVALID_NAME when they are no single unit: "",
// ".", "..", or text holding '/' or '\'.
#pragma once

#include "platform/Base.h"
#include "platform/Handles.h"

// The folder at path (home form or native), followed as named: links on the
// way are followed and a missing unit is looked up without case, as for
// every path. Closed with CloseHandle. INVALID_HANDLE_VALUE with
// ERROR_PATH_NOT_FOUND when it is missing (a file on the way included),
// ERROR_DIRECTORY when it is no folder.
HANDLE OpenFolder(LPCSTR path);

// Whether path, followed as OpenFolder follows it, still leads to the open
// folder: one look, for a holder of folders that must not write into one the
// path no longer names.
BOOL IsFolderAt(HANDLE folder, LPCSTR path);

// The folder name of the open folder; with create, a missing one is made
// first. INVALID_HANDLE_VALUE with ERROR_PATH_NOT_FOUND when it is missing
// (and not to be made), ERROR_DIRECTORY when the entry is a symbolic link or
// no folder.
HANDLE OpenFolderIn(HANDLE folder, LPCSTR name, BOOL create);

// The facts of the entry name of the folder, as GetFileInformationByHandle
// gives them, of a symbolic link itself (attributes REPARSE_POINT alone). The
// creation time is the last-write time. FALSE with ERROR_FILE_NOT_FOUND when
// there is no such entry.
BOOL GetFileInformationIn(HANDLE folder, LPCSTR name, LPBY_HANDLE_FILE_INFORMATION information);

// A new file name in the folder, open for reading and writing, shared as
// shareMode says. ERROR_FILE_EXISTS when an entry of that name is there, a
// link included.
HANDLE CreateNewFileIn(HANDLE folder, LPCSTR name, DWORD shareMode);

// A new file without a name in the folder, open for reading and writing and
// shared as shareMode says, until NameFileIn gives it one: no other program
// sees it half written, and closed without a name it is gone.
// INVALID_HANDLE_VALUE with ERROR_NOT_SUPPORTED where the file system cannot
// make one, ERROR_PATH_NOT_FOUND when the folder has been removed.
HANDLE CreateUnnamedFileIn(HANDLE folder, DWORD shareMode);

// Gives the file of CreateUnnamedFileIn the name in the folder. An entry of
// that name, a link included, is never replaced: ERROR_FILE_EXISTS then.
BOOL NameFileIn(HANDLE file, HANDLE folder, LPCSTR name);

// Gives the entry from of the folder the name to in toFolder in one rename,
// replacing what is there: a link there is replaced itself, not followed. A
// folder or a read-only file in the way is refused with ERROR_ACCESS_DENIED,
// an entry that a handle holds without sharing deletion with
// ERROR_SHARING_VIOLATION, as MoveFileExA refuses them.
BOOL MoveFileIn(HANDLE folder, LPCSTR from, HANDLE toFolder, LPCSTR to);

// Removes the entry name of the folder (a link itself, never what it leads
// to); what MoveFileIn refuses to replace is refused alike.
BOOL DeleteFileIn(HANDLE folder, LPCSTR name);

// Sets or clears the read-only attribute of the entry name of the folder, as
// SetFileAttributesA does, when it is a plain file: a link there is refused
// with ERROR_ACCESS_DENIED, never followed, and so is anything else.
BOOL SetReadOnlyIn(HANDLE folder, LPCSTR name, BOOL readOnly);

// Removes the empty folder name of the folder: ERROR_DIRECTORY when the entry
// is a link or no folder, ERROR_DIR_NOT_EMPTY when it holds anything.
BOOL RemoveFolderIn(HANDLE folder, LPCSTR name);
