#include "ListingOutput.h"

#include "platform/Errors.h"
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Without /proc, descriptors above this many are not looked at: no caller
// hands on so many.
constexpr rlim_t kMostDescriptors = 65536;

// The descriptor N of "<prefix>N"; -1 when the path is not so spelled.
int NumberAfter(std::string_view path, std::string_view prefix) {
    if (path.substr(0, prefix.size()) != prefix || path.size() == prefix.size())
        return -1;
    int number = -1;
    const char* end = path.data() + path.size();
    const auto [stop, error] = std::from_chars(path.data() + prefix.size(), end, number);
    return error == std::errc() && stop == end ? number : -1;
}

// The descriptor that a path of the process file system or of /dev spells,
// which names it also where /proc is not mounted; -1 for any other path.
int DescriptorSpelled(const std::string& path) {
    constexpr std::pair<std::string_view, int> kStandard[] = {
        {"/dev/stdin", 0}, {"/dev/stdout", 1}, {"/dev/stderr", 2}};
    for (const auto& [name, descriptor] : kStandard) {
        if (path == name)
            return descriptor;
    }
    const std::string ownFolder = "/proc/" + std::to_string(getpid()) + "/fd/";
    for (const std::string_view prefix : {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/"),
                                          std::string_view(ownFolder)}) {
        if (const int descriptor = NumberAfter(path, prefix); descriptor >= 0)
            return descriptor;
    }
    return -1;
}

// A descriptor the program was given, open for writing. The program's own
// files are all opened close-on-exec; one that came through exec has no such
// flag.
bool IsGivenForWriting(int descriptor) {
    const int flags = fcntl(descriptor, F_GETFD);
    const int status = flags < 0 ? -1 : fcntl(descriptor, F_GETFL);
    return status >= 0 && (flags & FD_CLOEXEC) == 0 && (status & O_ACCMODE) != O_RDONLY;
}

// The descriptors open in this process: those /proc lists, else every open
// one up to the limit of descriptors.
std::vector<int> OpenDescriptors() {
    std::vector<int> open;
    if (DIR* listing = opendir("/proc/self/fd")) {
        while (const dirent* entry = readdir(listing)) {
            if (const int descriptor = NumberAfter(entry->d_name, ""); descriptor >= 0)
                open.push_back(descriptor);
        }
        closedir(listing);
        return open;
    }
    rlimit limit{};
    const rlim_t count = getrlimit(RLIMIT_NOFILE, &limit) == 0 ? std::min(limit.rlim_cur, kMostDescriptors) : 1024;
    for (int descriptor = 0; static_cast<rlim_t>(descriptor) < count; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) >= 0)
            open.push_back(descriptor);
    }
    return open;
}

// The given descriptor open for writing on the file the path leads to (its
// facts target, null when it leads nowhere), the one it spells first; -1
// when there is none.
int GivenDescriptorFor(const std::string& native, const struct stat* target) {
    if (const int spelled = DescriptorSpelled(native); spelled >= 0 && IsGivenForWriting(spelled))
        return spelled;
    if (target == nullptr)
        return -1;
    for (const int descriptor : OpenDescriptors()) {
        struct stat facts;
        if (IsGivenForWriting(descriptor) && fstat(descriptor, &facts) == 0 && facts.st_dev == target->st_dev &&
            facts.st_ino == target->st_ino)
            return descriptor;
    }
    return -1;
}

// All of the text, also into a pipe its reader empties slowly or a
// descriptor the caller made non-blocking.
bool WriteThrough(int descriptor, const CString& text) {
    const char* at = text;
    size_t left = static_cast<size_t>(text.GetLength());
    while (left > 0) {
        const ssize_t written = write(descriptor, at, left);
        if (written > 0) {
            at += written;
            left -= static_cast<size_t>(written);
        } else if (written < 0 && errno == EAGAIN) {
            pollfd ready{descriptor, POLLOUT, 0};
            poll(&ready, 1, -1);
        } else if (written == 0 || errno != EINTR) {
            if (written == 0)
                errno = EIO;
            SetLastErrorFromErrno();
            return false;
        }
    }
    return true;
}

}  // namespace

bool WriteListing(const CString& path, CIniFile& ini) {
    std::string native;
    struct stat facts;
    const bool leads = ToNativePath(path, native) && stat(native.c_str(), &facts) == 0;
    if (const int descriptor = GivenDescriptorFor(native, leads ? &facts : nullptr); descriptor >= 0)
        return WriteThrough(descriptor, ini.WrittenText());
    if (leads && S_ISDIR(facts.st_mode)) {
        SetLastErrorWithErrno(ERROR_ACCESS_DENIED, EISDIR);
        return false;
    }
    return ini.Write(CVNPath(path), 0);
}
