// Extraction of one large stored file to a file, compressed and compressed +
// keyed scrambling, beside zlib's raw inflate + MD5 over the same stored
// blocks in the same run; and the extraction's peak memory, which must not
// grow with the file. Usage: bench_extract [MB] [runs]
#include "BenchClock.h"
#include "BenchMemory.h"
#include "MixedData.h"
#include "StoredCabinet.h"

#include "storage/DataTransfer.h"
#include "storage/FileWrite.h"
#include "storage/MediaLibraryRead.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace bench;

void Extract(const StoredCabinet& cabinet, const char* password, const fs::path& target) {
    CMediaLibraryRead reader;
    reader.Open(cabinet_volumes::HomePath(cabinet.header).c_str(), password);
    const ULONGLONG stored = reader.OpenFile(0);
    CDestinationFolders folders;
    CFileWrite file;
    file.Create(cabinet_volumes::HomePath(target).c_str(), "", folders);
    CDataTransfer().TransferData(reader, stored, file);
    file.Close();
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
