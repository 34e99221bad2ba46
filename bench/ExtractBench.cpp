// Extraction of one large stored file to a file, compressed and compressed +
// keyed scrambling, beside zlib's raw inflate + MD5 over the same stored
// blocks in the same run; and the extraction's peak memory, which must not
// grow with the file. Usage: bench_extract [MB] [runs]
#include "BenchClock.h"
#include "BenchMemory.h"
#include "MixedData.h"

#include "storage/DataTransfer.h"
#include "storage/FileWrite.h"
#include "storage/MediaLibraryRead.h"
#include "support/CabinetWriting.h"

#include <md5.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using bench::Bytes;

constexpr DWORD BLOCK_SIZE = 0x8000;

struct Digest {
    BYTE bytes[16];
    bool operator==(const Digest& other) const { return std::memcmp(bytes, other.bytes, sizeof bytes) == 0; }
};

struct StoredCabinet {
    fs::path header;
    fs::path volume;
    ULONGLONG dataOffset;
    ULONGLONG storedSize;
};

StoredCabinet MakeCabinet(const fs::path& folder, const Bytes& data, WORD style, const char* password) {
    cabinet_writing::Spec spec;
    spec.password = password;
    spec.groups = {{"Data", style, ""}};
    spec.files = {{"Data", "data.bin", data}};
    cabinet_writing::Save save(spec, folder);
    save.Run();
    fs::remove_all(folder / "sources");
    CMediaLibraryRead reader;
    reader.Open(save.CabinetPath().c_str(), password);
    const CRecordView file = reader.GetFileDescriptor(0);
    return {folder / "disk1" / "media1.hdr", folder / "disk1" / "media1.cab", file.Get(FileDescriptor::DataOffset),
            file.Get(FileDescriptor::StoredSize)};
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// The stored blocks read from the volume with positioned reads, each inflated
// by zlib, the output digested and written to the target file.
Digest RawInflate(const StoredCabinet& cabinet, const fs::path& target) {
    const int volume = open(cabinet.volume.c_str(), O_RDONLY);
    const int out = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    z_stream stream{};
    inflateInit2(&stream, -15);
    MD5_CTX md5;
    MD5Init(&md5);
    static BYTE stored[0x10000], plain[BLOCK_SIZE];
    for (ULONGLONG at = cabinet.dataOffset, end = at + cabinet.storedSize; at < end;) {
        BYTE prefix[2];
        if (pread(volume, prefix, 2, static_cast<off_t>(at)) != 2)
            Fail("short volume");
        const size_t length = prefix[0] | (prefix[1] << 8);
        if (pread(volume, stored, length, static_cast<off_t>(at + 2)) != static_cast<ssize_t>(length))
            Fail("short volume");
        inflateReset(&stream);
        stream.next_in = stored;
        stream.avail_in = static_cast<uInt>(length);
        int result = Z_OK;
        while (result == Z_OK) {
            stream.next_out = plain;
            stream.avail_out = sizeof plain;
            result = inflate(&stream, Z_NO_FLUSH);
            const size_t produced = sizeof plain - stream.avail_out;
            MD5Update(&md5, plain, produced);
            if (write(out, plain, produced) != static_cast<ssize_t>(produced))
                Fail("write failed");
        }
        if (result != Z_STREAM_END)
            Fail("damaged block");
        at += 2 + length;
    }
    inflateEnd(&stream);
    close(out);
    close(volume);
    Digest digest;
    MD5Final(digest.bytes, &md5);
    return digest;
}

void Extract(const StoredCabinet& cabinet, const char* password, const fs::path& target) {
    CMediaLibraryRead reader;
    reader.Open(cabinet_volumes::HomePath(cabinet.header).c_str(), password);
    const ULONGLONG stored = reader.OpenFile(0);
    CFileWrite file;
    file.Create(cabinet_volumes::HomePath(target).c_str(), 0);
    CDataTransfer().TransferData(reader, stored, file);
}

Digest FileDigest(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    MD5_CTX md5;
    MD5Init(&md5);
    static char buffer[1 << 20];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        MD5Update(&md5, reinterpret_cast<const BYTE*>(buffer), static_cast<size_t>(in.gcount()));
    Digest digest;
    MD5Final(digest.bytes, &md5);
    return digest;
}

}  // namespace

int main(int argc, char** argv) {
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    std::string pattern = (fs::temp_directory_path() / "bench-extract-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        Fail("no temporary folder");
    const fs::path folder = pattern;

    Digest expected;
    StoredCabinet packed, keyed;
    {
        const Bytes data = bench::MakeMixedData(megabytes * 1024 * 1024);
        MD5_CTX md5;
        MD5Init(&md5);
        MD5Update(&md5, data.data(), data.size());
        MD5Final(expected.bytes, &md5);
        packed = MakeCabinet(folder / "packed", data, FileGroupRecord::Compressed, "");
        keyed = MakeCabinet(folder / "keyed", data, FileGroupRecord::Compressed | FileGroupRecord::Encrypted,
                            "secret");
    }

    const fs::path target = folder / "out.bin";
    double raw = 1e30, extractPacked = 1e30, extractKeyed = 1e30;
    long peakPacked = 0, peakKeyed = 0;
    for (int run = 0; run < runs; ++run) {
        Digest digest;
        raw = std::min(raw, Seconds([&] { digest = RawInflate(packed, target); }));
        if (!(digest == expected))
            Fail("raw inflate differs");
        peakPacked = PeakKilobytesAbove([&] {
            extractPacked = std::min(extractPacked, Seconds([&] { Extract(packed, "", target); }));
        });
        if (!(FileDigest(target) == expected))
            Fail("extraction differs");
        peakKeyed = PeakKilobytesAbove([&] {
            extractKeyed = std::min(extractKeyed, Seconds([&] { Extract(keyed, "secret", target); }));
        });
        if (!(FileDigest(target) == expected))
            Fail("keyed extraction differs");
    }
    fs::remove_all(folder);
    const long resting = StatusKilobytes("VmRSS:");

    std::printf("%zu MB mixed file, stored %llu bytes compressed; best thread time of %d runs\n", megabytes,
                static_cast<unsigned long long>(packed.storedSize), runs);
    std::printf("raw inflate + MD5 over the same blocks, read and written: %.3f s\n", raw);
    std::printf("extract, compressed:                   %.3f s, %.3fx raw, peak memory +%ld KB\n", extractPacked,
                extractPacked / raw, peakPacked);
    std::printf("extract, compressed + keyed scrambled: %.3f s, %.3fx raw, peak memory +%ld KB\n", extractKeyed,
                extractKeyed / raw, peakKeyed);
    std::printf("(peak memory: the rise of the resident size during an extraction, over a resting %ld KB)\n",
                resting);
    return 0;
}
