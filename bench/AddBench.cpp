// vncab -a as its users run it, a process of its own, timed in turn with its
// peers over the same files in the same run (medians of the runs, and the
// median of each round's ratio):
// - 100,000 tiny files in one folder added to a cabinet, beside `tar -czf`
//   of that folder (goal: at most 2x);
// - the 200 MB tree of 2,720 files added on 4 cores (all of them held to
//   processors 0-3 with taskset), beside `tar -cf - | pigz -p 4` (goal: at
//   most 1x), `tar -czf` and `zip -6 -r`;
// - the peak memory of the add at two sizes of the tree (goal: flat).
// The peers are installed by bench/install-peers.
// Usage: bench_add [tiny files] [MB] [runs]
#include "EngineClient.h"
#include "FileTree.h"
#include "PeerTools.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace bench;

const std::vector<std::string> kFourCores = {"taskset", "-c", "0-3"};

std::vector<std::string> OnFourCores(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), kFourCores.begin(), kFourCores.end());
    return arguments;
}

// A cabinet of one small file in the group "Data" at folder/disk1/media1.hdr,
// with its layout.bin beside it.
fs::path MakeCabinet(Engine& engine, const fs::path& folder) {
    const fs::path disk1 = folder / "disk1";
    fs::create_directories(disk1);
    std::ofstream(folder / "first.txt") << "first";
    const IDispatchPtr cabinet = engine.NewCabinet();
    Engine::Add(cabinet, "first.txt", folder / "first.txt");
    const IDispatchPtr layout = engine.Layout(disk1);
    ComMethod(cabinet, engine_client::kCabinetSaveAs, Home(disk1 / "media").c_str(), layout);
    ComMethod(layout, engine_client::kLayoutSave);
    return disk1 / "media1.hdr";
}

// vncab -a of the tree's files into a fresh copy of the cabinet, each run.
Contender AddWithVNCab(const fs::path& pristine, const fs::path& work, const fs::path& ini) {
    const fs::path header = work / "disk1" / "media1.hdr";
    return {"vncab",
            {OnFourCores({VNCAB_PROGRAM, header.string(), "-a", "-i" + ini.string()}), work.parent_path()},
            [pristine, work] {
                fs::remove_all(work);
                fs::copy(pristine, work, fs::copy_options::recursive);
            }};
}

Contender Peer(const std::string& name, const std::string& command, const fs::path& root, const fs::path& archive) {
    return {name, Shell("taskset -c 0-3 sh -c '" + command + "'", root), [archive] { fs::remove(archive); }};
}

// The group "Data" of the cabinet vncab wrote holds the files added and the first.
void CheckAdded(Engine& engine, const fs::path& header, size_t added) {
    const IDispatchPtr cabinet = engine.Open(header);
    const IDispatchPtr group = Dispatch(
        ComGet(Dispatch(ComGet(cabinet, engine_client::kCabinetFileGroups)), engine_client::kCollectionItem, "Data"));
    constexpr DISPID kFilesCount = 1;
    if (static_cast<size_t>(ComGet(Dispatch(ComGet(group, engine_client::kGroupFiles)), kFilesCount).lVal) != added + 1)
        EngineFail("vncab -a did not add every file");
}

std::vector<Timing> CompareAdd(Engine& engine, const FileTree& tree, const fs::path& folder, bool withAllPeers,
                               int runs) {
    const fs::path pristine = folder / "pristine";
    fs::remove_all(pristine);
    MakeCabinet(engine, pristine);
    const fs::path ini = folder / "add.ini";
    WriteVNCabList(ini, tree, "Data", tree.root);
    const fs::path archive = folder / "peer.out";
    std::vector<Contender> contenders = {AddWithVNCab(pristine, folder / "work", ini),
                                         Peer("tar -czf", "tar -czf " + archive.string() + " .", tree.root, archive)};
    if (withAllPeers) {
        contenders.push_back(
            Peer("pigz -p 4", "tar -cf - . | pigz -6 -p 4 > " + archive.string(), tree.root, archive));
        contenders.push_back(Peer("zip -6", "zip -q -6 -r " + archive.string() + ".zip .", tree.root, archive.string() + ".zip"));
    }
    const std::vector<Timing> timings = RunInTurn(contenders, runs, folder);
    CheckAdded(engine, folder / "work" / "disk1" / "media1.hdr", tree.files.size());
    return timings;
}

}  // namespace

int Run(int argc, char** argv) {
    const size_t tinyCount = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
    const size_t megabytes = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 200;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    for (const char* program : {"taskset", "tar", "pigz", "zip"})
        if (!HasProgram(program))
            EngineFail("a peer tool is missing: run bench/install-peers");
    std::string pattern = (fs::temp_directory_path() / "bench-add-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        EngineFail("no temporary folder");
    const fs::path folder = pattern;
    setenv("VN_REGISTRY", (folder / "registry.db").c_str(), 1);
    Engine engine;

    const FileTree tiny = WriteTinyFiles(folder / "tiny", tinyCount, TinyLayout::OneFolder);
    const std::vector<Timing> tinyAdd = CompareAdd(engine, tiny, folder / "tinyadd", false, runs);
    fs::remove_all(folder / "tinyadd");
    fs::remove_all(tiny.root);
    char label[128];
    std::snprintf(label, sizeof label, "-a of %zu tiny files in one folder (goal: vncab/tar at most 2)", tinyCount);
    PrintComparison(label, tinyAdd);

    const FileTree quarter = WriteFileTree(folder / "quarter", TREE_FILES, megabytes * 1024 * 1024 / 4);
    const std::vector<Timing> quarterAdd = CompareAdd(engine, quarter, folder / "quarteradd", false, 1);
    fs::remove_all(folder / "quarteradd");
    fs::remove_all(quarter.root);
    const FileTree tree = WriteFileTree(folder / "tree", TREE_FILES, megabytes * 1024 * 1024);
    const std::vector<Timing> treeAdd = CompareAdd(engine, tree, folder / "treeadd", true, runs);
    std::snprintf(label, sizeof label, "-a of the %zu MB tree of %zu files on 4 cores (goal: vncab/pigz at most 1)",
                  megabytes, TREE_FILES);
    PrintComparison(label, treeAdd);
    std::printf("peak memory of vncab -a: %ld MiB for %zu MB, %ld MiB for %zu MB (goal: flat)\n",
                quarterAdd[0].Median().peakKilobytes / 1024, megabytes / 4, treeAdd[0].Median().peakKilobytes / 1024,
                megabytes);
    fs::remove_all(folder);
    return 0;
}

int main(int argc, char** argv) { return bench::RunReportingErrors(Run, argc, argv); }
