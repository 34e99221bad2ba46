#include "storage/FileRead.h"

CFileRead::CFileRead() { MD5Init(&m_digest); }

void CFileRead::Open(LPCSTR path, DWORD extraFlags) {
    m_source.Open(path, extraFlags & ~NotCounted);
    m_path = path;
    m_size = m_source.GetFileSize();
    m_notCounted = (extraFlags & NotCounted) != 0;
    MD5Init(&m_digest);
}

void CFileRead::Read(BYTE* buffer, DWORD count, DWORD& read) {
    read = m_source.ReadWindow(buffer, count);
    MD5Update(&m_digest, buffer, read);
}

BYTE* CFileRead::GetBlock() {
    BYTE* block = m_source.GetBlock();
    MD5Update(&m_digest, block, m_source.GetBlockSize());
    return block;
}

void CFileRead::GetMD5(BYTE* digest) { MD5Final(digest, &m_digest); }

void CFileRead::Close() {
    try {
        m_source.CheckSizeUnchanged();
    } catch (...) {
        m_source.Close();
        throw;
    }
    m_source.Close();
}
