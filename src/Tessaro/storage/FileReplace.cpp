#include "FileReplace.h"

#include "platform/Files.h"
#include "platform/Handles.h"
#include "tools/VNPath.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

bool FileFactsOf(LPCSTR path, BY_HANDLE_FILE_INFORMATION& facts, bool entryItself) {
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (entryItself ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    HANDLE file = CreateFileA(path, 0, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool known = GetFileInformationByHandle(file, &facts);
    CloseHandle(file);
    return known;
}

bool IsSameFile(LPCSTR first, LPCSTR second) {
    BY_HANDLE_FILE_INFORMATION one;
    BY_HANDLE_FILE_INFORMATION other;
    return FileFactsOf(first, one) && FileFactsOf(second, other) &&
           one.dwVolumeSerialNumber == other.dwVolumeSerialNumber && one.nFileIndexHigh == other.nFileIndexHigh &&
           one.nFileIndexLow == other.nFileIndexLow;
}

bool FlushFile(LPCSTR path) {
    HANDLE file = CreateFileA(path, GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool flushed = FlushFileBuffers(file);
    const DWORD error = GetLastError();
    CloseHandle(file);
    SetLastError(error);
    return flushed;
}

bool MoveOverTarget(LPCSTR replacement, LPCSTR target) {
    return MoveFileExA(replacement, target, MOVEFILE_REPLACE_EXISTING);
}

bool CopyOverTarget(LPCSTR source, LPCSTR target) {
    char temporary[MAX_PATH];
    if (GetTempFileNameA(CVNPath(target).GetPath(), "DAT", 0, temporary) == 0)
        return false;
    if (CopyFileA(source, temporary, FALSE) && FlushFile(temporary) && MoveOverTarget(temporary, target))
        return true;
    const DWORD error = GetLastError();
    DeleteFileA(temporary);
    SetLastError(error);
    return false;
}
