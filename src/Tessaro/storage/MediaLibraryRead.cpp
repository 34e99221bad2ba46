#include "storage/MediaLibraryRead.h"

#include "ErrorRecord.h"
#include "storage/CabinetLock.h"
#include "storage/HeaderImageCheck.h"
#include "storage/SaveCommit.h"
#include "storage/StoredHashTable.h"
#include "storage/Utility.h"
#include "storage/UtilityHash.h"

#include "platform/Files.h"
#include "platform/Handles.h"
#include "tools/StoredNames.h"

#include <md5.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr int kOpenForReading = 2;

// The header file, closed when the read ends, however it ends.
class HeaderFile {
public:
    explicit HeaderFile(LPCSTR path) : m_handle(FileOpenMode(path, kOpenForReading)) {
        if (IsOpen())
            m_size = FileGetSize(m_handle);
    }
    HeaderFile(const HeaderFile&) = delete;
    HeaderFile& operator=(const HeaderFile&) = delete;
    ~HeaderFile() {
        if (IsOpen())
            FileClose(m_handle);
    }

    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    DWORD GetSize() const { return m_size; }

    // size bytes at position; a block the file cannot hold is corrupt, and no
    // block is allocated before the file is known to hold it.
    CabinetBlock Read(ULONGLONG position, ULONGLONG size) const {
        if (position > m_size || size > m_size - position)
            CRecordView::Corrupted();
        std::vector<BYTE> bytes;
        try {
            bytes.resize(static_cast<size_t>(size));
        } catch (const std::bad_alloc&) {
            throw _Error("", errOutOfMemory);
        }
        if (!ReadAt(static_cast<DWORD>(position), bytes.data(), static_cast<DWORD>(size)))
            CRecordView::Corrupted();
        return std::make_shared<const std::vector<BYTE>>(std::move(bytes));
    }

private:
    bool ReadAt(DWORD position, BYTE* buffer, DWORD count) const {
        DWORD at = position;
        if (FileSeek(m_handle, &at) != position)
            return false;
        while (count > 0) {
            DWORD done = count;
            if (FileReadBlock(m_handle, buffer, &done) <= 0)
                return false;
            buffer += done;
            count -= done;
        }
        return true;
    }

    HANDLE m_handle;
    DWORD m_size = 0;
};

bool IsAcceptedVersion(DWORD version) { return version >= ver70 || version == ver60; }

// Without a header file the cabinet may be an older single-file one, whose
// volume 1 carries ver51: that is refused as incompatible, anything else as
// a missing header file.
[[noreturn]] void RefuseWithoutHeaderFile(const CVNPath& headerPath, const CVNPath& volumeOnePath) {
    const HeaderFile volume(volumeOnePath);
    constexpr DWORD versionEnd = CABHeader::Version.at + CABHeader::Version.width;
    if (volume.IsOpen() && volume.GetSize() >= versionEnd &&
        CRecordView(volume.Read(0, versionEnd)).Get(CABHeader::Version) == ver51)
        throw _Error("", errIncompatibleCABVersion);
    throw _Error("", errOpenHeaderFile, (LPCSTR)headerPath);
}

void CheckPassword(const CRecordView& header, LPCSTR password) {
    const BYTE* stored = header.Get(CABHeader::Password);
    if (EngineVersionNumber(header.Get(CABHeader::EngineVersionMS)) < kDigestEngineVersion) {
        if (!std::memchr(stored, 0, CABHeader::Password.width))
            CRecordView::Corrupted();
        if (std::strcmp(reinterpret_cast<LPCSTR>(stored), password) != 0)
            throw _Error("", errMediaPassword);
        return;
    }
    if (!(header.Get(CABHeader::PasswordFlags) & CABHeader::PasswordIsDigest))
        return;
    BYTE digest[MD5_DIGEST_LENGTH];
    MD5_CTX context;
    MD5Init(&context);
    MD5Update(&context, reinterpret_cast<const uint8_t*>(password), std::strlen(password));
    MD5Final(digest, &context);
    if (std::memcmp(digest, stored, sizeof digest) != 0)
        throw _Error("", errMediaPassword);
}

