// LockFileEx and UnlockFileEx: byte-range locks of the open file description,
// so that two handles conflict like two processes, as on the home platform.
#include "platform/Handles.h"

#include "HandleTable.h"

#include <cerrno>
#include <fcntl.h>

#include <algorithm>
#include <memory>

namespace {

constexpr off_t kLargestOffset = 0x7FFFFFFFFFFFFFFF;

// A range that reaches past the largest offset stops there.
bool FillRange(struct flock& range, DWORD bytesLow, DWORD bytesHigh, const OVERLAPPED* overlapped) {
    if (!overlapped)
        return false;
    const ULONGLONG start = (ULONGLONG{overlapped->OffsetHigh} << 32) | overlapped->Offset;
    const ULONGLONG length = (ULONGLONG{bytesHigh} << 32) | bytesLow;
    if (start > static_cast<ULONGLONG>(kLargestOffset) || length == 0)
        return false;
    range = {};
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(start);
    range.l_len = static_cast<off_t>(std::min<ULONGLONG>(length, kLargestOffset - start));
    return range.l_len > 0;
}

BOOL SetRange(HANDLE handle, int command, struct flock& range) {
    const std::shared_ptr<FileObject> file = FindFileHandle(handle);
    if (!file)
        return FALSE;
    if (range.l_type == F_WRLCK && !file->CanWrite()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    int result;
    do
        result = fcntl(file->fd, command, &range);
    while (result != 0 && errno == EINTR && command == F_OFD_SETLKW);
    if (result == 0)
        return TRUE;
    SetLastError(errno == EAGAIN || errno == EACCES ? ERROR_LOCK_VIOLATION : ErrorFromErrno(errno));
    return FALSE;
}

}  // namespace

BOOL LockFileEx(HANDLE file, DWORD flags, DWORD /*reserved*/, DWORD bytesLow, DWORD bytesHigh,
                LPOVERLAPPED overlapped) {
    struct flock range;
    if (!FillRange(range, bytesLow, bytesHigh, overlapped)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    range.l_type = (flags & LOCKFILE_EXCLUSIVE_LOCK) ? F_WRLCK : F_RDLCK;
    return SetRange(file, (flags & LOCKFILE_FAIL_IMMEDIATELY) ? F_OFD_SETLK : F_OFD_SETLKW, range);
}

BOOL UnlockFileEx(HANDLE file, DWORD /*reserved*/, DWORD bytesLow, DWORD bytesHigh, LPOVERLAPPED overlapped) {
    struct flock range;
    if (!FillRange(range, bytesLow, bytesHigh, overlapped)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    range.l_type = F_UNLCK;
    return SetRange(file, F_OFD_SETLK, range);
}
