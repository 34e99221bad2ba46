// vncab as its users run it, a process of its own: -l of a cabinet of
// 100,000 files (goal: under 0.5 s), and -x of one large file beside zlib's
// raw inflate + MD5 over the same stored blocks in the same run (goal: at
// least 0.9x its speed). Usage: bench_vncab [files] [MB] [runs]
#include "BenchClock.h"
#include "MixedData.h"
#include "PeerTools.h"
#include "StoredCabinet.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace bench;

// Runs vncab with the arguments; fails the benchmark when it does not succeed.
ProcessTimes RunVNCab(std::vector<std::string> arguments, const fs::path& folder) {
    arguments.insert(arguments.begin(), VNCAB_PROGRAM);
    return RunProcess({arguments, folder}, folder / "vncab.out");
}

// A cabinet of many small files in one group "Data", a few names per folder.
fs::path MakeManyFiles(const fs::path& folder, size_t count) {
    cabinet_writing::Spec spec;
    spec.groups = {{"Data", FileGroupRecord::Compressed, ""}};
    spec.paths = {"", "docs", "docs\\more", "bin"};
    for (size_t i = 0; i < count; ++i) {
        const std::string name = "file" + std::to_string(i) + ".txt";
        spec.files.push_back({"Data", name, Bytes(name.begin(), name.end()), static_cast<WORD>(i % spec.paths.size())});
    }
    cabinet_writing::Save save(spec, folder);
    save.Run();
    ComMethod(save.Layout(), 4);
    fs::remove_all(folder / "sources");
    return folder / "disk1" / "media1.hdr";
}

size_t LinesOf(const fs::path& file) {
    const std::string text = ReadText(file);
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

int main(int argc, char** argv) {
    const size_t files = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
    const size_t megabytes = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 200;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    std::string pattern = (fs::temp_directory_path() / "bench-vncab-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        Fail("no temporary folder");
    const fs::path folder = pattern;
    setenv("VN_REGISTRY", (folder / "registry.db").c_str(), 1);

    const fs::path many = MakeManyFiles(folder / "many", files);
    const fs::path list = folder / "list.ini";
    ProcessTimes listing{1e30, 1e30};
    for (int run = 0; run < runs; ++run) {
        const ProcessTimes times = RunVNCab({many.string(), "-lx", "-i" + list.string()}, folder);
        listing = {std::min(listing.wall, times.wall), std::min(listing.processor, times.processor)};
    }
    const size_t listed = LinesOf(list);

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
        const ProcessTimes times = RunVNCab({large.header.string(), "-x", "-i" + extract.string()}, folder);
        extraction = {std::min(extraction.wall, times.wall), std::min(extraction.processor, times.processor)};
        if (!(FileDigest(target) == expected))
            Fail("vncab's extraction differs");
    }
    fs::remove_all(folder);

    std::printf("best of %d runs; vncab as a process, its user + system time and the wall clock\n", runs);
    std::printf("vncab -lx, %zu files (%zu ini lines): %.3f s processor, %.3f s wall (goal: under 0.5 s)\n", files,
                listed, listing.processor, listing.wall);
    std::printf("raw inflate + MD5 over the same blocks, read and written, %zu MB: %.3f s\n", megabytes, raw);
    std::printf("vncab -x of the same file: %.3f s processor, %.3f s wall; speed %.3fx raw (goal: at least 0.9x)\n",
                extraction.processor, extraction.wall, raw / extraction.processor);
    return 0;
}
