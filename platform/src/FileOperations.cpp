// Attributes, deleting, moving and copying files, and folders.
#include "platform/Files.h"
#include "platform/Text.h"

#include "FileCopy.h"
#include "HandleTable.h"
#include "PathTranslation.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

BOOL Fail(DWORD code) {
    SetLastError(code);
    return FALSE;
}

BOOL Succeed(DWORD code) { return code == ERROR_SUCCESS ? TRUE : Fail(code); }

// The native path of an existing entry and its facts; false with the last error set.
bool ExistingEntry(LPCSTR path, std::string& native, struct stat& facts) {
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const NativeAttempt look =
        AttemptOnNativePath(path, native, [&facts](const std::string& at) { return lstat(at.c_str(), &facts) == 0; });
    if (look == NativeAttempt::Failed)
        SetLastErrorForPath(native);
    return look == NativeAttempt::Done;
}

// The native paths of an existing source and of a target; false with the last error set.
bool SourceAndTarget(LPCSTR from, LPCSTR to, std::string& source, struct stat& facts, std::string& target) {
    if (!ExistingEntry(from, source, facts))
        return false;
    if (!to) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return ToNativePath(to, target);
}

std::string LastUnit(const std::string& path) { return path.substr(path.find_last_of("\\/") + 1); }

std::string FolderOf(const std::string& native) { return native.substr(0, native.find_last_of('/') + 1); }

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    return _mbsicmp(reinterpret_cast<const unsigned char*>(a.c_str()),
                    reinterpret_cast<const unsigned char*>(b.c_str())) == 0;
}

// The case-blind lookup finds the source again when the target differs from it
// by case alone: the target then keeps the case it was given.
std::string RenameTarget(const std::string& source, const std::string& target, const std::string& givenTarget) {
    std::string given = LastUnit(givenTarget);
    if (FolderOf(source) == FolderOf(target) && LastUnit(source) == LastUnit(target) &&
        EqualIgnoringCase(given, LastUnit(target)))
        return FolderOf(target) + given;
    return target;
}

DWORD MoveAcrossDevices(const std::string& source, const struct stat& facts, const std::string& target) {
    if (S_ISDIR(facts.st_mode))
        return ERROR_NOT_SAME_DEVICE;
    if (S_ISLNK(facts.st_mode))
        unlink(target.c_str());
    DWORD failure = S_ISLNK(facts.st_mode) ? CopySymbolicLink(source, target) : CopyRegularFile(source, target, false);
    if (failure == ERROR_SUCCESS && unlink(source.c_str()) != 0)
        failure = ErrorFromErrno(errno);
    return failure;
}

// The entries of the folder written through to the disk.
bool SyncFolder(const std::string& native) {
    const std::string folder = FolderOf(native);
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0;
    const int error = errno;
    close(fd);
    errno = error;
    return synced;
}

// A move written through: the folders of both names synced. The move itself
// is done when a sync fails.
BOOL WriteThrough(const std::string& source, const std::string& target) {
    if (!SyncFolder(target) || (FolderOf(source) != FolderOf(target) && !SyncFolder(source)))
        return Fail(ErrorFromErrno(errno));
    return TRUE;
}

}  // namespace

BOOL SetFileAttributesA(LPCSTR path, DWORD attributes) {
    std::string native;
    struct stat facts;
    if (!ExistingEntry(path, native, facts))
        return FALSE;
    if (S_ISLNK(facts.st_mode) && stat(native.c_str(), &facts) != 0)
        return Fail(SetLastErrorForPath(native));
    mode_t writable = S_IWUSR | S_IWGRP | S_IWOTH;
    mode_t mode = (attributes & FILE_ATTRIBUTE_READONLY) ? facts.st_mode & ~writable : facts.st_mode | S_IWUSR;
    if (mode != facts.st_mode && chmod(native.c_str(), mode & 07777) != 0)
        return Fail(SetLastErrorForPath(native));
    return TRUE;
}

BOOL DeleteFileA(LPCSTR path) {
    std::string native;
    struct stat facts;
    if (!ExistingEntry(path, native, facts))
        return FALSE;
    if (DWORD refusal = RefusalToReplace(native, DELETE))
        return Fail(refusal);
    if (unlink(native.c_str()) != 0)
        return Fail(SetLastErrorForPath(native));
    return TRUE;
}

BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
    std::string source;
    struct stat facts;
    std::string target;
    if (!SourceAndTarget(from, to, source, facts, target))
        return FALSE;
    target = RenameTarget(source, target, to);
    if (!SharingAllows(FileIdentity{facts.st_dev, facts.st_ino}, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE))
        return Fail(ERROR_SHARING_VIOLATION);
    struct stat existing;
    if (source != target && lstat(target.c_str(), &existing) == 0) {
        if (!(flags & MOVEFILE_REPLACE_EXISTING))
            return Fail(ERROR_ALREADY_EXISTS);
        if (DWORD refusal = S_ISDIR(facts.st_mode) ? ERROR_ACCESS_DENIED : RefusalToReplace(target, DELETE))
            return Fail(refusal);
    }
    if (rename(source.c_str(), target.c_str()) == 0)
        return (flags & MOVEFILE_WRITE_THROUGH) ? WriteThrough(source, target) : TRUE;
    if (errno == EXDEV && (flags & MOVEFILE_COPY_ALLOWED))
        return Succeed(MoveAcrossDevices(source, facts, target));
    return Fail(SetLastErrorForPath(target, ERROR_ALREADY_EXISTS));
}

BOOL MoveFileA(LPCSTR from, LPCSTR to) { return MoveFileExA(from, to, MOVEFILE_COPY_ALLOWED); }

BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists) {
    std::string source;
    struct stat facts;
    std::string target;
    if (!SourceAndTarget(from, to, source, facts, target))
        return FALSE;
    DWORD failure = CopyRegularFile(source, target, failIfExists);
    if (failure == ERROR_FILE_NOT_FOUND) {
        errno = ENOENT;  // the target's folder: 3 when it is missing
        failure = SetLastErrorForPath(target);
    }
    return Succeed(failure);
}

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES) {
    std::string native;
    if (!path)
        return Fail(ERROR_INVALID_PARAMETER);
    if (!ToNativePath(path, native))
        return FALSE;
    if (mkdir(native.c_str(), 0777) != 0)
        return Fail(SetLastErrorForPath(native, ERROR_ALREADY_EXISTS));
    return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR path) {
    std::string native;
    struct stat facts;
    if (!ExistingEntry(path, native, facts))
        return FALSE;
    if (!S_ISDIR(facts.st_mode))
        return Fail(ERROR_DIRECTORY);
    if (rmdir(native.c_str()) != 0)
        return Fail(errno == EEXIST ? ERROR_DIR_NOT_EMPTY : SetLastErrorForPath(native));
    return TRUE;
}
