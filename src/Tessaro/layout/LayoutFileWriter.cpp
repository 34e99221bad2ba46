#include "LayoutFileWriter.h"

#include "storage/DataTargetFile.h"

#include "ErrorRecord.h"

#include "platform/Handles.h"
#include "tools/VNPath.h"

#include <bit>

namespace {

// The pool's first commit, growth step and limit.
constexpr DWORD kPoolCommit = 20000;
constexpr DWORD kPoolGrowth = 5000;
constexpr DWORD kPoolReserve = 5120000;
// A disk record counts its files in 16 bits.
constexpr size_t kMostFilesPerDisk = 0xFFFF;

void StoreArray(BYTE* at, const std::vector<DWORD>& positions, DWORD poolOffset) {
    for (DWORD position : positions) {
        StoreLE<DWORD>(at, poolOffset + position);
        at += kLayoutTableEntrySize;
    }
}

}  // namespace

CLayoutFileWriter::CLayoutFileWriter(LPCSTR diskOneFolder, WORD type, DWORD sizeLow, DWORD sizeHigh,
                                     DATE filesDateTime, DWORD clusterSize)
    : m_diskOneFolder(diskOneFolder),
      m_pool(kPoolCommit, kPoolGrowth, kPoolReserve),
      m_type(type),
      m_sizeLow(sizeLow),
      m_sizeHigh(sizeHigh),
      m_filesDateTime(filesDateTime),
      m_clusterSize(clusterSize) {}

CLayoutFileWriter::DiskRecord& CLayoutFileWriter::RecordOf(WORD number) {
    if (number > m_disks.size())
        m_disks.resize(number);
    return m_disks.at(static_cast<size_t>(number) - 1);
}

void CLayoutFileWriter::AddDisk(WORD number, DWORD usedLow, DWORD usedHigh, DWORD reservedBytes) {
    DiskRecord& record = RecordOf(number);
    record.usedLow = usedLow;
    record.usedHigh = usedHigh;
    record.reservedBytes = reservedBytes;
}

void CLayoutFileWriter::AddFile(LPCSTR name, WORD number) {
    const CVNPath path(name);
    const CString folder = path.GetPath();
    const CString file = path.GetFile();
    DiskRecord& record = RecordOf(number);
    std::string key = std::string(file) + '\\' + static_cast<LPCSTR>(folder);
    if (record.names.contains(key))
        return;
    if (record.fileParts.size() >= kMostFilesPerDisk) {
        CString wrong;
        wrong.Format("disk %u already holds the %zu files a layout file lists on one disk", unsigned{number},
                     kMostFilesPerDisk);
        throw _Error::InvalidArgument("", "AddFile", wrong);
    }
    record.names.insert(std::move(key));
    record.fileParts.push_back(m_pool.AddString(file));
    record.folderParts.push_back(m_pool.AddString(folder));
}

void CLayoutFileWriter::StoreHeader(BYTE* header, DWORD dataSize) const {
    Store(header, LayoutFileHeader::Signature, LayoutFileHeader::SignatureValue);
    Store(header, LayoutFileHeader::Version, LayoutFileHeader::VersionValue);
    Store(header, LayoutFileHeader::DataSize, dataSize);
    Store(header, LayoutFileHeader::DataOffset, LayoutFileHeader::Size);
    Store(header, LayoutFileHeader::Type, m_type);
    Store(header, LayoutFileHeader::SizeLow, m_sizeLow);
    Store(header, LayoutFileHeader::SizeHigh, m_sizeHigh);
    Store(header, LayoutFileHeader::FilesDateTime, std::bit_cast<ULONGLONG>(m_filesDateTime));
    Store(header, LayoutFileHeader::ClusterSize, m_clusterSize);
}

DWORD CLayoutFileWriter::StoreData(std::vector<BYTE>& image) const {
    const auto count = static_cast<DWORD>(m_disks.size());
    DWORD names = 0;
    for (const DiskRecord& record : m_disks)
        names += static_cast<DWORD>(record.fileParts.size());
    const DWORD tableOffset = LayoutDataHead::Size;
    const DWORD firstRecord = tableOffset + kLayoutTableEntrySize * count;
    DWORD laidOut = firstRecord + LayoutDiskRecord::Size * count;
    const DWORD poolOffset = laidOut + 2 * kLayoutTableEntrySize * names;
    image.resize(LayoutFileHeader::Size + poolOffset + m_pool.GetSize());

    BYTE* data = image.data() + LayoutFileHeader::Size;
    Store(data, LayoutDataHead::DiskCount, static_cast<WORD>(count));
    Store(data, LayoutDataHead::DiskTable, tableOffset);
    for (DWORD i = 0; i < count; ++i) {
        const DiskRecord& disk = m_disks[i];
        const DWORD recordOffset = firstRecord + LayoutDiskRecord::Size * i;
        StoreLE<DWORD>(data + tableOffset + kLayoutTableEntrySize * i, recordOffset);
        BYTE* record = data + recordOffset;
        const auto files = static_cast<DWORD>(disk.fileParts.size());
        Store(record, LayoutDiskRecord::FileCount, static_cast<WORD>(files));
        Store(record, LayoutDiskRecord::FileParts, laidOut);
        StoreArray(data + laidOut, disk.fileParts, poolOffset);
        laidOut += kLayoutTableEntrySize * files;
        Store(record, LayoutDiskRecord::FolderParts, laidOut);
        StoreArray(data + laidOut, disk.folderParts, poolOffset);
        laidOut += kLayoutTableEntrySize * files;
        Store(record, LayoutDiskRecord::UsedLow, disk.usedLow);
        Store(record, LayoutDiskRecord::UsedHigh, disk.usedHigh);
        Store(record, LayoutDiskRecord::ReservedBytes, disk.reservedBytes);
    }
    m_pool.CopyTo(data + poolOffset);
    return poolOffset + m_pool.GetSize();
}

std::vector<BYTE> CLayoutFileWriter::GetImage() const {
    std::vector<BYTE> image;
    const DWORD dataSize = StoreData(image);
    StoreHeader(image.data(), dataSize);
    return image;
}

CString CLayoutFileWriter::GetPath() const {
    CString path;
    path.Format("%s\\%s", static_cast<LPCSTR>(m_diskOneFolder), kLayoutFileName);
    return path;
}

CString CLayoutFileWriter::Write() const {
    const CString path = GetPath();
    const std::vector<BYTE> image = GetImage();
    CDataTargetFile target;
    target.Open(path, false);
    DWORD written = 0;
    if (!WriteFile(target.GetHandle(), image.data(), static_cast<DWORD>(image.size()), &written, nullptr))
        throw _Error("", errOpenFileWrite, static_cast<LPCSTR>(path));
    target.Close(0, 0);
    return path;
}
