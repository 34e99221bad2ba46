// The framework's file: a file handle with the open flags of the framework,
// failures thrown as CFileException. Sizes and positions are 64-bit.
#pragma once

#include "platform/Collections.h"
#include "platform/FileException.h"
#include "platform/Handles.h"
#include "platform/String.h"

class CFile : public CObject {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        // No compatibility mode here: it denies others as shareExclusive does.
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    static inline HANDLE const hFileNull = INVALID_HANDLE_VALUE;

    CFile();
    // Attaches an open handle, which the object then does not close.
    explicit CFile(HANDLE file);
    explicit CFile(int file);
    // Opens at once; a failure throws CFileException.
    CFile(LPCSTR fileName, UINT openFlags);
    // Closes the file when the object opened it, ignoring failures.
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // modeCreate creates or empties the file, with modeNoTruncate it keeps an
    // existing one. FALSE on failure, with *error (when given) filled.
    virtual BOOL Open(LPCSTR fileName, UINT openFlags, CFileException* error = nullptr);
    // The bytes read, fewer at the end of the file.
    virtual UINT Read(void* buffer, UINT count);
    // All count bytes, or a throw (diskFull when the disk filled up).
    virtual void Write(const void* buffer, UINT count);
    // The new position; before the start throws badSeek.
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin();
    ULONGLONG SeekToEnd();
    virtual ULONGLONG GetLength() const;
    // Grows or cuts the file; the position moves to the new end.
    virtual void SetLength(ULONGLONG length);
    virtual ULONGLONG GetPosition() const;
    virtual void Flush();
    // Closes and throws on a failure; the handle is released either way.
    virtual void Close();
    // Closes without throwing.
    virtual void Abort();
    // The full path as given to Open (made absolute, home form), and its last unit.
    virtual CString GetFilePath() const;
    virtual CString GetFileName() const;

    HANDLE m_hFile;

protected:
    [[noreturn]] void ThrowLastError() const;
    // Forgets the handle and the name.
    void Release();

    BOOL m_bCloseOnDelete;
    CString m_strFileName;
};
