#include "LayoutFile.h"

#include "storage/RecordView.h"
#include "storage/Utility.h"

#include "ErrorRecord.h"

#include "platform/Text.h"

#include <bit>
#include <memory>
#include <new>
#include <optional>

namespace {

constexpr int kOpenForReading = 2;
constexpr DWORD kLargestClusterSize = 0x7FFFFFFF;
// Disk numbers travel as 16-bit signed integers.
constexpr WORD kMostDisks = 0x7FFF;
constexpr WORD kLayoutSingle = 0;

struct LoadedLayout {
    LayoutHeader header;
    std::vector<LayoutDisk> disks;
};

std::optional<LoadedLayout>& Loaded() {
    static std::optional<LoadedLayout> loaded;
    return loaded;
}

const unsigned char* Bytes(LPCSTR text) { return reinterpret_cast<const unsigned char*>(text); }

[[noreturn]] void Refuse() { CRecordView::Corrupted(); }

LayoutHeader HeaderOf(const BYTE* bytes) {
    LayoutHeader header;
    header.type = LoadLE<WORD>(bytes + LayoutFileHeader::Type.at);
    header.sizeLow = LoadLE<DWORD>(bytes + LayoutFileHeader::SizeLow.at);
    header.sizeHigh = LoadLE<DWORD>(bytes + LayoutFileHeader::SizeHigh.at);
    header.filesDateTime = std::bit_cast<DATE>(LoadLE<ULONGLONG>(bytes + LayoutFileHeader::FilesDateTime.at));
    header.clusterSize = LoadLE<DWORD>(bytes + LayoutFileHeader::ClusterSize.at);
    if (header.clusterSize == 0 || header.clusterSize > kLargestClusterSize)
        Refuse();
    return header;
}

// Names may total this many bytes per byte of the data block: a name costs 8
// bytes of arrays and its texts are shared, never much longer than a path.
constexpr ULONGLONG kNameBytesPerDataByte = 64;

// Refuses what no writer makes, so that a small file cannot spell a large
// layout: a disk record or name array in bytes that the disk table or another
// record or array already holds, and more name bytes than the data block
// allows. Texts are shared by right, arrays of no entries take no bytes.
class CLayoutBudget {
public:
    explicit CLayoutBudget(const CRecordView& data)
        : m_held(data.GetSize()), m_nameBytesLeft(ULONGLONG{data.GetSize()} * kNameBytesPerDataByte) {}

    void Hold(const CRecordView& part) {
        for (DWORD at = part.GetOffset(); at - part.GetOffset() < part.GetSize(); ++at) {
            if (m_held[at])
                Refuse();
            m_held[at] = true;
        }
    }

    void Spend(const LayoutFileName& name) {
        const auto bytes = static_cast<ULONGLONG>(name.folder.GetLength()) + name.file.GetLength();
        if (bytes > m_nameBytesLeft)
            Refuse();
        m_nameBytesLeft -= bytes;
    }

private:
    std::vector<bool> m_held;
    ULONGLONG m_nameBytesLeft;
};

// A pooled text an array entry points at; an entry of 0 is never written.
CString PooledText(const CRecordView& array, DWORD index) {
    LPCSTR text = array.StringAt(array.Get(U32Field{index * kLayoutTableEntrySize}));
    if (!text)
        Refuse();
    return text;
}

LayoutDisk DiskOf(const CRecordView& record, const LayoutHeader& header, CLayoutBudget& budget) {
    LayoutDisk disk;
    const WORD count = record.Get(LayoutDiskRecord::FileCount);
    const CRecordView files = record.Table(LayoutDiskRecord::FileParts, count, kLayoutTableEntrySize);
    const CRecordView folders = record.Table(LayoutDiskRecord::FolderParts, count, kLayoutTableEntrySize);
    budget.Hold(files);
    budget.Hold(folders);
    for (DWORD i = 0; i < count; ++i) {
        LayoutFileName name{PooledText(folders, i), PooledText(files, i)};
        budget.Spend(name);
        if (!IsNameInsideDisk(name.Name()))
            Refuse();
        disk.files.push_back(std::move(name));
    }
    disk.usedBytes = (ULONGLONG{record.Get(LayoutDiskRecord::UsedHigh)} << 32) | record.Get(LayoutDiskRecord::UsedLow);
    disk.reservedBytes = record.Get(LayoutDiskRecord::ReservedBytes);
    const ULONGLONG diskSize = (ULONGLONG{header.sizeHigh} << 32) | header.sizeLow;
    if (header.type != kLayoutSingle && disk.reservedBytes != 0 && disk.reservedBytes >= diskSize)
        Refuse();
    return disk;
}

std::vector<LayoutDisk> DisksOf(const CRecordView& data, const LayoutHeader& header) {
    const WORD count = data.Get(LayoutDataHead::DiskCount);
    if (count > kMostDisks)
        Refuse();
    const CRecordView table = data.Table(LayoutDataHead::DiskTable, count, kLayoutTableEntrySize);
    CLayoutBudget budget(data);
    budget.Hold(table);
    std::vector<LayoutDisk> disks;
    for (DWORD i = 0; i < count; ++i) {
        const CRecordView record = table.Record(RefField{i * kLayoutTableEntrySize}, LayoutDiskRecord::Size);
        if (record.IsNone())
            Refuse();
        budget.Hold(record);
        disks.push_back(DiskOf(record, header, budget));
    }
    return disks;
}

class CFileHandle {
public:
    explicit CFileHandle(HANDLE handle) : m_handle(handle) {}
    CFileHandle(const CFileHandle&) = delete;
    CFileHandle& operator=(const CFileHandle&) = delete;
    ~CFileHandle() {
        if (IsOpen())
            FileClose(m_handle);
    }
    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_handle; }

private:
    HANDLE m_handle;
};

