// Home-form and native paths, and the case-blind lookup of missing units.
#include "platform/Files.h"
#include "platform/Text.h"

#include "FoldedNameCache.h"
#include "PathTranslation.h"

#include <cerrno>
#include <cctype>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

// An absolute path, after '.' and '..' are resolved.
struct AbsolutePath {
    bool unc = false;
    char drive = 'C';
    std::string server;
    std::string share;
    std::vector<std::string> units;
    bool trailingSeparator = false;
};

// Appends the units of text, resolving '.' and '..'; '..' never climbs above the root.
void AppendUnits(std::string_view text, std::vector<std::string>& units) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = start;
        while (end < text.size() && !IsSeparator(text[end]))
            ++end;
        std::string_view unit = text.substr(start, end - start);
        if (unit == "..") {
            if (!units.empty())
                units.pop_back();
        } else if (!unit.empty() && unit != ".") {
            units.emplace_back(unit);
        }
        start = end + 1;
    }
}

bool CurrentFolderUnits(std::vector<std::string>& units) {
    std::unique_ptr<char, decltype(&free)> folder(getcwd(nullptr, 0), &free);
    if (!folder) {
        SetLastErrorFromErrno();
        return false;
    }
    AppendUnits(folder.get(), units);
    return true;
}

// "\\server\share\units": '..' never climbs above the share.
void ParseUnc(std::string_view rest, AbsolutePath& result) {
    result.unc = true;
    size_t serverEnd = std::min(rest.find_first_of("\\/"), rest.size());
    result.server = rest.substr(0, serverEnd);
    rest.remove_prefix(std::min(serverEnd + 1, rest.size()));
    size_t shareEnd = std::min(rest.find_first_of("\\/"), rest.size());
    result.share = rest.substr(0, shareEnd);
    rest.remove_prefix(shareEnd);
    AppendUnits(rest, result.units);
}

bool ParsePath(const char* path, AbsolutePath& result) {
    if (!path || !*path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    std::string_view text(path);
    result.trailingSeparator = IsSeparator(text.back());
    if (StartsUnc(path)) {
        ParseUnc(text.substr(2), result);
        return true;
    }
    if (HasDrive(path)) {
        result.drive = path[0];
        text.remove_prefix(2);
        bool driveRelative = text.empty() || !IsSeparator(text[0]);
        // Only C: has a current folder; on other drives a relative path starts at the root.
        if (driveRelative && std::toupper(static_cast<unsigned char>(result.drive)) == 'C' &&
            !CurrentFolderUnits(result.units))
            return false;
    } else if (!IsSeparator(text[0]) && !CurrentFolderUnits(result.units)) {
        return false;
    }
    AppendUnits(text, result.units);
    return true;
}

std::string JoinUnits(const std::vector<std::string>& units, char separator) {
    std::string joined;
    for (const std::string& unit : units) {
        if (!joined.empty())
            joined += separator;
        joined += unit;
    }
    return joined;
}

std::string HomeText(const AbsolutePath& path) {
    std::string text;
    if (path.unc) {
        text = "\\\\" + path.server;
        if (!path.share.empty())
            text += "\\" + path.share;
        if (!path.units.empty() || path.trailingSeparator)
            text += '\\';
    } else {
        text = std::string(1, path.drive) + ":\\";
    }
    text += JoinUnits(path.units, '\\');
    if (path.trailingSeparator && !path.units.empty())
        text += '\\';
    return text;
}

bool EntryFacts(const std::string& native, struct stat& facts) { return lstat(native.c_str(), &facts) == 0; }

bool EntryExists(const std::string& native) {
    struct stat facts;
    return EntryFacts(native, facts);
}

// The one entry of folder that equals unit without case, or empty. facts, when
// given, are the folder's lstat facts.
std::string FindEntryIgnoringCase(const std::string& folder, const std::string& unit, const struct stat* facts) {
    struct stat own;
    if (facts == nullptr || !S_ISDIR(facts->st_mode)) {
        if (stat(folder.c_str(), &own) != 0)
            return {};
        facts = &own;
    }
    return FoldedNameCache::Shared().Find(folder, *facts, unit);
}

std::string PrefixOf(const std::vector<std::string>& units, size_t count) {
    std::string native;
    for (size_t index = 0; index < count; ++index)
        native += "/" + units[index];
    return native;
}

// The units from the longest prefix that exists as given, each missing one
// taken as the case-blind match in its folder; once a unit cannot be found,
// the rest stay as given. missingError is the errno of the whole path's lookup.
std::string ResolveUnits(const std::vector<std::string>& units, int missingError) {
    if (units.empty())
        return "/";
    size_t existing = units.size() - 1;
    int error = missingError;
    struct stat prefixFacts;
    bool prefixKnown = false;
    while (existing > 0 && !(prefixKnown = EntryFacts(PrefixOf(units, existing), prefixFacts))) {
        error = errno;
        --existing;
    }
    std::string native = PrefixOf(units, existing);
    bool found = true;
    for (size_t index = existing; index < units.size(); ++index) {
        std::string candidate = native + "/" + units[index];
        if (found && (index == existing || !EntryExists(candidate))) {
            if (index > existing) {
                error = errno;
                prefixKnown = false;
            }
            std::string match = error == ENOENT ? FindEntryIgnoringCase(native.empty() ? "/" : native, units[index],
                                                                        prefixKnown ? &prefixFacts : nullptr)
                                                : std::string();
            found = !match.empty();
            if (found)
                candidate = native + "/" + match;
        }
        native = std::move(candidate);
    }
    return native;
}

}  // namespace

