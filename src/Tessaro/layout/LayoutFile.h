// layout.bin, the layout index in disk 1's folder: its stored form and the
// reader. The reader keeps one loaded file for the process.
//
// Header (256 bytes), then the data block; every offset in the data block
// counts from the start of the data block. Data block: disk count, offset of
// the disk table, the table (one offset per disk record), the 22-byte disk
// records, per disk its file-part array then its folder-part array (offsets of
// pooled texts), then the string pool.
#pragma once

#include "storage/CabinetFormat.h"

#include "platform/Ole.h"

#include <utility>
#include <vector>

struct LayoutFileHeader {
    static constexpr DWORD Size = 256;
    static constexpr DWORD ReadSize = 38;  // the reader reads only this much
    static constexpr WORD SignatureValue = 0x0763;
    static constexpr DWORD VersionValue = 0x40005201;

    static constexpr U16Field Signature{0};
    static constexpr U32Field Version{2};
    static constexpr BytesField<2> Reserved6{6};
    static constexpr U32Field DataSize{8};
    static constexpr U32Field DataOffset{12};  // always 256
    static constexpr U16Field Type{16};
    static constexpr U32Field SizeLow{18};
    static constexpr U32Field SizeHigh{22};
    static constexpr U64Field FilesDateTime{26};  // the bits of a DATE
    static constexpr U32Field ClusterSize{34};
    static constexpr BytesField<218> Reserved38{38};
};
static_assert(IsPacked(LayoutFileHeader::Size, LayoutFileHeader::Signature, LayoutFileHeader::Version,
                       LayoutFileHeader::Reserved6, LayoutFileHeader::DataSize, LayoutFileHeader::DataOffset,
                       LayoutFileHeader::Type, LayoutFileHeader::SizeLow, LayoutFileHeader::SizeHigh,
                       LayoutFileHeader::FilesDateTime, LayoutFileHeader::ClusterSize, LayoutFileHeader::Reserved38));

// The start of the data block.
struct LayoutDataHead {
    static constexpr DWORD Size = 6;
    static constexpr U16Field DiskCount{0};
    static constexpr RefField DiskTable{2};  // always 6
};
static_assert(IsPacked(LayoutDataHead::Size, LayoutDataHead::DiskCount, LayoutDataHead::DiskTable));

struct LayoutDiskRecord {
    static constexpr DWORD Size = 22;
    static constexpr U16Field FileCount{0};
    static constexpr RefField FileParts{2};
    static constexpr RefField FolderParts{6};
    static constexpr U32Field UsedLow{10};
    static constexpr U32Field UsedHigh{14};
    static constexpr U32Field ReservedBytes{18};
};
static_assert(IsPacked(LayoutDiskRecord::Size, LayoutDiskRecord::FileCount, LayoutDiskRecord::FileParts,
                       LayoutDiskRecord::FolderParts, LayoutDiskRecord::UsedLow, LayoutDiskRecord::UsedHigh,
                       LayoutDiskRecord::ReservedBytes));

constexpr DWORD kLayoutTableEntrySize = 4;
constexpr char kLayoutFileName[] = "layout.bin";

// A file's stored name: its folder part (relative to the disk folder, empty
// in the disk folder itself) and its file-name part.
struct LayoutFileName {
    CString folder;
    CString file;
    // Folder, a backslash when the folder is not empty, file.
    CString Name() const;
};

struct LayoutDisk {
    ULONGLONG usedBytes = 0;
    DWORD reservedBytes = 0;
    std::vector<LayoutFileName> files;
};

struct LayoutHeader {
    WORD type = 0;
    DWORD sizeLow = 0;
    DWORD sizeHigh = 0;
    DATE filesDateTime = 0;
    DWORD clusterSize = 0;
};

// A name that stays inside its disk folder: relative, without a drive and
// without a ".." unit.
bool IsNameInsideDisk(const CString& name);

// Reader results.
constexpr int LAYOUT_NO_PATH = -1;
constexpr int LAYOUT_CANNOT_OPEN = -104;
constexpr int LAYOUT_READ_FAILED = -113;  // also a file that is not a sound layout index
constexpr int LAYOUT_NO_MEMORY = -119;

// Loads the file, replacing what was loaded before; 0 or a reader result.
// Every offset, count and text is checked against the file: a malformed
// file (and one with a cluster size of 0, reserved bytes at or beyond the
// disk size, a name leaving its disk folder, a disk record or name array in
// bytes another one holds, or far more name bytes than the file) is refused,
// never read out of bounds.
int LoadLayoutFile(LPCSTR path);
const LayoutHeader& GetLayoutHeader();
WORD GetLayoutDiskCount();
// The disk of number 1 to GetLayoutDiskCount(); nullptr for any other.
const LayoutDisk* GetLayoutDisk(WORD number);
// The first file, by disk then stored order, whose file-name part equals the
// last part of name (after its last backslash or colon) without regard to
// case: 0 with its disk number and folder part, else LAYOUT_CANNOT_OPEN.
int FindLayoutFile(LPCSTR name, WORD& diskNumber, CString& folder);
void FreeLayoutFile();
