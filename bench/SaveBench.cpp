// Saving cabinets as a client does, through the engine module Tessaro40.so:
// a cabinet opened, a large mixed file and many small files added, Save onto a
// layout over the old cabinet, the cabinet reopened; beside zlib's raw
// deflate at level 6 + MD5 over the same bytes in 32 KiB blocks in the same
// run. Then a Save of a cabinet where nothing changed, every file carried
// over from the old volumes, at two sizes: the time per file must not grow
// with the number of files. And the save's peak memory at two sizes of the
// large file: it must not grow with the data.
// Usage: bench_save [MB] [small files] [unchanged files]
#include "BenchClock.h"
#include "BenchMemory.h"
#include "BlockDeflate.h"
#include "EngineClient.h"
#include "MixedData.h"

#include <md5.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using namespace bench::engine_client;
using bench::Dispatch;
using bench::Engine;
using bench::Home;
constexpr DWORD BLOCK_SIZE = 0x8000;

[[noreturn]] void Fail(const char* what) { bench::EngineFail(what); }

double WallSeconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each source read in blocks, each block deflated on its own at level 6
// behind its u16 length, the plain bytes digested, all written to target.
void RawDeflate(const std::vector<fs::path>& sources, const fs::path& target) {
    std::ofstream out(target, std::ios::binary);
    z_stream stream{};
    deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    static BYTE plain[BLOCK_SIZE], stored[0xC000];
    for (const fs::path& source : sources) {
        std::ifstream in(source, std::ios::binary);
        MD5_CTX md5;
        MD5Init(&md5);
        while (in.read(reinterpret_cast<char*>(plain), sizeof plain) || in.gcount() > 0) {
            const auto count = static_cast<uInt>(in.gcount());
            MD5Update(&md5, plain, count);
            const size_t length = DeflateBlock(stream, plain, count, stored, sizeof stored);
            if (length == 0)
                Fail("deflate failed");
            out.write(reinterpret_cast<const char*>(stored), static_cast<std::streamsize>(length));
        }
        BYTE digest[16];
        MD5Final(digest, &md5);
    }
    deflateEnd(&stream);
}

// count small files of distinct content in folder.
std::vector<fs::path> MakeSmallFiles(const fs::path& folder, size_t count) {
    fs::create_directories(folder);
    std::vector<fs::path> files(count);
    for (size_t i = 0; i < count; ++i) {
        files[i] = folder / ("f" + std::to_string(i));
        std::string text = "small file " + std::to_string(i) + " of the bench, ";
        while (text.size() < 300)
            text += text;
        std::ofstream(files[i], std::ios::binary) << text;
    }
    return files;
}

struct Timing {
    double processor = 0;  // the process's, all its threads
    double wall = 0;
    long peak = 0;
};

Timing Measure(const std::function<void()>& run) {
    Timing timing;
    timing.peak = PeakKilobytesAbove([&] { timing.wall = WallSeconds([&] { timing.processor = ProcessSeconds(run); }); });
    return timing;
}

// A cabinet of one small file on disk1 below folder, opened, the files
// added, saved in place and reopened.
Timing AddAndSave(Engine& engine, const fs::path& folder, const std::vector<std::pair<std::string, fs::path>>& files) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path disk1 = folder / "disk1";
    {
        std::ofstream(folder / "first.txt") << "first";
        const IDispatchPtr cabinet = engine.NewCabinet();
        Engine::Add(cabinet, "first.txt", folder / "first.txt");
        ComMethod(cabinet, kCabinetSaveAs, Home(disk1 / "media").c_str(), engine.Layout(disk1));
    }
    const IDispatchPtr cabinet = engine.Open(disk1 / "media1.hdr");
    return Measure([&] {
        for (const auto& [name, source] : files)
            Engine::Add(cabinet, name, source);
        ComMethod(cabinet, kCabinetSave, engine.Layout(disk1));
        engine.Open(disk1 / "media1.hdr");
    });
}