bool ReadExactly(HANDLE file, BYTE* buffer, DWORD count) {
    DWORD done = count;
    return count == 0 || (FileReadBlock(file, buffer, &done) >= 0 && done == count);
}

// A file read whole that is no sound layout index: its data are the cause.
int NoLayoutIndex() {
    SetLastError(ERROR_INVALID_DATA);
    return LAYOUT_READ_FAILED;
}

// The header and the data block, each range checked against the file's size.
int ReadLayout(HANDLE file, std::vector<BYTE>& header, std::vector<BYTE>& data) {
    header.resize(LayoutFileHeader::ReadSize);
    const ULONGLONG fileSize = FileGetSize(file);
    if (fileSize < LayoutFileHeader::ReadSize)
        return NoLayoutIndex();
    if (!ReadExactly(file, header.data(), LayoutFileHeader::ReadSize))
        return LAYOUT_READ_FAILED;
    DWORD offset = LoadLE<DWORD>(header.data() + LayoutFileHeader::DataOffset.at);
    const DWORD size = LoadLE<DWORD>(header.data() + LayoutFileHeader::DataSize.at);
    if (ULONGLONG{offset} + size > fileSize || size < LayoutDataHead::Size)
        return NoLayoutIndex();
    data.resize(size);
    if (FileSeek(file, &offset) == 0xFFFFFFFF || !ReadExactly(file, data.data(), size))
        return LAYOUT_READ_FAILED;
    return 0;
}

}  // namespace

CString LayoutFileName::Name() const { return folder.IsEmpty() ? file : folder + "\\" + file; }

bool IsNameInsideDisk(const CString& name) {
    if (name.IsEmpty())
        return true;
    if (name[0] == '\\' || name[0] == '/' || name.Find(':') >= 0)
        return false;
    int start = 0;
    for (int at = 0; at <= name.GetLength(); ++at) {
        if (at == name.GetLength() || name[at] == '\\' || name[at] == '/') {
            if (name.Mid(start, at - start) == "..")
                return false;
            start = at + 1;
        }
    }
    return true;
}

int LoadLayoutFile(LPCSTR path) {
    FreeLayoutFile();
    if (!path || !*path)
        return LAYOUT_NO_PATH;
    try {
        std::vector<BYTE> header;
        std::vector<BYTE> data;
        {
            const CFileHandle file(FileOpenMode(path, kOpenForReading));
            if (!file.IsOpen())
                return LAYOUT_CANNOT_OPEN;
            if (const int result = ReadLayout(file.Get(), header, data); result != 0)
                return result;
        }
        LoadedLayout loaded{HeaderOf(header.data()), {}};
        loaded.disks = DisksOf(CRecordView(std::make_shared<const std::vector<BYTE>>(std::move(data))), loaded.header);
        Loaded() = std::move(loaded);
        return 0;
    } catch (const std::bad_alloc&) {
        return LAYOUT_NO_MEMORY;
    } catch (const _Error&) {
        return NoLayoutIndex();
    }
}

const LayoutHeader& GetLayoutHeader() {
    static const LayoutHeader none;
    return Loaded() ? Loaded()->header : none;
}

WORD GetLayoutDiskCount() { return Loaded() ? static_cast<WORD>(Loaded()->disks.size()) : 0; }

const LayoutDisk* GetLayoutDisk(WORD number) {
    if (number < 1 || number > GetLayoutDiskCount())
        return nullptr;
    return &Loaded()->disks[number - 1];
}

int FindLayoutFile(LPCSTR name, WORD& diskNumber, CString& folder) {
    if (!Loaded() || !name)
        return LAYOUT_CANNOT_OPEN;
    const unsigned char* lastPart = Bytes(name);
    for (const unsigned char* at = Bytes(name); *at; at = _mbsinc(at)) {
        if (*at == '\\' || *at == ':')
            lastPart = at + 1;
    }
    for (size_t disk = 0; disk < Loaded()->disks.size(); ++disk) {
        for (const LayoutFileName& file : Loaded()->disks[disk].files) {
            if (_mbsicmp(Bytes(file.file), lastPart) == 0) {
                diskNumber = static_cast<WORD>(disk + 1);
                folder = file.folder;
                return 0;
            }
        }
    }
    return LAYOUT_CANNOT_OPEN;
}

void FreeLayoutFile() { Loaded().reset(); }
