#include "storage/MediaLibraryWrite.h"

#include "ErrorRecord.h"
#include "storage/DestinationFolder.h"
#include "storage/FileReplace.h"
#include "storage/Scrambler.h"

#include "platform/CmdTarget.h"
#include "platform/ComCall.h"
#include "platform/Files.h"
#include "platform/Handles.h"
#include "tools/StoredNames.h"
#include "tools/System.h"

#include <md5.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

constexpr LPCSTR kModule = "MediaLibraryWrite";
constexpr LPCSTR kTemporaryPrefix = "CAB";
constexpr LPCSTR kWebFolder = "http";
// FileOperations of a disk image's AddFile. The writer's files replace what
// the disks hold under their names: a name left to an older file would mix
// two cabinets.
constexpr int32_t kFileMove = 2;
constexpr int32_t kFileOverwrite = 4;

// Layout members, late-bound.
constexpr DISPID kLayoutDisks = 0;
constexpr DISPID kDisksItem = 0;
constexpr DISPID kDiskFreeBytes = 2;
constexpr DISPID kDiskPath = 3;
constexpr DISPID kDiskAddFile = 5;
constexpr DISPID kDiskFreeBytesHigh = 7;
constexpr DISPID kDiskAddDataAsFile = 8;
constexpr DISPID kLayoutSave = 4;

// A short write goes on where it stopped; one that writes nothing fails.
bool WriteAll(HANDLE file, const BYTE* bytes, ULONGLONG count) {
    while (count > 0) {
        DWORD written = 0;
        const DWORD piece = static_cast<DWORD>(std::min<ULONGLONG>(count, 0x40000000));
        if (!WriteFile(file, bytes, piece, &written, nullptr) || written == 0)
            return false;
        bytes += written;
        count -= written;
    }
    return true;
}

// The bytes a volume gathers before it writes them.
constexpr size_t kPendingLimit = 1 << 20;

bool SetPosition(HANDLE file, ULONGLONG position) {
    LARGE_INTEGER distance{};
    distance.QuadPart = static_cast<LONGLONG>(position);
    return SetFilePointerEx(file, distance, nullptr, FILE_BEGIN) != FALSE;
}

ULONGLONG GetPosition(HANDLE file) {
    LARGE_INTEGER position{};
    SetFilePointerEx(file, LARGE_INTEGER{}, &position, FILE_CURRENT);
    return static_cast<ULONGLONG>(position.QuadPart);
}

// A disk image of this engine's layouts; none for another kind.
CStagedDisk* StagedDisk(IDispatch* disk) { return dynamic_cast<CStagedDisk*>(CCmdTarget::FromIDispatch(disk)); }

IDispatchPtr DispatchOf(const _variant_t& value) {
    if (value.vt != VT_DISPATCH || !value.pdispVal)
        _com_issue_error(E_POINTER);
    return IDispatchPtr(value.pdispVal);
}


}  // namespace

void CMediaLibraryWrite::MappedFile::Open(const CString& name, DWORD mappedBytes, const CString& built) {
    constexpr DWORD access = GENERIC_READ | GENERIC_WRITE;
    constexpr DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    data = CreateFileA(name, access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (data != INVALID_HANDLE_VALUE)
        second = CreateFileA(name, access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (second == INVALID_HANDLE_VALUE)
        throw _Error("", errOpenFileWrite, static_cast<LPCSTR>(built));
    mapping = CreateFileMappingA(second, nullptr, PAGE_READWRITE, 0, mappedBytes, nullptr);
    if (mapping)
        view = static_cast<BYTE*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, mappedBytes));
    if (!view)
        throw _Error("", errFileMapping, static_cast<LPCSTR>(built));
}

void CMediaLibraryWrite::MappedFile::Unmap() {
    if (view)
        UnmapViewOfFile(view);
    if (mapping)
        CloseHandle(mapping);
    if (second != INVALID_HANDLE_VALUE)
        CloseHandle(second);
    view = nullptr;
    mapping = nullptr;
    second = INVALID_HANDLE_VALUE;
}

void CMediaLibraryWrite::MappedFile::Close() {
    Unmap();
    if (data != INVALID_HANDLE_VALUE)
        CloseHandle(data);
    data = INVALID_HANDLE_VALUE;
    pending = std::vector<BYTE>();
    position = 0;
}

bool CMediaLibraryWrite::MappedFile::Write(const BYTE* bytes, DWORD count) {
    if (data == INVALID_HANDLE_VALUE)
        return false;
    if (pending.size() + count > kPendingLimit && !Flush())
        return false;
    if (count < kPendingLimit) {
        pending.insert(pending.end(), bytes, bytes + count);
        return true;
    }
    if (!WriteAll(data, bytes, count))
        return false;
    position += count;
    return true;
}

