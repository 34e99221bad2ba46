// CFileWrite: a plain file as the target of an extraction. The data go into a
// temporary file beside the target, which takes the target's place only when
// Close is reached: a failed extraction leaves no half file behind and an
// existing file as it was.
#pragma once

#include "DataTargetFile.h"
#include "Write.h"

class CFileWrite : public CWrite {
public:
    CFileWrite() = default;
    CFileWrite(const CFileWrite&) = delete;
    CFileWrite& operator=(const CFileWrite&) = delete;
    // An unfinished file is thrown away.
    ~CFileWrite() override = default;

    // Makes the target's folder and opens the temporary file; a target that
    // could not be written (read-only, a folder) is refused at once. The
    // attributes are given to the file when it is put in place.
    void Create(LPCSTR path, DWORD attributes);
    // Puts the file in place, stamped with the DOS date and time unless both
    // are 0.
    void Close(WORD dosDate = 0, WORD dosTime = 0);

    void Write(const BYTE* buffer, DWORD length, ULONGLONG expandedSize, DWORD& written, bool noScramble) override;
    void BeginFile() override {}
    void EndFile(ULONGLONG, const BYTE*) override {}
    void NextVolume(ULONGLONG) override {}
    // No limit.
    LONGLONG GetFreeSpace() override { return 0x7FFFFFFFFFFFFFFF; }

private:
    CDataTargetFile m_target;
    CString m_path;
    DWORD m_attributes = 0;
    bool m_targetWasMissing = false;
};
