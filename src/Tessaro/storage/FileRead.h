// CFileRead: a plain source file as the source of a transfer; the digest
// covers every byte handed out.
#pragma once

#include "DataSourceFile.h"
#include "Read.h"

#include <md5.h>

class CFileRead : public CRead {
public:
    // Extra flags of the open; with NotCounted the source fires no progress.
    static constexpr DWORD NotCounted = 0x100;

    CFileRead();
    CFileRead(const CFileRead&) = delete;
    CFileRead& operator=(const CFileRead&) = delete;

    void Open(LPCSTR path, DWORD extraFlags);

    void Read(BYTE* buffer, DWORD count, DWORD& read) override;
    DWORD GetBlockSize() override { return m_source.GetBlockSize(); }
    // The whole block counts as handed out.
    BYTE* GetBlock() override;
    void NextBlock() override { m_source.NextBlock(); }
    void NextVolume() override {}
    ULONGLONG GetSize() override { return m_source.GetBytesLeft(); }
    void GetMD5(BYTE* digest) override;
    void Close() override { m_source.Close(); }

private:
    CDataSourceFile m_source;
    MD5_CTX m_digest;
};