// A cabinet of count small files saved, then saved again unchanged in place.
Timing SaveUnchanged(Engine& engine, const fs::path& folder, const std::vector<fs::path>& sources, size_t count) {
    fs::remove_all(folder);
    const fs::path disk1 = folder / "disk1";
    {
        const IDispatchPtr cabinet = engine.NewCabinet();
        for (size_t i = 0; i < count; ++i)
            Engine::Add(cabinet, "f" + std::to_string(i) + ".txt", sources[i]);
        ComMethod(cabinet, kCabinetSaveAs, Home(disk1 / "media").c_str(), engine.Layout(disk1));
    }
    const IDispatchPtr cabinet = engine.Open(disk1 / "media1.hdr");
    return Measure([&] { ComMethod(cabinet, kCabinetSave, engine.Layout(disk1)); });
}

}  // namespace

int Run(int argc, char** argv) {
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200;
    const size_t smallCount = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 10000;
    const size_t unchangedCount = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 100000;
    std::string pattern = (fs::temp_directory_path() / "bench-save-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        Fail("no temporary folder");
    const fs::path folder = pattern;
    Engine engine;

    const fs::path large = folder / "mixed.bin";
    const fs::path quarter = folder / "quarter.bin";
    {
        const bench::Bytes data = bench::MakeMixedData(megabytes * 1024 * 1024);
        std::ofstream(large, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        std::ofstream(quarter, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size() / 4));
    }
    const std::vector<fs::path> small = MakeSmallFiles(folder / "small", std::max(smallCount, unchangedCount));
    const std::vector<fs::path> someSmall(small.begin(), small.begin() + static_cast<std::ptrdiff_t>(smallCount));

    std::printf("Times are the process's processor time, all its threads (wall clock in brackets, with the flushes "
                "to disk).\n");
    const double rawLarge = Seconds([&] { RawDeflate({large}, folder / "raw.bin"); });
    const Timing largeSave = AddAndSave(engine, folder / "large", {{"mixed.bin", large}});
    std::printf("%zu MB mixed file, added, saved in place, reopened: %.3f s (%.3f s); raw deflate level 6 + MD5 "
                "%.3f s: %.2fx the raw speed (goal 0.85x)\n",
                megabytes, largeSave.processor, largeSave.wall, rawLarge, rawLarge / largeSave.processor);

    std::vector<fs::path> everything = {large};
    everything.insert(everything.end(), someSmall.begin(), someSmall.end());
    const double rawAll = Seconds([&] { RawDeflate(everything, folder / "raw.bin"); });
    std::vector<std::pair<std::string, fs::path>> files = {{"mixed.bin", large}};
    for (size_t i = 0; i < someSmall.size(); ++i)
        files.emplace_back("s" + std::to_string(i) + ".txt", someSmall[i]);
    const Timing allSave = AddAndSave(engine, folder / "all", files);
    std::printf("the same and %zu small files: %.3f s (%.3f s); raw %.3f s: %.2fx the raw speed\n", smallCount,
                allSave.processor, allSave.wall, rawAll, rawAll / allSave.processor);

    const Timing quarterSave = AddAndSave(engine, folder / "quarter", {{"quarter.bin", quarter}});
    std::printf("peak memory of the save: +%ld KB for %zu MB, +%ld KB for %zu MB\n", quarterSave.peak, megabytes / 4,
                largeSave.peak, megabytes);

    if (unchangedCount >= 2) {
        const size_t half = unchangedCount / 2;
        const Timing halfSave = SaveUnchanged(engine, folder / "unchanged", small, half);
        const Timing fullSave = SaveUnchanged(engine, folder / "unchanged", small, unchangedCount);
        const double perHalf = halfSave.processor / static_cast<double>(half) * 1e6;
        const double perFull = fullSave.processor / static_cast<double>(unchangedCount) * 1e6;
        std::printf("unchanged cabinet saved in place: %zu files %.2f us per file (%.3f s wall), %zu files %.2f us per "
                    "file (%.3f s wall): %.2fx per file; peak memory +%ld KB, +%ld KB\n",
                    half, perHalf, halfSave.wall, unchangedCount, perFull, fullSave.wall, perFull / perHalf,
                    halfSave.peak, fullSave.peak);
    }
    fs::remove_all(folder);
    return 0;
}

int main(int argc, char** argv) { return bench::RunReportingErrors(Run, argc, argv); }
