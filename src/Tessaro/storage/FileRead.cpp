#include "storage/FileRead.h"

#include "platform/Files.h"
#include "platform/Handles.h"

#include <algorithm>

CFileRead::CFileRead() { MD5Init(&m_digest); }

void CFileRead::Open(LPCSTR path, DWORD extraFlags) {
    m_source.Open(path, extraFlags & ~NotCounted);
    m_isWhole = false;
    m_path = path;
    m_size = m_source.GetFileSize();
    m_notCounted = (extraFlags & NotCounted) != 0;
    MD5Init(&m_digest);
    m_firstCount = 0;
}

bool CFileRead::ReadWhole(LPCSTR path, ULONGLONG size, BYTE* buffer, DWORD capacity) {
    if (size > capacity)
        return false;
    const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD read = 0, beyond = 0;
    BYTE next = 0;
    const bool whole = ReadFile(file, buffer, static_cast<DWORD>(size), &read, nullptr) && read == size &&
                       ReadFile(file, &next, 1, &beyond, nullptr) && beyond == 0;
    CloseHandle(file);
    return whole;
}

void CFileRead::OpenRead(LPCSTR path, const BYTE* bytes, DWORD length) {
    m_source.Close();
    m_whole.assign(bytes, bytes + length);
    m_isWhole = true;
    m_handedOut = 0;
    m_path = path;
    m_size = length;
    m_notCounted = false;
    MD5Init(&m_digest);
    m_firstCount = 0;
}

void CFileRead::NoteFirstBytes(const BYTE* bytes, DWORD count) {
    while (m_firstCount < sizeof m_first && count-- > 0)
        m_first[m_firstCount++] = *bytes++;
}

void CFileRead::Read(BYTE* buffer, DWORD count, DWORD& read) {
    if (m_isWhole) {
        read = std::min(count, static_cast<DWORD>(m_whole.size()) - m_handedOut);
        std::copy_n(m_whole.data() + m_handedOut, read, buffer);
        m_handedOut += read;
    } else {
        read = m_source.ReadWindow(buffer, count);
    }
    NoteFirstBytes(buffer, read);
    MD5Update(&m_digest, buffer, read);
}

DWORD CFileRead::GetBlockSize() {
    return m_isWhole ? static_cast<DWORD>(m_whole.size()) - m_handedOut : m_source.GetBlockSize();
}

BYTE* CFileRead::GetBlock() {
    BYTE* block = m_isWhole ? (GetBlockSize() > 0 ? m_whole.data() + m_handedOut : nullptr) : m_source.GetBlock();
    NoteFirstBytes(block, GetBlockSize());
    MD5Update(&m_digest, block, GetBlockSize());
    return block;
}

void CFileRead::NextBlock() {
    if (m_isWhole)
        m_handedOut = static_cast<DWORD>(m_whole.size());
    else
        m_source.NextBlock();
}

ULONGLONG CFileRead::GetSize() { return m_isWhole ? m_whole.size() - m_handedOut : m_source.GetBytesLeft(); }

void CFileRead::GetMD5(BYTE* digest) { MD5Final(digest, &m_digest); }

// A file read whole was read to its end then.
void CFileRead::Close() {
    if (m_isWhole)
        return;
    try {
        m_source.CheckSizeUnchanged();
    } catch (...) {
        m_source.Close();
        throw;
    }
    m_source.Close();
}
