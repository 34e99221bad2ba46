// vncab as its users run it, a process of its own, beside the peer tools over
// the same files in the same run (medians of runs taken in turn):
// - -lx and -l of a cabinet of 100,000 tiny files (goal: at most unzip -l's
//   time, peak memory under 60 MiB), beside unzip -l and tar -tzf of the
//   same files;
// - -r of one of those files (goal: at most 1.2x zip -d's time on the same
//   zip, peak memory under 60 MiB);
// - -x of one large file beside zlib's raw inflate + MD5 over the same stored
//   blocks (goal: at least 0.9x its speed).
// Usage: bench_vncab [files] [MB] [runs]
//
// Release build (-O2), `bench_vncab 100000 200 3` on 8 idle cores, two runs
// in the same hour, 100,000 tiny files, the ratio the median of the rounds'
// ratios:
//   -lx: 0.356 and 0.364 s (59 MiB), unzip -l 1.11 s, tar -tzf 0.36 and
//        0.40 s: 0.32 and 0.33x unzip -l, 0.90x tar -tzf
//   -l:  0.354 and 0.378 s (59 MiB): 0.32x unzip -l
//   -r:  0.366 and 0.521 s (59 MiB), zip -d 0.384 and 0.390 s (42 MiB):
//        0.96 and 1.16x
//   -x of 200 MB: 0.90 and 0.97x raw inflate + MD5
// Earlier, on the same machine under a load of 24 to 31: -lx 0.53x, -l
// 0.61x, -r 1.10x.
// Before, the same program on the earlier engine under that load: -lx
// 1.54x unzip -l (2.56 s processor, 102 MiB), -l 1.40x (2.66 s, 102 MiB),
// -r 1.34x zip -d (2.19 s processor, 83 MiB).
// What changed: a listing makes an item only when the editor asks for one
// and lets it go once it has passed, and the item takes a number among the
// live items only when a client asks for it; a group's keys are stored once
// (the map's index holds slot numbers, not a second copy of each key); the
// commit's check of the written header reads and checks its image without
// building a second object tree, and the cabinet then takes that image
// instead of reading the header a third time; the writer lets its pools go
// once the file tables are written.
// Profile tops before these changes:
//   -lx: the automation calls per file (Item, FileName, Directory: 50% with
//        what they do), of which making one item object per file is 20% (its
//        entry among the live targets 8%); the ini section's index (12%);
//        loading the descriptors (12%: the indexed map 8%); releasing the
//        cabinet's objects (10%) and the ini file at exit.
//   -r:  loading the cabinet twice, once to open it (14%) and once to check
//        the written header before the commit (22%); moving the files' data
//        (22%); ending each file (11%); the descriptors written again (10%);
//        releasing at exit (8%); the commit's fsync calls wait on the disk
//        (wall above processor time).
#include "BenchClock.h"
#include "FileTree.h"
#include "MixedData.h"
#include "PeerTools.h"
#include "StoredCabinet.h"
#include "TreeCabinet.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace bench;

Command VNCab(std::vector<std::string> arguments, const fs::path& folder) {
    arguments.insert(arguments.begin(), VNCAB_PROGRAM);
    return {arguments, folder};
}

