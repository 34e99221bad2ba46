// Find data, attributes and the search of a folder by wildcard pattern.
#include "platform/Files.h"
#include "platform/FolderListing.h"
#include "platform/Text.h"

#include "CaseMapping.h"
#include "FileAttributes.h"
#include "PathTranslation.h"
#include "Unicode.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// --- Facts of one entry ---

struct FileFacts {
    DWORD attributes = 0;
    FILETIME created{};
    FILETIME accessed{};
    FILETIME written{};
    uint64_t size = 0;
};

FILETIME FileTimeOf(const statx_timestamp& time) { return FileTimeFromUnixTime(time.tv_sec, time.tv_nsec); }

FileFacts FactsOf(const struct statx& status) {
    FileFacts facts;
    facts.attributes = AttributesOfMode(status.stx_mode);
    facts.written = FileTimeOf(status.stx_mtime);
    facts.accessed = FileTimeOf(status.stx_atime);
    facts.created = (status.stx_mask & STATX_BTIME) ? FileTimeOf(status.stx_btime) : facts.written;
    facts.size = S_ISREG(status.stx_mode) ? status.stx_size : 0;
    return facts;
}

bool ReadStatusAt(int folder, const std::string& native, int flags, struct statx& status) {
    return statx(folder, native.c_str(), flags, STATX_BASIC_STATS | STATX_BTIME, &status) == 0;
}

// The facts of an entry (a path relative to the folder descriptor) without
// following a link as a folder; errno on failure.
bool ReadFileFactsAt(int folder, const std::string& native, FileFacts& facts) {
    struct statx status;
    if (!ReadStatusAt(folder, native, AT_SYMLINK_NOFOLLOW, status))
        return false;
    if (!S_ISLNK(status.stx_mode)) {
        facts = FactsOf(status);
        return true;
    }
    struct statx target;
    bool linksToFile = ReadStatusAt(folder, native, 0, target) && S_ISREG(target.stx_mode);
    facts = FactsOf(linksToFile ? target : status);
    if (!linksToFile)
        facts.attributes = 0;
    facts.attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    return true;
}

bool ReadFileFacts(const std::string& native, FileFacts& facts) { return ReadFileFactsAt(AT_FDCWD, native, facts); }

// The facts of a home-form or native path; false with the last error set.
bool FactsOfPath(LPCSTR path, FileFacts& facts) {
    std::string native;
    const NativeAttempt read =
        AttemptOnNativePath(path, native, [&facts](const std::string& at) { return ReadFileFacts(at, facts); });
    if (read == NativeAttempt::Failed)
        SetLastErrorForPath(native);
    return read == NativeAttempt::Done;
}

void FillFindData(const FileFacts& facts, const std::string& name, WIN32_FIND_DATAA& data) {
    std::memset(&data, 0, sizeof data);
    data.dwFileAttributes = facts.attributes;
    data.ftCreationTime = facts.created;
    data.ftLastAccessTime = facts.accessed;
    data.ftLastWriteTime = facts.written;
    data.nFileSizeHigh = static_cast<DWORD>(facts.size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(facts.size);
    std::strncpy(data.cFileName, name.c_str(), sizeof data.cFileName - 1);
}

// --- Wildcards ---

// A character compared without case; a byte outside UTF-8 stands for itself.
using Folded = char32_t;
constexpr Folded rawByteBase = 0x110000;

// Decodes and folds text into characters, reusing the buffer's room.
void FoldCharacters(const char* text, size_t size, std::vector<Folded>& characters) {
    characters.clear();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < size;) {
        DecodedCharacter character = DecodeUtf8(bytes + i, size - i);
        if (character.valid) {
            characters.push_back(FoldCase(character.code));
            i += character.length;
        } else {
            characters.push_back(rawByteBase + bytes[i]);
            ++i;
        }
    }
}

using Token = WildcardPattern::Token;

bool HasWildcards(const std::string& unit) { return unit.find_first_of("*?") != std::string::npos; }

// --- Searches ---

struct Search {
    std::string folder;
    std::vector<std::string> names;
    size_t next = 0;
};

class SearchTable {
public:
    HANDLE Add(std::unique_ptr<Search> search) {
        std::lock_guard lock(mutex_);
        uintptr_t id = firstId + 4 * counter_++;
        searches_[id] = std::move(search);
        return reinterpret_cast<HANDLE>(id);
    }
    Search* Find(HANDLE handle) {
        std::lock_guard lock(mutex_);
        auto found = searches_.find(reinterpret_cast<uintptr_t>(handle));
        return found == searches_.end() ? nullptr : found->second.get();
    }
    bool Remove(HANDLE handle) {
        std::lock_guard lock(mutex_);
        return searches_.erase(reinterpret_cast<uintptr_t>(handle)) == 1;
    }

private:
    // Find handles are counters in a range of their own.
    static constexpr uintptr_t firstId = 0xF1D00000;
    std::mutex mutex_;
    std::map<uintptr_t, std::unique_ptr<Search>> searches_;
    uintptr_t counter_ = 0;
};

