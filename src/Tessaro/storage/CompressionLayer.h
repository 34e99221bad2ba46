// Block compression over zlib's raw deflate. A layer talks to its caller only
// through a read and a write callback. Every entry point returns its status (0
// success) and leaves it in the layer's status word.
//
// A running compression owns its layer, with its stream and buffers: a run
// started inside another one (an extraction from an event handler of a save)
// or on another thread never resets a running stream. One run after another
// may use the same layer, which keeps its inflate state until End.
//
// Stored form: a sequence of blocks, each a u16 little-endian length followed
// by that many bytes of a raw deflate stream that decodes, on its own, to one
// input block of at most the block size. A length of 0, or the end of the data,
// ends the sequence; the compressor writes no end mark.
#pragma once

#include "platform/Base.h"

#include <zlib.h>

#include <vector>

// Init refuses any other value; the code that installs the layer passes it.
constexpr DWORD COMP_INTERFACE_GUARD = 0x5A1C0DE6;
constexpr DWORD COMP_DEFAULT_BLOCK_SIZE = 10240;

enum CompMode {
    compModeNone = 0,
    compModeCompress = 1,
    compModeDecompress = 2,
};

enum CompStatus {
    compOK = 0,
    compZlibFailed = -1,
    compWrongGuard = -2,
    compUnknownMode = -3,
    compNotReady = -4,
    compBadParam = -5,
    compCallbackFailed = -6,
    compDamagedBlock = -7,  // stored data that is not a sound sequence of blocks
};

enum CompParamType {
    compParamBlockSize = 1,         // bytes read from the source per block
    compParamSecondBufferSize = 2,  // size of the compressed-data buffer
    compParamContext = 3,           // handed to both callbacks
    compParamReadCallback = 4,
    compParamWriteCallback = 5,
    compParamPlainBuffer = 6,       // at least the block size
    compParamStoredValue = 7,       // kept for the caller, never used
    compParamCompressedBuffer = 8,
};

// A callback fills or takes *count bytes of buffer (a read sets *count to the
// bytes it delivered, 0 at the end of the source) and returns 0 for success.
using CompCallback = int (*)(BYTE* buffer, DWORD* count, void* context);

class CCompressionLayer {
public:
    CCompressionLayer() = default;
    CCompressionLayer(const CCompressionLayer&) = delete;
    CCompressionLayer& operator=(const CCompressionLayer&) = delete;
    ~CCompressionLayer() { End(); }

    int Init(int mode, DWORD guard);
    int Shutdown();
    int GetStatus() const { return m_status; }
    int Begin(int ignored);
    int End();
    // Compresses the whole source; *storedBytes (optional) receives the bytes
    // handed to the write callback.
    int Compress(int level, ULONGLONG* storedBytes);
    // Decompresses until a length of 0 or the end of the source.
    int Decompress(int ignored);
    // Pointers (context, callbacks, buffers) are passed as their address value.
    int SetParam(int number, DWORD_PTR value);

private:
    int Leave(int status);
    bool ReadyToRun() const;
    int ReadFromSource(BYTE* buffer, DWORD& count);
    int WriteToTarget(BYTE* buffer, DWORD count);
    int CompressAll(int level, ULONGLONG& storedBytes);
    int DecompressAll();
    int DecompressBlock(bool& ended);
    int InflateBlock(DWORD length);
    int AllocateDecompressBuffer();
    void FreeDecompressBuffer();
    void EndInflate();

    bool m_initialised = false;
    int m_mode = compModeNone;
    DWORD m_blockSize = COMP_DEFAULT_BLOCK_SIZE;
    DWORD m_secondBufferSize = 0;
    void* m_context = nullptr;
    CompCallback m_readCallback = nullptr;
    CompCallback m_writeCallback = nullptr;
    BYTE* m_plainBuffer = nullptr;
    BYTE* m_compressedBuffer = nullptr;
    [[maybe_unused]] DWORD_PTR m_storedValue = 0;  // parameter 7, kept and never read
    int m_status = compOK;
    z_stream m_stream{};  // the inflate stream of the decompressing runs
    bool m_inflating = false;
    std::vector<BYTE> m_ownBuffer;  // the compressed-data buffer Begin allocates for decompressing
};