size_t LinesOf(const fs::path& file) {
    const std::string text = ReadText(file);
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

void CompareListings(const fs::path& folder, const fs::path& cabinet, size_t files, int runs) {
    const fs::path list = folder / "list.ini";
    const std::vector<Timing> timings = RunInTurn(
        {
            {"vncab -lx", VNCab({cabinet.string(), "-lx", "-i" + list.string()}, folder)},
            {"vncab -l", VNCab({cabinet.string(), "-l", "-i" + list.string()}, folder)},
            {"tar -tzf", {{"tar", "-tzf", "tree.tgz"}, folder}},
            {"unzip -l", {{"unzip", "-l", "tree.zip"}, folder}},
        },
        runs, folder);
    if (LinesOf(list) < files)
        Fail("vncab -l did not list every file");
    const std::string label = "list " + std::to_string(files) + " tiny files";
    const std::string goal = " (goal: vncab/unzip -l at most 1, peak under 60 MiB)";
    PrintComparison((label + " (-lx)" + goal).c_str(), {timings[0], timings[3], timings[2]});
    PrintComparison((label + " (-l)" + goal).c_str(), {timings[1], timings[3], timings[2]});
}

// Each run removes the file from a fresh copy of the cabinet or the zip.
void CompareRemoval(const fs::path& folder, const fs::path& cabinetFolder, const FileTree& tree, int runs) {
    const fs::path& removed = tree.files[tree.files.size() / 2];
    const fs::path list = folder / "remove.ini";
    std::ofstream(list, std::ios::binary) << "[VNCAB Info]\r\nProduct=VNCAB\r\nVersion=2.0\r\n\r\n[Data]\r\nFile1=\""
                                          << removed.filename().string() << "\"\r\n";
    const fs::path copy = folder / "removing";
    const auto fresh = [=] {
        fs::remove_all(copy);
        fs::copy(cabinetFolder, copy, fs::copy_options::recursive);
        fs::copy_file(folder / "tree.zip", copy / "tree.zip");
    };
    const std::vector<Timing> timings = RunInTurn(
        {
            {"vncab -r", VNCab({(copy / "disk1" / "media1.hdr").string(), "-r", "-i" + list.string()}, folder), fresh},
            {"zip -d", {{"zip", "-q", "-d", (copy / "tree.zip").string(), removed.string()}, folder}, fresh},
        },
        runs, folder);
    PrintComparison(("remove one of " + std::to_string(tree.files.size()) +
                     " tiny files (goal: vncab/zip -d at most 1.2, peak under 60 MiB)")
                        .c_str(),
                    timings);
}

// The large file's extraction beside zlib's raw inflate over its blocks.
void CompareLargeExtraction(const fs::path& folder, size_t megabytes, int runs) {
    Digest expected;
    StoredCabinet large;
    {
        const Bytes data = MakeMixedData(megabytes * 1024 * 1024);
        MD5_CTX md5;
        MD5Init(&md5);
        MD5Update(&md5, data.data(), data.size());
        MD5Final(expected.bytes, &md5);
        large = MakeCabinet(folder / "large", data, FileGroupRecord::Compressed, "");
    }
    const fs::path target = folder / "out.bin";
    const fs::path extract = folder / "extract.ini";
    std::ofstream(extract, std::ios::binary) << "[VNCAB Info]\r\nProduct=VNCAB\r\nVersion=2.0\r\n\r\n[Data]\r\nFile1=\"data.bin\",\""
                                             << target.string() << "\"\r\n";
    double raw = 1e30;
    ProcessTimes extraction{1e30, 1e30};
    for (int run = 0; run < runs; ++run) {
        Digest digest;
        raw = std::min(raw, Seconds([&] { digest = RawInflate(large, target); }));
        if (!(digest == expected))
            Fail("raw inflate differs");
        fs::remove(target);
        const ProcessTimes times =
            RunProcess(VNCab({large.header.string(), "-x", "-i" + extract.string()}, folder), folder / "vncab.out");
        extraction = {std::min(extraction.wall, times.wall), std::min(extraction.processor, times.processor)};
        if (!(FileDigest(target) == expected))
            Fail("vncab's extraction differs");
    }
    std::printf("raw inflate + MD5 over the same blocks, read and written, %zu MB: %.3f s (best of %d)\n", megabytes,
                raw, runs);
    std::printf("vncab -x of the same file: %.3f s processor, %.3f s wall; speed %.3fx raw (goal: at least 0.9x)\n",
                extraction.processor, extraction.wall, raw / extraction.processor);
}

}  // namespace

int main(int argc, char** argv) {
    const size_t files = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
    const size_t megabytes = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 200;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
    std::string pattern = (fs::temp_directory_path() / "bench-vncab-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        Fail("no temporary folder");
    const fs::path folder = pattern;
    setenv("VN_REGISTRY", (folder / "registry.db").c_str(), 1);
    std::printf("medians of %d runs in turn; vncab/peer is the median of each round's ratio of wall times\n", runs);

    {
        Engine engine;
        const FileTree tree = WriteTinyFiles(folder / "files", files, TinyLayout::Spread);
        const fs::path cabinet = WriteTreeCabinet(engine, folder / "cabinet", tree);
        RunProcess(Shell("tar -czf tree.tgz -C files .", folder), folder / "pack.out");
        RunProcess(Shell("zip -6 -r -q ../tree.zip .", tree.root), folder / "pack.out");
        // The first run registers the engine: not a run to time.
        RunProcess(VNCab({cabinet.string(), "-l", "-i" + (folder / "warm.ini").string()}, folder), folder / "warm.out");
        CompareListings(folder, cabinet, files, runs);
        CompareRemoval(folder, folder / "cabinet", tree, runs);
    }
    CompareLargeExtraction(folder, megabytes, std::max(1, runs / 2));
    fs::remove_all(folder);
    return 0;
}
