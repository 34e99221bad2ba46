#include "storage/CompressionLayer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

constexpr DWORD BLOCK_SIZE = 0x8000;
constexpr DWORD COMPRESSED_BUFFER_SIZE = 0xC000;

Bytes RandomBytes(size_t size, unsigned seed = 7) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (BYTE& byte : bytes)
        byte = static_cast<BYTE>(random());
    return bytes;
}

Bytes TextBytes(size_t size) {
    const std::string line = "component files go into the cabinet, block by block; ";
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<BYTE>(line[(i + i / 997) % line.size()]);
    return bytes;
}

Bytes Slice(const Bytes& bytes, size_t offset, size_t count) {
    return Bytes(bytes.begin() + static_cast<ptrdiff_t>(offset),
                 bytes.begin() + static_cast<ptrdiff_t>(std::min(bytes.size(), offset + count)));
}

Bytes Join(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

Bytes LengthPrefix(size_t length) { return {static_cast<BYTE>(length), static_cast<BYTE>(length >> 8)}; }

// zlib on its own, to check the stored form independently of the layer.
Bytes RawDeflate(const Bytes& plain) {
    z_stream stream{};
    deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&stream, plain.size()));
    stream.next_in = const_cast<BYTE*>(plain.data());
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

Bytes RawInflate(const Bytes& stored, size_t limit) {
    z_stream stream{};
    inflateInit2(&stream, -15);
    Bytes out(limit + 1);
    stream.next_in = const_cast<BYTE*>(stored.data());
    stream.avail_in = static_cast<uInt>(stored.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(stream.avail_in, 0u);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

// The stored blocks, each with its length prefix checked and taken off.
std::vector<Bytes> SplitBlocks(const Bytes& stored) {
    std::vector<Bytes> blocks;
    size_t offset = 0;
    while (offset < stored.size()) {
        const size_t length = stored[offset] | (stored[offset + 1] << 8);
        EXPECT_GT(length, 0u);
        EXPECT_LE(offset + 2 + length, stored.size());
        blocks.push_back(Slice(stored, offset + 2, length));
        offset += 2 + length;
    }
    return blocks;
}

// The source and target of one run, with knobs to make either side fail.
struct Transfer {
    explicit Transfer(Bytes input = {}) : source(std::move(input)) {}

    Bytes source;
    size_t read = 0;
    Bytes target;
    DWORD largestWrite = 0;
    bool failRead = false;
    bool failWrite = false;
};

int ReadSource(BYTE* buffer, DWORD* count, void* context) {
    auto& transfer = *static_cast<Transfer*>(context);
    *count = static_cast<DWORD>(std::min<size_t>(*count, transfer.source.size() - transfer.read));
    std::copy_n(transfer.source.begin() + static_cast<ptrdiff_t>(transfer.read), *count, buffer);
    transfer.read += *count;
    return transfer.failRead ? 1 : 0;
}

int WriteTarget(BYTE* buffer, DWORD* count, void* context) {
    auto& transfer = *static_cast<Transfer*>(context);
    transfer.target.insert(transfer.target.end(), buffer, buffer + *count);
    transfer.largestWrite = std::max(transfer.largestWrite, *count);
    return transfer.failWrite ? 1 : 0;
}

DWORD_PTR AddressOf(const void* pointer) { return reinterpret_cast<DWORD_PTR>(pointer); }

class CompressionLayer : public testing::Test {
protected:
    // Installs the layer as the data transfer does.
    int SetUpLayer(int mode) {
        const int steps[] = {
            m_layer.Init(mode, COMP_INTERFACE_GUARD),
            m_layer.SetParam(compParamReadCallback, reinterpret_cast<DWORD_PTR>(&ReadSource)),
            m_layer.SetParam(compParamWriteCallback, reinterpret_cast<DWORD_PTR>(&WriteTarget)),
            m_layer.SetParam(compParamPlainBuffer, AddressOf(m_plain.data())),
            m_layer.SetParam(compParamBlockSize, m_blockSize),
            m_layer.SetParam(compParamCompressedBuffer, AddressOf(m_compressed.data())),
            m_layer.SetParam(compParamSecondBufferSize, m_compressed.size()),
            m_layer.SetParam(compParamContext, AddressOf(&m_transfer)),
        };
        for (int status : steps)
            if (status != compOK)
                return status;
        return m_layer.Begin(0);
    }

    void EndRun() {
        m_layer.End();
        m_layer.Shutdown();
    }

    int Run(int mode, const Bytes& source) {
        m_transfer = Transfer(source);
        m_storedBytes = 0;
        int status = SetUpLayer(mode);
        if (status == compOK)
            status = mode == compModeCompress ? m_layer.Compress(6, &m_storedBytes) : m_layer.Decompress(0);
        EndRun();
        return status;
    }

    Bytes Compressed(const Bytes& plain) {
        EXPECT_EQ(Run(compModeCompress, plain), compOK);
        return m_transfer.target;
    }

    DWORD m_blockSize = BLOCK_SIZE;
    Bytes m_plain = Bytes(BLOCK_SIZE);
    Bytes m_compressed = Bytes(COMPRESSED_BUFFER_SIZE);
    Transfer m_transfer;
    ULONGLONG m_storedBytes = 0;
    CCompressionLayer m_layer;
};

TEST_F(CompressionLayer, RoundTripsAtTheBlockBoundaries) {
    const Bytes inputs[] = {{},
                            TextBytes(1),
                            TextBytes(BLOCK_SIZE - 1),
                            TextBytes(BLOCK_SIZE),
                            TextBytes(BLOCK_SIZE + 1),
                            TextBytes(5 * BLOCK_SIZE + 77),
                            RandomBytes(BLOCK_SIZE),
                            RandomBytes(3 * BLOCK_SIZE + 5)};
    for (const Bytes& plain : inputs) {
        SCOPED_TRACE(plain.size());
        const Bytes stored = Compressed(plain);
        EXPECT_EQ(m_storedBytes, stored.size());

        // One block per input block, each decoding on its own, and no end mark.
        const std::vector<Bytes> blocks = SplitBlocks(stored);
        ASSERT_EQ(blocks.size(), (plain.size() + BLOCK_SIZE - 1) / BLOCK_SIZE);
        for (size_t i = 0; i < blocks.size(); ++i)
            EXPECT_EQ(RawInflate(blocks[i], BLOCK_SIZE), Slice(plain, i * BLOCK_SIZE, BLOCK_SIZE)) << "block " << i;

        ASSERT_EQ(Run(compModeDecompress, stored), compOK);
        EXPECT_EQ(m_transfer.target, plain);
        EXPECT_LE(m_transfer.largestWrite, BLOCK_SIZE);
    }
}

TEST_F(CompressionLayer, ZeroLengthEndsTheData) {
    const Bytes first = TextBytes(BLOCK_SIZE + 10);
    const Bytes stored = Join(Join(Compressed(first), LengthPrefix(0)), Compressed(TextBytes(300)));

    ASSERT_EQ(Run(compModeDecompress, stored), compOK);
    EXPECT_EQ(m_transfer.target, first);
}

TEST_F(CompressionLayer, DamagedBlocksAreErrors) {
    const Bytes good = Compressed(TextBytes(BLOCK_SIZE + 500));
    const Bytes lastBlock = SplitBlocks(good).back();
    const Bytes firstPart = Slice(good, 0, good.size() - lastBlock.size() - 2);
    const Bytes tooLarge = RawDeflate(Bytes(BLOCK_SIZE + 100, 'x'));

    struct Case {
        const char* name;
        Bytes stored;
    } cases[] = {
        {"length cut after one byte", Join(good, {0x05})},
        {"data ends inside a block", Slice(good, 0, good.size() - 1)},
        {"stream cut short within its length",
         Join(Join(firstPart, LengthPrefix(lastBlock.size() - 1)), Slice(lastBlock, 0, lastBlock.size() - 1))},
        {"bytes left after the stream ends",
         Join(Join(Join(firstPart, LengthPrefix(lastBlock.size() + 1)), lastBlock), {0x00})},
        {"block decodes to more than the block size", Join(LengthPrefix(tooLarge.size()), tooLarge)},
        {"garbage", {0x04, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(compModeDecompress, c.stored), compDamagedBlock);
        EXPECT_LE(m_transfer.target.size(), BLOCK_SIZE + 500);
    }
}

TEST_F(CompressionLayer, FailingCallbacksStopTheRun) {
    const Bytes plain = TextBytes(2 * BLOCK_SIZE);
    const Bytes stored = Compressed(plain);
    for (int mode : {compModeCompress, compModeDecompress}) {
        const Bytes& source = mode == compModeCompress ? plain : stored;
        m_transfer = Transfer(source);
        m_transfer.failRead = true;
        ASSERT_EQ(SetUpLayer(mode), compOK);
        EXPECT_EQ(mode == compModeCompress ? m_layer.Compress(6, nullptr) : m_layer.Decompress(0), compCallbackFailed);
        EndRun();

        m_transfer = Transfer(source);
        m_transfer.failWrite = true;
        ASSERT_EQ(SetUpLayer(mode), compOK);
        EXPECT_EQ(mode == compModeCompress ? m_layer.Compress(6, nullptr) : m_layer.Decompress(0), compCallbackFailed);
        EXPECT_LT(m_transfer.read, source.size());
        EndRun();
    }
}

// A block of 64 KiB of random bytes deflates to more than a u16 length can hold.
TEST_F(CompressionLayer, BlockBeyondTheLengthFieldIsRefused) {
    m_blockSize = 0x10000;
    m_plain.resize(m_blockSize);
    m_compressed.resize(2 * m_blockSize);

    EXPECT_EQ(Run(compModeCompress, RandomBytes(m_blockSize)), compZlibFailed);
    EXPECT_TRUE(m_transfer.target.empty());
}

TEST_F(CompressionLayer, EntryPointStatuses) {
    EXPECT_EQ(m_layer.Init(compModeCompress, COMP_INTERFACE_GUARD + 1), compWrongGuard);
    EXPECT_EQ(m_layer.GetStatus(), compWrongGuard);
    EXPECT_EQ(m_layer.Begin(0), compNotReady);
    EXPECT_EQ(m_layer.SetParam(compParamBlockSize, BLOCK_SIZE), compNotReady);
    EXPECT_EQ(m_layer.End(), compNotReady);
    EXPECT_EQ(m_layer.Compress(6, nullptr), compNotReady);
    EXPECT_EQ(m_layer.Decompress(0), compNotReady);

    ASSERT_EQ(m_layer.Init(compModeCompress, COMP_INTERFACE_GUARD), compOK);
    EXPECT_EQ(m_layer.GetStatus(), compOK);
    ASSERT_EQ(m_layer.SetParam(compParamReadCallback, 0), compOK);
    ASSERT_EQ(m_layer.SetParam(compParamWriteCallback, 0), compOK);
    EXPECT_EQ(m_layer.SetParam(compParamBlockSize, 9), compBadParam);
    EXPECT_EQ(m_layer.SetParam(compParamSecondBufferSize, 9), compBadParam);
    EXPECT_EQ(m_layer.SetParam(0, 0), compBadParam);
    EXPECT_EQ(m_layer.SetParam(9, 0), compBadParam);
    EXPECT_EQ(m_layer.SetParam(compParamStoredValue, 12345), compOK);

    // Buffers and callbacks are needed before anything runs.
    EXPECT_EQ(m_layer.Begin(0), compNotReady);
    ASSERT_EQ(m_layer.SetParam(compParamPlainBuffer, AddressOf(m_plain.data())), compOK);
    EXPECT_EQ(m_layer.Begin(0), compNotReady);
    ASSERT_EQ(m_layer.SetParam(compParamCompressedBuffer, AddressOf(m_compressed.data())), compOK);
    ASSERT_EQ(m_layer.SetParam(compParamSecondBufferSize, COMPRESSED_BUFFER_SIZE), compOK);
    EXPECT_EQ(m_layer.Begin(0), compOK);
    EXPECT_EQ(m_layer.Compress(6, nullptr), compNotReady);

    ASSERT_EQ(m_layer.Init(5, COMP_INTERFACE_GUARD), compOK);
    ASSERT_EQ(m_layer.SetParam(compParamPlainBuffer, AddressOf(m_plain.data())), compOK);
    EXPECT_EQ(m_layer.Begin(0), compUnknownMode);
}

// Begin makes the compressed-data buffer for decompressing itself.
TEST_F(CompressionLayer, DecompressingNeedsNoBufferOfTheCaller) {
    const Bytes plain = RandomBytes(BLOCK_SIZE + 3);
    const Bytes stored = Compressed(plain);
    m_transfer = Transfer(stored);
    ASSERT_EQ(m_layer.Init(compModeDecompress, COMP_INTERFACE_GUARD), compOK);
    ASSERT_EQ(m_layer.SetParam(compParamReadCallback, reinterpret_cast<DWORD_PTR>(&ReadSource)), compOK);
    ASSERT_EQ(m_layer.SetParam(compParamWriteCallback, reinterpret_cast<DWORD_PTR>(&WriteTarget)), compOK);
    ASSERT_EQ(m_layer.SetParam(compParamPlainBuffer, AddressOf(m_plain.data())), compOK);
    ASSERT_EQ(m_layer.SetParam(compParamBlockSize, BLOCK_SIZE), compOK);
    ASSERT_EQ(m_layer.SetParam(compParamContext, AddressOf(&m_transfer)), compOK);
    ASSERT_EQ(m_layer.Begin(0), compOK);

    ASSERT_EQ(m_layer.Decompress(0), compOK);
    EXPECT_EQ(m_transfer.target, plain);
}

}  // namespace
