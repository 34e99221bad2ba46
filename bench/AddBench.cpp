// vncab -a as its users run it, a process of its own, timed in turn with its
// peers over the same files in the same run (medians of the runs, and the
// median of each round's ratio):
// - 1,000, 10,000 and 100,000 tiny files in one folder added to a cabinet on
//   4 cores, beside `tar -I pigz -cf` of that folder (goals: at most 1.5x,
//   peak memory under 60 MiB, and the cost a file beyond a run of one file
//   flat within 20% from 1,000 to 100,000 files);
// - the 200 MB tree of 2,720 files added on 4 cores (every command held to
//   processors 0-3 with taskset), beside `tar -cf - | pigz -p 4` (goal: at
//   most 1x), `tar -czf` and `zip -6 -r`;
// - vncab's peak memory adding a quarter of the tree's bytes and all of them
//   (goal: flat), as /usr/bin/time reports it.
// The peers are installed by bench/install-peers.
// Usage: bench_add [tiny files] [MB] [runs]
//
// Release build (-O2), `bench_add 100000 200 3` on 8 idle cores (the
// commands held to processors 0-3):
//   tiny files    vncab wall (processor, peak)   tar -I pigz      ratio
//   1,000         0.085 s (0.103 s, 21 MiB)      0.045 s (0.061 s)  1.85
//   10,000        0.265 s (0.434 s, 28 MiB)      0.169 s (0.241 s)  1.58
//   100,000       2.04 s (3.67 s, 99 MiB)        1.30 s (1.92 s)    1.62
// (Under a load of 24 to 31 the same program measured 1.63, 2.86 and 2.78;
// the engine before the batching onto the pool 1.64, 4.49 and 6.48.)
// Cost a file beyond a run of one file (0.058 s): 26.4, 20.7, 19.8 us
// (largest/smallest 1.34: at 1,000 files the pool's start and the save's
// fixed steps still show). The 200 MB tree on 4 cores: vncab 1.67 s (6.18 s
// processor), pigz -p 4 2.05 s, tar -czf 7.60 s, zip -6 7.12 s: vncab/pigz
// 0.81, /tar 0.22, /zip 0.23; peak 28.2 MiB for 50 MB, 29.0 MiB for 200 MB.
// Goals missed: -a of 100,000 tiny files is 1.62x tar -I pigz (goal 1.5x),
// the cost a file 1.34 largest/smallest (goal 1.2), and the peak 99 MiB
// (goal 60). The peak heap (heaptrack, 66.5 MiB; the rest of the resident
// size is the libraries and the mapped header): the added files' entries
// 16 MiB, the file list's index 9.4 MiB and the entries' texts 3.1 MiB, the
// ini file as vncab reads it 17 MiB, the written header read back for the
// commit's check 9.8 MiB. The saving thread's own work a file (the
// automation call that adds it, its path looked up and converted twice, the
// entry, the ini line) is what the pool's threads wait on.
// Per added file 6 system calls on its source (a test of vncab counts them):
// one statx when it is added, and the save's open (with its one fstat), a
// read of its bytes, a read that finds its end and the close; no open of its
// own to look for a version. Files of one block or less are read
// and compressed ahead on the pool's threads in batches.
#include "EngineClient.h"
#include "FileTree.h"
#include "PeerTools.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace bench;

std::vector<std::string> OnFourCores(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"taskset", "-c", "0-3"});
    return arguments;
}

// A cabinet of one small file in the group "Data" at folder/disk1/media1.hdr,
// with its layout.bin beside it.
void MakeCabinet(Engine& engine, const fs::path& folder) {
    const fs::path disk1 = folder / "disk1";
    fs::create_directories(disk1);
    std::ofstream(folder / "first.txt") << "first";
    const IDispatchPtr cabinet = engine.NewCabinet();
    Engine::Add(cabinet, "first.txt", folder / "first.txt");
    const IDispatchPtr layout = engine.Layout(disk1);
    ComMethod(cabinet, engine_client::kCabinetSaveAs, Home(disk1 / "media").c_str(), layout);
    ComMethod(layout, engine_client::kLayoutSave);
}

// vncab -a of a tree's files into a fresh copy of a cabinet of one file.
class VNCabAdd {
public:
    VNCabAdd(Engine& engine, const FileTree& tree, const fs::path& folder)
        : m_engine(engine), m_folder(folder), m_files(tree.files.size()) {
        MakeCabinet(engine, folder / "pristine");
        WriteVNCabList(folder / "add.ini", tree, "Data", tree.root);
    }

    Contender AsContender() const {
        const fs::path header = m_folder / "work" / "disk1" / "media1.hdr";
        return {"vncab",
                {OnFourCores({VNCAB_PROGRAM, header.string(), "-a", "-i" + (m_folder / "add.ini").string()}), m_folder},
                [this] {
                    fs::remove_all(m_folder / "work");
                    fs::copy(m_folder / "pristine", m_folder / "work", fs::copy_options::recursive);
                }};
    }

    // The group "Data" of the cabinet written last holds the files added and the first.
    void Check() const {
        const IDispatchPtr cabinet = m_engine.Open(m_folder / "work" / "disk1" / "media1.hdr");
        const IDispatchPtr group = Dispatch(ComGet(Dispatch(ComGet(cabinet, engine_client::kCabinetFileGroups)),
                                                   engine_client::kCollectionItem, "Data"));
        const auto count =
            ComGet(Dispatch(ComGet(group, engine_client::kGroupFiles)), engine_client::kFilesCount).lVal;
        if (static_cast<size_t>(count) != m_files + 1)
            Fail("vncab -a did not add every file");
    }

