// CFileRead: a plain source file as the source of a transfer; the digest
// covers every byte handed out. A file that shrinks or grows while it is read
// is an error, never a short or cut file in the cabinet. A small file may be
// read whole before (ReadWhole), so that it is looked at and read once.
#pragma once

#include "DataSourceFile.h"
#include "Read.h"

#include "platform/String.h"

#include <md5.h>

#include <vector>

class CFileRead : public CRead {
public:
    // Extra flags of the open; with NotCounted the source fires no progress.
    static constexpr DWORD NotCounted = 0x100;

    CFileRead();
    CFileRead(const CFileRead&) = delete;
    CFileRead& operator=(const CFileRead&) = delete;

    void Open(LPCSTR path, DWORD extraFlags);
    // Reads the plain file at path whole into buffer when it holds size
    // bytes, at most capacity: the open's one look at the file, its bytes,
    // and a read that finds its end. False when it cannot be read so, or
    // holds another number of bytes.
    static bool ReadWhole(LPCSTR path, ULONGLONG size, BYTE* buffer, DWORD capacity);
    // The plain file at path, whose bytes were read whole before.
    void OpenRead(LPCSTR path, const BYTE* bytes, DWORD length);

    void Read(BYTE* buffer, DWORD count, DWORD& read) override;
    DWORD GetBlockSize() override;
    // The whole block counts as handed out.
    BYTE* GetBlock() override;
    void NextBlock() override;
    void NextVolume() override {}
    ULONGLONG GetSize() override;
    void GetMD5(BYTE* digest) override;
    // A source file whose size changed while it was read gives errOpenFileRead
    // here, before the target takes the file.
    void Close() override;
    LPCSTR GetPlainFilePath() const override { return m_path; }
    // The file's first two bytes as they were read; null while fewer were.
    const BYTE* GetFirstBytes() const { return m_firstCount == sizeof m_first ? m_first : nullptr; }

private:
    void NoteFirstBytes(const BYTE* bytes, DWORD count);

    CDataSourceFile m_source;
    // The bytes of a file read whole, and how many of them were handed out.
    std::vector<BYTE> m_whole;
    bool m_isWhole = false;
    DWORD m_handedOut = 0;
    CString m_path;
    MD5_CTX m_digest;
    BYTE m_first[2] = {};
    DWORD m_firstCount = 0;
};
