// WriteWholeFileA: the new content of what a path names, written through
// links; a regular file is replaced in one rename by a file written beside it.
#include "platform/Files.h"

#include "Descriptor.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

namespace {

// As many links as the system follows in one path.
constexpr int kLinkHops = 40;
// A temporary of ours unchanged this long, whose process is gone, was left by a kill.
constexpr time_t kStaleSeconds = 60;
constexpr int kTemporaryNames = 100;

struct Text {
    const char* data;
    size_t size;
};

BOOL Fail() {
    SetLastErrorFromErrno();
    return FALSE;
}

BOOL Fail(int errnoValue) {
    errno = errnoValue;
    return Fail();
}

// ".<prefix><process>-<number>.tmp"
std::string TemporaryName(const std::string& prefix, pid_t process, int number) {
    return "." + prefix + std::to_string(process) + "-" + std::to_string(number) + ".tmp";
}

// The process a name of our temporaries carries; 0 for any other name.
pid_t ProcessOfTemporary(std::string_view name, const std::string& prefix) {
    constexpr std::string_view suffix = ".tmp";
    if (name.size() <= prefix.size() + 1 + suffix.size() || name[0] != '.' || name.substr(1, prefix.size()) != prefix ||
        name.substr(name.size() - suffix.size()) != suffix)
        return 0;
    const std::string middle(name.substr(1 + prefix.size(), name.size() - 1 - prefix.size() - suffix.size()));
    char* end = nullptr;
    const long process = std::strtol(middle.c_str(), &end, 10);
    if (end == middle.c_str() || *end != '-' || end[1] == 0 || process <= 0)
        return 0;
    for (const char* digit = end + 1; *digit != 0; ++digit)
        if (*digit < '0' || *digit > '9')
            return 0;
    return static_cast<pid_t>(process);
}

// A temporary that a killed writer left: ours by its name and owner, a plain
// file of one name, its process gone and the file unchanged for a while.
bool IsLeftOver(int folder, const char* name, const std::string& prefix) {
    const pid_t process = ProcessOfTemporary(name, prefix);
    if (process == 0 || process == getpid() || kill(process, 0) == 0 || errno != ESRCH)
        return false;
    struct stat facts;
    return fstatat(folder, name, &facts, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(facts.st_mode) &&
           facts.st_uid == geteuid() && facts.st_nlink == 1 && facts.st_mtime + kStaleSeconds < std::time(nullptr);
}

void RemoveLeftOvers(int folder, const std::string& prefix) {
    const int listed = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = listed >= 0 ? fdopendir(listed) : nullptr;
    if (entries == nullptr) {
        if (listed >= 0)
            close(listed);
        return;
    }
    while (const dirent* entry = readdir(entries))
        if (IsLeftOver(folder, entry->d_name, prefix))
            unlinkat(folder, entry->d_name, 0);
    closedir(entries);
}

// The new file takes the replaced one's owner, group and permissions; false
// (EPERM) when this process may not give them.
bool KeepOwnerAndMode(int file, const struct stat& replaced) {
    struct stat facts;
    if (fstat(file, &facts) != 0)
        return false;
    const bool sameOwner = facts.st_uid == replaced.st_uid && facts.st_gid == replaced.st_gid;
    if (!sameOwner && fchown(file, replaced.st_uid, replaced.st_gid) != 0)
        return false;
    return fchmod(file, replaced.st_mode & 07777) == 0;
}

bool WriteDurably(int file, Text text, const struct stat* replaced) {
    return WriteAll(file, text.data, text.size) && (replaced == nullptr || KeepOwnerAndMode(file, *replaced)) &&
           fsync(file) == 0;
}

// Gives the written file without a name one of our temporary names.
std::string LinkUnnamed(int file, int folder, const std::string& prefix) {
    const std::string self = "/proc/self/fd/" + std::to_string(file);
    for (int number = 0; number < kTemporaryNames; ++number) {
        const std::string name = TemporaryName(prefix, getpid(), number);
        if (linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
            linkat(file, "", folder, name.c_str(), AT_EMPTY_PATH) == 0)
            return name;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

// A new file of ours in the folder, with its name.
std::string CreateNamed(int folder, const std::string& prefix, int& file) {
    for (int number = 0; number < kTemporaryNames; ++number) {
        const std::string name = TemporaryName(prefix, getpid(), number);
        file = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (file >= 0)
            return name;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

// The text in a file of the folder, under one of our temporary names once it
// is whole. It is written without a name where the file system can, so that
// a writer killed meanwhile leaves nothing; else under its name from the
// start. Empty with errno set on failure, when nothing is left.
std::string WriteTemporary(int folder, const std::string& prefix, Text text, const struct stat* replaced) {
    {
        const Descriptor file(openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        if (file.IsOpen()) {
            if (!WriteDurably(file.get(), text, replaced))
                return {};
            if (std::string name = LinkUnnamed(file.get(), folder, prefix); !name.empty())
                return name;
        } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return {};
        }
    }
    int created = -1;
    const std::string name = CreateNamed(folder, prefix, created);
    const Descriptor file(created);
    if (name.empty())
        return {};
    if (WriteDurably(file.get(), text, replaced))
        return name;
    const int error = errno;
    unlinkat(folder, name.c_str(), 0);
    errno = error;
    return {};
}

// Over the file's own bytes, which keeps the file itself: all its names, its
// owner and its group.
BOOL WriteInPlace(int folder, const std::string& name, Text text) {
    const Descriptor file(openat(folder, name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!file.IsOpen() || !WriteAll(file.get(), text.data, text.size) ||
        ftruncate(file.get(), static_cast<off_t>(text.size)) != 0 || fsync(file.get()) != 0)
        return Fail();
    return TRUE;
}

// A new or regular file: replaced whole in one rename. A file of several names
// (hard links), one whose folder cannot hold the new file, or one whose owner
// cannot be given back is written in place.
BOOL Replace(int folder, const std::string& name, const struct stat* replaced, Text text, const std::string& prefix) {
    RemoveLeftOvers(folder, prefix);
    if (replaced != nullptr && replaced->st_nlink > 1)
        return WriteInPlace(folder, name, text);
    const std::string temporary = WriteTemporary(folder, prefix, text, replaced);
    if (temporary.empty()) {
        if (replaced != nullptr && (errno == EACCES || errno == EPERM))
            return WriteInPlace(folder, name, text);
        return Fail();
    }
    if (renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
        const int error = errno;
        unlinkat(folder, temporary.c_str(), 0);
        return Fail(error);
    }
    return TRUE;
}

// A FIFO, a character device, or an open file named through the process file
// system: written as it is, from where it stands. A disk (a block device) takes
// no text.
BOOL WriteStraight(int file, Text text) {
    const Descriptor opened(file);
    struct stat facts;
    if (!opened.IsOpen() || fstat(file, &facts) != 0)
        return Fail();
    if (S_ISBLK(facts.st_mode))
        return Fail(EACCES);
    return WriteAll(file, text.data, text.size) ? TRUE : Fail();
}

bool IsProcessFileSystem(int folder) {
    struct statfs facts;
    return fstatfs(folder, &facts) == 0 && facts.f_type == PROC_SUPER_MAGIC;
}

// The text of a symbolic link; false with errno set.
bool ReadLink(int folder, const std::string& name, std::string& target) {
    char buffer[4096];
    const ssize_t length = readlinkat(folder, name.c_str(), buffer, sizeof buffer);
    if (length < 0)
        return false;
    if (static_cast<size_t>(length) == sizeof buffer) {
        errno = ENAMETOOLONG;
        return false;
    }
    target.assign(buffer, static_cast<size_t>(length));
    return true;
}

}  // namespace

BOOL WriteWholeFileA(LPCSTR path, LPCVOID bytes, DWORD size, LPCSTR temporaryPrefix) {
    std::string native;
    if (path == nullptr || (bytes == nullptr && size != 0) || temporaryPrefix == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!ToNativePath(path, native))
        return FALSE;
    const Text text{static_cast<const char*>(bytes), size};
    for (int hop = 0; hop < kLinkHops; ++hop) {
        const size_t slash = native.rfind('/');
        const std::string folderPath = slash == 0 ? "/" : native.substr(0, slash);
        const std::string name = native.substr(slash + 1);
        const Descriptor folder(open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!folder.IsOpen()) {
            SetLastErrorForPath(folderPath);
            return FALSE;
        }
        struct stat facts;
        if (name.empty() || name == "." || name == "..")
            return Fail(EISDIR);
        if (fstatat(folder.get(), name.c_str(), &facts, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT ? Replace(folder.get(), name, nullptr, text, temporaryPrefix) : Fail();
        if (S_ISREG(facts.st_mode))
            return Replace(folder.get(), name, &facts, text, temporaryPrefix);
        if (S_ISFIFO(facts.st_mode) || S_ISCHR(facts.st_mode))
            return WriteStraight(openat(folder.get(), name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC), text);
        if (!S_ISLNK(facts.st_mode))
            return Fail(EACCES);
        // A link of the process file system is an open file, not a path.
        if (IsProcessFileSystem(folder.get()))
            return WriteStraight(openat(folder.get(), name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC), text);
        std::string target;
        if (!ReadLink(folder.get(), name, target))
            return Fail();
        native = target.empty() || target[0] == '/' ? target : (slash == 0 ? "" : folderPath) + "/" + target;
        if (native.empty())
            return Fail(ENOENT);
    }
    return Fail(ELOOP);
}