bool CMediaLibraryWrite::MappedFile::Flush() {
    const bool written = WriteAll(data, pending.data(), pending.size());
    position += pending.size();
    pending.clear();
    return written;
}

bool CMediaLibraryWrite::MappedFile::Seek(ULONGLONG to) {
    if (to >= position && to - position <= pending.size()) {
        pending.resize(static_cast<size_t>(to - position));
        return true;
    }
    if (!Flush() || !SetPosition(data, to))
        return false;
    position = to;
    return true;
}

CMediaLibraryWrite::CMediaLibraryWrite(SavedCabinet& cabinet) : m_cabinet(cabinet) {}

// The journal undoes the rest once the files are closed; without one, only
// folders were made.
CMediaLibraryWrite::~CMediaLibraryWrite() {
    m_header.Close();
    m_volume.Close();
    if (m_commit)
        return;
    for (auto folder = m_madeFolders.rbegin(); folder != m_madeFolders.rend(); ++folder)
        RemoveDirectoryA(*folder);
}

void CMediaLibraryWrite::Open(LPCSTR basePath, DWORD headerReserve, IDispatch* layout) {
    m_layout = nullptr;
    if (layout) {
        IDispatch* dispatch = nullptr;
        const HRESULT result = layout->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
        if (FAILED(result) && result != E_NOINTERFACE)
            _com_issue_error(result);
        m_layout.Attach(dispatch);
    }
    m_basePath = basePath;
    m_headerReserve = std::max<DWORD>(headerReserve, CABHeader::Size);
    m_fileIndex = 0;
    m_diskNumber = 0;
    m_volumeNumber = 0;
    m_volumeDisks.clear();
    MakeFolder(m_basePath.GetPath(0));
    const CPath diskOne = DiskPath(1);
    MakeFolder(diskOne);
    m_commit = std::make_unique<CSaveCommit>(diskOne, m_basePath.GetFile(0), m_madeFolders);
    CreateHeader();
}

void CMediaLibraryWrite::CreateHeader() {
    StartBuild(FileName(1, kHeaderExtension));
    m_freeBytes = DiskFreeBytes(1);
    const CString temporary = MakeTemporary(1);
    const CPath header = VolumeOnDisk(1, 1, kHeaderExtension);
    m_header.Open(temporary, m_headerReserve, header);
    if (!SetPosition(m_header.data, m_headerReserve))
        throw _Error::CannotWrite(header);
    std::memset(m_header.view, 0, m_headerReserve);
    m_dir.BeginLayoutPass(m_header.view + CABHeader::Size, m_headerReserve - CABHeader::Size);
    m_usedBytes = m_headerReserve;
    FillCommonHeader(m_header.view);

    BYTE* password = m_header.view + CABHeader::Password.at;
    const CString& text = m_cabinet.mediaPassword;
    if (EngineVersionNumber(m_cabinet.engineVersionMS) < kDigestEngineVersion) {
        std::memcpy(password, text, std::min<size_t>(text.GetLength(), CABHeader::Password.width - 1));
        return;
    }
    if (!text.IsEmpty()) {
        m_header.view[CABHeader::PasswordFlags.at] |= CABHeader::PasswordIsDigest;
        m_scrambleKey = text;
    }
    MD5_CTX digest;
    MD5Init(&digest);
    MD5Update(&digest, reinterpret_cast<const uint8_t*>(static_cast<LPCSTR>(text)), text.GetLength());
    MD5Final(password, &digest);
}

// Readers map only the first ReadSize bytes, and so does the writer for a
// volume: what lies beyond stays 0.
void CMediaLibraryWrite::FillCommonHeader(BYTE* header) {
    std::memset(header, 0, CABHeader::ReadSize);
    std::memcpy(header, CABHeader::SignatureBytes, sizeof CABHeader::SignatureBytes);
    Store(header, CABHeader::Version, DWORD{ver95});
    Store(header, CABHeader::DescriptorOffset, CABHeader::Size);
    Store(header, CABHeader::HeaderLength, CABHeader::Size);
    Store(header, CABHeader::FirstFileIndex, m_fileIndex);
    if (m_cabinet.quickBuild)
        header[CABHeader::VolumeFlags.at] |= CABHeader::QuickBuild;
    std::memcpy(header + CABHeader::GUIDs.at, m_cabinet.guids, CABHeader::GUIDs.width);
    Store(header, CABHeader::EngineVersionMS, m_cabinet.engineVersionMS);
    Store(header, CABHeader::EngineVersionLS, m_cabinet.engineVersionLS);
    Store(header, CABHeader::EngineOption, m_cabinet.engineOption);
}

