// A growable string pool: each distinct text is stored once, NUL-terminated,
// and data blocks are appended as they come. Everything handed out is a
// position from the pool's start, so growing never invalidates it.
#pragma once

#include "platform/Collections.h"

#include <map>
#include <string>
#include <vector>

class CMediaMemory : public CObject {
public:
    // Commits initialCommit bytes and grows by growStep up to reserve bytes;
    // growing beyond the reserve raises errOutOfMemory.
    CMediaMemory(DWORD initialCommit, DWORD growStep, DWORD reserve);

    // A null text is pooled as the empty text.
    DWORD AddString(LPCSTR text);
    DWORD AddData(const void* bytes, DWORD length);

    // Also enters an unknown text, without pooling it, so that counting the
    // bytes a set of texts will need counts each text once.
    bool Contains(LPCSTR text);

    // Forgets the pooled texts; the bytes used stay.
    void ClearStrings();
    // Lets the texts and the bytes go: the pool is empty and nothing it
    // handed out is read any more.
    void Release();

    const BYTE* GetBase() const { return m_bytes.data(); }
    DWORD GetSize() const { return m_used; }
    DWORD GetCommitted() const { return static_cast<DWORD>(m_bytes.size()); }
    void CopyTo(BYTE* destination) const;

private:
    static constexpr DWORD NOT_POOLED = 0xFFFFFFFF;

    void MakeRoom(DWORD length);
    void Grow();
    DWORD Append(const void* bytes, DWORD length);

    DWORD m_growStep;
    DWORD m_reserve;
    std::vector<BYTE> m_bytes;
    DWORD m_used = 0;
    std::map<std::string, DWORD> m_strings;
};
