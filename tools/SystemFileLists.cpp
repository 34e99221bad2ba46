// CSystem: file lists by patterns and attributes, with or without descent, and
// the library's own wildcard matcher.
#include "tools/System.h"

#include "platform/FolderListing.h"
#include "platform/Text.h"
#include "tools/VNStringArray.h"
#include "tools/VNStringList.h"

#include <cstring>

namespace {

// Every pattern of a list, in list order.
template <class Visit>
void ForEachPattern(const CStringList& patterns, Visit visit) {
    for (POSITION position = patterns.GetHeadPosition(); position != nullptr;) visit(patterns.GetNext(position));
}

bool PassesFilter(DWORD attributes, DWORD wanted, DWORD mask) { return (attributes & mask) == (wanted & mask); }

bool IsDotEntry(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

bool HasWildcard(const CString& pattern) { return pattern.FindOneOf("*?") >= 0; }

// Calls take(name) for each entry of one search that passes the filter; "."
// and ".." never.
template <class Take>
void ForEachEntry(const CVNPath& search, DWORD wanted, DWORD mask, Take take) {
    WIN32_FIND_DATA data;
    const HANDLE handle = FindFirstFileA(search, &data);
    if (handle == INVALID_HANDLE_VALUE) return;
    do {
        if (PassesFilter(data.dwFileAttributes, wanted, mask) && !IsDotEntry(data.cFileName)) take(data.cFileName);
    } while (FindNextFileA(handle, &data));
    FindClose(handle);
}

// The entries of one folder of a list. The folder is read once, when a
// wildcard pattern or the walk first needs it; an entry's facts are read only
// when the filter asks for more than its kind. Patterns that name one entry or
// reach into subfolders go through the platform's search.
class FolderEntries {
public:
    explicit FolderEntries(const CVNPath& folder) : m_folder(folder) {}

    template <class Take>
    void ForEachMatch(const CString& pattern, DWORD wanted, DWORD mask, Take take) {
        if (!HasWildcard(pattern) || pattern.FindOneOf("\\/") >= 0) {
            ForEachEntry(m_folder ^ pattern, wanted, mask, take);
            return;
        }
        if (!Read()) return;
        const WildcardPattern compiled(pattern);
        for (size_t index = 0; index < m_listing.GetCount(); ++index) {
            const char* name = m_listing.GetName(index);
            if (!compiled.Matches(name)) continue;
            const DWORD attributes = m_listing.GetAttributes(index, mask);
            if (attributes != INVALID_FILE_ATTRIBUTES && PassesFilter(attributes, wanted, mask)) take(name);
        }
    }

    // The subfolders that a walk descends into: real folders only. A symbolic
    // link is never descended, so a walk stays inside its tree and cannot loop.
    void ListSubfolders(CStringList& names) {
        ForEachMatch("*.*", FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT,
                     [&](const char* name) { names.AddTail(name); });
    }

private:
    bool Read() {
        if (!m_read) m_readable = m_listing.Read(m_folder.IsEmpty() ? "." : static_cast<LPCSTR>(m_folder)) != FALSE;
        m_read = true;
        return m_readable;
    }

    CVNPath m_folder;
    FolderListing m_listing;
    bool m_read = false;
    bool m_readable = false;
};

// The root test of a walk, made on the full path ('.' and '..' resolved) of the
// folder that the walk lists: a bare name is never found along the search path
// instead. An empty folder is the current one.
bool DoesRootExist(const CVNPath& folder) {
    if (folder.IsEmpty()) return true;
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(folder, MAX_PATH, full, nullptr);
    return length != 0 && length < MAX_PATH && CSystem::DoesFileExist(CPathEx(full));
}

bool EqualsNoCase(const CString& first, const CString& second) {
    return _mbsicmp(reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(first)),
                    reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(second))) == 0;
}

bool HoldsNoCase(const CStringList& out, const CString& name) { return CVNStringList::FindNoCase(out, name) != nullptr; }
bool HoldsNoCase(CStringArray& out, const CString& name) { return CVNStringArray::FindNoCase(out, name) >= 0; }
void Append(CStringList& out, const CString& text) { out.AddTail(text); }
void Append(CStringArray& out, const CString& text) { out.Add(text); }