// In the folder of its disk, so that Finish moves it by a rename, never by a
// copy over an older file.
CString CMediaLibraryWrite::MakeTemporary(WORD disk) {
    const CPath folder = DiskPath(disk);
    MakeFolder(folder);
    const CString name = m_commit->MakeTemporary(folder, kTemporaryPrefix);
    m_temporaries.push_back(name);
    return name;
}

// Each folder made is named in the journal, or kept for it while there is none.
void CMediaLibraryWrite::MakeFolder(const CPath& folder) {
    std::vector<CString> missing;
    for (CString path = folder; !path.IsEmpty() && GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES;) {
        missing.push_back(path);
        const CString parent = CPath(path).GetPath(0);
        if (parent.GetLength() >= path.GetLength())
            break;
        path = parent;
    }
    for (auto made = missing.rbegin(); made != missing.rend(); ++made) {
        if (!CreateDirectoryA(*made, nullptr))
            throw _Error::CannotWrite(*made);
        if (m_commit)
            m_commit->NoteFolder(*made);
        else
            m_madeFolders.push_back(*made);
    }
}

CString CMediaLibraryWrite::FileName(int number, LPCSTR extension) const {
    return CabinetFileName(m_basePath.GetFile(0), number, extension);
}

void CMediaLibraryWrite::StartBuild(const CString& name) {
    if (m_cabinet.events)
        m_cabinet.events->StartBuildCABFile(name);
}

void CMediaLibraryWrite::WriteTables() {
    const CMediaMemory& names = m_dir.GetFileNames();
    if (!WriteAll(m_header.data, names.GetBase(), names.GetSize()))
        throw _Error::CannotWrite(VolumeOnDisk(1, 1, kHeaderExtension));
    m_usedBytes = static_cast<LONGLONG>(RoundToClusters(static_cast<ULONGLONG>(m_usedBytes) + names.GetSize()));
    const DWORD descriptorSize = m_dir.GetDescriptorSize();
    const DWORD length = m_headerReserve + names.GetSize();
    BYTE* header = m_header.view;
    Store(header, CABHeader::DescriptorOffset, CABHeader::Size);
    Store(header, CABHeader::DescriptorSize, descriptorSize);
    Store(header, CABHeader::HeaderLength, length);
    const DWORD tableSize = length - descriptorSize - CABHeader::Size;
    m_dir.Set(0, CABDescriptor::FileTableSize, tableSize);
    m_dir.Set(0, CABDescriptor::FileTableReadSize, tableSize);
    const LONGLONG headerSize = m_usedBytes;
    m_dir.ReleasePools();
    NewVolume(true);
    m_usedBytes += headerSize;
}

void CMediaLibraryWrite::NewVolume(bool newDisk) {
    ++m_volumeNumber;
    if (newDisk) {
        ++m_diskNumber;
        m_freeBytes = DiskFreeBytes(m_diskNumber);
    } else {
        m_freeBytes -= static_cast<LONGLONG>(RoundToClusters(static_cast<ULONGLONG>(std::max<LONGLONG>(m_usedBytes, 0))));
    }
    m_usedBytes = 0;
    m_volumeDisks.push_back(m_diskNumber);
    StartBuild(FileName(m_volumeNumber, kVolumeExtension));
    const CString temporary = MakeTemporary(m_diskNumber);
    m_volume.Open(temporary, CABHeader::ReadSize, VolumeFile());
    if (!m_volume.Seek(CABHeader::Size))
        throw _Error::CannotWrite(VolumeFile());
    m_usedBytes += CABHeader::Size;
    FillCommonHeader(m_volume.view);
}

void CMediaLibraryWrite::CloseVolume() {
    if (m_volume.data == INVALID_HANDLE_VALUE)
        return;
    if (!m_volume.Flush())
        throw _Error::CannotWrite(VolumeFile());
    Store(m_volume.view, CABHeader::LastFileIndex, m_fileIndex);
    m_volume.Unmap();
    if (!SetEndOfFile(m_volume.data))
        throw _Error::CannotWrite(VolumeFile());
    m_volume.Close();
}

void CMediaLibraryWrite::ReopenVolume(const CString& temporary) {
    m_volume.Open(temporary, CABHeader::ReadSize, VolumeFile());
    m_freeBytes = m_rollbackFree;
    std::memset(m_volume.view + CABHeader::LastPieceOffset.at, 0,
                CABHeader::LastPieceStoredSize.at + CABHeader::LastPieceStoredSize.width - CABHeader::LastPieceOffset.at);
    m_volume.view[CABHeader::VolumeFlags.at] &= static_cast<BYTE>(~CABHeader::EndsWithPiece);
}

