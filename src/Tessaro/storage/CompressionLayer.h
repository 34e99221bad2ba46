// Block compression over zlib's raw deflate. The layer keeps one set of buffers
// and one stream for the whole process and talks to its caller only through a
// read and a write callback. Every entry point returns its status (0 success)
// and leaves it in the layer's status word.
//
// Stored form: a sequence of blocks, each a u16 little-endian length followed
// by that many bytes of a raw deflate stream that decodes, on its own, to one
// input block of at most the block size. A length of 0, or the end of the data,
// ends the sequence; the compressor writes no end mark.
#pragma once

#include "platform/Base.h"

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

// The layer's entry points, in the order of the table below.
int CompInit(int mode, DWORD guard);
int CompShutdown();
int CompGetStatus();
int CompBegin(int ignored);
int CompEnd();
// Compresses the whole source; *storedBytes (optional) receives the bytes
// handed to the write callback.
int CompCompress(int level, ULONGLONG* storedBytes);
// Decompresses until a length of 0 or the end of the source.
int CompDecompress(int ignored);
// Pointers (context, callbacks, buffers) are passed as their address value.
int CompSetParam(int number, DWORD_PTR value);

struct CompressionEngine {
    int (*Init)(int mode, DWORD guard);
    int (*Shutdown)();
    int (*GetStatus)();
    int (*Begin)(int ignored);
    int (*End)();
    int (*Compress)(int level, ULONGLONG* storedBytes);
    int (*Decompress)(int ignored);
    int (*SetParam)(int number, DWORD_PTR value);
    int level;
    int mode;
};
