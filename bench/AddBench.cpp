// vncab -a as its users run it, a process of its own, timed in turn with its
// peers over the same files in the same run (medians of the runs, and the
// median of each round's ratio):
// - 100,000 tiny files in one folder added to a cabinet, beside `tar -czf`
//   of that folder (goal: at most 2x);
// - the 200 MB tree of 2,720 files added on 4 cores (every command held to
//   processors 0-3 with taskset), beside `tar -cf - | pigz -p 4` (goal: at
//   most 1x), `tar -czf` and `zip -6 -r`;
// - vncab's peak memory adding a quarter of the tree's bytes and all of them
//   (goal: flat), as /usr/bin/time reports it.
// The peers are installed by bench/install-peers.
// Usage: bench_add [tiny files] [MB] [runs]
//
// Release build, `bench_add 100000 200 3` on a shared 8-core machine (load
// 8 to 15): tiny files vncab 2.89 s, tar -czf 1.54 s: 2.31 (median of the
// rounds' ratios; the medians' ratio 1.88; 4.65 s and 2.61 before each path
// was checked once). The 200 MB tree on 4 cores: vncab 2.84 s (10.0 s
// processor), pigz -p 4 2.95 s (11.7 s), tar -czf 11.9 s, zip -6 10.7 s:
// vncab/pigz 0.97, /tar 0.24, /zip 0.27. Peak 28.5 MiB for 50 MB, 29.8 MiB
// for 200 MB. On the same machine idle (load under 2), tiny files: vncab
// 3.03 s, tar -czf 1.00 s (1.77 s processor: its gzip runs beside it):
// 2.93; vncab's calls a file: three fstat of the source, and one each of
// statx, openat, read and close.
// Profile of the tree (perf record -g): deflate 88.5% (its match loop 50%),
// MD5 4.7%, libc 1.2%, the platform 0.6%, the engine 0.4% (scrambling
// included); the four threads 21-25% each, the saving thread 10%.
// Profile of the tiny files (perf record --call-graph dwarf): the kernel 31%
// (opening and reading each source 14%, its facts 8%), libc 19% (malloc and
// free 7%, deflateReset's clearing of the hash table per file 3.6%), the
// platform 17% (text conversions of the automation calls 4.4%, the live
// object table 1.6%), the engine 15% (the file list's map 3%), zlib 13%.
// Per file 9 system calls (strace -c; 16 before): the facts (one statx: a
// path spelled as on disk needs no lookup of its own), and the save's open
// (with its fstat), size, the volume's position, read, write, unchanged-size
// check and close. A file under 64 bytes
// cannot be a program and is not opened for its version; the time zone is
// read once, not once a file. What is left is per-file work in user space
// (the automation call per file, its texts, the descriptor) beside tar's
// four calls a file.
#include "EngineClient.h"
#include "FileTree.h"
#include "PeerTools.h"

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

std::vector<Timing> CompareAdd(const VNCabAdd& add, const FileTree& tree, const fs::path& folder, bool allPeers,
                               int runs) {
    const fs::path archive = folder / "peer.out";
    std::vector<Contender> contenders = {add.AsContender(),
                                         Peer("tar -czf", "tar -czf " + archive.string() + " .", tree.root, archive)};
    if (allPeers) {
        contenders.push_back(Peer("pigz -p 4", "tar -cf - . | pigz -6 -p 4 > " + archive.string(), tree.root, archive));
        const std::string zip = archive.string() + ".zip";
        contenders.push_back(Peer("zip -6", "zip -q -6 -r " + zip + " .", tree.root, zip));
    }
    std::vector<Timing> timings = RunInTurn(contenders, runs, folder);
    add.Check();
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
    char label[128];

    {
        const FileTree tiny = WriteTinyFiles(folder / "tiny", tinyCount, TinyLayout::OneFolder);
        const VNCabAdd add(engine, tiny, folder / "tinyadd");
        std::snprintf(label, sizeof label, "-a of %zu tiny files in one folder (goal: vncab/tar at most 2)",
                      tinyCount);
        PrintComparison(label, CompareAdd(add, tiny, folder / "tinyadd", false, runs));
        fs::remove_all(folder / "tinyadd");
        fs::remove_all(tiny.root);
    }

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
    PrintComparison(label, CompareAdd(add, tree, folder / "treeadd", true, runs));
    std::printf("peak memory of vncab -a on 4 cores: %ld KiB for %zu MB, %ld KiB for %zu MB (goal: flat)\n",
                quarterPeak, megabytes / 4, add.PeakKilobytes(), megabytes);
    fs::remove_all(folder);
    return 0;
}

int main(int argc, char** argv) { return bench::RunReportingErrors(Run, argc, argv); }
