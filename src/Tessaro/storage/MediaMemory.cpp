#include "storage/MediaMemory.h"

#include "ErrorRecord.h"

#include <cstring>

CMediaMemory::CMediaMemory(DWORD initialCommit, DWORD growStep, DWORD reserve)
    : m_growStep(growStep), m_reserve(reserve), m_bytes(initialCommit) {}

DWORD CMediaMemory::AddString(LPCSTR text) {
    if (!text)
        text = "";
    DWORD& position = m_strings.try_emplace(text, NOT_POOLED).first->second;
    if (position == NOT_POOLED) {
        const DWORD length = static_cast<DWORD>(std::strlen(text));
        MakeRoom(length);
        position = Append(text, length + 1);
    }
    return position;
}

DWORD CMediaMemory::AddData(const void* bytes, DWORD length) {
    MakeRoom(length);
    return Append(bytes, length);
}

bool CMediaMemory::Contains(LPCSTR text) { return !m_strings.try_emplace(text ? text : "", NOT_POOLED).second; }

void CMediaMemory::ClearStrings() { m_strings.clear(); }

void CMediaMemory::Release() {
    m_strings.clear();
    m_bytes = std::vector<BYTE>();
    m_used = 0;
}

void CMediaMemory::CopyTo(BYTE* destination) const {
    if (m_used)
        std::memcpy(destination, m_bytes.data(), m_used);
}

// Keeps one byte of slack behind the bytes to come, as a text's NUL needs.
void CMediaMemory::MakeRoom(DWORD length) {
    while (static_cast<unsigned long long>(m_used) + length >= m_bytes.size())
        Grow();
}

void CMediaMemory::Grow() {
    const unsigned long long committed = m_bytes.size() + static_cast<unsigned long long>(m_growStep);
    if (m_growStep == 0 || committed > m_reserve)
        throw _Error(IDS_ENLARGE_PAGE_FILE, "", errOutOfMemory);
    m_bytes.resize(committed);
}

DWORD CMediaMemory::Append(const void* bytes, DWORD length) {
    const DWORD position = m_used;
    if (length)
        std::memcpy(m_bytes.data() + position, bytes, length);
    m_used += length;
    return position;
}
