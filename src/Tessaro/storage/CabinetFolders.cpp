#include "storage/CabinetFolders.h"

#include "platform/Files.h"
#include "platform/FolderHandles.h"
#include "platform/Text.h"

#include <algorithm>
#include <cctype>
#include <cstring>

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

std::string Below(const std::string& folder, const std::string& name) {
    return (folder == "/" ? "" : folder) + "/" + name;
}

enum class Facts { missing, folder, file, link, other };

Facts FactsIn(HANDLE folder, const std::string& name, BY_HANDLE_FILE_INFORMATION& facts) {
    if (!GetFileInformationIn(folder, name.c_str(), &facts))
        return Facts::missing;
    if (facts.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return Facts::link;
    if (facts.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return Facts::folder;
    return (facts.dwFileAttributes & FILE_ATTRIBUTE_ARCHIVE) ? Facts::file : Facts::other;
}

}  // namespace

CCabinetFolders::CCabinetFolders(const CString& diskOne) {
    if (!ToNativePath(diskOne, m_diskOne))
        return;
    while (m_diskOne.size() > 1 && m_diskOne.back() == '/')
        m_diskOne.pop_back();
    m_parent = FolderOf(m_diskOne);
    m_diskOneFolder = CFolderEntry::Hold(OpenFolder(m_diskOne.c_str()));
    m_diskOneIdentity = m_diskOneFolder ? IdentityOf(m_diskOneFolder.get()) : std::nullopt;
    if (m_parent != m_diskOne)
        m_parentFolder = CFolderEntry::Hold(OpenFolder(m_parent.c_str()));
    m_parentIdentity = m_parentFolder ? IdentityOf(m_parentFolder.get()) : std::nullopt;
}

CCabinetFolders::Identity CCabinetFolders::IdentityOf(const BY_HANDLE_FILE_INFORMATION& facts) {
    return Identity{facts.dwVolumeSerialNumber, (ULONGLONG{facts.nFileIndexHigh} << 32) | facts.nFileIndexLow};
}

std::optional<CCabinetFolders::Identity> CCabinetFolders::IdentityOf(HANDLE folder) {
    BY_HANDLE_FILE_INFORMATION facts;
    if (!GetFileInformationByHandle(folder, &facts))
        return std::nullopt;
    return IdentityOf(facts);
}

// Held as a folder, which needs no right to read it.
std::optional<CCabinetFolders::Identity> CCabinetFolders::IdentityOf(const std::string& native) {
    const Folder folder = CFolderEntry::Hold(OpenFolder(native.c_str()));
    return folder ? IdentityOf(folder.get()) : std::nullopt;
}

bool CCabinetFolders::Split(const std::string& native, bool& inDiskOne, std::vector<std::string>& units) const {
    if (!m_diskOneIdentity || native.size() < 2 || native[0] != '/')
        return false;
    units.clear();
    for (size_t start = 1; start < native.size();) {
        const size_t end = std::min(native.find('/', start), native.size());
        units.push_back(native.substr(start, end - start));
        start = end + 1;
    }
    // Whether the part before the unit at hand is disk 1's parent folder.
    bool inParent = m_parentIdentity && IdentityOf("/") == m_parentIdentity;
    std::string part;
    for (auto unit = units.begin(); unit != units.end(); ++unit) {
        part += "/" + *unit;
        const std::optional<Identity> identity = IdentityOf(part);
        if (identity && identity == m_diskOneIdentity) {
            inDiskOne = true;
            units.erase(units.begin(), unit + 1);
            return true;
        }
        if (inParent && IsDiskFolderName(*unit)) {
            inDiskOne = false;
            units.erase(units.begin(), unit);
            return true;
        }
        if (!identity)
            return false;
        inParent = identity == m_parentIdentity;
    }
    return false;
}

bool CCabinetFolders::Enter(Folder& folder, std::string& at, const std::string& name) const {
    at = Below(at, name);
    BY_HANDLE_FILE_INFORMATION facts;
    const Facts kind = FactsIn(folder.get(), name, facts);
    if (kind == Facts::link)
        return false;
    if (kind != Facts::folder) {
        folder = nullptr;
        return true;
    }
    // Held once, and again when another folder has taken the name.
    Folder& held = m_entered[at];
    if (!held || IdentityOf(held.get()) != IdentityOf(facts))
        held = CFolderEntry::Hold(OpenFolderIn(folder.get(), name.c_str(), FALSE));
    folder = held;
    return true;
}

bool CCabinetFolders::Reach(const CString& name, Entry entry, CFolderEntry& place, CString& why) const {
    std::string native;
    if (!IsFullHomeName(name) || !ToNativePath(name, native)) {
        why = "a name of a form no save writes";
        return false;
    }
    bool inDiskOne = false;
    std::vector<std::string> units;
    if (!Split(native, inDiskOne, units) || (entry == Entry::file && units.size() < (inDiskOne ? 1u : 2u))) {
        why = "a place outside the cabinet's folders";
        return false;
    }
    place = {};
    if (units.empty())
        return true;  // disk 1's folder, as given
    // Each folder from the disk folder down, entered as the folder given spells it.
    Folder folder = inDiskOne ? m_diskOneFolder : m_parentFolder;
    std::string at = inDiskOne ? m_diskOne : m_parent;
    for (size_t step = 0; step + 1 < units.size(); ++step) {
        if (!Enter(folder, at, units[step])) {
            why = "a place reached through a symbolic link";
            return false;
        }
        if (!folder)
            return true;  // no call gets past it to anything
    }
    BY_HANDLE_FILE_INFORMATION entryFacts;
    const Facts facts = FactsIn(folder.get(), units.back(), entryFacts);
    if (facts == Facts::link) {
        why = "a place reached through a symbolic link";
        return false;
    }
    if (facts != Facts::missing && facts != (entry == Entry::file ? Facts::file : Facts::folder)) {
        why = entry == Entry::file ? "something other than a plain file" : "something other than a folder";
        return false;
    }
    place = CFolderEntry(folder, units.back().c_str(), Below(at, units.back()).c_str());
    return true;
}
