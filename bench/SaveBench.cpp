// Saving cabinets as a client does, through the engine module Tessaro40.so:
// a cabinet opened, a large mixed file and many small files added, Save onto a
// layout over the old cabinet, the cabinet reopened; beside zlib's raw
// deflate at level 6 + MD5 over the same bytes in 32 KiB blocks in the same
// run. Then a Save of a cabinet where nothing changed, every file carried
// over from the old volumes, at two sizes: the time per file must not grow
// with the number of files. And the save's peak memory at two sizes of the
// large file: it must not grow with the data. Last, a cabinet that keeps its
// files as plain files beside the volumes, at a quarter and at all of the
// names one disk holds: the time per name must not grow either, in the layout
// file and in the whole save.
//
// Profile of the data-as-files save (perf, 65,533 names). The layout file
// compared each name with every earlier one of its disk: 3.88x per name from
// 16,383 to 65,533 names, 965 us a name. With a case-blind set per disk it is
// 1.2x (1.5 to 1.8 us a name, the set's log n): in the build, AddFile 78%
// (the name split into folder and file, the set 23%, the pool's copy 27%),
// the image 22%. The whole save is still not linear, and slow: 3.4 ms a name
// at 1,000 names, 10 ms at 4,000 (3.0x); GetTempFileNameA reads the target
// folder for every file it names (42%) and the case-blind lookup of each new
// file's size reads it again (40%), both the platform's path lookup, not the
// layout's.
// Usage: bench_save [MB] [small files] [unchanged files] [names in the layout file] [names saved whole]
#include "BenchClock.h"
#include "BenchMemory.h"
#include "BlockDeflate.h"
#include "EngineClient.h"
#include "MixedData.h"

#include "layout/LayoutFileWriter.h"

#include <md5.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace bench;
using namespace bench::engine_client;

constexpr DWORD BLOCK_SIZE = 0x8000;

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

// A cabinet whose component keeps count files as plain files beside the
// volumes, every name on the one disk, saved once.
Timing SaveDataAsFiles(Engine& engine, const fs::path& folder, const std::vector<fs::path>& sources, size_t count) {
    fs::remove_all(folder);
    const fs::path disk1 = folder / "disk1";
    const IDispatchPtr cabinet = engine.NewCabinet();
    const IDispatchPtr component =
        Dispatch(ComGet(Dispatch(ComGet(cabinet, kCabinetComponents)), kCollectionItem, "Main"));
    ComPut(component, kComponentDataAsFiles, true);
    ComPut(component, kComponentFolderOnCDROM, "files");
    for (size_t i = 0; i < count; ++i)
        Engine::Add(cabinet, "n" + std::to_string(i) + ".txt", sources[i]);
    return Measure([&] { ComMethod(cabinet, kCabinetSaveAs, Home(disk1 / "media").c_str(), engine.Layout(disk1)); });
}

// The layout file of one disk holding count names, built: the part of such a
// save that compares each name with the disk's others.
Timing BuildLayoutFile(size_t count) {
    return Measure([&] {
        CLayoutFileWriter writer("C:\\disk1", 0, 0, 0, 0.0, 512);
        writer.AddDisk(1, 0, 0, 0);
        for (size_t i = 0; i < count; ++i)
            writer.AddFile(("files\\n" + std::to_string(i) + ".txt").c_str(), 1);
        if (writer.GetImage().empty())
            Fail("no layout file");
    });
}

// The time per name at a quarter and at all of count names, each measured
// by run; linear work takes about as long per name at both.
void PrintPerNameAtTwoSizes(const char* what, size_t count, const std::function<Timing(size_t)>& run) {
    const size_t quarter = count / 4;
    const Timing few = run(quarter);
    const Timing all = run(count);
    const double perFew = few.processor / static_cast<double>(quarter) * 1e6;
    const double perAll = all.processor / static_cast<double>(count) * 1e6;
    std::printf("%s: %zu names %.2f us per name (%.3f s wall), %zu names %.2f us per name (%.3f s wall): %.2fx per "
                "name (goal: linear, about 1x)\n",
                what, quarter, perFew, few.wall, count, perAll, all.wall, perAll / perFew);
    std::fflush(stdout);
}

}  // namespace

int Run(int argc, char** argv) {
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200;
    const size_t smallCount = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 10000;
    const size_t unchangedCount = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 100000;
    // A disk's names, the volumes' two among them, count in 16 bits.
    const size_t dataAsFilesCount = argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 65533;
    // Fewer by default: each file the whole save writes still costs reads of
    // its whole folder (see the profile above).
    const size_t savedNamesCount = argc > 5 ? std::strtoul(argv[5], nullptr, 10) : 4000;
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
    const std::vector<fs::path> small =
        MakeSmallFiles(folder / "small", std::max({smallCount, unchangedCount, savedNamesCount}));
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
    if (dataAsFilesCount >= 4)
        PrintPerNameAtTwoSizes("layout file of one disk's names", dataAsFilesCount,
                               [](size_t count) { return BuildLayoutFile(count); });
    if (savedNamesCount >= 4)
        PrintPerNameAtTwoSizes("data-as-files names on one disk, saved whole", savedNamesCount, [&](size_t count) {
            return SaveDataAsFiles(engine, folder / "names", small, count);
        });
    fs::remove_all(folder);
    return 0;
}

int main(int argc, char** argv) { return bench::RunReportingErrors(Run, argc, argv); }
