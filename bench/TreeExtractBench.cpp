// vncab -x of many files beside tar -xzf and unzip of the same files, in
// turn in the same run: the 200 MB tree of 2,720 files, 100,000 tiny files
// 100 to a folder (goal for both: at most tar's time), and 1,000, 10,000 and
// 100,000 tiny files in one folder (goal: the time per file flat).
// Usage: bench_tree_extract [runs] [tiny files]
//
// Release build, 8 cores shared with other work (load average 12 to 20),
// medians of 3 runs taken in turn:
//   the tree:                 vncab 1.36 s, tar 1.47 s, unzip 1.71 s: 0.94x tar, 0.78x unzip
//   100,000 tiny, 100 a folder: vncab 9.77 s, tar 2.78 s, unzip 2.60 s: 3.51x tar, 3.75x unzip
//                             (before each path was looked up once: 4.5x tar)
//   one folder, per file:     1,000: 160 us, 10,000: 101 us, 100,000: 92 us (tar 38, 32, 23 us;
//                             vncab 126 us at 100,000 before)
// Before the kept folder names followed their folder's changes, 1,000 files
// into one folder took 2,840 us a file and 10,000 did not end in minutes.
// Profile tops (perf --call-graph dwarf, 100,000 tiny files 100 a folder):
// the kernel 58%: the stat-like calls 15%, creating the temporary file 12%,
// the rename that puts it in place 10%; the platform 15%: the case-blind
// lookup of the missing target and temporary names 9.5% (each a look at the
// folder and at its kept names); inflate and the write 12%; the engine 6%.
// The tree: inflate 28%, MD5 23%, the kernel (writes, page cache) 32%.
// Per file 28 system calls (strace -c; 40 before): the check that no target
// is one of the cabinet's own files (5), the target's attributes, which also
// tell that its folder is there (5), the temporary file made (5), the data
// read and written, stamped and closed (6), and the rename over the target
// with the looks it takes (7). Left undone: the safe commit itself (a
// temporary file renamed over the target, so no half or bad file ever carries
// the target's name) costs the create, the rename and the lookups of two
// missing names in the folder; tar makes 5 calls a file.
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
