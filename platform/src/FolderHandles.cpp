// Folders and files named one unit at a time in a folder held open.
#include "platform/FolderHandles.h"
#include "platform/Files.h"

#include "FileAttributes.h"
#include "HandleTable.h"
#include "PathTranslation.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string_view>

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE FailHandle(DWORD code) {
    SetLastError(code);
    return INVALID_HANDLE_VALUE;
}

// The code keeps the errno behind it, so that a person reads the cause.
HANDLE FailHandle(DWORD code, int cause) {
    SetLastErrorWithErrno(code, cause);
    return INVALID_HANDLE_VALUE;
}

BOOL Fail(DWORD code) {
    SetLastError(code);
    return FALSE;
}

bool IsSingleUnit(LPCSTR name) {
    return name && *name && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 &&
           !std::strpbrk(name, "/\\");
}

// The open folder and the name in it; null with the last error set.
std::shared_ptr<FileObject> FolderAnd(HANDLE folder, LPCSTR name) {
    std::shared_ptr<FileObject> opened = FindFileHandle(folder);
    if (opened && !IsSingleUnit(name)) {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    return opened;
}

// The open folder of the entry name, which is there: its facts, of a link
// itself. Null with the last error set.
std::shared_ptr<FileObject> FolderOfEntry(HANDLE folder, LPCSTR name, struct stat& facts) {
    std::shared_ptr<FileObject> parent = FolderAnd(folder, name);
    if (parent && fstatat(parent->fd, name, &facts, AT_SYMLINK_NOFOLLOW) != 0) {
        SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ErrorFromErrno(errno));
        return nullptr;
    }
    return parent;
}

std::string Below(const FileObject& folder, LPCSTR name) {
    return folder.native.empty() || folder.native.back() == '/' ? folder.native + name : folder.native + "/" + name;
}

// A folder descriptor for the *at calls: nothing is read through it, so the
// folder needs no read permission.
HANDLE AddFolderHandle(int fd, std::string native) {
    struct stat facts;
    if (fstat(fd, &facts) != 0) {
        const DWORD code = ErrorFromErrno(errno);
        close(fd);
        return FailHandle(code);
    }
    auto folder = std::make_shared<FileObject>(fd, FileIdentity{facts.st_dev, facts.st_ino}, 0, kShareAll,
                                               std::move(native), false);
    return AddFileHandle(folder);
}

DWORD FolderError(int error) {
    if (error == ENOTDIR || error == ELOOP)
        return ERROR_DIRECTORY;
    return error == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(error);
}

// What stands in the way of replacing or removing the entry: a folder or a
// read-only file, or a file a handle holds without sharing its deletion.
DWORD RefusalToReplaceAt(int folder, LPCSTR name) {
    struct stat facts;
    if (fstatat(folder, name, &facts, AT_SYMLINK_NOFOLLOW) != 0)
        return ERROR_SUCCESS;
    if (S_ISDIR(facts.st_mode) || (S_ISREG(facts.st_mode) && !(facts.st_mode & S_IWUSR)))
        return ERROR_ACCESS_DENIED;
    return SharingAllows(FileIdentity{facts.st_dev, facts.st_ino}, DELETE, kShareAll) ? ERROR_SUCCESS
                                                                                       : ERROR_SHARING_VIOLATION;
}

HANDLE AddFileHandleOf(int fd, DWORD shareMode, std::string native) {
    struct stat facts;
    if (fstat(fd, &facts) != 0) {
        const DWORD code = ErrorFromErrno(errno);
        close(fd);
        return FailHandle(code);
    }
    auto file = std::make_shared<FileObject>(fd, FileIdentity{facts.st_dev, facts.st_ino}, GENERIC_READ | GENERIC_WRITE,
                                             shareMode, std::move(native), false);
    const HANDLE handle = AddFileHandle(file);
    SetLastError(handle == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS);
    return handle;
}

// An unnamed file is named through its entry in /proc where linking the
// descriptor itself is refused (it takes a privilege that users lack before
// Linux 6.10).
bool CanNameUnnamedFiles() {
    static const bool can = access("/proc/self/fd", X_OK) == 0;
    return can;
}

bool LinkDescriptor(int file, int folder, LPCSTR name) {
    static std::atomic<bool> linksDescriptors{true};
    if (linksDescriptors && linkat(file, "", folder, name, AT_EMPTY_PATH) == 0)
        return true;
    if (linksDescriptors && errno != ENOENT)
        return false;
    const std::string entry = "/proc/self/fd/" + std::to_string(file);
    if (linkat(AT_FDCWD, entry.c_str(), folder, name, AT_SYMLINK_FOLLOW) != 0)
        return false;
    linksDescriptors = false;
    return true;
}

