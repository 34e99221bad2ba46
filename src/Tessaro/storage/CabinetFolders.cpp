#include "storage/CabinetFolders.h"

#include "platform/Files.h"
#include "platform/FolderHandles.h"
#include "platform/Text.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

// As a save writes names: a full path of the home form whose units are all
// names ("C:\a\b"), nothing the path layer would read in another way.
bool IsFullHomeName(const CString& name) {
    const int length = name.GetLength();
    if (length < 3 || static_cast<size_t>(length) != std::strlen(name) ||
        !std::isalpha(static_cast<unsigned char>(name[0])) || name[1] != ':' || name[2] != '\\' || name.Find('/') >= 0)
        return false;
    for (int start = 3; start <= length;) {
        const int separator = name.Find('\\', start);
        const int end = separator < 0 ? length : separator;
        const CString unit = name.Mid(start, end - start);
        if (unit.IsEmpty() || unit == "." || unit == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// "Disk<n>", in any case.
bool IsDiskFolderName(const std::string& unit) {
    return unit.size() > 4 && _strnicmp(unit.c_str(), "Disk", 4) == 0 &&
           std::all_of(unit.begin() + 4, unit.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string FolderOf(const std::string& native) {
    const size_t slash = native.find_last_of('/');
    return slash == std::string::npos ? std::string() : slash == 0 ? std::string("/") : native.substr(0, slash);
}

enum class Facts { missing, folder, file, link, other };

Facts FactsOf(const std::string& native) {
    const DWORD attributes = GetFileAttributesA(native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Facts::missing;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return Facts::link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return Facts::folder;
    return (attributes & FILE_ATTRIBUTE_ARCHIVE) ? Facts::file : Facts::other;
}

}  // namespace

CCabinetFolders::CCabinetFolders(const CString& diskOne) {
    if (ToNativePath(diskOne, m_diskOne)) {
        while (m_diskOne.size() > 1 && m_diskOne.back() == '/')
            m_diskOne.pop_back();
        m_parent = FolderOf(m_diskOne);
        m_diskOneIdentity = IdentityOf(m_diskOne);
        if (m_parent != m_diskOne)
            m_parentIdentity = IdentityOf(m_parent);
    }
}

// Held as a folder, which needs no right to read it.
std::optional<CCabinetFolders::Identity> CCabinetFolders::IdentityOf(const std::string& native) {
    const HANDLE folder = OpenFolder(native.c_str());
    if (folder == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION facts;
    const bool known = GetFileInformationByHandle(folder, &facts);
    CloseHandle(folder);
    if (!known)
        return std::nullopt;
    return Identity{facts.dwVolumeSerialNumber, (ULONGLONG{facts.nFileIndexHigh} << 32) | facts.nFileIndexLow};
}

bool CCabinetFolders::Split(const std::string& native, std::string& root, std::string& rest) const {
    if (!m_diskOneIdentity || native.size() < 2 || native[0] != '/')
        return false;
    // Whether the part before the unit at hand is disk 1's parent folder.
    bool inParent = m_parentIdentity && IdentityOf("/") == m_parentIdentity;
    for (size_t start = 1; start < native.size();) {
        const size_t end = std::min(native.find('/', start), native.size());
        const std::string unit = native.substr(start, end - start);
        const std::optional<Identity> identity = IdentityOf(native.substr(0, end));
        rest = end < native.size() ? native.substr(end + 1) : std::string();
        if (identity && identity == m_diskOneIdentity) {
            root = m_diskOne;
            return true;
        }
        if (inParent && IsDiskFolderName(unit)) {
            root = (m_parent == "/" ? "" : m_parent) + "/" + unit;
            return true;
        }
        if (!identity)
            return false;
        inParent = identity == m_parentIdentity;
        start = end + 1;
    }
    return false;
}

std::string CCabinetFolders::Reach(const CString& name, Entry entry, CString& why) const {
    std::string native;
    if (!IsFullHomeName(name) || !ToNativePath(name, native)) {
        why = "a name of a form no save writes";
        return {};
    }
    std::string root;
    std::string rest;
    if (m_diskOne.empty() || !Split(native, root, rest) || (rest.empty() && entry == Entry::file)) {
        why = "a place outside the cabinet's folders";
        return {};
    }
    // Each entry from the disk folder down, as the folder given spells it;
    // disk 1's folder is the one the caller gave.
    const std::string reached = rest.empty() ? root : (root == "/" ? "" : root) + "/" + rest;
    std::vector<std::string> way;
    if (root != m_diskOne)
        way.push_back(root);
    std::string at = root == "/" ? std::string() : root;
    for (size_t start = 0; start < rest.size();) {
        const size_t end = std::min(rest.find('/', start), rest.size());
        at += "/" + rest.substr(start, end - start);
        way.push_back(at);
        start = end + 1;
    }
    for (size_t step = 0; step < way.size(); ++step) {
        const Facts facts = FactsOf(way[step]);
        if (facts == Facts::link) {
            why = "a place reached through a symbolic link";
            return {};
        }
        if (step + 1 < way.size()) {
            if (facts != Facts::folder)
                return reached;  // no call gets past it to anything
        } else if (facts != Facts::missing && facts != (entry == Entry::file ? Facts::file : Facts::folder)) {
            why = entry == Entry::file ? "something other than a plain file" : "something other than a folder";
            return {};
        }
    }
    return reached;
}
