/*
 * Places files in a disk's folder and keeps the account of the bytes they take, so that a file too
 * big for the room left is refused before it is copied. AddFile and StageFile both run through
 * Place, which copies or moves at once or leaves that step to a commit; data stored as plain files
 * is only counted. Removals are merely marked at first, and the files go in SaveToLayoutFile or
 * through StageRemovals. The directory byte count is shared between the disks and charged to disk
 * 1. GetCounts and SetCounts let a caller put the account back.
 */
#include "DiskImage.h"

#include "DiskImageFiles.h"
#include "LayoutFileWriter.h"
#include "storage/FileDateTime.h"
#include "storage/FileReplace.h"
#include "storage/OpenCabinet.h"
#include "storage/SaveCommit.h"

#include "platform/Files.h"
#include "tools/System.h"

#include <algorithm>
#include <limits>

namespace {

// A directory entry of a file: its name and this much besides.
constexpr DWORD kDirectoryEntryBytes = 10;

// Makes the key of m_removals, so that "Setup.exe" and "SETUP.EXE" meet in one entry.
std::string UpperCase(const CString& name) {
    CString upper = name;
    upper.MakeUpper();
    return static_cast<LPCSTR>(upper);
}

LONGLONG Saturated(__int128 value) {
    constexpr __int128 largest = std::numeric_limits<LONGLONG>::max();
    constexpr __int128 smallest = std::numeric_limits<LONGLONG>::min();
    return static_cast<LONGLONG>(std::clamp(value, smallest, largest));
}

// used + added - taken, never below 0 nor past the largest count.
ULONGLONG Account(ULONGLONG used, ULONGLONG added, ULONGLONG taken) {
    // The sum is signed and wider than its operands, so neither step can wrap: 4096 used with 8192
    // taken gives -4096, which is clamped to 0.
    const __int128 result = static_cast<__int128>(used) + added - taken;
    return static_cast<ULONGLONG>(
        std::clamp<__int128>(result, 0, std::numeric_limits<ULONGLONG>::max()));
}

// A leading slash counts as absolute too, whatever IsAbsPath says of it.
bool IsAbsolute(const CString& path) { return CVNPath(path).IsAbsPath() || (!path.IsEmpty() && path[0] == '/'); }

}  // namespace

// The settings are copied into members, so a later change to them does not reach a disk already
// made.
CDiskImage::CDiskImage(CLayoutManagerObject& collection, WORD number, const LayoutSettings& settings,
                       std::shared_ptr<DWORD> directoryBytes)
    : CLayoutManagerObject(collection),
      m_folder(settings.DiskFolder(number)),
      m_size(settings.Size()),
      m_directoryBytes(std::move(directoryBytes)),
      m_type(settings.type),
      m_filesDateTime(settings.filesDateTime),
      m_clusterSize(settings.clusterSize),
      m_number(number),
      m_files(CRef<CDiskImageFiles>::Adopt(new CDiskImageFiles(*this))) {}

CDiskImage::~CDiskImage() = default;

const disp::DispTable& CDiskImage::Dispatch() {
    static const auto table = disp::table<CDiskImage>(
        CLayoutManagerObject::Dispatch(),
        disp::Interface(IID_IDiskImage, u"IDiskImage")
            .Help(u"One disk of a layout: a folder and the bytes its files take in whole clusters."),
        disp::getput(u"ReservedBytes", 1, &CDiskImage::GetReservedBytes, &CDiskImage::SetReservedBytes)
            .Help(u"Bytes kept free on the disk."),
        disp::get(u"FreeBytes", 2, &CDiskImage::GetFreeBytes).Help(u"The low 32 bits of the free bytes."),
        disp::get(u"Path", 3, &CDiskImage::GetPath).Help(u"The disk's folder."),
        disp::get(u"Files", 4, &CDiskImage::GetFiles).As(u"IDiskImageFiles"),
        disp::method(u"AddFile", 5, &CDiskImage::AddFile)
            .Args(u"Source", u"Destination", disp::Arg(u"FileOperation", u"FileOperations"))
            .Help(u"Copies or moves a file onto the disk under the name Destination."),
        disp::method(u"RemoveFile", 6, &CDiskImage::RemoveFile)
            .Args(u"File")
            .Help(u"Marks a file of the disk for removal at the layout's Save."),
        disp::get(u"FreeBytesHigh", 7, &CDiskImage::GetFreeBytesHigh).Help(u"The high 32 bits of the free bytes."),
        disp::method(u"AddDataAsFile", 8, &CDiskImage::AddDataAsFile)
            .Args(u"File")
            .Help(u"Counts a data file stored as a plain file on the disk."));
    return table;
}

