// CWrite: the target of every file transfer, the cabinet writer or a plain
// file.
#pragma once

#include "platform/Base.h"

#include <string>

class CWrite {
public:
    virtual ~CWrite() = default;

    // Writes length bytes; written receives the count written. The expanded
    // size of the file and the no-scramble flag (the bytes are already
    // scrambled) matter to targets that store data.
    virtual void Write(const BYTE* buffer, DWORD length, ULONGLONG expandedSize, DWORD& written,
                       bool noScramble) = 0;
    virtual void BeginFile() = 0;
    virtual void EndFile(ULONGLONG expandedSize, const BYTE* digest) = 0;
    virtual void NextVolume(ULONGLONG expandedSize) = 0;
    virtual LONGLONG GetFreeSpace() = 0;

    // 0 plain, 1 compressed, 2 encrypted, 3 both.
    WORD m_dataMode = 0;
    // Running position of the legacy scrambler.
    DWORD m_scramblePosition = 0;
    // Key text of the keyed scrambler for the data this target scrambles;
    // empty: the legacy scheme.
    std::string m_scrambleKey;
};