bool ToHomePath(const char* path, std::string& home) {
    AbsolutePath parsed;
    if (!ParsePath(path, parsed))
        return false;
    home = HomeText(parsed);
    return true;
}

namespace {

// A path on this machine's one local drive.
bool ParseLocalPath(const char* path, AbsolutePath& parsed) {
    if (!ParsePath(path, parsed))
        return false;
    if (parsed.unc) {
        SetLastError(ERROR_BAD_NETPATH);
        return false;
    }
    if (std::toupper(static_cast<unsigned char>(parsed.drive)) != 'C') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    return true;
}

void AddTrailingSeparator(const AbsolutePath& parsed, std::string& native) {
    if (parsed.trailingSeparator && !parsed.units.empty())
        native += '/';
}

}  // namespace

bool ToNativePath(const char* path, std::string& native) {
    AbsolutePath parsed;
    if (!ParseLocalPath(path, parsed))
        return false;
    std::string exact = "/" + JoinUnits(parsed.units, '/');
    native = EntryExists(exact) ? exact : ResolveUnits(parsed.units, errno);
    AddTrailingSeparator(parsed, native);
    return true;
}

NativeAttempt AttemptOnNativePath(const char* path, std::string& native,
                                 const std::function<bool(const std::string&)>& attempt) {
    AbsolutePath parsed;
    if (!ParseLocalPath(path, parsed))
        return NativeAttempt::NotLocal;
    native = "/" + JoinUnits(parsed.units, '/');
    AddTrailingSeparator(parsed, native);
    if (attempt(native))
        return NativeAttempt::Done;
    const int error = errno;
    if (error != ENOENT || parsed.trailingSeparator) {
        // The rare failures take the whole lookup, as before any attempt.
        return ToNativePath(path, native) && attempt(native) ? NativeAttempt::Done : NativeAttempt::Failed;
    }
    std::string resolved = ResolveUnits(parsed.units, ENOENT);
    if (resolved == native) {
        errno = error;
        return NativeAttempt::Failed;
    }
    native = std::move(resolved);
    return attempt(native) ? NativeAttempt::Done : NativeAttempt::Failed;
}

DWORD SetLastErrorForPath(const std::string& native, DWORD whenExists) {
    int error = errno;
    if (error != ENOENT)
        return SetLastErrorFromErrno(whenExists);
    std::string folder = native;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    folder.erase(folder.find_last_of('/') + 1);
    struct stat facts;
    bool folderExists = stat(folder.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode);
    DWORD code = folderExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    SetLastErrorWithErrno(code, error);
    errno = error;
    return code;
}

bool ReadFolderNames(const std::string& folder, std::vector<std::string>& names) {
    DIR* entries = opendir(folder.c_str());
    if (!entries)
        return false;
    while (const dirent* entry = readdir(entries))
        names.emplace_back(entry->d_name);
    closedir(entries);
    return true;
}

bool StartsUnc(const char* path) {
    return IsSeparator(path[0]) && IsSeparator(path[1]) && !(path[0] == '/' && path[1] == '/');
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDrive(const char* path) { return std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':'; }

bool IsRootedPath(const char* path) { return IsSeparator(path[0]) || HasDrive(path); }