// The recorded byte count is taken as it stands; entering the names measures no files.
void CDiskImage::Restore(const LayoutDisk& disk) {
    m_usedBytes = disk.usedBytes;
    m_reservedBytes = disk.reservedBytes;
    for (const LayoutFileName& name : disk.files)
        m_files->Enter(name.Name());
}

// Disk 1 also keeps room for the directory tables of the whole medium.
LONGLONG CDiskImage::GetFree() const {
    // A single layout has no limit to account against, so its full size is reported whatever has
    // been placed.
    if (m_type == layoutSingle)
        return static_cast<LONGLONG>(m_size);
    const ULONGLONG directory = m_number == 1 ? ClustersOf(*m_directoryBytes) : 0;
    // Signed 128-bit arithmetic lets the result fall below zero. With a size of 1000000, clusters
    // of 2048 and 7681 directory bytes on disk 1, 8192 are set aside, 991808 remain and 991232
    // (484 clusters) are reported. Division truncates towards zero, so -3000 becomes -2048 and a
    // shortage smaller than one cluster reads as 0.
    const __int128 free = static_cast<__int128>(m_size) - m_reservedBytes - m_usedBytes - directory;
    return Saturated(free / m_clusterSize * m_clusterSize);
}

// Rounds up to whole clusters: with clusters of 4096, 4097 bytes become 8192 while 4096 and 0 stay
// as they are. The cluster size must not be 0.
ULONGLONG CDiskImage::ClustersOf(ULONGLONG count) const {
    const ULONGLONG whole = count / m_clusterSize * m_clusterSize;
    return whole == count ? whole : whole + m_clusterSize;
}