template <class Output>
bool EnumFiles(const CVNPath& root, const CVNPath& folder, FolderEntries& entries, Output& out,
               const CStringEx& patterns, const CStringEx& excludes, DWORD wanted, DWORD mask, bool withRoot,
               bool withFolder) {
    const CVNPath full = CSystem::GetAbsolutePath(root ^ folder);
    if (!full.IsEmpty() && !CSystem::DoesFileExist(full)) return false;
    CStringList patternList;
    CStringList excludeList;
    patterns.TokenizeStringIntoStringList(patternList, CString(";"), true);
    excludes.TokenizeStringIntoStringList(excludeList, CString(";"), true);
    const CVNPath prefix = (withRoot ? root : CVNPath()) ^ (withFolder ? folder : CVNPath());
    bool firstPattern = true;
    ForEachPattern(patternList, [&](const CString& pattern) {
        entries.ForEachMatch(pattern, wanted, mask, [&](const char* name) {
            // An entry found by an earlier pattern is compared as it was listed,
            // with its root and folder, so it is never listed twice.
            const CVNPath listed = prefix ^ name;
            if (!firstPattern && HoldsNoCase(out, listed)) return;
            if (CSystem::DoesFileMatchWildCardStringList(name, excludeList)) return;
            Append(out, listed);
        });
        firstPattern = false;
    });
    return true;
}

template <class Output>
bool ListTree(const CVNPath& root, const CVNPath& folder, Output& out, const CStringEx& patterns,
              const CStringEx& excludes, DWORD wanted, DWORD mask, bool recurse, bool withRoot, bool withFolder) {
    const CVNPath full = CSystem::GetAbsolutePath(root ^ folder);
    if (recurse && !DoesRootExist(full)) return false;
    FolderEntries entries(full);
    if (!EnumFiles(root, folder, entries, out, patterns, excludes, wanted, mask, withRoot, withFolder)) return false;
    if (!recurse) return true;
    CStringList subfolders;
    entries.ListSubfolders(subfolders);
    for (POSITION position = subfolders.GetHeadPosition(); position != nullptr;) {
        const CVNPath name = subfolders.GetNext(position);
        if (!ListTree(root, folder ^ name, out, patterns, excludes, wanted, mask, true, withRoot, withFolder)) {
            return false;
        }
    }
    return true;
}

// The bytes of the character at index (a byte outside UTF-8 is one).
int CharacterLengthAt(const CString& text, int index) {
    const auto* at = reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(text)) + index;
    return static_cast<int>(_mbsinc(at) - at);
}

// The literal text of a pattern from start up to the next wildcard.
CStringEx LiteralAt(const CStringEx& pattern, int start) {
    const int end = pattern.FindOneOfEx("*?", start);
    return CStringEx(pattern, start, end < 0 ? -1 : end - start);
}

constexpr int kByCreation = 0x1;
constexpr int kByAccess = 0x2;
constexpr int kByWrite = 0x4;
constexpr int kLatest = 0x8;
constexpr int kEarliest = 0x10;

// The time of an entry that flags choose; false when no time is chosen or the
// times cannot be read.
bool ChosenTime(const CPathEx& path, int flags, CTime& time) {
    CTime created, accessed, written;
    if (!CSystem::GetFileDateTime(path, created, accessed, written)) return false;
    if ((flags & kByCreation) != 0) time = created;
    else if ((flags & kByAccess) != 0) time = accessed;
    else if ((flags & kByWrite) != 0) time = written;
    else return false;
    return true;
}

bool Replaces(const CTime& candidate, const CTime& taken, int flags) {
    return (flags & kEarliest) != 0 ? candidate < taken : candidate > taken;
}

// The entries of an existing folder that match the patterns.
void AddMatches(FolderEntries& entries, const CPathEx& folder, CStringList& out, const CStringList& patterns,
                DWORD wanted, DWORD mask, bool withFolder) {
    ForEachPattern(patterns, [&](const CString& pattern) {
        entries.ForEachMatch(pattern, wanted, mask,
                             [&](const char* name) { out.AddTail(withFolder ? folder ^ name : CVNPath(name)); });
    });
}

}  // namespace

bool CSystem::GetFileListForFolder(CPathEx folder, CStringList& out, const CStringList& patterns, DWORD wanted,
                                   DWORD mask, bool withFolder) {
    folder = GetAbsolutePath(folder);
    if (!folder.IsEmpty() && !DoesFileExist(folder)) return false;
    FolderEntries entries(folder);
    AddMatches(entries, folder, out, patterns, wanted, mask, withFolder);
    return true;
}

bool CSystem::GetFileListForFolder(CPathEx folder, CStringList& out, CStringEx patterns, DWORD wanted, DWORD mask,
                                   bool withFolder) {
    CStringList list;
    patterns.TokenizeStringIntoStringList(list, ';', true);
    return GetFileListForFolder(folder, out, list, wanted, mask, withFolder);
}

bool CSystem::GetFileList(CPathEx folder, CStringList& out, const CStringList& patterns, DWORD wanted, DWORD mask,
                          bool recurse) {
    const CPathEx full = GetAbsolutePath(folder);
    if (recurse && !DoesRootExist(full)) return false;
    if (!full.IsEmpty() && !DoesFileExist(full)) return false;
    FolderEntries entries(full);
    AddMatches(entries, full, out, patterns, wanted, mask, recurse);
    if (!recurse) return true;
    CStringList subfolders;
    entries.ListSubfolders(subfolders);
    for (POSITION position = subfolders.GetHeadPosition(); position != nullptr;) {
        if (!GetFileList(folder ^ subfolders.GetNext(position), out, patterns, wanted, mask, true)) return false;
    }
    return true;
}