void CMediaLibraryWrite::CloseHeader() { m_header.Close(); }

void CMediaLibraryWrite::SelectFileGroup(LPCSTR name) {
    m_fileGroup = m_dir.FindFileGroup(name);
    if (!m_fileGroup)
        throw _Error("", errInternal, kModule, __LINE__);
    m_plainIndex = m_dir.Get(m_fileGroup, FileGroupRecord::FirstFile);
}

void CMediaLibraryWrite::BeginFile() {
    m_scramblePosition = 0;
    m_keyedPosition = 0;
    StartFile();
}

void CMediaLibraryWrite::StartFile() {
    HANDLE target = m_volume.data;
    if (!m_relativePath.IsEmpty() || m_web) {
        OpenDiskFolderTarget();
        target = m_target.GetHandle();
    }
    m_fileWritten = 0;
    m_inVolume = 0;
    m_startPosition = m_pieceOffset = target == INVALID_HANDLE_VALUE ? 0
                                      : target == m_volume.data   ? m_volume.Position()
                                                                  : GetPosition(target);
    if (!m_plainFileMode) {
        const DWORD file = Descriptor(m_fileIndex);
        m_dir.Set(file, FileDescriptor::DataOffset, m_startPosition);
        ChangeFlags(file, FileDescriptor::Flags, 0, FileDescriptor::Split);
        if (!m_cabinet.quickBuild) {
            m_dir.Set(file, FileDescriptor::DiskNumber, m_relativePath.IsEmpty() ? m_volumeNumber : m_diskNumber);
            const DWORD word = m_dir.Get(file, FileDescriptor::StartVolume);
            m_dir.Set(file, FileDescriptor::StartVolume, (word & 0xFFFF0000) | m_volumeNumber);
        }
    }
    m_rollbackUsed = m_usedBytes;
    m_rollbackFree = m_freeBytes;
    m_rollbackVolume = m_volumeNumber;
}

// Each folder that the file's path makes on the disk costs a cluster.
void CMediaLibraryWrite::OpenDiskFolderTarget() {
    const CPath disk = DiskPath(m_diskNumber);
    CPath target = disk;
    if (m_web) {
        target ^= kWebFolder;
        ChangeFlags(FileDescriptorOfFile(), FileDescriptor::Flags, FileDescriptor::WebFolder, 0);
        m_target.Open(target, true);
        return;
    }
    if (!StaysInside(m_relativePath)) {
        CString wrong;
        wrong.Format("the plain file '%s' would lie outside its disk folder, or be reached in more than one way, "
                     "as its folder is rooted, has a drive, an empty unit or one of dots only ('.', '..')",
                     static_cast<LPCSTR>(m_relativePath));
        throw _Error::InvalidArgument(m_relativePath, "FolderOnCDROM", wrong);
    }
    const int diskFolder = target.GetLength();
    target ^= m_relativePath;
    CDestinationFolder::RefuseLinksBelow(disk, CVNPath(m_relativePath).GetPath(), target);
    for (CPath folder = target.GetPath(0); folder.GetLength() > diskFolder && !folder.Exists();
         folder = folder.GetPath(0))
        m_usedBytes += m_cabinet.clusterSize;
    MakeFolder(target.GetPath(0));
    m_target.Open(target, false, m_commit->MakeTemporary(target.GetPath(0), "DAT"));
}

void CMediaLibraryWrite::Write(const BYTE* buffer, DWORD length, ULONGLONG expandedSize, DWORD& written,
                               bool noScramble) {
    written = 0;
    while (length > 0) {
        DWORD chunk = length;
        if (MaySplit()) {
            const LONGLONG free = GetFreeSpace();
            chunk = free <= 0 ? 0 : static_cast<DWORD>(std::min<LONGLONG>(length, free));
        }
        if (chunk > 0) {
            WriteChunk(buffer, chunk, noScramble);
            buffer += chunk;
            length -= chunk;
            written += chunk;
        }
        if (length == 0)
            break;
        NextVolume(expandedSize);
        // A fresh volume without room for a byte would be followed by another
        // and another.
        if (GetFreeSpace() <= 0)
            throw _Error("", errMediaTooSmall, static_cast<LPCSTR>(FileName(m_volumeNumber, kVolumeExtension)),
                         static_cast<int>(m_diskNumber));
    }
}

// Plain files in disk folders are never split: they are files of their own.
bool CMediaLibraryWrite::MaySplit() const {
    return !m_cabinet.neverSplit && !(m_cabinet.componentNoSplit && m_cabinet.componentNoSplit()) &&
           m_relativePath.IsEmpty() && !m_web;
}

