// CLayoutFileWriter: builds layout.bin for a layout's disks and writes it
// into disk 1's folder, replacing the old file only once the new one is
// complete.
#pragma once

#include "IndexedMap.h"
#include "LayoutFile.h"
#include "storage/MediaMemory.h"

#include <set>
#include <string>
#include <vector>

class CLayoutFileWriter {
public:
    CLayoutFileWriter(LPCSTR diskOneFolder, WORD type, DWORD sizeLow, DWORD sizeHigh, DATE filesDateTime,
                      DWORD clusterSize);

    // Empty records stand in for the missing lower disk numbers (from 1).
    void AddDisk(WORD number, DWORD usedLow, DWORD usedHigh, DWORD reservedBytes);
    // A name the disk's record already holds (compared without case) is
    // stored once.
    void AddFile(LPCSTR name, WORD number);

    // The bytes of the file.
    std::vector<BYTE> GetImage() const;
    // diskOneFolder\layout.bin.
    CString GetPath() const;
    // Writes the file at GetPath; answers its path.
    CString Write() const;

private:
    struct DiskRecord {
        std::vector<DWORD> fileParts;    // pool positions
        std::vector<DWORD> folderParts;  // pool positions
        // Each name as its file part, a backslash and its folder part, found
        // without case: file parts hold no backslash, so the key is the pair.
        std::set<std::string, CaseBlindLess> names;
        DWORD usedLow = 0;
        DWORD usedHigh = 0;
        DWORD reservedBytes = 0;
    };

    DiskRecord& RecordOf(WORD number);
    void StoreHeader(BYTE* header, DWORD dataSize) const;
    // Lays out the data block in front of the pool; answers its size.
    DWORD StoreData(std::vector<BYTE>& image) const;

    CString m_diskOneFolder;
    std::vector<DiskRecord> m_disks;
    CMediaMemory m_pool;
    WORD m_type;
    DWORD m_sizeLow;
    DWORD m_sizeHigh;
    DATE m_filesDateTime;
    DWORD m_clusterSize;
};
