// CDataSourceFile: a region of a file, served by positioned reads. Blocks
// (GetBlock) are windows read into a buffer of the object's own, so a file
// that is cut short or shrinks while it is read gives an error and never a
// read outside it. Copies made by OpenAt share the open file; a cabinet's
// file, which nobody changes while it is read, is read ahead.
#pragma once

#include "platform/Base.h"

#include <memory>
#include <vector>

class CDataSourceFile {
public:
    // Windows are at most the size of the smallest disk of a layout.
    static constexpr DWORD WindowSize = 1457664;

    // cabinetData: the file belongs to a cabinet, so a region or a read that
    // the file cannot hold is errCABCorrupted rather than a failed read.
    explicit CDataSourceFile(bool cabinetData = false) : m_cabinetData(cabinetData) {}

    // Opens path for reading (errOpenFileRead 133); the region is the whole file.
    void Open(LPCSTR path, DWORD extraFlags);
    // The region (offset, length) of the file source has open; a region the
    // file does not hold is refused.
    void OpenAt(const CDataSourceFile& source, ULONGLONG offset, ULONGLONG length);
    bool IsOpen() const { return m_file != nullptr; }

    // Reads up to count bytes of the region at its start and consumes them.
    DWORD ReadWindow(BYTE* buffer, DWORD count);
    // count bytes at offset of the file, wherever the region is.
    void ReadAt(ULONGLONG offset, BYTE* buffer, DWORD count) const;

    DWORD GetBlockSize();
    // The region's next byte in the window; nullptr when the region has none left.
    BYTE* GetBlock();
    void NextBlock();

    ULONGLONG GetRegionStart() const { return m_regionStart; }
    ULONGLONG GetBytesLeft() const { return m_bytesLeft; }
    ULONGLONG GetFileSize() const;
    // errOpenFileRead when the file no longer has the size it had when opened.
    void CheckSizeUnchanged() const;

    void Close();

private:
    class File;

    void MapWindow();
    [[noreturn]] void Short() const;

    bool m_cabinetData;
    std::shared_ptr<File> m_file;
    std::vector<BYTE> m_window;
    ULONGLONG m_windowOffset = 0;
    DWORD m_windowSize = 0;
    ULONGLONG m_regionStart = 0;
    ULONGLONG m_bytesLeft = 0;
};