// The older form keeps the text itself, the digest form flags its digest.
bool StoresPassword(const CRecordView& header) {
    if (EngineVersionNumber(header.Get(CABHeader::EngineVersionMS)) < kDigestEngineVersion)
        return header.Get(CABHeader::Password)[0] != 0;
    return (header.Get(CABHeader::PasswordFlags) & CABHeader::PasswordIsDigest) != 0;
}

// The keyed scrambler only when the engine wrote the cabinet with a media
// password: a cabinet saved without one is read with the legacy scheme
// whatever password it is opened with.
bool KeyedScrambling(const CRecordView& header, LPCSTR password) {
    return password && *password &&
           EngineVersionNumber(header.Get(CABHeader::EngineVersionMS)) >= kDigestEngineVersion &&
           (header.Get(CABHeader::PasswordFlags) & CABHeader::PasswordIsDigest);
}

}  // namespace

// A journal calls for the lock alone, to undo or finish the save that left it.
std::optional<_Error> CMediaLibraryRead::FinishSaves(LPCSTR path) {
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path, MAX_PATH, full, nullptr);
    CMediaLibraryRead cabinet;
    cabinet.m_cabPath = length > 0 && length < MAX_PATH ? full : path;
    const CString folder = cabinet.GetFolder();
    const CString baseName = cabinet.GetBaseName();
    // One who may not write the lock file reads under a shared hold, beside
    // which no save runs, and finishes nothing.
    CCabinetLock lock;
    if (CSaveCommit::HasJournal(folder, baseName) &&
        lock.Acquire(folder, baseName, CCabinetLock::Mode::aloneOrShared, errOpenCABFile,
                     static_cast<LPCSTR>(cabinet.m_cabPath)))
        return CSaveCommit::Recover(folder, baseName, lock.HoldsAlone(), errOpenCABFile);
    return std::nullopt;
}

BOOL CMediaLibraryRead::Open(LPCSTR path, LPCSTR password) {
    m_cabPath = path;
    m_cabPath.ReplaceExtension(kVolumeExtension);
    CVNPath headerPath = m_cabPath;
    headerPath.ReplaceExtension(kHeaderExtension);
    FinishSaves(m_cabPath);
    CCabinetLock lock;
    lock.Acquire(GetFolder(), GetBaseName(), CCabinetLock::Mode::shared, errOpenCABFile, headerPath);
    ReadHeader(headerPath, password);
    m_open.Enter(m_cabPath);
    return TRUE;
}

void CMediaLibraryRead::OpenHeaderFile(LPCSTR path, LPCSTR headerFile, LPCSTR password) {
    m_cabPath = path;
    m_cabPath.ReplaceExtension(kVolumeExtension);
    ReadHeader(headerFile, password);
}

void CMediaLibraryRead::AdoptImage(const CMediaLibraryRead& opened) {
    CloseVolume();
    m_cabPath = opened.m_cabPath;
    m_header = opened.m_header;
    m_scrambleKey = opened.m_scrambleKey;
    m_descriptor = opened.m_descriptor;
    m_groups.reset();
    m_fileTable = opened.m_fileTable;
    m_descriptorSize = opened.m_descriptorSize;
    m_open.Enter(m_cabPath);
}

