// File handles: opening by disposition, reading, writing, positions, sizes, times.
#include "platform/Files.h"
#include "platform/Handles.h"

#include "Calendar.h"
#include "FileAttributes.h"
#include "HandleTable.h"
#include "PathTranslation.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

struct OpenedDescriptor {
    int fd = -1;
    bool existed = false;
};

// The entry at the name itself: a link is not followed (Linux opens no link
// as a file, so that fails), and a FIFO or device does not wait for a peer.
int EntryFlagsFor(DWORD flags) { return (flags & FILE_FLAG_OPEN_REPARSE_POINT) ? O_NOFOLLOW | O_NONBLOCK : 0; }

// A handle that neither reads nor writes only looks at the file: it never
// waits, as opening a FIFO would until its other end is opened.
int OpenFlagsFor(DWORD access, DWORD flags) {
    bool read = access & GENERIC_READ;
    bool write = access & GENERIC_WRITE;
    return O_CLOEXEC | EntryFlagsFor(flags) |
           (read && write ? O_RDWR : write ? O_WRONLY : read ? O_RDONLY : O_RDONLY | O_NONBLOCK);
}

// Opens an existing entry; a folder opens only when asked for, and Linux
// reads it whatever the access.
int OpenExisting(const std::string& native, DWORD access, DWORD flags) {
    int fd = open(native.c_str(), OpenFlagsFor(access, flags));
    if (fd < 0 && errno == EISDIR && (flags & FILE_FLAG_BACKUP_SEMANTICS))
        fd = open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | EntryFlagsFor(flags));
    return fd;
}

bool IsLink(const std::string& native) {
    struct stat facts;
    return lstat(native.c_str(), &facts) == 0 && S_ISLNK(facts.st_mode);
}

