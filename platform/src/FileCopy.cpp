#include "FileCopy.h"

#include "platform/Errors.h"
#include "platform/Handles.h"

#include "Descriptor.h"
#include "HandleTable.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The kernel's copy where it can, otherwise through a buffer; errno on failure.
bool CopyContent(int from, int to) {
    for (;;) {
        ssize_t copied = copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
        if (copied == 0)
            return true;
        if (copied < 0 && errno == EINTR)
            continue;
        if (copied < 0)
            break;
    }
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        ssize_t got = read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0;
        if (!WriteAll(to, buffer.data(), static_cast<size_t>(got)))
            return false;
    }
}

DWORD CopyOpenFile(int source, const struct stat& facts, int target) {
    if (!CopyContent(source, target))
        return ErrorFromErrno(errno);
    timespec times[2] = {facts.st_atim, facts.st_mtim};
    if (fchmod(target, facts.st_mode & 07777) != 0 || futimens(target, times) != 0)
        return ErrorFromErrno(errno);
    return ERROR_SUCCESS;
}

}  // namespace

DWORD RefusalToReplace(const std::string& native, DWORD access) {
    struct stat facts;
    if (lstat(native.c_str(), &facts) != 0)
        return ERROR_SUCCESS;
    if (S_ISDIR(facts.st_mode) || (S_ISREG(facts.st_mode) && !(facts.st_mode & S_IWUSR)))
        return ERROR_ACCESS_DENIED;
    FileIdentity identity{facts.st_dev, facts.st_ino};
    return SharingAllows(identity, access, shareAll) ? ERROR_SUCCESS : ERROR_SHARING_VIOLATION;
}

DWORD CopyRegularFile(const std::string& from, const std::string& to, bool failIfExists) {
    Descriptor source(open(from.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat facts;
    if (source.get() < 0 || fstat(source.get(), &facts) != 0)
        return ErrorFromErrno(errno);
    if (S_ISDIR(facts.st_mode))
        return ERROR_ACCESS_DENIED;
    FileIdentity sourceIdentity{facts.st_dev, facts.st_ino};
    FileIdentity targetIdentity;
    bool targetExists = IdentityOfPath(to, targetIdentity);
    if (targetExists && targetIdentity == sourceIdentity)
        return ERROR_SHARING_VIOLATION;
    if (targetExists && failIfExists)
        return ERROR_FILE_EXISTS;
    if (!SharingAllows(sourceIdentity, GENERIC_READ, shareAll))
        return ERROR_SHARING_VIOLATION;
    if (DWORD refusal = targetExists ? RefusalToReplace(to, GENERIC_WRITE) : ERROR_SUCCESS)
        return refusal;
    if (targetExists && IsFileMapped(targetIdentity))
        return ERROR_USER_MAPPED_FILE;
    int createFlags = O_WRONLY | O_CREAT | O_CLOEXEC | (failIfExists ? O_EXCL : O_TRUNC);
    Descriptor target(open(to.c_str(), createFlags, 0600));
    if (target.get() < 0)
        return ErrorFromErrno(errno, ERROR_FILE_EXISTS);
    DWORD failure = CopyOpenFile(source.get(), facts, target.get());
    if (failure != ERROR_SUCCESS)
        unlink(to.c_str());
    return failure;
}

DWORD CopySymbolicLink(const std::string& from, const std::string& to) {
    std::vector<char> text(4096);
    ssize_t length = readlink(from.c_str(), text.data(), text.size());
    if (length < 0 || static_cast<size_t>(length) == text.size())
        return ErrorFromErrno(length < 0 ? errno : ENAMETOOLONG);
    if (symlink(std::string(text.data(), static_cast<size_t>(length)).c_str(), to.c_str()) != 0)
        return ErrorFromErrno(errno, ERROR_ALREADY_EXISTS);
    return ERROR_SUCCESS;
}
