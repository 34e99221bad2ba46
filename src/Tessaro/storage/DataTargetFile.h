// CDataTargetFile: a file of a disk folder written through a temporary file
// ("DAT" prefix) in its folder, which replaces the target only when Close
// commits it.
#pragma once

#include "tools/Path.h"

class CDataTargetFile {
public:
    CDataTargetFile() = default;
    CDataTargetFile(const CDataTargetFile&) = delete;
    CDataTargetFile& operator=(const CDataTargetFile&) = delete;
    // A target still open is discarded: an unfinished file never replaces one.
    virtual ~CDataTargetFile();

    // Makes the target's folder; with a file name, opens a fresh temporary
    // file beside it. With discard set, Close throws the data away.
    void Open(LPCSTR target, bool discard);
    // INVALID_HANDLE_VALUE while nothing is open.
    HANDLE GetHandle() const { return m_file; }
    ULONGLONG GetPosition() const;
    // Commits the temporary file over the target (stamped with the DOS date
    // and time unless both are 0) and answers the size of the file it
    // replaced; 0 when nothing was open or the data was discarded.
    ULONGLONG Close(WORD dosDate, WORD dosTime);

private:
    void Discard();
    ULONGLONG Commit(WORD dosDate, WORD dosTime);
    void Reset();

    bool m_open = false;
    CPath m_temporary;
    CPath m_target;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    bool m_discard = false;
};
