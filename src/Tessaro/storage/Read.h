// CRead: the source of every file transfer, a plain source file or a file
// stored in a cabinet. A file is read either by Read or by blocks (GetBlock,
// GetBlockSize, NextBlock), not both.
#pragma once

#include "platform/Base.h"

#include <string>

class CRead {
public:
    static constexpr DWORD DigestSize = 16;

    virtual ~CRead() = default;

    // Copies up to count bytes of the current file; read receives the count.
    virtual void Read(BYTE* buffer, DWORD count, DWORD& read) = 0;
    // The bytes at GetBlock, available without further work.
    virtual DWORD GetBlockSize() = 0;
    // The next unread byte, in a buffer of the source's own that the caller
    // may change in place; nullptr when no byte is available.
    virtual BYTE* GetBlock() = 0;
    virtual void NextBlock() = 0;
    virtual void NextVolume() = 0;
    // Bytes still to be read in the current region.
    virtual ULONGLONG GetSize() = 0;
    virtual void GetMD5(BYTE* digest) = 0;
    virtual void Close() = 0;
    // The plain file this source reads; null for a file stored in a cabinet.
    virtual LPCSTR GetPlainFilePath() const { return nullptr; }

    // The file's expanded size.
    ULONGLONG m_size = 0;
    // 0 plain, 1 compressed, 2 encrypted, 3 both.
    DWORD m_dataMode = 0;
    // Running position of the legacy scrambler.
    DWORD m_scramblePosition = 0;
    // Transfers from this source fire no progress.
    bool m_notCounted = false;
    // Key text of the keyed scrambler for this source's data; empty: the
    // legacy scheme.
    std::string m_scrambleKey;
    // A stored file: its expanded data must come to m_size bytes and, when
    // m_hasDigest is set, to the digest GetMD5 answers.
    bool m_isStored = false;
    bool m_hasDigest = false;
};
