// CFileRead: a plain source file as the source of a transfer; the digest
// covers every byte handed out. A file that shrinks or grows while it is read
// is an error, never a short or cut file in the cabinet.
#pragma once

#include "DataSourceFile.h"
#include "Read.h"

#include "platform/String.h"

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
    // A source file whose size changed while it was read gives errOpenFileRead
    // here, before the target takes the file.
    void Close() override;
    LPCSTR GetPlainFilePath() const override { return m_path; }

private:
    CDataSourceFile m_source;
    CString m_path;
    MD5_CTX m_digest;
};
