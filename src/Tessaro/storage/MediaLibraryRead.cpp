#include "storage/MediaLibraryRead.h"

#include "ErrorRecord.h"
#include "storage/HeaderImageCheck.h"
#include "storage/Utility.h"
#include "storage/UtilityHash.h"

#include "platform/Files.h"

#include <md5.h>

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

}  // namespace

BOOL CMediaLibraryRead::Open(LPCSTR path, LPCSTR password) {
    m_cabPath = path;
    m_cabPath.ReplaceExtension(kVolumeExtension);
    ReadHeader(password);
    return TRUE;
}

void CMediaLibraryRead::ReadHeader(LPCSTR password) {
    CVNPath headerPath = m_cabPath;
    headerPath.ReplaceExtension(kHeaderExtension);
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

    m_header = header;
    m_descriptor = descriptor;
    m_fileTable = fileTable;
    m_descriptorSize = descriptorSize;
}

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

CVNPath CMediaLibraryRead::GetBaseName() const {
    CVNPath name = m_cabPath.GetFile(true);
    if (!name.IsEmpty() && name[name.GetLength() - 1] == '1')
        name = name.Left(name.GetLength() - 1);
    return name;
}

CVNPath CMediaLibraryRead::GetBasePath() const { return GetFolder() ^ GetBaseName(); }

CVNPath CMediaLibraryRead::FindVolume(int volume) const {
    const std::vector<CString> candidates =
        volume == 1 ? std::vector<CString>{m_cabPath} : VolumeCandidates(GetFolder(), GetBaseName(), volume);
    for (const CString& candidate : candidates) {
        const DWORD attributes = GetFileAttributesA(candidate);
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return candidate;
    }
    return CVNPath();
}
