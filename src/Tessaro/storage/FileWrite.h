// CFileWrite: a plain file as the target of an extraction.
#pragma once

#include "Write.h"

class CFileWrite : public CWrite {
public:
    CFileWrite() = default;
    CFileWrite(const CFileWrite&) = delete;
    CFileWrite& operator=(const CFileWrite&) = delete;
    ~CFileWrite() override;

    // Creates the file, and its folder when missing, always new, with the
    // attributes given.
    void Create(LPCSTR path, DWORD attributes);
    void Close();

    void Write(const BYTE* buffer, DWORD length, ULONGLONG expandedSize, DWORD& written, bool noScramble) override;
    void BeginFile() override {}
    void EndFile(ULONGLONG, const BYTE*) override {}
    void NextVolume(ULONGLONG) override {}
    // No limit.
    LONGLONG GetFreeSpace() override { return 0x7FFFFFFFFFFFFFFF; }

private:
    HANDLE m_file = INVALID_HANDLE_VALUE;
};