    // vncab's own peak, in KiB: /usr/bin/time's child holds none of this
    // process's memory.
    long PeakKilobytes() const {
        const Contender add = AsContender();
        add.prepare();
        Command command = add.command;
        const fs::path report = m_folder / "peak.txt";
        command.arguments.insert(command.arguments.begin(), {"/usr/bin/time", "-f", "%M", "-o", report.string()});
        RunProcess(command, m_folder / "peak.out");
        return std::strtol(ReadText(report).c_str(), nullptr, 10);
    }

private:
    Engine& m_engine;
    fs::path m_folder;
    size_t m_files;
};

Contender Peer(const std::string& name, const std::string& command, const fs::path& root, const fs::path& archive) {
    return {name, Shell("taskset -c 0-3 sh -c '" + command + "'", root), [archive] { fs::remove(archive); }};
}

std::vector<Timing> CompareAdd(const VNCabAdd& add, const FileTree& tree, const fs::path& folder, int runs) {
    const fs::path archive = folder / "peer.out";
    const std::string zip = archive.string() + ".zip";
    std::vector<Timing> timings =
        RunInTurn({add.AsContender(), Peer("tar -czf", "tar -czf " + archive.string() + " .", tree.root, archive),
                   Peer("pigz -p 4", "tar -cf - . | pigz -6 -p 4 > " + archive.string(), tree.root, archive),
                   Peer("zip -6", "zip -q -6 -r " + zip + " .", tree.root, zip)},
                  runs, folder);
    add.Check();
    return timings;
}

// The median wall time of a timing's runs, per file.
double MicrosecondsPerFile(const Timing& timing, size_t files) {
    return timing.Median().wall * 1e6 / static_cast<double>(files);
}

// vncab -a of count tiny files in one folder beside tar -I pigz on 4 cores.
std::vector<Timing> CompareTinyAdd(Engine& engine, const fs::path& folder, size_t count, int runs) {
    const FileTree tiny = WriteTinyFiles(folder / "tiny", count, TinyLayout::OneFolder);
    const VNCabAdd add(engine, tiny, folder / "tinyadd");
    const fs::path archive = folder / "tinyadd" / "peer.out";
    std::vector<Timing> timings = RunInTurn(
        {add.AsContender(), Peer("tar -I pigz", "tar -I pigz -cf " + archive.string() + " .", tiny.root, archive)}, runs,
        folder / "tinyadd");
    add.Check();
    fs::remove_all(folder / "tinyadd");
    fs::remove_all(tiny.root);
    return timings;
}

}  // namespace

int Run(int argc, char** argv) {
    const size_t tinyCount = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
    const size_t megabytes = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 200;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    for (const char* program : {"taskset", "tar", "pigz", "zip"})
        if (!HasProgram(program))
            Fail("a peer tool is missing: run bench/install-peers");
    if (!fs::exists("/usr/bin/time"))
        Fail("/usr/bin/time is missing: run bench/install-peers");
    std::string pattern = (fs::temp_directory_path() / "bench-add-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        Fail("no temporary folder");
    const fs::path folder = pattern;
    setenv("VN_REGISTRY", (folder / "registry.db").c_str(), 1);
    Engine engine;
    char label[160];
    std::printf("medians of %d runs in turn; vncab/peer is the median of each round's ratio of wall times\n", runs);

    // One file: the cost of a run that every size pays once.
    const ProcessTimes once = CompareTinyAdd(engine, folder, 1, runs)[0].Median();
    std::vector<double> perFile;
    for (size_t count = std::min<size_t>(1000, tinyCount); count <= tinyCount; count *= 10) {
        const std::vector<Timing> timings = CompareTinyAdd(engine, folder, count, runs);
        std::snprintf(label, sizeof label,
                      "-a of %zu tiny files in one folder on 4 cores (goal: vncab/tar -I pigz at most 1.5, "
                      "peak under 60 MiB)",
                      count);
        PrintComparison(label, timings);
        const double net = (timings[0].Median().wall - once.wall) * 1e6 / static_cast<double>(count - 1);
        perFile.push_back(net);
        std::printf("  per file: vncab %.1f us (%.1f us beyond a run of one file), tar -I pigz %.1f us\n",
                    MicrosecondsPerFile(timings[0], count), net, MicrosecondsPerFile(timings[1], count));
        if (count == tinyCount)
            break;
    }
    std::printf("vncab -a cost a file beyond a run of one file (%.3f s): largest/smallest %.2f (goal: at most 1.2)\n",
                once.wall, *std::max_element(perFile.begin(), perFile.end()) /
                               *std::min_element(perFile.begin(), perFile.end()));

    long quarterPeak = 0;
    {
        const FileTree quarter = WriteFileTree(folder / "quarter", TREE_FILES, megabytes * 1024 * 1024 / 4);
        quarterPeak = VNCabAdd(engine, quarter, folder / "quarteradd").PeakKilobytes();
        fs::remove_all(folder / "quarteradd");
        fs::remove_all(quarter.root);
    }
    const FileTree tree = WriteFileTree(folder / "tree", TREE_FILES, megabytes * 1024 * 1024);
    const VNCabAdd add(engine, tree, folder / "treeadd");
    std::snprintf(label, sizeof label, "-a of the %zu MB tree of %zu files on 4 cores (goal: vncab/pigz at most 1)",
                  megabytes, TREE_FILES);
    PrintComparison(label, CompareAdd(add, tree, folder / "treeadd", runs));
    std::printf("peak memory of vncab -a on 4 cores: %ld KiB for %zu MB, %ld KiB for %zu MB (goal: flat)\n",
                quarterPeak, megabytes / 4, add.PeakKilobytes(), megabytes);
    fs::remove_all(folder);
    return 0;
}

int main(int argc, char** argv) { return bench::RunReportingErrors(Run, argc, argv); }
