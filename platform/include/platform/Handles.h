// File handles and file mappings.
//
// A handle is a number in a table of this process (never an address), a
// positive int in the range 0x10000 + 4n, apart from the find handles. A file
// handle wraps a file descriptor; a mapping handle keeps its own descriptor of
// the file, so closing the file handle first leaves the mapping usable, as on
// the home platform. Sizes and positions are 64-bit throughout.
//
// Share modes hold between the handles of this process: an open whose access
// another handle of the same file does not share, or whose share mode leaves out
// an access another handle holds, fails with ERROR_SHARING_VIOLATION. Deleting or
// moving a file that a handle holds without FILE_SHARE_DELETE fails the same way.
// A file whose owner may not write is read-only: opening it for writing, or
// emptying it, fails with ERROR_ACCESS_DENIED also when the process could write
// it (as root).
#pragma once

#include "platform/Base.h"
#include "platform/Errors.h"

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD GENERIC_ALL = 0x10000000;
// The right to delete or rename, for the share checks of DeleteFileA and MoveFileExA.
constexpr DWORD DELETE = 0x00010000;

constexpr DWORD FILE_SHARE_READ = 0x00000001;
constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
constexpr DWORD FILE_SHARE_DELETE = 0x00000004;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

// Flags besides the attributes of a new file (FILE_ATTRIBUTE_* of Files.h).
constexpr DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000;
constexpr DWORD FILE_FLAG_RANDOM_ACCESS = 0x10000000;
constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000;
constexpr DWORD FILE_FLAG_DELETE_ON_CLOSE = 0x04000000;
constexpr DWORD FILE_FLAG_BACKUP_SEMANTICS = 0x02000000;
constexpr DWORD FILE_FLAG_OPEN_REPARSE_POINT = 0x00200000;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

// Only Offset and OffsetHigh are read, by the lock functions; overlapped I/O
// is not supported.
struct OVERLAPPED {
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
};
using LPOVERLAPPED = OVERLAPPED*;
using PLARGE_INTEGER = LARGE_INTEGER*;

// Dispositions: CREATE_NEW fails with ERROR_FILE_EXISTS on an existing file;
// CREATE_ALWAYS empties an existing file and OPEN_ALWAYS opens it, both then
// succeeding with the last error ERROR_ALREADY_EXISTS (0 when the file is new);
// OPEN_EXISTING and TRUNCATE_EXISTING (which needs GENERIC_WRITE) fail on a
// missing one with ERROR_FILE_NOT_FOUND, or ERROR_PATH_NOT_FOUND when its
// folder is missing too. A folder opens only with FILE_FLAG_BACKUP_SEMANTICS
// (otherwise ERROR_ACCESS_DENIED); opened with GENERIC_WRITE, FlushFileBuffers
// writes its entries to the disk. FILE_FLAG_OPEN_REPARSE_POINT opens the entry
// at the name itself: a symbolic link there fails with
// ERROR_CANT_RESOLVE_FILENAME (Linux opens no link as a file), a FIFO or device
// opens without waiting for a peer. CREATE_ALWAYS and OPEN_ALWAYS on a link
// that leads nowhere fail the same way rather than make its target. A handle
// of access 0 (for the file's facts) opens a FIFO or a device without waiting
// for it either. FILE_ATTRIBUTE_READONLY makes a new or emptied file
// read-only; FILE_FLAG_DELETE_ON_CLOSE removes the file when this handle is
// closed. Security attributes and the template are not read; overlapped I/O is
// not supported.
HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);
inline HANDLE CreateFile(LPCSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                         DWORD flagsAndAttributes, HANDLE templateFile) {
    return CreateFileA(path, access, shareMode, security, disposition, flagsAndAttributes, templateFile);
}

// Reads until count bytes are read or the end of the file; *done is 0 at the end.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED overlapped);
// Writes all count bytes; a full disk fails with ERROR_DISK_FULL, *done then
// telling the bytes that were written.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED overlapped);

// Without distanceHigh the distance is a signed 32-bit value and the new
// position must fit in 32 bits (else ERROR_INVALID_PARAMETER); with it, the
// distance is the signed 64-bit value of both halves and *distanceHigh receives
// the new position's high half. Failure answers INVALID_SET_FILE_POINTER
// (ERROR_NEGATIVE_SEEK before the start); a success that answers the same
// value sets the last error to NO_ERROR so the two can be told apart.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPosition, DWORD method);
// Ends the file at the current position, growing or cutting it.
// ERROR_USER_MAPPED_FILE while a mapping of the file exists.
BOOL SetEndOfFile(HANDLE file);
// The low half of the size, the high half in *sizeHigh; INVALID_FILE_SIZE on
// failure (a size whose low half is that value sets the last error to NO_ERROR).
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size);
BOOL FlushFileBuffers(HANDLE file);
// Closes a file or mapping handle.
BOOL CloseHandle(HANDLE object);

