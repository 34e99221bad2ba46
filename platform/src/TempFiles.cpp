// The temporary folder, temporary file names, and the system's folders.
#include "platform/Files.h"
#include "platform/Text.h"

#include "FoldedNameCache.h"
#include "PathTranslation.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>


namespace {

constexpr UINT lastTempNumber = 0xFFFF;

const char* NonEmptyVariable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// The home form of a native folder, without a trailing separator except at a root.
bool HomeFolder(const std::string& folder, std::string& home) {
    if (!ToHomePath(folder.c_str(), home))
        return false;
    if (home.size() > 3 && home.back() == '\\')
        home.pop_back();
    return true;
}

std::string WindowsFolderNative() {
    if (const char* configured = NonEmptyVariable("VN_WINDIR"))
        return configured;
    if (const char* data = NonEmptyVariable("XDG_DATA_HOME"))
        return std::string(data) + "/vntools/windows";
    const char* home = NonEmptyVariable("HOME");
    const passwd* user = home ? nullptr : getpwuid(getuid());
    std::string homeFolder = home ? home : user ? user->pw_dir : "/";
    return homeFolder + "/.local/share/vntools/windows";
}

UINT AnswerFolder(bool found, const std::string& folder, UINT size, LPSTR buffer) {
    return found ? CopyPathOut(folder, size, buffer, nullptr) : 0;
}

// Up to three characters of the prefix, never cutting a UTF-8 sequence.
std::string PrefixOf(LPCSTR prefix) {
    std::string text;
    int characters = 0;
    for (const char* p = prefix ? prefix : ""; *p; ++p) {
        bool starts = (static_cast<unsigned char>(*p) & 0xC0) != 0x80;
        if (starts && ++characters > 3)
            break;
        text += *p;
    }
    return text;
}

std::string TempName(const std::string& start, UINT number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%X.tmp", number);
    return start + digits;
}

UINT ClockStart() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    auto ticks = static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec / 1000000);
    return static_cast<UINT>(ticks % lastTempNumber) + 1;
}

// Creates the first free name from a start taken from the clock; 0 with the last
// error set when the folder is missing or every number is taken.
UINT CreateTempFile(const std::string& folderText, const std::string& start, const std::string& prefix, LPSTR buffer) {
    std::string folder;
    struct stat facts;
    if (!ToNativePath(folderText.c_str(), folder))
        return 0;
    if (stat(folder.c_str(), &facts) != 0 || !S_ISDIR(facts.st_mode)) {
        SetLastError(ERROR_DIRECTORY);
        return 0;
    }
    UINT first = ClockStart();
    for (UINT tried = 0; tried < lastTempNumber; ++tried) {
        UINT number = (first - 1 + tried) % lastTempNumber + 1;
        std::string name = TempName(prefix, number);
        // A name taken with another case counts as taken.
        if (FoldedNameCache::Shared().Holds(folder, facts, name))
            continue;
        int fd = open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            std::string full = TempName(start, number);
            std::memcpy(buffer, full.c_str(), full.size() + 1);
            return number;
        }
        if (errno != EEXIST) {
            SetLastErrorFromErrno();
            return 0;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

}  // namespace

DWORD GetTempPathA(DWORD size, LPSTR buffer) {
    const char* folder = NonEmptyVariable("TMPDIR");
    std::string home;
    if (!HomeFolder(folder ? folder : "/tmp", home))
        return 0;
    if (home.back() != '\\')
        home += '\\';
    return CopyPathOut(home, size, buffer, nullptr);
}

UINT GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR buffer) {
    if (!path || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string folder = path;
    if (folder.size() > MAX_PATH - 14) {
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return 0;
    }
    std::string start = folder;
    if (!start.empty() && !IsSeparator(start.back()))
        start += '\\';
    std::string prefixText = PrefixOf(prefix);
    start += prefixText;
    if (unique == 0)
        return CreateTempFile(folder.empty() ? "." : folder, start, prefixText, buffer);
    std::string name = TempName(start, unique & lastTempNumber);
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return unique;
}

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) {
    std::string folder;
    return AnswerFolder(HomeFolder(WindowsFolderNative(), folder), folder, size, buffer);
}

UINT GetSystemDirectoryA(LPSTR buffer, UINT size) {
    std::string folder;
    const char* configured = NonEmptyVariable("VN_SYSTEMDIR");
    bool found = configured ? HomeFolder(configured, folder) : HomeFolder(WindowsFolderNative() + "/system32", folder);
    return AnswerFolder(found, folder, size, buffer);
}
