// CBlockDeflater: one raw deflate stream that stores whole blocks, each on its
// own, in the layer's stored form: a u16 little-endian length, then the
// block's deflate data. The stream is reset before each block, so one
// deflater serves any number of blocks and files of one run or thread.
#pragma once

#include "platform/Base.h"

#include <zlib.h>

class CBlockDeflater {
public:
    static constexpr DWORD LengthPrefixSize = 2;

    explicit CBlockDeflater(int level);
    CBlockDeflater(const CBlockDeflater&) = delete;
    CBlockDeflater& operator=(const CBlockDeflater&) = delete;
    ~CBlockDeflater();

    // Stores length bytes of plain at stored, which has room for capacity
    // bytes; storedLength receives the bytes stored with their length prefix.
    // Answers compOK, or compZlibFailed when zlib fails or the block does not
    // fit the room or the u16 length.
    int Compress(const BYTE* plain, DWORD length, BYTE* stored, DWORD capacity, DWORD& storedLength);

private:
    z_stream m_stream{};
    bool m_ready;
};