// Creates the file when the disposition allows it, telling whether it existed.
// -1 with errno set on failure.
OpenedDescriptor OpenByDisposition(const std::string& native, DWORD access, DWORD disposition, DWORD flags) {
    OpenedDescriptor opened;
    mode_t mode = (flags & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    int createFlags = OpenFlagsFor(access, flags) | O_CREAT | O_EXCL;
    if (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING) {
        opened.fd = OpenExisting(native, access, flags);
        opened.existed = true;
        return opened;
    }
    if (disposition == CREATE_NEW) {
        opened.fd = open(native.c_str(), createFlags, mode);
        return opened;
    }
    // CREATE_ALWAYS, OPEN_ALWAYS: the entry may come and go between the two
    // tries. A link that leads nowhere stays, and nothing is made through it.
    for (;;) {
        opened.fd = open(native.c_str(), createFlags, mode);
        if (opened.fd >= 0 || errno != EEXIST)
            return opened;
        opened.fd = OpenExisting(native, access, flags);
        if (opened.fd >= 0 || errno != ENOENT) {
            opened.existed = true;
            return opened;
        }
        if (IsLink(native)) {
            errno = ELOOP;
            return opened;
        }
    }
}

// Opens path by its disposition; false with the last error set. A file that
// must exist already is opened as spelled first, with no lookup of its own; one
// that may be created is looked up first, so that another case of its name is
// found rather than made beside it.
bool OpenNative(LPCSTR path, DWORD access, DWORD disposition, DWORD flags, std::string& native,
                OpenedDescriptor& opened) {
    const auto open = [&](const std::string& at) {
        opened = OpenByDisposition(at, access, disposition, flags);
        return opened.fd >= 0;
    };
    if (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING) {
        const NativeAttempt attempt = AttemptOnNativePath(path, native, open);
        if (attempt == NativeAttempt::Failed)
            SetLastErrorForPath(native);
        return attempt == NativeAttempt::Done;
    }
    if (!ToNativePath(path, native))
        return false;
    if (open(native))
        return true;
    SetLastErrorForPath(native);
    return false;
}

bool IsValidDisposition(DWORD disposition, DWORD access) {
    if (disposition == TRUNCATE_EXISTING)
        return access & GENERIC_WRITE;
    return disposition >= CREATE_NEW && disposition <= OPEN_ALWAYS;
}

// The home platform refuses to write or empty a read-only file and to open a
// folder as a file, whoever asks.
DWORD RefusalOf(const struct stat& status, bool existed, DWORD access, bool truncates, DWORD flags) {
    if (S_ISDIR(status.st_mode)) {
        const bool asFolder = (flags & FILE_FLAG_BACKUP_SEMANTICS) && !truncates;
        return asFolder ? ERROR_SUCCESS : ErrorFromErrno(EISDIR);
    }
    bool readOnly = S_ISREG(status.st_mode) && !(status.st_mode & S_IWUSR);
    return existed && readOnly && ((access & GENERIC_WRITE) || truncates) ? ErrorFromErrno(EACCES) : ERROR_SUCCESS;
}

HANDLE Fail(DWORD code) {
    SetLastError(code);
    return INVALID_HANDLE_VALUE;
}

// Empties an existing file, or makes a new or emptied file read-only, after
// the share check has let the handle in.
DWORD PrepareContent(const FileObject& file, bool truncates, DWORD flags) {
    if (truncates && IsFileMapped(file.identity))
        return ERROR_USER_MAPPED_FILE;
    if (truncates && ftruncate(file.fd, 0) != 0)
        return ErrorFromErrno(errno);
    struct stat status;
    if ((flags & FILE_ATTRIBUTE_READONLY) && fstat(file.fd, &status) == 0 &&
        fchmod(file.fd, status.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) != 0)
        return ErrorFromErrno(errno);
    return ERROR_SUCCESS;
}

std::shared_ptr<FileObject> WritableFile(HANDLE handle) {
    std::shared_ptr<FileObject> file = FindFileHandle(handle);
    if (file && !file->CanWrite()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return file;
}

bool FileSize(const FileObject& file, uint64_t& size) {
    struct stat status;
    if (fstat(file.fd, &status) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    size = static_cast<uint64_t>(status.st_size);
    return true;
}

// The position a move would reach; ERROR_NEGATIVE_SEEK before the start.
bool TargetPosition(const FileObject& file, int64_t distance, DWORD method, int64_t& target) {
    int64_t base = 0;
    uint64_t size = 0;
    if (method == FILE_CURRENT) {
        base = lseek(file.fd, 0, SEEK_CUR);
        if (base < 0) {
            SetLastErrorFromErrno();
            return false;
        }
    } else if (method == FILE_END) {
        if (!FileSize(file, size))
            return false;
        base = static_cast<int64_t>(size);
    } else if (method != FILE_BEGIN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (__builtin_add_overflow(base, distance, &target)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return false;
    }
    return true;
}

bool MovePointer(const FileObject& file, int64_t target) {
    if (lseek(file.fd, target, SEEK_SET) < 0) {
        SetLastErrorFromErrno();
        return false;
    }
    return true;
}

timespec TimeOrOmit(const FILETIME* time) {
    return time ? UnixTimeFromFileTime(*time) : timespec{0, UTIME_OMIT};
}

}  // namespace

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES, DWORD disposition,
                   DWORD flagsAndAttributes, HANDLE) {
    if (access & GENERIC_ALL)
        access |= GENERIC_READ | GENERIC_WRITE;
    access &= GENERIC_READ | GENERIC_WRITE;
    if (!path || !IsValidDisposition(disposition, access))
        return Fail(ERROR_INVALID_PARAMETER);
    std::string native;
    OpenedDescriptor opened;
    if (!OpenNative(path, access, disposition, flagsAndAttributes, native, opened))
        return INVALID_HANDLE_VALUE;
    struct stat status;
    const bool waitsAgain = !(flagsAndAttributes & FILE_FLAG_OPEN_REPARSE_POINT) ||
                            fcntl(opened.fd, F_SETFL, fcntl(opened.fd, F_GETFL) & ~O_NONBLOCK) == 0;
    if (!waitsAgain || fstat(opened.fd, &status) != 0) {
        DWORD code = ErrorFromErrno(errno);
        close(opened.fd);
        return Fail(code);
    }
    FileIdentity identity{status.st_dev, status.st_ino};
    bool truncates = opened.existed && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING);
    if (DWORD refusal = RefusalOf(status, opened.existed, access, truncates, flagsAndAttributes)) {
        close(opened.fd);
        return Fail(refusal);
    }
    auto file = std::make_shared<FileObject>(opened.fd, identity, access, shareMode, native, false);
    HANDLE handle = AddFileHandle(file);
    if (handle == INVALID_HANDLE_VALUE)
        return INVALID_HANDLE_VALUE;
    if (DWORD failure = PrepareContent(*file, truncates, opened.existed && !truncates ? 0 : flagsAndAttributes)) {
        RemoveHandle(handle);
        return Fail(failure);
    }
    file->deleteOnClose = flagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE;
    bool reportExisting = opened.existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS);
    SetLastError(reportExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED) {
    if (done)
        *done = 0;
    std::shared_ptr<FileObject> file = FindFileHandle(handle);
    if (!file)
        return FALSE;
    if (!file->CanRead() || (!buffer && count > 0)) {
        SetLastError(file->CanRead() ? ERROR_INVALID_PARAMETER : ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD total = 0;
    while (total < count) {
        ssize_t got = read(file->fd, static_cast<char*>(buffer) + total, count - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            SetLastErrorFromErrno();
            return FALSE;
        }
        if (got == 0)
            break;
        total += static_cast<DWORD>(got);
        if (done)
            *done = total;
    }
    return TRUE;
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED) {
    if (done)
        *done = 0;
    std::shared_ptr<FileObject> file = WritableFile(handle);
    if (!file)
        return FALSE;
    if (!buffer && count > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD total = 0;
    while (total < count) {
        ssize_t put = write(file->fd, static_cast<const char*>(buffer) + total, count - total);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            // A write that takes nothing found no room.
            SetLastError(ErrorFromErrno(put == 0 ? ENOSPC : errno));
            return FALSE;
        }
        total += static_cast<DWORD>(put);
        if (done)
            *done = total;
    }
    return TRUE;
}

DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* distanceHigh, DWORD method) {
    std::shared_ptr<FileObject> file = FindFileHandle(handle);
    if (!file)
        return INVALID_SET_FILE_POINTER;
    int64_t move = distanceHigh ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                                       static_cast<uint32_t>(distance))
                                : distance;
    int64_t target = 0;
    if (!TargetPosition(*file, move, method, target))
        return INVALID_SET_FILE_POINTER;
    if (!distanceHigh && target > static_cast<int64_t>(UINT32_MAX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (!MovePointer(*file, target))
        return INVALID_SET_FILE_POINTER;
    if (distanceHigh)
        *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(target) >> 32);
    DWORD low = static_cast<DWORD>(target);
    if (low == INVALID_SET_FILE_POINTER)
        SetLastError(NO_ERROR);
    return low;
}

// Asking where the pointer is moves nothing.
BOOL SetFilePointerEx(HANDLE handle, LARGE_INTEGER distance, PLARGE_INTEGER newPosition, DWORD method) {
    std::shared_ptr<FileObject> file = FindFileHandle(handle);
    int64_t target = 0;
    const bool stays = method == FILE_CURRENT && distance.QuadPart == 0;
    if (!file || !TargetPosition(*file, distance.QuadPart, method, target) || (!stays && !MovePointer(*file, target)))
        return FALSE;
    if (newPosition)
        newPosition->QuadPart = target;
    return TRUE;
}

BOOL SetEndOfFile(HANDLE handle) {
    std::shared_ptr<FileObject> file = WritableFile(handle);
    if (!file)
        return FALSE;
    if (IsFileMapped(file->identity)) {
        SetLastError(ERROR_USER_MAPPED_FILE);
        return FALSE;
    }
    off_t position = lseek(file->fd, 0, SEEK_CUR);
    if (position < 0 || ftruncate(file->fd, position) != 0) {
        SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

DWORD GetFileSize(HANDLE handle, LPDWORD sizeHigh) {
    std::shared_ptr<FileObject> file = FindFileHandle(handle);
    uint64_t size = 0;
    if (!file || !FileSize(*file, size))
        return INVALID_FILE_SIZE;
    if (sizeHigh)
        *sizeHigh = static_cast<DWORD>(size >> 32);
    DWORD low = static_cast<DWORD>(size);
    if (low == INVALID_FILE_SIZE)
        SetLastError(NO_ERROR);
    return low;
}

BOOL GetFileSizeEx(HANDLE handle, PLARGE_INTEGER size) {
    std::shared_ptr<FileObject> file = FindFileHandle(handle);
    uint64_t bytes = 0;
    if (!file || !size || !FileSize(*file, bytes))
        return FALSE;
    size->QuadPart = static_cast<LONGLONG>(bytes);
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE handle) {
    std::shared_ptr<FileObject> file = WritableFile(handle);
    if (!file)
        return FALSE;
    if (fsync(file->fd) != 0) {
        SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

BOOL CloseHandle(HANDLE object) { return RemoveHandle(object); }

BOOL GetFileTime(HANDLE handle, LPFILETIME created, LPFILETIME accessed, LPFILETIME written) {
    std::shared_ptr<FileObject> file = FindFileHandle(handle);
    if (!file)
        return FALSE;
    FILETIME times[3];
    if (!ReadDescriptorTimes(file->fd, times[0], times[1], times[2])) {
        SetLastErrorFromErrno();
        return FALSE;
    }
    if (created)
        *created = times[0];
    if (accessed)
        *accessed = times[1];
    if (written)
        *written = times[2];
    return TRUE;
}

BOOL SetFileTime(HANDLE handle, const FILETIME*, const FILETIME* accessed, const FILETIME* written) {
    std::shared_ptr<FileObject> file = WritableFile(handle);
    if (!file)
        return FALSE;
    timespec times[2] = {TimeOrOmit(accessed), TimeOrOmit(written)};
    if (futimens(file->fd, times) != 0) {
        SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

BOOL GetFileInformationByHandle(HANDLE handle, LPBY_HANDLE_FILE_INFORMATION information) {
    std::shared_ptr<FileObject> file = FindFileHandle(handle);
    if (!file)
        return FALSE;
    struct stat status;
    BY_HANDLE_FILE_INFORMATION facts{};
    if (fstat(file->fd, &status) != 0 ||
        !ReadDescriptorTimes(file->fd, facts.ftCreationTime, facts.ftLastAccessTime, facts.ftLastWriteTime)) {
        SetLastErrorFromErrno();
        return FALSE;
    }
    FillHandleInformation(status, facts);
    *information = facts;
    return TRUE;
}
