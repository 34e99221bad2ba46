// CLockFile: a lock on one byte (a slot) of a lock file, shared or exclusive,
// that other processes and other holders in this process respect. The file is
// made when missing and removed again by the last holder to let go, so it
// exists only while someone uses it. Holders of different slots never wait for
// one another; the slots let unrelated kinds of users share one file.
#pragma once

#include "platform/Base.h"
#include "platform/String.h"
#include "tools/VNTools.h"

class VNTOOLS_API CLockFile {
public:
    CLockFile() = default;
    CLockFile(const CLockFile&) = delete;
    CLockFile& operator=(const CLockFile&) = delete;
    ~CLockFile();

    // Waits up to wait milliseconds for the slot. True when it is held, and
    // also where nothing is at path and nothing can be made (read-only media,
    // where nobody saves) or the file system keeps no locks: IsHeld then
    // tells false. False with ERROR_SHARING_VIOLATION when others held the
    // slot for the whole wait, and when what is at path cannot be opened or
    // is no plain file (a link, a FIFO) for all that while: it is someone's.
    bool Acquire(LPCSTR path, DWORD slot, bool exclusive, DWORD wait);
    // As Acquire alone, except where the file may only be read by this
    // process (another user's): the slot is then held shared, which no
    // holder alone holds beside, and IsExclusive tells false. For a holder
    // that changes files only when it has them alone, and reads them else.
    bool AcquireAloneOrShared(LPCSTR path, DWORD slot, DWORD wait);
    bool IsHeld() const { return m_file != INVALID_HANDLE_VALUE; }
    bool IsExclusive() const { return IsHeld() && m_exclusive; }
    void Release();

    // Milliseconds to wait for a lock: VN_LOCK_WAIT in seconds (ParseWait),
    // else 60 s, also when it is set to a text ParseWait does not take.
    static DWORD DefaultWait();
    // The text of VN_LOCK_WAIT, whatever its length; empty when it is unset.
    static CString WaitSetting();
    // The milliseconds of a wait written as a decimal number of seconds, from
    // 0 to a day ("0", "10", "2.5", ".5"); false for any other text (a sign,
    // blanks, an exponent, hexadecimal, "inf", "nan", more than a day).
    static bool ParseWait(LPCSTR text, DWORD& milliseconds);

    // The lock file of the cabinet whose header or first volume is at path:
    // ".<base name>.cab-lock" beside it, the base name being the file's name
    // without its extension and the "1" that ends it. The engine holds slot
    // kEngineSlot while it opens or saves the cabinet, the editor
    // kEditorSlot for the whole of its work on it.
    static CString ForCabinet(LPCSTR path);
    static constexpr DWORD kEngineSlot = 0;
    static constexpr DWORD kEditorSlot = 1;

private:
    bool Acquire(LPCSTR path, DWORD slot, bool exclusive, bool sharedWhenReadOnly, DWORD wait);
    bool LockSlot(HANDLE file, bool exclusive, DWORD wait) const;
    bool StillNamesFile(HANDLE file) const;

    HANDLE m_file = INVALID_HANDLE_VALUE;
    CString m_path;
    DWORD m_slot = 0;
    bool m_exclusive = false;
};