void CMediaLibraryRead::ReadHeader(LPCSTR headerPath, LPCSTR password) {
    const HeaderFile file(headerPath);
    if (!file.IsOpen())
        RefuseWithoutHeaderFile(headerPath, m_cabPath);

    CRecordView header(file.Read(0, CABHeader::ReadSize));
    const DWORD version = header.Get(CABHeader::Version);
    if (!IsAcceptedVersion(version))
        throw _Error("", errIncompatibleCABVersion);
    if (header.Get(CABHeader::VolumeFlags) & CABHeader::QuickBuild)
        throw _Error("", errQuickBuild);
    CheckPassword(header, password ? password : "");

    const DWORD descriptorSize = header.Get(CABHeader::DescriptorSize);
    const RecordContext context{version, EngineVersionNumber(header.Get(CABHeader::EngineVersionMS))};
    CRecordView descriptor(file.Read(CABDescriptor::FileOffset, descriptorSize), context);
    CRecordView fileTable;
    if (const DWORD tableSize = descriptor.Get(CABDescriptor::FileTableReadSize)) {
        const ULONGLONG tableAt = ULONGLONG{CABDescriptor::FileOffset} + descriptor.Get(CABDescriptor::DescriptorSize);
        fileTable = CRecordView(file.Read(tableAt, tableSize), context);
    }
    CHeaderImageCheck::Run(descriptor, fileTable, context.formatVersion, context.engineVersion);

    CloseVolume();
    m_header = header;
    m_scrambleKey = KeyedScrambling(header, password) ? password : "";
    m_descriptor = descriptor;
    m_groups.reset();
    m_fileTable = fileTable;
    m_descriptorSize = descriptorSize;
}

bool CMediaLibraryRead::StoresMediaPassword() const { return !m_header.IsNone() && StoresPassword(m_header); }

CRecordView CMediaLibraryRead::GetFileDescriptor(LONG index) const {
    if (m_descriptor.IsNone() || index < 0 || static_cast<DWORD>(index) >= m_descriptor.Get(CABDescriptor::FileCount))
        return CRecordView();
    const ULONGLONG at = m_descriptor.Get(CABDescriptor::FileDescriptors) + ULONGLONG{FileDescriptor::Size} * index;
    return m_fileTable.Slice(at, FileDescriptor::Size);
}

CRecordView CMediaLibraryRead::Find(DWORD table, LPCSTR name, DWORD recordSize) const {
    if (m_descriptor.IsNone() || !name)
        return CRecordView();
    const DWORD record = HashFindNoCase(m_descriptor.RecordAt(table, kHashTableSize), name);
    return m_descriptor.RecordAt(record, recordSize);
}

CRecordView CMediaLibraryRead::FindFileGroup(LPCSTR name) const {
    return Find(CABDescriptor::FileGroupHash.at, name, FileGroupRecord::Size);
}

CRecordView CMediaLibraryRead::FindComponent(LPCSTR name) const {
    return Find(CABDescriptor::ComponentHash.at, name, ComponentRecord::Size);
}

CVNPath CMediaLibraryRead::GetFolder() const { return m_cabPath.GetPath(); }

CVNPath CMediaLibraryRead::GetName() const { return m_cabPath.GetFile(); }

CVNPath CMediaLibraryRead::GetBaseName() const { return CabinetFileBase(m_cabPath); }

CVNPath CMediaLibraryRead::GetBasePath() const { return GetFolder() ^ GetBaseName(); }

CVNPath CMediaLibraryRead::FindVolume(int volume) const {
    return ::FindVolume(m_cabPath, volume, volume == 1 ? std::set<int>() : SiblingDiskFolders(GetFolder()));
}

// A duplicate names the descriptor whose data it shares; a chain longer than
// the table loops.
LONG CMediaLibraryRead::FollowDuplicates(LONG index) const {
    const DWORD fileCount = m_descriptor.IsNone() ? 0 : m_descriptor.Get(CABDescriptor::FileCount);
    for (DWORD steps = 0; steps <= fileCount; ++steps) {
        const CRecordView file = GetFileDescriptor(index);
        if (file.IsNone())
            CRecordView::Corrupted();
        if (!(file.Get(FileDescriptor::LinkFlags) & FileDescriptor::IsDuplicate))
            return index;
        const DWORD shared = file.Get(FileDescriptor::SharedWith);
        if (shared > 0x7FFFFFFF)
            CRecordView::Corrupted();
        index = static_cast<LONG>(shared);
    }
    CRecordView::Corrupted();
}

