// Saving through the cabinet writer and the transfer: one large mixed file
// stored compressed, compressed + keyed scrambled, and plain, beside zlib's
// raw deflate at level 6 + MD5 over the same 32 KiB blocks (read and written)
// in the same run; 100,000 small files, whose time per file must not grow
// with their number; and the save's peak memory, which must not grow with the
// file (a sparse file of 4 GiB). Usage: bench_write [MB] [runs] [small files]
// [sparse GiB]
#include "BenchClock.h"
#include "BlockDeflate.h"
#include "BenchMemory.h"
#include "MixedData.h"

#include "support/CabinetWriting.h"

#include <md5.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using bench::Bytes;

constexpr DWORD BLOCK_SIZE = 0x8000;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// The source read in blocks, each deflated on its own at level 6 behind its
// u16 length, the plain bytes digested.
void RawDeflate(const fs::path& source, const fs::path& target) {
    const int in = open(source.c_str(), O_RDONLY);
    const int out = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    z_stream stream{};
    deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    MD5_CTX md5;
    MD5Init(&md5);
    static BYTE plain[BLOCK_SIZE], stored[0xC000];
    for (ssize_t count; (count = read(in, plain, sizeof plain)) > 0;) {
        MD5Update(&md5, plain, static_cast<size_t>(count));
        const size_t length = DeflateBlock(stream, plain, static_cast<uInt>(count), stored, sizeof stored);
        if (length == 0)
            Fail("deflate failed");
        if (write(out, stored, length) != static_cast<ssize_t>(length))
            Fail("write failed");
    }
    BYTE digest[16];
    MD5Final(digest, &md5);
    deflateEnd(&stream);
    close(out);
    close(in);
}

// One file saved into a new cabinet in folder, from source.
void SaveOne(const fs::path& folder, const fs::path& source, WORD style, const char* password) {
    cabinet_writing::Spec spec;
    spec.password = password;
    spec.groups = {{"Data", style, ""}};
    spec.files = {{"Data", "data.bin", {}}};
    cabinet_writing::Save save(spec, folder);
    save.Begin();
    save.TransferFrom(0, cabinet_volumes::HomePath(source));
    save.Writer().Finish();
}

void WriteData(const fs::path& file, const Bytes& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// count small files of distinct content, saved compressed; the thread time of
// the first and of the second half of the transfers.
std::pair<double, double> SaveSmallFiles(const fs::path& folder, size_t count) {
    fs::create_directories(folder / "small");
    std::vector<std::string> sources(count);
    for (size_t i = 0; i < count; ++i) {
        const fs::path file = folder / "small" / ("f" + std::to_string(i));
        std::string text = "small file " + std::to_string(i) + " of the bench, ";
        while (text.size() < 300)
            text += text;
        std::ofstream(file, std::ios::binary) << text;
        sources[i] = cabinet_volumes::HomePath(file);
    }
    cabinet_writing::Spec spec;
    spec.groups = {{"Data", FileGroupRecord::Compressed, ""}};
    spec.files.resize(count, {"Data", "", {}});
    for (size_t i = 0; i < count; ++i)
        spec.files[i].name = "f" + std::to_string(i) + ".txt";
    cabinet_writing::Save save(spec, folder / "cabinet");
    save.Begin();
    const auto half = [&](size_t from, size_t to) {
        return Seconds([&] {
            for (size_t i = from; i < to; ++i)
                save.TransferFrom(i, sources[i]);
        });
    };
    const double first = half(0, count / 2);
    const double second = half(count / 2, count);
    save.Writer().Finish();
    return {first, second};
}

}  // namespace

int main(int argc, char** argv) {
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    const size_t smallFiles = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 100000;
    const ULONGLONG sparseGiB = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 4;
    std::string pattern = (fs::temp_directory_path() / "bench-write-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        Fail("no temporary folder");
    const fs::path folder = pattern;
    const fs::path source = folder / "mixed.bin";
    WriteData(source, bench::MakeMixedData(megabytes * 1024 * 1024));

    struct Mode {
        const char* name;
        WORD style;
        const char* password;
        double seconds = 1e30;
        long peak = 0;
    } modes[] = {{"compressed", FileGroupRecord::Compressed, ""},
                 {"compressed + keyed scrambled", FileGroupRecord::Compressed | FileGroupRecord::Encrypted, "secret"},
                 {"plain", 0, ""}};
    double raw = 1e30;
    for (int run = 0; run < runs; ++run) {
        raw = std::min(raw, Seconds([&] { RawDeflate(source, folder / "raw.bin"); }));
        for (Mode& mode : modes) {
            fs::remove_all(folder / "cabinet");
            mode.peak = PeakKilobytesAbove([&] {
                mode.seconds = std::min(mode.seconds, Seconds([&] {
                                            SaveOne(folder / "cabinet", source, mode.style, mode.password);
                                        }));
            });
        }
    }
    std::printf("%zu MB mixed file; best thread time of %d runs\n", megabytes, runs);
    std::printf("raw deflate level 6 + MD5 over the same 32 KiB blocks, read and written: %.3f s\n", raw);
    for (const Mode& mode : modes)
        std::printf("save, %-29s %.3f s, %.2fx the raw speed, peak memory +%ld KB\n", mode.name, mode.seconds,
                    raw / mode.seconds, mode.peak);

    if (smallFiles > 0) {
        const auto [first, second] = SaveSmallFiles(folder / "many", smallFiles);
        const double half = static_cast<double>(smallFiles / 2);
        std::printf("%zu small files compressed: %.2f us per file in the first half, %.2f us in the second "
                    "(%.2fx)\n",
                    smallFiles, first / half * 1e6, second / half * 1e6, second / first);
        fs::remove_all(folder / "many");
    }

    if (sparseGiB > 0) {
        const fs::path sparse = folder / "sparse.bin";
        {
            std::ofstream(sparse, std::ios::binary).put(0);
        }
        fs::resize_file(sparse, sparseGiB << 30);
        fs::remove_all(folder / "cabinet");
        double seconds = 0;
        const long peak = PeakKilobytesAbove(
            [&] { seconds = Seconds([&] { SaveOne(folder / "cabinet", sparse, FileGroupRecord::Compressed, ""); }); });
        std::printf("%llu GiB sparse file compressed: %.1f s, peak memory +%ld KB\n",
                    static_cast<unsigned long long>(sparseGiB), seconds, peak);
    }
    fs::remove_all(folder);
    return 0;
}
