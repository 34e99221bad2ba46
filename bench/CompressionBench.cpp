// Throughput of the block compression layer beside zlib's own raw deflate and
// inflate at level 6 over the same bytes. Usage: bench_compression [MB] [runs]
#include "BenchClock.h"
#include "MixedData.h"
#include "src/Tessaro/storage/CompressionLayer.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using bench::Bytes;
using bench::MakeMixedData;
constexpr int LEVEL = 6;
constexpr DWORD BLOCK_SIZE = 0x8000;
constexpr DWORD COMPRESSED_BUFFER_SIZE = 0xC000;

struct Transfer {
    const Bytes* source;
    size_t read;
    Bytes* target;
    size_t written;
};

int ReadCallback(BYTE* buffer, DWORD* count, void* context) {
    auto& transfer = *static_cast<Transfer*>(context);
    *count = static_cast<DWORD>(std::min<size_t>(*count, transfer.source->size() - transfer.read));
    std::memcpy(buffer, transfer.source->data() + transfer.read, *count);
    transfer.read += *count;
    return 0;
}

int WriteCallback(BYTE* buffer, DWORD* count, void* context) {
    auto& transfer = *static_cast<Transfer*>(context);
    if (transfer.written + *count > transfer.target->size())
        return 1;
    std::memcpy(transfer.target->data() + transfer.written, buffer, *count);
    transfer.written += *count;
    return 0;
}

BYTE g_plainBuffer[BLOCK_SIZE];
BYTE g_compressedBuffer[COMPRESSED_BUFFER_SIZE];

// Sets the layer up as the data transfer does and runs it once over source.
size_t RunLayer(int mode, const Bytes& source, Bytes& target) {
    Transfer transfer{&source, 0, &target, 0};
    CCompressionLayer layer;
    const bool ready = layer.Init(mode, COMP_INTERFACE_GUARD) == 0 &&
                       layer.SetParam(compParamReadCallback, reinterpret_cast<DWORD_PTR>(&ReadCallback)) == 0 &&
                       layer.SetParam(compParamWriteCallback, reinterpret_cast<DWORD_PTR>(&WriteCallback)) == 0 &&
                       layer.SetParam(compParamPlainBuffer, reinterpret_cast<DWORD_PTR>(g_plainBuffer)) == 0 &&
                       layer.SetParam(compParamBlockSize, BLOCK_SIZE) == 0 &&
                       layer.SetParam(compParamCompressedBuffer, reinterpret_cast<DWORD_PTR>(g_compressedBuffer)) == 0 &&
                       layer.SetParam(compParamSecondBufferSize, COMPRESSED_BUFFER_SIZE) == 0 &&
                       layer.SetParam(compParamContext, reinterpret_cast<DWORD_PTR>(&transfer)) == 0 && layer.Begin(0) == 0;
    const int status = !ready                         ? layer.GetStatus()
                       : mode == compModeCompress ? layer.Compress(LEVEL, nullptr)
                                                  : layer.Decompress(0);
    layer.End();
    if (status != 0) {
        std::fprintf(stderr, "compression layer failed: %d\n", status);
        std::exit(1);
    }
    return transfer.written;
}

// One raw deflate or inflate stream over all of source.
size_t RunZlib(bool compress, const Bytes& source, Bytes& target) {
    z_stream stream{};
    const int init = compress ? deflateInit2(&stream, LEVEL, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY)
                              : inflateInit2(&stream, -15);
    stream.next_in = const_cast<BYTE*>(source.data());
    stream.avail_in = static_cast<uInt>(source.size());
    stream.next_out = target.data();
    stream.avail_out = static_cast<uInt>(target.size());
    const int result = compress ? deflate(&stream, Z_FINISH) : inflate(&stream, Z_FINISH);
    compress ? deflateEnd(&stream) : inflateEnd(&stream);
    if (init != Z_OK || result != Z_STREAM_END) {
        std::fprintf(stderr, "zlib failed: %d %d\n", init, result);
        std::exit(1);
    }
    return stream.total_out;
}