bool CSystem::GetFileList(CPathEx folder, CStringList& out, CStringEx patterns, DWORD wanted, DWORD mask,
                          bool recurse) {
    CStringList list;
    patterns.TokenizeStringIntoStringList(list, ';', true);
    return GetFileList(folder, out, list, wanted, mask, recurse);
}

bool CSystem::EnumFilesInFolder(CVNPath root, CVNPath folder, CStringList& out, CStringEx patterns,
                                CStringEx excludes, DWORD wanted, DWORD mask, bool withRoot, bool withFolder) {
    return ListTree(root, folder, out, patterns, excludes, wanted, mask, false, withRoot, withFolder);
}

bool CSystem::EnumFilesInFolder(CVNPath root, CVNPath folder, CStringArray& out, CStringEx patterns,
                                CStringEx excludes, DWORD wanted, DWORD mask, bool withRoot, bool withFolder) {
    return ListTree(root, folder, out, patterns, excludes, wanted, mask, false, withRoot, withFolder);
}

bool CSystem::GetFileListEx(CVNPath root, CVNPath folder, CStringList& out, CStringEx patterns, CStringEx excludes,
                            DWORD wanted, DWORD mask, bool recurse, bool withRoot, bool withFolder) {
    return ListTree(root, folder, out, patterns, excludes, wanted, mask, recurse, withRoot, withFolder);
}

bool CSystem::GetFileListEx(CVNPath root, CVNPath folder, CStringArray& out, CStringEx patterns, CStringEx excludes,
                            DWORD wanted, DWORD mask, bool recurse, bool withRoot, bool withFolder) {
    return ListTree(root, folder, out, patterns, excludes, wanted, mask, recurse, withRoot, withFolder);
}

bool CSystem::DoesFileMatchWildCard(CVNPath name, CStringEx pattern) {
    if (pattern.IsEmpty()) return false;
    if (pattern.CompareNoCase("*.*") == 0) return true;
    if (!HasWildcard(pattern)) return EqualsNoCase(name, pattern);
    // Pattern and name step by whole characters, each at its own position, so
    // that '?' takes a whole multibyte character.
    CStringEx rest = name;
    int patternIndex = 0;
    int restIndex = 0;
    while (patternIndex < pattern.GetLength() && restIndex < rest.GetLength()) {
        const char ch = pattern[patternIndex];
        if (ch == '?') {
            pattern.Delete(patternIndex);
            rest.Delete(restIndex, CharacterLengthAt(rest, restIndex));
        } else if (ch == '*') {
            const CStringEx literal = LiteralAt(pattern, patternIndex + 1);
            const int end = literal.IsEmpty() ? rest.GetLength() : rest.FindNoCase(literal, restIndex);
            if (end < 0) return false;
            rest.Delete(restIndex, end - restIndex);
            pattern.Delete(patternIndex);
        } else {
            patternIndex += CharacterLengthAt(pattern, patternIndex);
            restIndex += CharacterLengthAt(rest, restIndex);
        }
    }
    pattern.Remove('*');
    pattern.Remove('?');
    return EqualsNoCase(rest, pattern);
}

bool CSystem::DoesFileMatchWildCardStringList(CVNPath name, CStringList& patterns) {
    for (POSITION position = patterns.GetHeadPosition(); position != nullptr;) {
        if (DoesFileMatchWildCard(name, patterns.GetNext(position))) return true;
    }
    return false;
}

bool CSystem::DoesFileMatchWildCardString(CVNPath name, CStringEx patterns) {
    CStringList list;
    patterns.TokenizeStringIntoStringList(list, ';', true);
    return DoesFileMatchWildCardStringList(name, list);
}

bool CSystem::GetSpecificFileInFolder(CPathEx folder, WIN32_FIND_DATA* data, CStringEx pattern, int flags) {
    CStringList names;
    if (!GetFileList(folder, names, pattern, 0, 0, false)) return false;
    if ((flags & (kLatest | kEarliest)) == 0) return false;
    CString taken;
    CTime takenTime;
    for (POSITION position = names.GetHeadPosition(); position != nullptr;) {
        const CString name = names.GetNext(position);
        CTime time;
        if (!ChosenTime(folder ^ name, flags, time)) return false;
        if (taken.IsEmpty() || Replaces(time, takenTime, flags)) {
            taken = name;
            takenTime = time;
        }
    }
    return !taken.IsEmpty() && GetFileInfo(folder ^ taken, data);
}