void CMediaLibraryWrite::WriteChunk(const BYTE* buffer, DWORD length, bool noScramble) {
    if (!noScramble && (m_dataMode == dataEncrypted || m_dataMode == dataCompressedEncrypted)) {
        m_scrambled.assign(buffer, buffer + length);
        if (m_scrambleKey.empty())
            ScrambleLegacy(&m_scramblePosition, m_scrambled.data(), length, SCRAMBLE_BYTE_CONSTANT);
        else
            ScrambleKeyed(m_scrambled.data(), length, m_scrambleKey.data(), static_cast<DWORD>(m_scrambleKey.size()),
                          m_keyedPosition, scrambleEncode, nullptr);
        buffer = m_scrambled.data();
    }
    const HANDLE target = m_target.GetHandle();
    if (!(target != INVALID_HANDLE_VALUE ? WriteAll(target, buffer, length) : m_volume.Write(buffer, length)))
        throw _Error::CannotWrite(WrittenFile());
    m_usedBytes += length;
    m_fileWritten += length;
    m_inVolume += length;
    m_keyedPosition += length;
}

void CMediaLibraryWrite::NextVolume(ULONGLONG expandedSize) {
    if (m_inVolume == 0)
        RestartOnNextDisk();
    else
        ContinueInNextVolume(expandedSize);
    m_inVolume = 0;
}

// Nothing of the file is in this volume: it starts whole on the next disk.
// Inside a compression run its stream goes on untouched.
void CMediaLibraryWrite::RestartOnNextDisk() {
    m_target.Close(0, 0);
    --m_fileIndex;
    CloseVolume();
    ++m_fileIndex;
    NewVolume(true);
    StartFile();
}

void CMediaLibraryWrite::ContinueInNextVolume(ULONGLONG expandedSize) {
    ChangeFlags(Descriptor(m_fileIndex), FileDescriptor::Flags, FileDescriptor::Split, 0);
    BYTE* header = m_volume.view;
    Store(header, CABHeader::LastPieceOffset, m_pieceOffset);
    Store(header, CABHeader::LastPieceExpandedSize, expandedSize);
    Store(header, CABHeader::LastPieceStoredSize, m_inVolume);
    header[CABHeader::VolumeFlags.at] |= CABHeader::EndsWithPiece;
    m_target.Close(0, 0);
    CloseVolume();
    NewVolume(true);
    m_pieceOffset = CABHeader::Size;
}

void CMediaLibraryWrite::EndFile(ULONGLONG expandedSize, const BYTE* digest) {
    const DWORD file = FileDescriptorOfFile();
    if (m_plainFileMode)
        ++m_plainIndex;
    const ULONGLONG replaced = CompleteDiskFolderFile(file);
    ChangeFlags(file, FileDescriptor::LinkFlags, 0,
                FileDescriptor::IsDuplicate | FileDescriptor::HasDuplicates);
    const bool mayShare = expandedSize > 0 && !m_web && m_relativePath.IsEmpty() && !m_cabinet.quickBuild &&
                          !(m_dir.Get(file, FileDescriptor::Flags) & FileDescriptor::NoData);
    if (mayShare) {
        if (const LONG shared = FindShared(expandedSize, digest); shared >= 0) {
            Share(shared);
            return;
        }
    }
    if (!m_plainFileMode)
        StoreFile(expandedSize, digest);
    if (!m_relativePath.IsEmpty())
        ChargeDiskFolderFile(replaced);
}

// The latest earlier descriptor with the same digest and size whose data is
// in a volume; one in volume 1 only for a file that begins in volume 1 too.
// Descriptors before the current one no longer change where their data is,
// so each is entered once.
LONG CMediaLibraryWrite::FindShared(ULONGLONG expandedSize, const BYTE* digest) {
    for (; m_candidatesUpTo < m_fileIndex; ++m_candidatesUpTo) {
        const DWORD earlier = Descriptor(m_candidatesUpTo);
        if (m_dir.Get(earlier, FileDescriptor::Flags) & (FileDescriptor::NoData | FileDescriptor::WebFolder))
            continue;
        DigestKey key;
        std::memcpy(key.first.data(), m_dir.GetBytes(earlier + FileDescriptor::Digest.at, CABHeader::DigestSize),
                    CABHeader::DigestSize);
        key.second = m_dir.Get(earlier, FileDescriptor::ExpandedSize);
        Candidates& candidates = m_candidates[key];
        (m_dir.Get(earlier, FileDescriptor::DiskNumber) == 1 ? candidates.inVolume1 : candidates.elsewhere) =
            static_cast<LONG>(m_candidatesUpTo);
    }
    DigestKey key;
    std::memcpy(key.first.data(), digest, CABHeader::DigestSize);
    key.second = expandedSize;
    const auto found = m_candidates.find(key);
    if (found == m_candidates.end())
        return -1;
    const bool inVolume1 = m_dir.Get(Descriptor(m_fileIndex), FileDescriptor::DiskNumber) == 1;
    return std::max(found->second.elsewhere, inVolume1 ? found->second.inVolume1 : -1);
}