// A duplicate stands for the file whose data it shares only when its size,
// and where the cabinet keeps them its digest, are that file's: otherwise its
// bytes would be another file's.
void CMediaLibraryRead::CheckDuplicate(LONG index, LONG shared) const {
    const CRecordView own = GetFileDescriptor(index);
    const CRecordView data = GetFileDescriptor(shared);
    const bool sameDigest = m_header.Get(CABHeader::Version) < ver52 ||
                            std::memcmp(own.Get(FileDescriptor::Digest), data.Get(FileDescriptor::Digest),
                                        FileDescriptor::Digest.width) == 0;
    if (own.Get(FileDescriptor::ExpandedSize) == data.Get(FileDescriptor::ExpandedSize) && sameDigest)
        return;
    LPCSTR name = own.String(FileDescriptor::Name);
    throw _Error::Worded(IDS_DUPLICATE_DIFFERS, "", errCABCorrupted, static_cast<int>(index), name ? name : "",
                         static_cast<int>(shared));
}

// The group records are read from their table once per cabinet, when the
// first file is opened.
CRecordView CMediaLibraryRead::FileGroupOf(LONG index) const {
    if (!m_groups) {
        std::vector<CRecordView> groups;
        for (const auto& entry : CStoredHashTable(m_descriptor, CABDescriptor::FileGroupHash.at).Entries())
            groups.push_back(m_descriptor.RecordAt(entry.value, FileGroupRecord::Size));
        m_groups = std::move(groups);
    }
    const DWORD at = static_cast<DWORD>(index);
    for (const CRecordView& group : *m_groups) {
        if (group.Get(FileGroupRecord::FirstFile) <= at && at <= group.Get(FileGroupRecord::LastFile))
            return group;
    }
    CRecordView::Corrupted();
}

// The volume's folder, the group's folder, the file's folder and its name.
CVNPath CMediaLibraryRead::DataAsFilePath(const CRecordView& group, const CRecordView& file) const {
    const ULONGLONG pathTableSize = ULONGLONG{m_descriptor.Get(CABDescriptor::PathCount)} * kTableEntrySize;
    const CRecordView paths = m_fileTable.Slice(m_descriptor.Get(CABDescriptor::PathTable), pathTableSize);
    const LPCSTR units[] = {group.String(FileGroupRecord::DataAsFilesFolder),
                            paths.String(TableEntry(file.Get(FileDescriptor::PathIndex))),
                            file.String(FileDescriptor::Name)};
    CVNPath path = m_volumePath.GetPath();
    for (LPCSTR unit : units) {
        if (!unit || !*unit)
            continue;
        if (!StaysInside(unit))
            CRecordView::Corrupted();
        path ^= CVNPath(unit);
    }
    return path;
}

bool CMediaLibraryRead::OpenVolume(int volume) {
    if (volume == m_volume)
        return true;
    CloseVolume();
    const CVNPath path = FindVolume(volume);
    if (path.IsEmpty())
        return false;
    try {
        m_volumeSource.Open(path, FILE_FLAG_RANDOM_ACCESS);
    } catch (const _Error&) {
        return false;
    }
    if (m_volumeSource.GetFileSize() < CABHeader::Size)
        CRecordView::Corrupted();
    std::vector<BYTE> header(CABHeader::ReadSize);
    m_volumeSource.ReadAt(0, header.data(), CABHeader::ReadSize);
    m_volumeHeader = CRecordView(std::make_shared<const std::vector<BYTE>>(std::move(header)));
    m_volume = volume;
    m_volumePath = path;
    return true;
}

void CMediaLibraryRead::CloseVolume() {
    m_region.Close();
    m_volumeSource.Close();
    m_volumeHeader = CRecordView();
    m_volumePath.Empty();
    m_volume = -1;
}

