// CVNMapFile: a whole file mapped into memory, for reading or for writing. A
// writer opens the file with the largest size it may need, writes into the view,
// sets m_dwSize to the bytes written and lets the object go: closing cuts the
// file to that size.
#pragma once

#include "platform/Base.h"
#include "tools/PathEx.h"

class VNTOOLS_API CVNMapFile {
public:
    CVNMapFile();
    // Opens at once; the caller tests m_bOpen.
    CVNMapFile(CPathEx path, DWORD& size, bool write);
    virtual ~CVNMapFile();

    CVNMapFile(const CVNMapFile&) = delete;
    CVNMapFile& operator=(const CVNMapFile&) = delete;

    // Writing empties or creates the file and maps size bytes; reading maps size
    // bytes of an existing file, or all of it when size is 0 (size then receives
    // the file's size). On failure the system services' last error names the path.
    bool Open(CPathEx path, DWORD& size, bool write);

    void* m_pView;
    bool m_bOpen;
    HANDLE m_hFile;
    HANDLE m_hMap;
    bool m_bWrite;
    DWORD m_dwSize;

private:
    // The size of the open file; INVALID_FILE_SIZE when it cannot be read or
    // does not fit in 32 bits.
    DWORD WholeFileSize() const;
    // Releases what is open; cutFile first ends the file at m_dwSize.
    void Close(bool cutFile);
};
