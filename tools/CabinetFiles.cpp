/*
 * Works out which paths belong to a cabinet and answers whether a given path is one of them. The
 * constructor adds the header, then asks FindVolume for volumes 1, 2, 3 and so on until one is
 * missing, then adds the fixed side files. Add files each path under two keys: the identity of the
 * existing file, and the identity of its folder plus its name. Find and FindIn try the file's
 * identity first and fall back to the name, which also covers files not yet made.
 */
#include "tools/CabinetFiles.h"

#include "platform/Files.h"
#include "platform/FolderHandles.h"
#include "tools/VNPath.h"

#include <climits>

namespace {

// Lets the open succeed beside other handles that read, write or delete the file, as far as their
// own sharing allows.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The number that ends the last name of the folder, 0 when it ends in none;
// -1 when it is too large for the sibling folders to be numbered after it.
LONGLONG TrailingNumber(const CString& folder) {
    // Trailing backslashes are skipped first, so "C:\cd\disk12\" gives 12, the same as without the
    // last one.
    int end = folder.GetLength();
    while (end > 0 && folder[end - 1] == '\\')
        --end;
    int start = end;
    while (start > 0 && folder[start - 1] >= '0' && folder[start - 1] <= '9')
        --start;
    LONGLONG number = 0;
    for (int i = start; i < end; ++i) {
        number = number * 10 + (folder[i] - '0');
        // Checked after every digit, so the 64-bit number cannot overflow however long the run of
        // digits is.
        if (number > INT_MAX)
            return -1;
    }
    return number;
}

bool IsFile(LPCSTR path) {
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The facts of the file or folder at path, links followed.
bool FactsOfPath(LPCSTR path, BY_HANDLE_FILE_INFORMATION& facts) {
    // Access 0 asks only for the file's facts, not its contents. FILE_FLAG_BACKUP_SEMANTICS is
    // needed to open a folder; without it no folder would get an identity.
    const HANDLE file = CreateFileA(path, 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool known = GetFileInformationByHandle(file, &facts) != FALSE;
    CloseHandle(file);
    return known;
}

// The path made absolute, "." and ".." resolved by its text.
CVNPath FullPath(LPCSTR path) {
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path, MAX_PATH, full, nullptr);
    // When the buffer is too small the call returns the size it needs, which is not below
    // MAX_PATH; the path is then used as given.
    return length > 0 && length < MAX_PATH ? CVNPath(full) : CVNPath(path);
}

}  // namespace

CString CabinetFileBase(LPCSTR cabinetPath) {
    CString name = CVNPath(cabinetPath).GetFile(true);
    // Only one "1" is dropped: data11.hdr gives data1, whose volume 1 is again data11.
    if (!name.IsEmpty() && name[name.GetLength() - 1] == '1')
        name = name.Left(name.GetLength() - 1);
    return name;
}

CString CabinetFileName(LPCSTR basePath, int volume, LPCSTR extension) {
    CString name;
    name.Format("%s%d.%s", basePath, volume, extension);
    return name;
}

std::set<int> SiblingDiskFolders(LPCSTR folder) {
    constexpr int prefixLength = 4;
    std::set<int> disks;
    WIN32_FIND_DATAA entry;
    const HANDLE search = FindFirstFileA(CString(folder) + "\\..\\disk*", &entry);
    if (search == INVALID_HANDLE_VALUE)
        return disks;
    do {
        LPCSTR digits = entry.cFileName + prefixLength;
        // Requiring 1 to 9 as the first digit rejects "disk", "disk0" and "disk01"; the continue
        // still moves on to the next entry.
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || *digits < '1' || *digits > '9')
            continue;
        LONGLONG number = 0;
        for (; *digits >= '0' && *digits <= '9' && number <= INT_MAX; ++digits)
            number = number * 10 + (*digits - '0');
        // The loop must have ended at the end of the name, so "disk2a" is refused, as is a number
        // beyond INT_MAX, which stops the loop early.
        if (*digits == 0 && number <= INT_MAX)
            disks.insert(static_cast<int>(number));
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return disks;
}

std::vector<CString> VolumeCandidates(LPCSTR folder, LPCSTR baseName, int volume, const std::set<int>* disks) {
    const CString cabinetFolder = folder;
    CString inFolder;
    inFolder.Format("%s\\%s", folder, baseName);
    std::vector<CString> candidates{CabinetFileName(inFolder, volume, "cab")};
    const LONGLONG k = TrailingNumber(cabinetFolder);
    // The last test keeps every folder number within int, which the casts below rely on.
    if (k < 0 || volume < 2 || k + volume - 1 > INT_MAX)
        return candidates;
    const auto add = [&](LONGLONG j) {
        CString sibling;
        sibling.Format("%s\\..\\disk%d\\%s%d.cab", folder, static_cast<int>(j), baseName, volume);
        candidates.push_back(sibling);
    };
    if (disks) {
        // For folder disk1 and volume 3, k is 1 and the range is 2 to 3: with disks {1, 3, 7} only
        // disk3 is added.
        for (auto j = disks->lower_bound(static_cast<int>(k + 1)); j != disks->end() && *j <= k + volume - 1; ++j)
            add(*j);
        return candidates;
    }
    for (LONGLONG j = k + 1; j <= k + volume - 1; ++j)
        add(j);
    return candidates;
}

CString FindVolume(LPCSTR cabinetPath, int volume, const std::set<int>& disks) {
    CVNPath first(cabinetPath);
    first.ReplaceExtension("cab");
    // Volume 1 keeps the file name of the given path, while later volumes are named from its base.
    if (volume == 1)
        return IsFile(first) ? CString(first) : CString();
    for (const CString& candidate : VolumeCandidates(first.GetPath(), CabinetFileBase(first), volume, &disks)) {
        if (IsFile(candidate))
            return candidate;
    }
    return CString();
}

CCabinetFiles::CCabinetFiles(LPCSTR cabinetPath) {
    CVNPath header(cabinetPath);
    header.ReplaceExtension("hdr");
    const CString folder = header.GetPath();
    const CString base = CabinetFileBase(cabinetPath);
    Add(header);
    const std::set<int> disks = SiblingDiskFolders(folder);
    for (int volume = 1;; ++volume) {
        const CString found = FindVolume(cabinetPath, volume, disks);
        if (found.IsEmpty())
            break;
        Add(found);
    }
    // Added whether or not they exist: for base media the lock is ".media.cab-lock", known by its
    // place until it is made.
    for (const CString& name : {CString("layout.bin"), "." + base + ".cab-lock", "." + base + ".cab-journal",
                               "." + base + ".cab-done"})
        Add(CVNPath(folder) ^ name);
}

// Named as a person reads it: "." and ".." resolved.
void CCabinetFiles::Add(LPCSTR path) {
    const CVNPath file = FullPath(path);
    Identity identity;
    // emplace keeps the first path of an identity, so two hard-linked names both lead to the one
    // added first.
    if (IdentityOfPath(file, identity))
        m_files.emplace(identity, file);
    Identity folder;
    // Needs only the folder to exist, not the file.
    if (IdentityOfPath(file.GetPath(), folder))
        m_places.push_back({folder, file.GetFile(), file});
}

CString CCabinetFiles::FindIn(const BY_HANDLE_FILE_INFORMATION& folder, LPCSTR name,
                              const BY_HANDLE_FILE_INFORMATION* entry) const {
    // A link is judged by its name alone, as writing an entry under that name concerns the link
    // and not its target.
    if (entry && !(entry->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        const auto found = m_files.find(IdentityOf(*entry));
        if (found != m_files.end())
            return found->second;
    }
    return FindPlace(IdentityOf(folder), name);
}

CString CCabinetFiles::Find(LPCSTR path) const {
    Identity identity;
    // The open follows links, so a link elsewhere that leads to a volume returns that volume's
    // path.
    if (IdentityOfPath(path, identity)) {
        const auto found = m_files.find(identity);
        if (found != m_files.end())
            return found->second;
    }
    const CVNPath file = FullPath(path);
    Identity folder;
    return IdentityOfPath(file.GetPath(), folder) ? FindPlace(folder, file.GetFile()) : CString();
}

CCabinetFiles::Identity CCabinetFiles::IdentityOf(const BY_HANDLE_FILE_INFORMATION& facts) {
    // The volume serial number belongs to the key because file indexes are unique only within one
    // volume.
    return {facts.dwVolumeSerialNumber, facts.nFileIndexHigh, facts.nFileIndexLow};
}

bool CCabinetFiles::IdentityOfPath(LPCSTR path, Identity& identity) {
    BY_HANDLE_FILE_INFORMATION facts;
    if (!FactsOfPath(path, facts))
        return false;
    identity = IdentityOf(facts);
    return true;
}

CString CCabinetFiles::FindPlace(const Identity& folder, LPCSTR name) const {
    for (const Place& place : m_places) {
        if (place.folder == folder && place.name.CompareNoCase(name) == 0)
            return place.path;
    }
    return CString();
}
