// Streams: the sequential and seekable stream interfaces and the stream on
// global memory.
#pragma once

#include "platform/Com.h"
#include "platform/GlobalMemory.h"

enum STREAM_SEEK : DWORD {
    STREAM_SEEK_SET = 0,
    STREAM_SEEK_CUR = 1,
    STREAM_SEEK_END = 2,
};

enum STGTY : DWORD {
    STGTY_STORAGE = 1,
    STGTY_STREAM = 2,
    STGTY_LOCKBYTES = 3,
    STGTY_PROPERTY = 4,
};

enum STATFLAG : DWORD {
    STATFLAG_DEFAULT = 0,
    STATFLAG_NONAME = 1,
};

constexpr DWORD STGM_READWRITE = 0x00000002;
constexpr DWORD STGM_SHARE_EXCLUSIVE = 0x00000010;

struct STATSTG {
    LPOLESTR pwcsName;
    DWORD type;
    ULARGE_INTEGER cbSize;
    FILETIME mtime;
    FILETIME ctime;
    FILETIME atime;
    DWORD grfMode;
    DWORD grfLocksSupported;
    CLSID clsid;
    DWORD grfStateBits;
    DWORD reserved;
};

struct ISequentialStream : IUnknown {
    virtual HRESULT Read(void* buffer, ULONG count, ULONG* read) = 0;
    virtual HRESULT Write(const void* buffer, ULONG count, ULONG* written) = 0;

protected:
    ~ISequentialStream() = default;
};

struct IStream : ISequentialStream {
    virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) = 0;
    virtual HRESULT SetSize(ULARGE_INTEGER size) = 0;
    virtual HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                           ULARGE_INTEGER* written) = 0;
    virtual HRESULT Commit(DWORD flags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) = 0;
    virtual HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) = 0;
    virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;
    virtual HRESULT Clone(IStream** copy) = 0;

protected:
    ~IStream() = default;
};

inline constexpr IID IID_ISequentialStream = {0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};
inline constexpr IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// A stream over a global memory block (a new empty one when memory is null).
// The stream starts at position 0 with the block's size as its size; writing
// past the end grows the block (its handle stays the same). Reads stop at the
// end (S_OK with fewer bytes). Positions are 32-bit: a seek before the start or
// beyond 4 GB is STG_E_INVALIDFUNCTION, a write beyond 4 GB STG_E_MEDIUMFULL.
// Clones share the block and its size, each with a position of its own; the
// block is freed with the last of them when deleteOnRelease is TRUE. No region
// locks (STG_E_INVALIDFUNCTION); Commit and Revert do nothing.
HRESULT CreateStreamOnHGlobal(HGLOBAL memory, BOOL deleteOnRelease, IStream** stream);

// Helpers of the shell's light-weight utility library.
// Exactly count bytes, else E_FAIL (a short read) or the stream's failure.
HRESULT IStream_Read(IStream* stream, void* buffer, ULONG count);
// Exactly count bytes, else E_FAIL or the stream's failure.
HRESULT IStream_Write(IStream* stream, const void* buffer, ULONG count);
HRESULT IStream_Size(IStream* stream, ULARGE_INTEGER* size);

// Our own: the bytes from the current position to the end (0 past the end).
HRESULT IStream_Remaining(IStream* stream, ULONGLONG* remaining);
