#include "storage/Utility.h"

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Handles.h"
#include "platform/Version.h"

#include <string>

namespace {

// Every file goes through the platform's file functions: paths in either form,
// share modes, case-blind lookup and the thread's last error as for any file.

struct OpenMode {
    DWORD access;
    DWORD share;
    DWORD disposition;
    bool deleteFirst;
};

OpenMode OpenModeOf(int mode) {
    constexpr DWORD readWrite = GENERIC_READ | GENERIC_WRITE;
    constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE;
    switch (mode) {
    case 1: return {readWrite, FILE_SHARE_READ, OPEN_ALWAYS, true};
    case 2:
    case 64: return {GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, false};
    case 17: return {GENERIC_WRITE, 0, OPEN_EXISTING, false};
    case 66: return {readWrite, shareAll, OPEN_EXISTING, false};
    case 4129: return {GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS, false};
    case 4162: return {readWrite, shareAll, CREATE_ALWAYS, false};
    default: return {readWrite, FILE_SHARE_READ, OPEN_EXISTING, false};
    }
}

bool SeekTo(HANDLE handle, DWORD position) {
    LONG high = 0;
    SetLastError(ERROR_SUCCESS);
    return SetFilePointer(handle, static_cast<LONG>(position), &high, FILE_BEGIN) != INVALID_SET_FILE_POINTER ||
           GetLastError() == ERROR_SUCCESS;
}

std::string WithoutTrailingBackslash(LPCSTR path) {
    std::string copy = path;
    PathStripTrailingBackslash(copy.data());
    return copy.c_str();
}

}  // namespace

HANDLE FileOpenMode(LPCSTR path, int mode) {
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const OpenMode open = OpenModeOf(mode);
    if (open.deleteFirst)
        DeleteFileA(path);
    return CreateFileA(path, open.access, open.share, nullptr, open.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

int FileClose(HANDLE handle) { return CloseHandle(handle) ? 0 : -1; }

int FileDelete(LPCSTR path) { return path && DeleteFileA(path) ? 0 : -1; }

// A move never replaces an existing file.
int FileMove(LPCSTR from, LPCSTR to) { return from && to && MoveFileA(from, to) ? 0 : -1; }

DWORD FileGetSize(HANDLE handle) {
    LARGE_INTEGER size{};
    return GetFileSizeEx(handle, &size) ? static_cast<DWORD>(size.QuadPart) : 0;
}

DWORD FileSeekTruncate(HANDLE handle, DWORD position) {
    return SeekTo(handle, position) && SetEndOfFile(handle) ? position : 0;
}

DWORD FileSeek(HANDLE handle, DWORD* position) {
    if (!SeekTo(handle, *position))
        *position = static_cast<DWORD>(-1);
    return *position;
}

DWORD FileTell(HANDLE handle, DWORD* position) {
    LARGE_INTEGER current{};
    *position = SetFilePointerEx(handle, LARGE_INTEGER{}, &current, FILE_CURRENT) ? static_cast<DWORD>(current.QuadPart)
                                                                                  : static_cast<DWORD>(-1);
    return *position;
}

LONG FileReadBlock(HANDLE handle, void* buffer, DWORD* count) {
    DWORD done = 0;
    if (!ReadFile(handle, buffer, *count, &done, nullptr))
        return -1;
    *count = done;
    return static_cast<LONG>(done);
}

LONG FileWriteBlock(HANDLE handle, const void* buffer, DWORD* count) {
    DWORD done = 0;
    if (!WriteFile(handle, buffer, *count, &done, nullptr))
        return -1;
    *count = done;
    return static_cast<LONG>(done);
}

int FileReadByte(HANDLE handle) {
    unsigned char byte = 0;
    DWORD count = 1;
    return FileReadBlock(handle, &byte, &count) == 1 ? byte : -1;
}

int FileWriteByte(int value, HANDLE handle) {
    const unsigned char byte = static_cast<unsigned char>(value);
    DWORD count = 1;
    return FileWriteBlock(handle, &byte, &count) == 1 ? byte : -1;
}

DWORD FileGetAttributes(LPCSTR path) {
    const DWORD attributes = GetFileAttributesA(WithoutTrailingBackslash(path).c_str());
    return attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes;
}

BOOL FileSetAttributes(LPCSTR path, DWORD attributes) {
    return SetFileAttributesA(WithoutTrailingBackslash(path).c_str(), attributes);
}

// The version block comes from PoolAlloc's global memory (POOL_GLOBAL).
// Without a version resource, -2 tells a file that cannot be opened from one
// that has none (-8).
int FileGetVersion(LPCSTR path, DWORD* mostSignificant, DWORD* leastSignificant) {
    if (!path || !*path || !mostSignificant || !leastSignificant)
        return -1;
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &handle);
    if (size == 0) {
        const HANDLE file = FileOpenMode(path, 2);
        if (file == INVALID_HANDLE_VALUE)
            return -2;
        FileClose(file);
        return -8;
    }
    void* block = PoolAlloc(POOL_GLOBAL, size);
    if (!block)
        return -1;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    const bool read = GetFileVersionInfoA(path, handle, size, block) &&
                      VerQueryValueA(block, "\\", reinterpret_cast<LPVOID*>(&fixed), &length) &&
                      length >= sizeof(VS_FIXEDFILEINFO);
    if (read) {
        *mostSignificant = fixed->dwFileVersionMS;
        *leastSignificant = fixed->dwFileVersionLS;
    }
    PoolFree(POOL_GLOBAL, block);
    return read ? 0 : -1;
}