void CMediaLibraryRead::OpenPiece(ULONGLONG offset, ULONGLONG length) {
    m_region.OpenAt(m_volumeSource, offset, length);
}

ULONGLONG CMediaLibraryRead::OpenFile(LONG index) {
    Close();
    m_fileIndex = -1;
    m_split = false;
    m_isStored = false;
    std::memset(m_digest, 0, DigestSize);
    const LONG current = FollowDuplicates(index);
    if (current != index)
        CheckDuplicate(index, current);
    const CRecordView file = GetFileDescriptor(current);
    const CRecordView group = FileGroupOf(current);
    const WORD startVolume = static_cast<WORD>(file.Get(FileDescriptor::StartVolume));
    if (!OpenVolume(startVolume ? startVolume : file.Get(FileDescriptor::DiskNumber)))
        throw _Error("", errFindFileInCAB, current);
    m_fileIndex = current;
    const BYTE flags = file.Get(FileDescriptor::Flags);
    m_dataMode = DataModeOf(flags, EngineVersionNumber(m_volumeHeader.Get(CABHeader::EngineVersionMS)));
    m_hasDigest = m_header.Get(CABHeader::Version) >= ver52;
    if (m_hasDigest)
        std::memcpy(m_digest, file.Get(FileDescriptor::Digest), DigestSize);
    m_size = file.Get(FileDescriptor::ExpandedSize);
    const ULONGLONG storedSize = file.Get(FileDescriptor::StoredSize);
    if (flags & FileDescriptor::NoData)
        return storedSize;

    m_isStored = true;
    if (flags & FileDescriptor::Split) {
        if (!(m_volumeHeader.Get(CABHeader::VolumeFlags) & CABHeader::EndsWithPiece))
            CRecordView::Corrupted();
        m_split = true;
        m_size = m_volumeHeader.Get(CABHeader::LastPieceExpandedSize);
        OpenPiece(m_volumeHeader.Get(CABHeader::LastPieceOffset), m_volumeHeader.Get(CABHeader::LastPieceStoredSize));
    } else if (group.Get(FileGroupRecord::Style) & FileGroupRecord::DataAsFiles) {
        m_region.Open(DataAsFilePath(group, file), 0);
    } else {
        OpenPiece(file.Get(FileDescriptor::DataOffset), storedSize);
    }
    m_scramblePosition = 0;
    return storedSize;
}

void CMediaLibraryRead::Read(BYTE* buffer, DWORD count, DWORD& read) {
    read = 0;
    while (read < count) {
        read += m_region.ReadWindow(buffer + read, count - read);
        if (read == count || !m_split)
            return;
        NextVolume();
    }
}

void CMediaLibraryRead::NextBlock() {
    if (m_split && m_region.GetBlockSize() >= m_region.GetBytesLeft())
        NextVolume();
    else
        m_region.NextBlock();
}

// The next piece: the remainder at the first-file piece of a volume that
// begins with one, else a middle piece at its last-file piece.
void CMediaLibraryRead::NextVolume() {
    if (!OpenVolume(m_volume + 1))
        throw _Error("", errFindCAB);
    const BYTE volumeFlags = m_volumeHeader.Get(CABHeader::VolumeFlags);
    if (volumeFlags & CABHeader::BeginsWithRemainder)
        OpenPiece(m_volumeHeader.Get(CABHeader::FirstPieceOffset), m_volumeHeader.Get(CABHeader::FirstPieceStoredSize));
    else if (volumeFlags & CABHeader::EndsWithPiece)
        OpenPiece(m_volumeHeader.Get(CABHeader::LastPieceOffset), m_volumeHeader.Get(CABHeader::LastPieceStoredSize));
    else
        CRecordView::Corrupted();
}

void CMediaLibraryRead::GetMD5(BYTE* digest) { std::memcpy(digest, m_digest, DigestSize); }

void CMediaLibraryRead::Close() { m_region.Close(); }
