// vncab -x of many files beside tar -xzf and unzip of the same files, in
// turn in the same run: the 200 MB tree of 2,720 files (goal: at most tar's
// time), 100,000 tiny files 100 to a folder and 5,000 in one folder (goal:
// at most 1.5x tar), and 1,000 to 100,000 tiny files in one folder (goal:
// the cost a file beyond a run of one file flat within 20%).
// Usage: bench_tree_extract [runs] [tiny files]
//
// Release build (-O2), 8 idle cores, medians of 3 runs taken in turn:
//   the tree:                   vncab 0.89 s, tar 0.86 s, unzip 1.02 s: 1.04x tar, 0.86x unzip
//                               (0.84x and 0.90x tar in two other runs of the hour)
//   100,000 tiny, 100 a folder: vncab 3.45 s (65 MiB), tar 2.02 s, unzip 2.81 s: 1.69x tar, 1.22x unzip
//   one folder:                 1,000: 1.92x tar, 5,000: 1.54x, 10,000: 1.63x, 100,000: 1.60x (64 MiB)
//   cost a file beyond a run of one file (0.049 s): 31.2, 33.4, 33.2, 35.3 us
//                               at 1,000, 5,000, 10,000, 100,000: largest/smallest 1.13
// Before, the same day: 3.53x tar 100 a folder, 4.40x, 3.39x, 3.43x into one
// folder (188.6, 90.5 and 93.0 us a file with the run's own cost).
// Per file 7 system calls (strace; tar makes 6 as root): a look that the
// folder held is still the one the path names, the file made without a name
// in it and its look, the data written, stamped, the name given, the close.
// Before, 28: the folder walked again for each file, the check of every
// destination against the cabinet's files, the target's attributes, a
// temporary file made, stat'ed again and renamed over the target, the zone
// file looked at for each time stamp.
// Where the rest goes (perf, 20,000 tiny files): the kernel 60% (making the
// unnamed file and linking it cost more than tar's plain create: 17% and
// 13% with their share of the system-call overhead of this virtual machine),
// the automation calls around each file (the item looked up and made, the
// path converted both ways) and the handle table 20%; inflate and MD5 are
// small. The tree: inflate and MD5 over half, the kernel's writes most of
// the rest.
#include "FileTree.h"
#include "PeerTools.h"
#include "TreeCabinet.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace bench;

// A set of files as each tool stores it.
struct Stored {
    FileTree tree;
    fs::path cabinet;
    fs::path tarball;
    fs::path zip;
};

Stored Store(Engine& engine, const fs::path& folder, FileTree tree) {
    const std::string root = tree.root.string();
    RunProcess(Shell("tar -czf tree.tgz -C '" + root + "' .", folder), folder / "pack.out");
    RunProcess(Shell("zip -6 -r -q '" + (folder / "tree.zip").string() + "' .", tree.root), folder / "pack.out");
    const fs::path cabinet = WriteTreeCabinet(engine, folder / "cabinet", tree);
    return {std::move(tree), cabinet, folder / "tree.tgz", folder / "tree.zip"};
}

// A contender that extracts into its own folder, emptied before each run.
Contender Extracting(const std::string& name, const fs::path& into, Command command) {
    return {name, std::move(command), [into] {
                fs::remove_all(into);
                fs::create_directories(into);
            }};
}

std::vector<Contender> Contenders(const Stored& stored, const fs::path& folder, bool withUnzip) {
    const fs::path list = folder / "extract.ini";
    WriteVNCabList(list, stored.tree, "Data", folder / "out-vncab");
    std::vector<Contender> contenders = {
        Extracting("vncab", folder / "out-vncab",
                   {{VNCAB_PROGRAM, stored.cabinet.string(), "-x", "-i" + list.string()}, folder}),
        Extracting("tar", folder / "out-tar", {{"tar", "-xzf", stored.tarball.string(), "-C", "out-tar"}, folder}),
    };
    if (withUnzip)
        contenders.push_back(
            Extracting("unzip", folder / "out-unzip", {{"unzip", "-q", stored.zip.string(), "-d", "out-unzip"}, folder}));
    return contenders;
}

// vncab's extraction holds every file with its bytes.
void Check(const FileTree& tree, const fs::path& extracted) {
    for (const fs::path& file : tree.files) {
        if (ReadText(tree.root / file) != ReadText(extracted / file)) {
            std::fprintf(stderr, "vncab extracted %s wrongly\n", file.c_str());
            std::exit(1);
        }
    }
}

std::vector<Timing> Compare(Engine& engine, const fs::path& folder, FileTree tree, int runs, bool withUnzip) {
    const Stored stored = Store(engine, folder, std::move(tree));
    // The first run of a registry registers the engine: not a run to time.
    RunProcess({{VNCAB_PROGRAM, stored.cabinet.string(), "-l", "-i" + (folder / "warm.ini").string()}, folder},
               folder / "warm.out");
    const std::vector<Timing> timings = RunInTurn(Contenders(stored, folder, withUnzip), runs, folder);
    Check(stored.tree, folder / "out-vncab");
    fs::remove_all(folder);
    return timings;
}

double MicrosecondsPerFile(const Timing& timing, size_t files) {
    return timing.Median().wall * 1e6 / static_cast<double>(files);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    const size_t tiny = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 100000;
    std::string pattern = (fs::temp_directory_path() / "bench-tree-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 1;
    const fs::path folder = pattern;
    setenv("VN_REGISTRY", (folder / "registry.db").c_str(), 1);
    Engine engine;
    std::printf("medians of %d runs in turn; vncab/peer is the median of each round's ratio of wall times\n", runs);

    PrintComparison("extract the tree (2,720 files, 200 MB)",
                    Compare(engine, folder / "tree", WriteFileTree(folder / "tree" / "files"), runs, true));
    PrintComparison(("extract " + std::to_string(tiny) + " tiny files, 100 a folder").c_str(),
                    Compare(engine, folder / "tiny", WriteTinyFiles(folder / "tiny" / "files", tiny, TinyLayout::Spread),
                            runs, true));
    // One file: the cost of a run that every size pays once.
    const double once =
        Compare(engine, folder / "one", WriteTinyFiles(folder / "one" / "files", 1, TinyLayout::OneFolder), runs, false)[0]
            .Median()
            .wall;
    std::vector<double> perFile;
    for (const size_t files : {size_t{1000}, size_t{5000}, size_t{10000}, size_t{100000}}) {
        if (files > tiny)
            break;
        const std::vector<Timing> timings =
            Compare(engine, folder / "one", WriteTinyFiles(folder / "one" / "files", files, TinyLayout::OneFolder), runs, false);
        const std::string label = "extract " + std::to_string(files) + " tiny files into one folder";
        PrintComparison(label.c_str(), timings);
        const double net = (timings[0].Median().wall - once) * 1e6 / static_cast<double>(files - 1);
        perFile.push_back(net);
        std::printf("  per file: vncab %.1f us (%.1f us beyond a run of one file), tar %.1f us\n",
                    MicrosecondsPerFile(timings[0], files), net, MicrosecondsPerFile(timings[1], files));
    }
    if (!perFile.empty())
        std::printf("vncab -x cost a file beyond a run of one file (%.3f s): largest/smallest %.2f (goal: at most 1.2)\n",
                    once, *std::max_element(perFile.begin(), perFile.end()) /
                              *std::min_element(perFile.begin(), perFile.end()));
    fs::remove_all(folder);
    return 0;
}
