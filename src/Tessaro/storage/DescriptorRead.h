// CDescriptorRead: the source of a stored file whose data no volume holds (a
// web file): it hands out no bytes, only the expanded size and digest that
// its descriptor records, so that a save carries the file's facts over.
#pragma once

#include "storage/Read.h"

#include <algorithm>

class CDescriptorRead : public CRead {
public:
    CDescriptorRead(ULONGLONG expandedSize, const BYTE* digest) {
        m_size = expandedSize;
        std::copy(digest, digest + DigestSize, m_digest);
    }

    void Read(BYTE*, DWORD, DWORD& read) override { read = 0; }
    DWORD GetBlockSize() override { return 0; }
    BYTE* GetBlock() override { return nullptr; }
    void NextBlock() override {}
    void NextVolume() override {}
    ULONGLONG GetSize() override { return 0; }
    void GetMD5(BYTE* digest) override { std::copy(m_digest, m_digest + DigestSize, digest); }
    void Close() override {}

private:
    BYTE m_digest[DigestSize] = {};
};