// The creation time is the birth time where the file system keeps one, else the
// last-write time. SetFileTime needs GENERIC_WRITE; a null time stays as it is,
// and the creation time cannot be set here (it is ignored).
BOOL GetFileTime(HANDLE file, LPFILETIME created, LPFILETIME accessed, LPFILETIME written);
BOOL SetFileTime(HANDLE file, const FILETIME* created, const FILETIME* accessed, const FILETIME* written);

// --- Locking byte ranges ---

constexpr DWORD LOCKFILE_FAIL_IMMEDIATELY = 0x00000001;
constexpr DWORD LOCKFILE_EXCLUSIVE_LOCK = 0x00000002;

// Locks the range of bytes from the overlapped's offset, shared or exclusive,
// for this handle: other handles, of this process or of another, that lock or
// unlock the same file respect it (the locks are advisory: reading and
// writing are not held back). Without LOCKFILE_FAIL_IMMEDIATELY the call waits
// until the range is free; with it a range held elsewhere fails at once with
// ERROR_LOCK_VIOLATION. An exclusive lock needs a handle with GENERIC_WRITE
// (ERROR_ACCESS_DENIED otherwise). A range this handle holds already is
// changed to the mode asked for. Closing the handle releases its locks.
BOOL LockFileEx(HANDLE file, DWORD flags, DWORD reserved, DWORD bytesLow, DWORD bytesHigh, LPOVERLAPPED overlapped);
// Releases a range this handle locked. Unlike the home platform, a range it
// does not hold is no error (the file system keeps no account of it).
BOOL UnlockFileEx(HANDLE file, DWORD reserved, DWORD bytesLow, DWORD bytesHigh, LPOVERLAPPED overlapped);

struct BY_HANDLE_FILE_INFORMATION {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD dwVolumeSerialNumber;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD nNumberOfLinks;
    DWORD nFileIndexHigh;
    DWORD nFileIndexLow;
};
using LPBY_HANDLE_FILE_INFORMATION = BY_HANDLE_FILE_INFORMATION*;

// Facts of an open file. The volume serial number and the file index (the
// device and the inode) name the file itself, whatever path reached it: two
// handles with equal ones are open on the same file. Attributes and times
// follow the rule of the find data.
BOOL GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information);

// --- File mappings ---

constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD PAGE_WRITECOPY = 0x08;

constexpr DWORD FILE_MAP_COPY = 0x0001;
constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001F;

// Views start at multiples of this many bytes.
constexpr DWORD MAPPING_ALLOCATION_GRANULARITY = 0x10000;

// A mapping of the file's first size bytes (0: the whole file). With
// PAGE_READWRITE (the handle needs GENERIC_WRITE) a file shorter than size is
// grown to it first, so every byte of a view lies inside the file; with
// PAGE_READONLY or PAGE_WRITECOPY a size beyond the file's end fails with
// ERROR_NOT_ENOUGH_MEMORY. An empty file with size 0 fails with
// ERROR_FILE_INVALID. Names are not supported (ERROR_INVALID_PARAMETER).
HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protect, DWORD sizeHigh, DWORD sizeLow,
                          LPCSTR name);
inline HANDLE CreateFileMapping(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protect, DWORD sizeHigh,
                                DWORD sizeLow, LPCSTR name) {
    return CreateFileMappingA(file, security, protect, sizeHigh, sizeLow, name);
}
// A view of bytes bytes from the offset (0: up to the mapping's end). The
// offset is a multiple of MAPPING_ALLOCATION_GRANULARITY (else
// ERROR_MAPPED_ALIGNMENT); a view beyond the mapping's size fails with
// ERROR_ACCESS_DENIED, as does FILE_MAP_WRITE on a read-only mapping.
// FILE_MAP_COPY writes go to private pages, never to the file. The view keeps
// the mapping alive after its handle is closed.
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
BOOL UnmapViewOfFile(LPCVOID view);
// Writes the changed pages of bytes bytes from address (0: to the view's end).
BOOL FlushViewOfFile(LPCVOID address, SIZE_T bytes);