// The file's data is given up: its bytes and any volumes it opened go.
void CMediaLibraryWrite::Share(LONG shared) {
    const DWORD file = Descriptor(m_fileIndex);
    const DWORD sharedFile = Descriptor(static_cast<DWORD>(shared));
    ChangeFlags(file, FileDescriptor::LinkFlags, FileDescriptor::IsDuplicate, 0);
    m_dir.Set(file, FileDescriptor::SharedWith, static_cast<DWORD>(shared));
    m_dir.Set(sharedFile, FileDescriptor::LatestDuplicate, m_fileIndex);
    ChangeFlags(sharedFile, FileDescriptor::LinkFlags, FileDescriptor::HasDuplicates, 0);
    std::memcpy(m_dir.GetBytes(file, FileDescriptor::SharedPrefix), m_dir.GetBytes(sharedFile, FileDescriptor::SharedPrefix),
                FileDescriptor::SharedPrefix);
    m_usedBytes = m_rollbackUsed;
    if (m_volumeNumber > m_rollbackVolume)
        RollBackVolumes();
    if (!m_volume.Seek(m_startPosition))
        throw _Error::CannotWrite(VolumeFile());
    ++m_fileIndex;
}

void CMediaLibraryWrite::RollBackVolumes() {
    CloseVolume();
    for (; m_volumeNumber > m_rollbackVolume; --m_volumeNumber, --m_diskNumber) {
        DeleteFileA(m_temporaries.back());
        m_temporaries.pop_back();
        m_volumeDisks.pop_back();
    }
    ReopenVolume(m_temporaries.back());
}

void CMediaLibraryWrite::StoreFile(ULONGLONG expandedSize, const BYTE* digest) {
    const DWORD file = Descriptor(m_fileIndex);
    m_dir.Set(file, FileDescriptor::ExpandedSize, expandedSize);
    m_dir.Set(file, FileDescriptor::Digest, digest);
    const ULONGLONG stored = m_fileWritten == 0 && expandedSize != 0 ? expandedSize : m_fileWritten;
    m_dir.Set(file, FileDescriptor::StoredSize, stored);
    if (m_fileGroup)
        m_dir.Set(m_fileGroup, FileGroupRecord::StoredSize, m_dir.Get(m_fileGroup, FileGroupRecord::StoredSize) + stored);
    if (m_dir.Get(file, FileDescriptor::Flags) & FileDescriptor::Split) {
        BYTE* header = m_volume.view;
        Store(header, CABHeader::FirstPieceOffset, m_pieceOffset);
        Store(header, CABHeader::FirstPieceExpandedSize, expandedSize);
        Store(header, CABHeader::FirstPieceStoredSize, m_inVolume);
        header[CABHeader::VolumeFlags.at] |= CABHeader::BeginsWithRemainder;
    }
    ++m_fileIndex;
}

// A finished plain file waits beside its target until Finish. Written twice
// in one save, the later replaces the earlier, which gives its space back.
ULONGLONG CMediaLibraryWrite::CompleteDiskFolderFile(DWORD file) {
    PendingTarget pending;
    ULONGLONG replaced =
        m_target.Complete(m_dir.Get(file, FileDescriptor::DosDate), m_dir.Get(file, FileDescriptor::DosTime), pending);
    if (pending.temporary.IsEmpty())
        return replaced;
    const auto earlier = std::find_if(m_pendingTargets.begin(), m_pendingTargets.end(),
                                      [&](const PendingTarget& other) { return other.target == pending.target; });
    if (earlier != m_pendingTargets.end()) {
        replaced = static_cast<ULONGLONG>(std::max<int64_t>(CSystem::GetFileSizeEx(CPathEx(earlier->temporary)), 0));
        DeleteFileA(earlier->temporary);
        m_pendingTargets.erase(earlier);
    }
    m_pendingTargets.push_back(pending);
    return replaced;
}

void CMediaLibraryWrite::AddDataAsFile(LPCSTR relativePath) {
    m_dataAsFiles.push_back({m_diskNumber, relativePath, nullptr});
}