// zlib alone over the layer's blocks, straight between the flat buffers: what
// the stored form itself costs, without the layer's buffers and callbacks.
size_t RunZlibOnBlocks(bool compress, const Bytes& source, Bytes& target) {
    z_stream stream{};
    compress ? deflateInit2(&stream, LEVEL, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) : inflateInit2(&stream, -15);
    const size_t inPrefix = compress ? 0 : 2, outPrefix = compress ? 2 : 0;
    size_t read = 0, written = 0;
    while (read < source.size()) {
        const size_t in = compress ? std::min<size_t>(BLOCK_SIZE, source.size() - read)
                                   : static_cast<size_t>(source[read] | (source[read + 1] << 8));
        compress ? deflateReset(&stream) : inflateReset(&stream);
        stream.next_in = const_cast<BYTE*>(source.data()) + read + inPrefix;
        stream.avail_in = static_cast<uInt>(in);
        stream.next_out = target.data() + written + outPrefix;
        stream.avail_out = static_cast<uInt>(target.size() - written - outPrefix);
        const int result = compress ? deflate(&stream, Z_FINISH) : inflate(&stream, Z_FINISH);
        if (result != Z_STREAM_END) {
            std::fprintf(stderr, "zlib failed on a block: %d\n", result);
            std::exit(1);
        }
        if (compress) {
            target[written] = static_cast<BYTE>(stream.total_out);
            target[written + 1] = static_cast<BYTE>(stream.total_out >> 8);
        }
        read += inPrefix + in;
        written += outPrefix + stream.total_out;
    }
    compress ? deflateEnd(&stream) : inflateEnd(&stream);
    return written;
}

struct Times {
    double layer = 1e30, zlibStream = 1e30, zlibBlocks = 1e30;
};

// The runs alternate, so that all meet the same load on a shared machine; the
// best time of each counts.
Times BestSeconds(int runs, const std::function<void()>& layer, const std::function<void()>& zlibStream,
                  const std::function<void()>& zlibBlocks) {
    Times best;
    for (int i = 0; i < runs; ++i) {
        best.layer = std::min(best.layer, Seconds(layer));
        best.zlibStream = std::min(best.zlibStream, Seconds(zlibStream));
        best.zlibBlocks = std::min(best.zlibBlocks, Seconds(zlibBlocks));
    }
    return best;
}

void Print(const char* what, size_t plainBytes, const Times& times) {
    const double megabytes = static_cast<double>(plainBytes) / (1024.0 * 1024.0);
    std::printf("%-10s layer %6.1f MB/s | zlib one stream %6.1f MB/s, layer/zlib %.3fx | "
                "zlib same blocks %6.1f MB/s, layer/zlib %.3fx\n",
                what, megabytes / times.layer, megabytes / times.zlibStream, times.layer / times.zlibStream,
                megabytes / times.zlibBlocks, times.layer / times.zlibBlocks);
}

}  // namespace

int main(int argc, char** argv) {
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 48;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
    const Bytes plain = MakeMixedData(megabytes * 1024 * 1024);
    const size_t bound = plain.size() + plain.size() / 16 + 4096;

    Bytes layerStored(bound), zlibStored(bound), blocksStored(bound);
    size_t layerSize = 0, zlibSize = 0, blocksSize = 0;
    const Times compress = BestSeconds(
        runs, [&] { layerSize = RunLayer(compModeCompress, plain, layerStored); },
        [&] { zlibSize = RunZlib(true, plain, zlibStored); },
        [&] { blocksSize = RunZlibOnBlocks(true, plain, blocksStored); });
    layerStored.resize(layerSize);
    zlibStored.resize(zlibSize);
    blocksStored.resize(blocksSize);

    Bytes layerUnpacked(plain.size()), zlibUnpacked(plain.size()), blocksUnpacked(plain.size());
    const Times decompress = BestSeconds(
        runs, [&] { RunLayer(compModeDecompress, layerStored, layerUnpacked); },
        [&] { RunZlib(false, zlibStored, zlibUnpacked); },
        [&] { RunZlibOnBlocks(false, layerStored, blocksUnpacked); });
    if (layerStored != blocksStored || layerUnpacked != plain || zlibUnpacked != plain || blocksUnpacked != plain) {
        std::fprintf(stderr, "round trip differs\n");
        return 1;
    }

    std::printf("%zu MB mixed data (3/4 text-like, 1/4 random), best thread time of %d runs\n", megabytes, runs);
    std::printf("stored size: layer %zu bytes, zlib one stream %zu bytes\n", layerSize, zlibSize);
    Print("compress", plain.size(), compress);
    Print("decompress", plain.size(), decompress);
    return 0;
}