ULONGLONG CDiskImage::GetClusterRoundedSize(LPCSTR path) const {
    WIN32_FIND_DATA data;
    if (!CSystem::GetFileInfo(CPathEx(path), &data))
        return 0;
    // The high half is widened before the shift; as a 32-bit value it could not be shifted by 32.
    return ClustersOf((ULONGLONG{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
}

int32_t CDiskImage::GetReservedBytes() { return static_cast<int32_t>(m_reservedBytes); }

void CDiskImage::SetReservedBytes(int32_t bytes) {
    // The automation type is signed, but the bits are read as unsigned: -1 asks for 4294967295
    // bytes.
    const auto reserved = static_cast<DWORD>(bytes);
    // Zero is accepted even when the disk size is 0, and a single layout is not checked, because
    // its free bytes ignore the reservation.
    if (m_type != layoutSingle && reserved != 0 && reserved >= m_size) {
        CString wrong;
        wrong.Format("%lu reserved bytes leave no room on a disk of %llu bytes", static_cast<unsigned long>(reserved),
                     static_cast<unsigned long long>(m_size));
        throw _Error::InvalidArgument("", "ReservedBytes", wrong);
    }
    m_reservedBytes = reserved;
}

// The halves of the free bytes; joined again without sign extension of the low half.
int32_t CDiskImage::GetFreeBytes() { return static_cast<int32_t>(static_cast<DWORD>(GetFree())); }
// With 5368709120 bytes free this half is 1 and the low half 1073741824. A negative balance keeps
// its sign bit here, so joining both halves as a signed 64-bit number gives it back.
int32_t CDiskImage::GetFreeBytesHigh() { return static_cast<int32_t>(static_cast<ULONGLONG>(GetFree()) >> 32); }

disp::Path CDiskImage::GetPath() { return m_folder; }

IDispatch* CDiskImage::GetFiles() { return m_files->GetIDispatch(TRUE); }

CPath CDiskImage::InDisk(const CString& name) const {
    CPath path = m_folder;
    path ^= name;
    return path;
}

// Walks outwards from the innermost folder and stops at the first that exists, since the folders
// above it must exist too. For "a\b\c.txt" with only "a" present the result is 1.
ULONGLONG CDiskImage::MissingFolders(const CString& name) const {
    ULONGLONG missing = 0;
    for (CVNPath folder = CVNPath(name).GetPath(); !folder.IsEmpty(); folder = folder.GetPath()) {
        if (GetFileAttributesA(InDisk(folder)) != INVALID_FILE_ATTRIBUTES)
            break;
        ++missing;
    }
    return missing;
}

void CDiskImage::AddFile(disp::Path source, disp::Path destination, int32_t operation) {
    Place(source, destination, operation, nullptr);
}

void CDiskImage::StageFile(CSaveCommit& commit, const CString& temporary, const CString& name) {
    // The overwrite flag is needed because Place returns early for a name already listed, which
    // would leave the old file in place during a save.
    Place(temporary, name, fileMove | fileOverwrite, &commit);
}

// Everything that can refuse the file comes before the byte count changes, so a failed placement
// leaves the used bytes and the list of names as they were.
void CDiskImage::Place(const CString& source, const CString& destination, int32_t operation, CSaveCommit* commit) {
    const CString name = !destination.IsEmpty() && destination[0] == '\\' ? destination.Mid(1) : destination;
    // A file placed again must lose its removal mark, or the next save would delete it.
    m_removals.erase(UpperCase(name));
    const CPath target = InDisk(name);
    ULONGLONG replaced = 0;
    // The disk's own list decides, not the folder: a file that merely lies there is not treated as
    // a duplicate. Without fileOverwrite a listed name is skipped silently.
    if (m_files->Contains(name)) {
        if (!(operation & fileOverwrite))
            return;
        // The old file has to be measured now, as its size is gone once the new one lies over it.
        replaced = GetClusterRoundedSize(target);
    }
    ULONGLONG needed = GetClusterRoundedSize(source);
    if (m_type != layoutSingle && static_cast<LONGLONG>(needed) > GetFree())
        throw _Error("AddFile", errMediaTooSmall, name, static_cast<int>(m_number));
    // Each new folder is charged one cluster, and must be counted before the next step creates it.
    // A file of 5000 bytes below two new folders takes 8192 + 8192 = 16384 bytes with clusters of
    // 4096.
    needed += MissingFolders(name) * m_clusterSize;
    if (!CSystem::VNMakeSureDirectoryPathExists(CPathEx(target)))
        throw _Error("", errInternal, "DiskImage", 224);
    if (commit) {
        SetFileDateTime(source, m_filesDateTime);
        commit->Place(source, target);
    } else {
        PlaceFile(source, target, operation);
        SetFileDateTime(target, m_filesDateTime);
    }
    m_files->Enter(name);
    // Replacing 8192 bytes by 4096 turns 20480 used bytes into 16384.
    m_usedBytes = Account(m_usedBytes, needed, replaced);
    *m_directoryBytes += static_cast<DWORD>(name.GetLength()) + kDirectoryEntryBytes;
}

// The target is replaced in one step, and a source that is the target itself
// under another spelling is left where it is. A move from another file system
// is a copy beside the target, renamed over it, and the source deleted after.
// A file a client hands the disk never replaces a file of an open cabinet (a
// save's files reach the disk through StageFile).
void CDiskImage::PlaceFile(const CString& source, const CPath& target, int32_t operation) const {
    if (source == target || IsSameFile(source, target))
        return;
    COpenCabinet::Refuse(target);
    const DWORD attributes = GetFileAttributesA(target);
    // Clears only the read-only bit, which could block the replacement. The test above matters
    // because the value for a missing file is no real set of attributes.
    if (attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesA(target, attributes & ~FILE_ATTRIBUTE_READONLY);
    // Without fileMove the file is copied, even if fileCopy is not given.
    if (operation & fileMove) {
        if (MoveOverTarget(source, target))
            return;
        // The error code must be read directly after the failed move, before another call can
        // change it. Only a move between file systems falls back to copying.
        if (GetLastError() != ERROR_NOT_SAME_DEVICE || !CopyOverTarget(source, target))
            throw _Error("AddFile", errFileMove, source, static_cast<const CString&>(target));
        DeleteFileA(source);
    } else if (!CopyOverTarget(source, target)) {
        throw _Error("AddFile", errFileCopy, source, static_cast<const CString&>(target));
    }
}

// The mark is set even for a name the disk does not list, but only a listed name gives bytes back.
// A second call finds the name gone and subtracts nothing more.
void CDiskImage::RemoveFile(disp::Path file) {
    m_removals[UpperCase(file)] = file;
    if (!m_files->Contains(file))
        return;
    // The file is still in the folder at this point, so its size can be read; deletion waits for
    // the save.
    m_usedBytes = Account(m_usedBytes, 0, GetClusterRoundedSize(InDisk(file)));
    m_files->Remove(file);
}

// A relative path lies in the disk folder, whatever the current folder is.
void CDiskImage::AddDataAsFile(disp::Path file) {
    CString relative = file;
    relative.TrimLeft('\\');
    EnterDataAsFile(file, IsAbsolute(file) ? file : CString(InDisk(relative)));
}

void CDiskImage::StageDataAsFile(const CString& relativePath, const CString& measured) {
    EnterDataAsFile(relativePath, measured);
}

// Nothing is copied here: measured only supplies the size, while the name comes from file.
void CDiskImage::EnterDataAsFile(const CString& file, const CString& measured) {
    if (file.IsEmpty())
        return;
    CString relative = file;
    relative.TrimLeft('\\');
    m_usedBytes = Account(m_usedBytes, GetClusterRoundedSize(measured), 0);
    // Only the last part of the path is recorded, so "data\a.cab" enters "a.cab" and adds 5 + 10 =
    // 15 directory bytes. These names stay apart from m_files, where Contains and RemoveFile would
    // find them.
    CString name = CVNPath(relative).GetFile();
    if (name.IsEmpty())
        return;
    m_dataAsFileNames.push_back(name);
    *m_directoryBytes += static_cast<DWORD>(name.GetLength()) + kDirectoryEntryBytes;
}

// The check for open cabinets, the direct deletion and the staged removal all take their paths
// from here, so they agree on which files are meant.
std::vector<CPath> CDiskImage::RemovedPaths() const {
    std::vector<CPath> paths;
    for (const auto& [upper, name] : m_removals) {
        if (IsNameInsideDisk(name))
            paths.push_back(InDisk(name));
    }
    return paths;
}

void CDiskImage::RefuseRemovingOpenCabinets() const {
    for (const CPath& path : RemovedPaths())
        COpenCabinet::Refuse(path);
}

void CDiskImage::SaveToLayoutFile(CLayoutFileWriter& writer) {
    // The result is not examined, so a marked file that is already gone does not stop the save.
    for (const CPath& path : RemovedPaths())
        DeleteFileA(path);
    AddToLayoutFile(writer);
}

void CDiskImage::StageRemovals(CSaveCommit& commit) const {
    for (const CPath& path : RemovedPaths()) {
        // A mark may name a file that was never on the disk, so its existence is tested first.
        if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
            commit.Remove(path);
    }
}

// The reserved bytes are left out, since placing and removing files do not change them.
CDiskImage::Counts CDiskImage::GetCounts() const {
    Counts counts{m_usedBytes, {}, m_removals, m_dataAsFileNames};
    for (const auto& [key, name] : m_files->Names())
        counts.names.push_back(name);
    return counts;
}

// Resets the bookkeeping only; files in the folder are not touched. The list is emptied first so
// that names entered since the snapshot do not survive.
void CDiskImage::SetCounts(const Counts& counts) {
    m_usedBytes = counts.usedBytes;
    m_removals = counts.removals;
    m_dataAsFileNames = counts.dataAsFileNames;
    m_files->Clear();
    for (const CString& name : counts.names)
        m_files->Enter(name);
}

void CDiskImage::AddToLayoutFile(CLayoutFileWriter& writer) const {
    // The 64-bit count is passed as its low and high 32-bit halves.
    writer.AddDisk(m_number, static_cast<DWORD>(m_usedBytes), static_cast<DWORD>(m_usedBytes >> 32), m_reservedBytes);
    for (const auto& [key, name] : m_files->Names())
        writer.AddFile(name, m_number);
    for (const CString& name : m_dataAsFileNames)
        writer.AddFile(name, m_number);
}