// A plain file takes whole clusters; the file it replaced gives its back.
void CMediaLibraryWrite::ChargeDiskFolderFile(ULONGLONG replaced) {
    m_usedBytes += static_cast<LONGLONG>(RoundToClusters(m_fileWritten) - m_fileWritten);
    m_usedBytes -= static_cast<LONGLONG>(RoundToClusters(replaced));
}

void CMediaLibraryWrite::SetFileVersion(DWORD index, DWORD ms, DWORD ls) {
    const DWORD file = Descriptor(index);
    if (m_dir.Get(file, FileDescriptor::LinkFlags) & FileDescriptor::IsDuplicate)
        return;
    m_dir.Set(file, FileDescriptor::VersionMS, ms);
    m_dir.Set(file, FileDescriptor::VersionLS, ls);
}

void CMediaLibraryWrite::CloseFiles() {
    if (m_closed)
        return;
    m_closed = true;
    // No file comes to share the data of another any more.
    m_candidates = {};
    --m_fileIndex;
    CloseVolume();
    CloseHeader();
    m_dir.ForgetImage();
    m_writtenPath = DiskPath(1);
    m_writtenPath ^= FileName(1, kVolumeExtension);
}

void CMediaLibraryWrite::Finish(bool saveLayout) {
    CloseFiles();
    const std::vector<Handover> handovers = PrepareHandovers();
    if (CStagedLayout* layout = StagedLayout(handovers))
        CommitStaged(*layout, handovers, saveLayout);
    else
        HandOverEach(handovers, saveLayout);
    m_pendingTargets.clear();
}

// A layout of this engine whose disks are all of it too.
CStagedLayout* CMediaLibraryWrite::StagedLayout(const std::vector<Handover>& handovers) const {
    auto* layout = dynamic_cast<CStagedLayout*>(CCmdTarget::FromIDispatch(m_layout));
    for (const Handover& handover : handovers)
        layout = StagedDisk(handover.disk) ? layout : nullptr;
    for (const DataAsFile& file : m_dataAsFiles)
        layout = StagedDisk(file.disk) ? layout : nullptr;
    return layout;
}

// The disks count every file as if it were in place; a failed commit puts
// their counts back with the old files.
void CMediaLibraryWrite::CommitStaged(CStagedLayout& layout, const std::vector<Handover>& handovers, bool saveLayout) {
    layout.KeepAccounts();
    try {
        for (const Handover& handover : handovers)
            StagedDisk(handover.disk)->StageFile(*m_commit, handover.temporary, handover.name);
        for (const PendingTarget& pending : m_pendingTargets)
            m_commit->Place(pending.temporary, pending.target);
        for (const DataAsFile& file : m_dataAsFiles)
            StagedDisk(file.disk)->StageDataAsFile(file.path, WaitingFile(file));
        if (saveLayout)
            layout.StageSave(*m_commit);
        m_commit->Commit();
    } catch (...) {
        layout.RestoreAccounts();
        throw;
    }
}

// Where a plain file of the disk waits for the commit: beside its target, or
// already there when this save did not write it.
CString CMediaLibraryWrite::WaitingFile(const DataAsFile& file) const {
    CPath target = DiskPath(file.diskNumber);
    target ^= file.path;
    for (const PendingTarget& pending : m_pendingTargets) {
        if (pending.target == target)
            return pending.temporary;
    }
    return target;
}

// Another kind of layout moves each file as it gets it.
void CMediaLibraryWrite::HandOverEach(const std::vector<Handover>& handovers, bool saveLayout) {
    for (const Handover& handover : handovers)
        ComMethod(handover.disk, kDiskAddFile, handover.temporary, handover.name, kFileMove | kFileOverwrite);
    for (const PendingTarget& pending : m_pendingTargets)
        pending.Commit();
    for (const DataAsFile& file : m_dataAsFiles)
        ComMethod(file.disk, kDiskAddDataAsFile, file.path);
    if (saveLayout)
        ComMethod(m_layout, kLayoutSave);
    m_commit->Commit();
}

// The disks are asked for before any file moves, the room on them is checked
// and every file is on the disk, not only in the cache.
std::vector<CMediaLibraryWrite::Handover> CMediaLibraryWrite::PrepareHandovers() {
    std::vector<Handover> handovers{{Disk(1), 1, m_temporaries.at(0), FileName(1, kHeaderExtension)}};
    for (WORD volume = 1; volume <= m_volumeNumber; ++volume) {
        const WORD disk = m_volumeDisks.at(volume - 1);
        handovers.push_back({Disk(disk), disk, m_temporaries.at(volume), FileName(volume, kVolumeExtension)});
    }
    CheckRoom(handovers);
    RefuseCabinetFiles(handovers);
    for (DataAsFile& file : m_dataAsFiles)
        file.disk = Disk(file.diskNumber);
    for (const Handover& handover : handovers) {
        if (!FlushFile(handover.temporary))
            throw _Error("", errOpenFileWrite, handover.temporary);
    }
    return handovers;
}