// A relative path with no drive and no "." or ".." unit, which the system
// resolves as the path layer does; native receives it with '/' separators.
bool IsPlainRelativePath(LPCSTR path, std::string& native) {
    native = path;
    if (native.empty() || native[0] == '\\' || native[0] == '/' || native.find(':') != std::string::npos)
        return false;
    std::replace(native.begin(), native.end(), '\\', '/');
    for (size_t start = 0; start <= native.size();) {
        const size_t end = std::min(native.find('/', start), native.size());
        const std::string_view unit(native.data() + start, end - start);
        if (unit == "." || unit == ".." || unit.empty())
            return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

HANDLE OpenFolder(LPCSTR path) {
    if (!path)
        return FailHandle(ERROR_INVALID_PARAMETER);
    std::string native;
    int fd = -1;
    const NativeAttempt opened = AttemptOnNativePath(path, native, [&fd](const std::string& at) {
        fd = open(at.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        return fd >= 0;
    });
    if (opened == NativeAttempt::NotLocal)
        return INVALID_HANDLE_VALUE;
    if (opened == NativeAttempt::Failed) {
        // A file on the way is a missing path; the folder itself a file, no folder.
        struct stat facts;
        const int error = errno;
        const bool file = error == ENOTDIR && stat(native.c_str(), &facts) == 0 && !S_ISDIR(facts.st_mode);
        return FailHandle(file ? ERROR_DIRECTORY : error == ENOTDIR ? ERROR_PATH_NOT_FOUND : FolderError(error), error);
    }
    return AddFolderHandle(fd, native);
}

BOOL IsFolderAt(HANDLE folder, LPCSTR path) {
    const std::shared_ptr<FileObject> opened = FindFileHandle(folder);
    if (!opened || !path)
        return FALSE;
    struct stat facts;
    const auto leadsThere = [&] { return FileIdentity{facts.st_dev, facts.st_ino} == opened->identity; };
    // A plain relative path is looked up from the working folder as it
    // stands, without the working folder's path being read first.
    std::string relative;
    if (IsPlainRelativePath(path, relative) && stat(relative.c_str(), &facts) == 0 && leadsThere())
        return TRUE;
    std::string native;
    const NativeAttempt found = AttemptOnNativePath(
        path, native, [&facts](const std::string& at) { return stat(at.c_str(), &facts) == 0; });
    return found == NativeAttempt::Done && leadsThere();
}

HANDLE OpenFolderIn(HANDLE folder, LPCSTR name, BOOL create) {
    const std::shared_ptr<FileObject> parent = FolderAnd(folder, name);
    if (!parent)
        return INVALID_HANDLE_VALUE;
    constexpr int flags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = openat(parent->fd, name, flags);
    if (fd < 0 && errno == ENOENT && create) {
        if (mkdirat(parent->fd, name, 0777) != 0 && errno != EEXIST)
            return FailHandle(ErrorFromErrno(errno));
        fd = openat(parent->fd, name, flags);
    }
    if (fd < 0)
        return FailHandle(FolderError(errno), errno);
    return AddFolderHandle(fd, Below(*parent, name));
}

BOOL GetFileInformationIn(HANDLE folder, LPCSTR name, LPBY_HANDLE_FILE_INFORMATION information) {
    const std::shared_ptr<FileObject> parent = FolderAnd(folder, name);
    if (!parent || !information)
        return parent ? Fail(ERROR_INVALID_PARAMETER) : FALSE;
    struct stat status;
    if (fstatat(parent->fd, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return Fail(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ErrorFromErrno(errno));
    BY_HANDLE_FILE_INFORMATION facts{};
    FillHandleInformation(status, facts);
    if (S_ISLNK(status.st_mode))
        facts.dwFileAttributes = FILE_ATTRIBUTE_REPARSE_POINT;
    facts.ftLastWriteTime = FileTimeFromUnixTime(status.st_mtim.tv_sec, status.st_mtim.tv_nsec);
    facts.ftLastAccessTime = FileTimeFromUnixTime(status.st_atim.tv_sec, status.st_atim.tv_nsec);
    facts.ftCreationTime = facts.ftLastWriteTime;
    *information = facts;
    return TRUE;
}

HANDLE CreateNewFileIn(HANDLE folder, LPCSTR name, DWORD shareMode) {
    const std::shared_ptr<FileObject> parent = FolderAnd(folder, name);
    if (!parent)
        return INVALID_HANDLE_VALUE;
    const int fd = openat(parent->fd, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return FailHandle(ErrorFromErrno(errno));
    const HANDLE handle = AddFileHandleOf(fd, shareMode, Below(*parent, name));
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        unlinkat(parent->fd, name, 0);
        SetLastError(code);
    }
    return handle;
}

HANDLE CreateUnnamedFileIn(HANDLE folder, DWORD shareMode) {
    const std::shared_ptr<FileObject> parent = FindFileHandle(folder);
    if (!parent)
        return INVALID_HANDLE_VALUE;
    if (!CanNameUnnamedFiles())
        return FailHandle(ERROR_NOT_SUPPORTED);
    const int fd = openat(parent->fd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
        return FailHandle(ERROR_NOT_SUPPORTED, errno);
    if (fd < 0) {
        const int error = errno;
        struct stat facts;
        if (fstat(parent->fd, &facts) == 0 && facts.st_nlink == 0)
            return FailHandle(ERROR_PATH_NOT_FOUND, ENOENT);  // the folder has been removed
        return FailHandle(ErrorFromErrno(error), error);
    }
    return AddFileHandleOf(fd, shareMode, parent->native);
}

BOOL NameFileIn(HANDLE file, HANDLE folder, LPCSTR name) {
    const std::shared_ptr<FileObject> unnamed = FindFileHandle(file);
    const std::shared_ptr<FileObject> parent = unnamed ? FolderAnd(folder, name) : nullptr;
    if (!parent)
        return FALSE;
    if (!LinkDescriptor(unnamed->fd, parent->fd, name))
        return Fail(ErrorFromErrno(errno));
    unnamed->native = Below(*parent, name);
    return TRUE;
}

BOOL MoveFileIn(HANDLE folder, LPCSTR from, HANDLE toFolder, LPCSTR to) {
    const std::shared_ptr<FileObject> source = FolderAnd(folder, from);
    const std::shared_ptr<FileObject> target = source ? FolderAnd(toFolder, to) : nullptr;
    if (!target)
        return FALSE;
    struct stat facts;
    if (fstatat(source->fd, from, &facts, AT_SYMLINK_NOFOLLOW) != 0)
        return Fail(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ErrorFromErrno(errno));
    if (!SharingAllows(FileIdentity{facts.st_dev, facts.st_ino}, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE))
        return Fail(ERROR_SHARING_VIOLATION);
    if (const DWORD refusal = RefusalToReplaceAt(target->fd, to))
        return Fail(refusal);
    if (renameat(source->fd, from, target->fd, to) != 0)
        return Fail(ErrorFromErrno(errno));
    return TRUE;
}

BOOL DeleteFileIn(HANDLE folder, LPCSTR name) {
    struct stat facts;
    const std::shared_ptr<FileObject> parent = FolderOfEntry(folder, name, facts);
    if (!parent)
        return FALSE;
    if (const DWORD refusal = RefusalToReplaceAt(parent->fd, name))
        return Fail(refusal);
    if (unlinkat(parent->fd, name, 0) != 0)
        return Fail(ErrorFromErrno(errno));
    return TRUE;
}

BOOL SetReadOnlyIn(HANDLE folder, LPCSTR name, BOOL readOnly) {
    struct stat facts;
    const std::shared_ptr<FileObject> parent = FolderOfEntry(folder, name, facts);
    if (!parent)
        return FALSE;
    if (!S_ISREG(facts.st_mode))
        return Fail(ERROR_ACCESS_DENIED);
    constexpr mode_t kWritable = S_IWUSR | S_IWGRP | S_IWOTH;
    const mode_t mode = readOnly ? facts.st_mode & ~kWritable : facts.st_mode | S_IWUSR;
    if (mode == facts.st_mode)
        return TRUE;
    // Where the system cannot change a mode without following a link, the
    // plain file just seen is changed.
    if (fchmodat(parent->fd, name, mode & 07777, AT_SYMLINK_NOFOLLOW) == 0 ||
        ((errno == ENOTSUP || errno == EOPNOTSUPP) && fchmodat(parent->fd, name, mode & 07777, 0) == 0))
        return TRUE;
    return Fail(ErrorFromErrno(errno));
}

BOOL RemoveFolderIn(HANDLE folder, LPCSTR name) {
    struct stat facts;
    const std::shared_ptr<FileObject> parent = FolderOfEntry(folder, name, facts);
    if (!parent)
        return FALSE;
    if (!S_ISDIR(facts.st_mode))
        return Fail(ERROR_DIRECTORY);
    if (unlinkat(parent->fd, name, AT_REMOVEDIR) != 0)
        return Fail(errno == ENOTEMPTY || errno == EEXIST ? ERROR_DIR_NOT_EMPTY : ErrorFromErrno(errno));
    return TRUE;
}