SearchTable& Searches() {
    static SearchTable table;
    return table;
}

bool IsDotEntry(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

// Folder order: names in _mbsicmp order, byte order between names equal without case.
bool ListedBefore(const char* first, const char* second) {
    int order = _mbsicmp(reinterpret_cast<const unsigned char*>(first), reinterpret_cast<const unsigned char*>(second));
    return order != 0 ? order < 0 : std::strcmp(first, second) < 0;
}

// The entries of a native folder that match a wildcard unit, "." and ".."
// first (but not in the root); false with the last error set.
bool ListMatches(const std::string& folder, const std::string& pattern, std::vector<std::string>& names) {
    FolderListing listing;
    if (!listing.Read(folder.c_str()))
        return false;
    WildcardPattern compiled(pattern.c_str());
    if (folder != "/")
        for (const char* dots : {".", ".."})
            if (compiled.Matches(dots))
                names.emplace_back(dots);
    for (size_t index = 0; index < listing.GetCount(); ++index)
        if (compiled.Matches(listing.GetName(index)))
            names.emplace_back(listing.GetName(index));
    return true;
}

// Splits a pattern into its folder text (with its separator) and its last unit.
void SplitPattern(const std::string& pattern, std::string& folder, std::string& unit) {
    size_t separator = pattern.find_last_of("\\/");
    size_t unitStart = separator != std::string::npos ? separator + 1 : HasDrive(pattern.c_str()) ? 2 : 0;
    folder = pattern.substr(0, unitStart);
    unit = pattern.substr(unitStart);
}

// Fills the search from a pattern; false with the last error set.
bool StartSearch(const std::string& pattern, Search& search) {
    std::string folderText;
    std::string unit;
    SplitPattern(pattern, folderText, unit);
    if (unit.empty()) {
        SetLastError(pattern.empty() ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND);
        return false;
    }
    if (HasWildcards(unit))
        return ToNativePath(folderText.empty() ? "." : folderText.c_str(), search.folder) &&
               ListMatches(search.folder, unit, search.names);
    std::string native;
    if (!ToNativePath(pattern.c_str(), native))
        return false;
    struct stat facts;
    if (lstat(native.c_str(), &facts) != 0) {
        SetLastErrorForPath(native);
        return false;
    }
    if (native == "/") {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    size_t lastSeparator = native.find_last_of('/');
    search.folder = native.substr(0, lastSeparator + 1);
    search.names.push_back(native.substr(lastSeparator + 1));
    return true;
}

// Reads the next entry whose facts can still be read.
bool NextEntry(Search& search, WIN32_FIND_DATAA& data) {
    while (search.next < search.names.size()) {
        const std::string& name = search.names[search.next++];
        std::string native = search.folder;
        if (native.empty() || native.back() != '/')
            native += '/';
        FileFacts facts;
        if (ReadFileFacts(native + name, facts)) {
            FillFindData(facts, name, data);
            return true;
        }
    }
    return false;
}

}  // namespace

bool ReadDescriptorTimes(int fd, FILETIME& created, FILETIME& accessed, FILETIME& written) {
    struct statx status;
    if (!ReadStatusAt(fd, "", AT_EMPTY_PATH, status))
        return false;
    FileFacts facts = FactsOf(status);
    created = facts.created;
    accessed = facts.accessed;
    written = facts.written;
    return true;
}

DWORD GetFileAttributesA(LPCSTR path) {
    FileFacts facts;
    return FactsOfPath(path, facts) ? facts.attributes : INVALID_FILE_ATTRIBUTES;
}

BOOL GetFileAttributesExA(LPCSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID information) {
    if (level != GetFileExInfoStandard || !information) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    FileFacts facts;
    if (!FactsOfPath(path, facts))
        return FALSE;
    *static_cast<LPWIN32_FILE_ATTRIBUTE_DATA>(information) = {facts.attributes,
                                                               facts.created,
                                                               facts.accessed,
                                                               facts.written,
                                                               static_cast<DWORD>(facts.size >> 32),
                                                               static_cast<DWORD>(facts.size)};
    return TRUE;
}

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
    if (!pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    auto search = std::make_unique<Search>();
    if (!StartSearch(pattern, *search))
        return INVALID_HANDLE_VALUE;
    if (!NextEntry(*search, *data)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return Searches().Add(std::move(search));
}

BOOL FindNextFileA(HANDLE handle, LPWIN32_FIND_DATAA data) {
    Search* search = Searches().Find(handle);
    if (!search || !data) {
        SetLastError(search ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!NextEntry(*search, *data)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

BOOL FindClose(HANDLE handle) {
    if (!Searches().Remove(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

// --- Wildcard patterns ---

// The home platform's reading of a pattern: '*' before '.' stops at the last
// '.', every '?' may match nothing at a '.' or the end, and a '.' before '*',
// '?' or the end may match the end of the name.
WildcardPattern::WildcardPattern(LPCSTR pattern) {
    std::vector<Folded> characters;
    FoldCharacters(pattern, std::strlen(pattern), characters);
    for (size_t i = 0; i < characters.size(); ++i) {
        Folded c = characters[i];
        Folded next = i + 1 < characters.size() ? characters[i + 1] : 0;
        if (c == '*')
            m_parts.push_back({next == '.' ? Token::StarBeforeDot : Token::Star, 0});
        else if (c == '?')
            m_parts.push_back({Token::AnyOrNone, 0});
        else if (c == '.' && (next == '*' || next == '?' || next == 0))
            m_parts.push_back({Token::DotOrEnd, 0});
        else
            m_parts.push_back({Token::Literal, c});
    }
    const bool starsOnly = !m_parts.empty() && std::all_of(m_parts.begin(), m_parts.end(), [](const Part& part) {
        return part.token == Token::Star;
    });
    const bool starDotStar = m_parts.size() == 3 && m_parts[0].token == Token::StarBeforeDot &&
                             m_parts[1].token == Token::DotOrEnd && m_parts[2].token == Token::Star;
    m_everything = starsOnly || starDotStar;
}

// Dynamic programming over (pattern part, name position), from the ends
// backwards, one row per part; the buffers are kept per thread.
bool WildcardPattern::Matches(LPCSTR entryName) const {
    if (m_everything)
        return true;
    thread_local std::vector<Folded> name;
    thread_local std::vector<char> later;
    thread_local std::vector<char> current;
    FoldCharacters(entryName, std::strlen(entryName), name);
    const size_t n = name.size();
    size_t lastDot = n;
    for (size_t j = 0; j < n; ++j)
        if (name[j] == '.')
            lastDot = j;
    later.assign(n + 1, 0);
    current.assign(n + 1, 0);
    later[n] = 1;
    for (size_t i = m_parts.size(); i-- > 0;) {
        const Part& part = m_parts[i];
        for (size_t j = n + 1; j-- > 0;) {
            bool atEnd = j == n;
            bool match = false;
            switch (part.token) {
            case Token::Literal: match = !atEnd && name[j] == part.character && later[j + 1]; break;
            case Token::Star: match = later[j] || (!atEnd && current[j + 1]); break;
            case Token::StarBeforeDot: match = later[j] || (j < lastDot && current[j + 1]); break;
            case Token::AnyOrNone: match = atEnd || name[j] == '.' ? later[j] : later[j + 1]; break;
            case Token::DotOrEnd: match = atEnd ? later[j] : name[j] == '.' && later[j + 1]; break;
            }
            current[j] = match;
        }
        later.swap(current);
    }
    return later[0] != 0;
}

// --- Folder listings ---

FolderListing::~FolderListing() { Close(); }

void FolderListing::Close() {
    if (m_dir != nullptr)
        closedir(static_cast<DIR*>(m_dir));
    m_dir = nullptr;
}

BOOL FolderListing::Read(LPCSTR folder) {
    Close();
    m_names.clear();
    m_entries.clear();
    std::string native;
    if (!ToNativePath(folder, native))
        return FALSE;
    DIR* entries = opendir(native.c_str());
    if (!entries) {
        DWORD code = ErrorFromErrno(errno);
        SetLastError(code == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : code);
        return FALSE;
    }
    // Kept open: facts are read relative to the folder, without a walk of its path.
    m_dir = entries;
    while (const dirent* entry = readdir(entries)) {
        if (IsDotEntry(entry->d_name))
            continue;
        m_entries.push_back({static_cast<uint32_t>(m_names.size()), entry->d_type, false, 0});
        m_names.append(entry->d_name, std::strlen(entry->d_name) + 1);
    }
    std::sort(m_entries.begin(), m_entries.end(), [this](const Entry& first, const Entry& second) {
        return ListedBefore(m_names.data() + first.name, m_names.data() + second.name);
    });
    return TRUE;
}

DWORD FolderListing::GetAttributes(size_t index, DWORD mask) {
    Entry& entry = m_entries[index];
    const DWORD listed = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    if ((mask & ~listed) == 0 && entry.kind != DT_UNKNOWN) {
        switch (entry.kind) {
        case DT_DIR: return FILE_ATTRIBUTE_DIRECTORY;
        case DT_LNK: return FILE_ATTRIBUTE_REPARSE_POINT;
        case DT_REG: return FILE_ATTRIBUTE_ARCHIVE;
        default: return FILE_ATTRIBUTE_NORMAL;
        }
    }
    if (!entry.factsRead) {
        FileFacts facts;
        entry.attributes = ReadFileFactsAt(dirfd(static_cast<DIR*>(m_dir)), GetName(index), facts)
                               ? facts.attributes
                               : INVALID_FILE_ATTRIBUTES;
        entry.factsRead = true;
    }
    return entry.attributes;
}
