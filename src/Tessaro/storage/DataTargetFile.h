// CDataTargetFile: a file of a disk folder written through a temporary file
// ("DAT" prefix) in its folder, which replaces the target only when Close
// commits it, or later, when a save hands its finished files to the disks.
#pragma once

#include "tools/Path.h"

// A complete temporary file, flushed to disk, waiting to take its target's
// place. Commit moves it over the target in one rename and answers the size
// of the file it replaced.
struct PendingTarget {
    CPath temporary;
    CPath target;

    ULONGLONG Commit() const;
};

// Temporary files "DAT<number>.tmp": how many numbers there are, and the one
// this process tries next. Names follow one another, so that each try
// usually finds its name free.
constexpr UINT kTemporaryNumbers = 0xFFFF;
UINT NextTemporaryNumber();

class CDataTargetFile {
public:
    CDataTargetFile() = default;
    CDataTargetFile(const CDataTargetFile&) = delete;
    CDataTargetFile& operator=(const CDataTargetFile&) = delete;
    // A target still open is discarded: an unfinished file never replaces one.
    virtual ~CDataTargetFile();

    // Makes the target's folder; with a file name, opens a fresh temporary
    // file beside it, or the empty file temporary the caller made there.
    // With discard set, Close throws the data away.
    void Open(LPCSTR target, bool discard, LPCSTR temporary = nullptr);
    // INVALID_HANDLE_VALUE while nothing is open.
    HANDLE GetHandle() const { return m_file; }
    ULONGLONG GetPosition() const;
    // Commits the temporary file over the target (stamped with the DOS date
    // and time unless both are 0) and answers the size of the file it
    // replaced; 0 when nothing was open or the data was discarded.
    ULONGLONG Close(WORD dosDate, WORD dosTime);
    // As Close, but the target stays untouched: the finished temporary file,
    // flushed to the disk, is handed over in pending (left empty when nothing
    // was open or the data was discarded), and from then on belongs to the
    // caller.
    ULONGLONG Complete(WORD dosDate, WORD dosTime, PendingTarget& pending);

private:
    void Finish(WORD dosDate, WORD dosTime, bool flush, PendingTarget& pending);
    void Discard();
    void Reset();

    bool m_open = false;
    CPath m_temporary;
    CPath m_target;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    bool m_discard = false;
};