// No file of the save replaces a file of another cabinet open in this
// process, and no plain file of a disk folder a file of any cabinet, this
// one's new files among them.
void CMediaLibraryWrite::RefuseCabinetFiles(const std::vector<Handover>& handovers) const {
    CCabinetFiles written(m_writtenPath);
    for (const Handover& handover : handovers) {
        CPath target = DiskPath(handover.diskNumber);
        target ^= handover.name;
        COpenCabinet::Refuse(target, m_cabinet.opened);
        written.Add(target);
    }
    for (const PendingTarget& pending : m_pendingTargets) {
        COpenCabinet::Refuse(pending.target);
        const CString found = written.Find(pending.target);
        if (!found.IsEmpty())
            throw _Error::Worded(IDS_CABINET_FILE, "", errInvalidArgument, static_cast<LPCSTR>(pending.target), found);
    }
}

// A disk checks the room for each file as it comes; all are counted here,
// so that no disk refuses one after others have moved.
void CMediaLibraryWrite::CheckRoom(const std::vector<Handover>& handovers) const {
    std::map<WORD, ULONGLONG> needed;
    for (const Handover& handover : handovers) {
        const int64_t size = CSystem::GetFileSizeEx(CPathEx(handover.temporary));
        ULONGLONG& bytes = needed[handover.diskNumber];
        bytes += RoundToClusters(static_cast<ULONGLONG>(std::max<int64_t>(size, 0)));
        if (static_cast<LONGLONG>(bytes) > DiskFreeBytes(handover.diskNumber))
            throw _Error("AddFile", errMediaTooSmall, static_cast<LPCSTR>(handover.name),
                         static_cast<int>(handover.diskNumber));
    }
}

void CMediaLibraryWrite::ChangeFlags(DWORD record, U8Field field, BYTE set, BYTE clear) {
    m_dir.Set(record, field, static_cast<BYTE>((m_dir.Get(record, field) & ~clear) | set));
}

DWORD CMediaLibraryWrite::Descriptor(DWORD index) const {
    return m_dir.GetFileDescriptors() + index * FileDescriptor::Size;
}

DWORD CMediaLibraryWrite::FileDescriptorOfFile() const {
    return Descriptor(m_plainFileMode ? m_plainIndex : m_fileIndex);
}

ULONGLONG CMediaLibraryWrite::RoundToClusters(ULONGLONG bytes) const {
    const ULONGLONG cluster = std::max<DWORD>(m_cabinet.clusterSize, 1);
    return (bytes + cluster - 1) / cluster * cluster;
}

IDispatchPtr CMediaLibraryWrite::Disk(WORD number) const {
    if (!m_layout)
        _com_issue_error(E_POINTER);
    const IDispatchPtr disks = DispatchOf(ComGet(m_layout, kLayoutDisks));
    return DispatchOf(ComGet(disks, kDisksItem, static_cast<int16_t>(number)));
}

LONGLONG CMediaLibraryWrite::DiskFreeBytes(WORD number) const {
    const IDispatchPtr disk = Disk(number);
    const auto low = static_cast<DWORD>(static_cast<LONG>(ComGet(disk, kDiskFreeBytes)));
    const auto high = static_cast<DWORD>(static_cast<LONG>(ComGet(disk, kDiskFreeBytesHigh)));
    return static_cast<LONGLONG>((ULONGLONG{high} << 32) | low);
}

CPath CMediaLibraryWrite::VolumeOnDisk(WORD disk, int volume, LPCSTR extension) const {
    CPath path = DiskPath(disk);
    path ^= FileName(volume, extension);
    return path;
}

CPath CMediaLibraryWrite::VolumeFile() const { return VolumeOnDisk(m_diskNumber, m_volumeNumber, kVolumeExtension); }

CPath CMediaLibraryWrite::WrittenFile() const {
    if (m_target.GetHandle() == INVALID_HANDLE_VALUE)
        return VolumeFile();
    CPath path = DiskPath(m_diskNumber);
    path ^= m_web ? CString(kWebFolder) : m_relativePath;
    return path;
}

// The layout answers the folder natively, as to every client.
CPath CMediaLibraryWrite::DiskPath(WORD number) const {
    const _variant_t path = ComGet(Disk(number), kDiskPath);
    const _bstr_t text(path.vt == VT_BSTR ? path.bstrVal : nullptr);
    return CPath(HomeFormOf(static_cast<LPCSTR>(text) ? static_cast<LPCSTR>(text) : "").c_str());
}
