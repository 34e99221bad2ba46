// Recursive file lists of the tools beside `find -printf '%s %T@\n'` (which
// reads the facts of every entry) over the same tree of 20,000 files, in the
// same run, and the case-blind lookup of a missing path unit beside a plain
// lstat. Usage: bench_file_lists [runs]
#include "platform/Files.h"
#include "tools/System.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kTopFolders = 20;
constexpr int kSubfolders = 10;
constexpr int kFilesPerFolder = 100;
constexpr int kLookupFolderSize = 10000;
constexpr int kLookups = 2000;

// The best of runs, in milliseconds.
double Best(int runs, const std::function<void()>& work) {
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        best = std::min(best, spent.count());
    }
    return best;
}

void MakeTree(const fs::path& root) {
    for (int top = 0; top < kTopFolders; ++top) {
        for (int sub = 0; sub < kSubfolders; ++sub) {
            const fs::path folder = root / ("Folder" + std::to_string(top)) / ("Sub" + std::to_string(sub));
            fs::create_directories(folder);
            for (int file = 0; file < kFilesPerFolder; ++file)
                std::ofstream(folder / ("File" + std::to_string(file) + (file % 3 == 0 ? ".htm" : ".txt")))
                    << file;
        }
    }
}

void RunFind(const fs::path& root) {
    const std::string rootText = root.string();
    char* argv[] = {const_cast<char*>("find"), const_cast<char*>(rootText.c_str()), const_cast<char*>("-printf"),
                    const_cast<char*>("%s %T@\n"), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "find", &actions, nullptr, argv, environ) == 0) waitpid(pid, nullptr, 0);
    posix_spawn_file_actions_destroy(&actions);
}

std::string HomeOf(const fs::path& native) {
    std::string home = "C:" + native.string();
    std::replace(home.begin(), home.end(), '/', '\\');
    return home;
}

void BenchLists(const fs::path& root, int runs) {
    MakeTree(root);
    const CPathEx home(HomeOf(root).c_str());
    size_t listed = 0;
    const double find = Best(runs, [&] { RunFind(root); });
    const double list = Best(runs, [&] {
        CStringList out;
        CSystem::GetFileList(home, out, "*.*", 0, 0, true);
        listed = static_cast<size_t>(out.GetCount());
    });
    const double listEx = Best(runs, [&] {
        CStringList out;
        CSystem::GetFileListEx(home, "", out, "*.*", "", 0, 0, true, true, true);
    });
    const double htmFiles = Best(runs, [&] {
        CStringList out;
        CSystem::GetFileList(home, out, "*.htm", 0xFFFFFFEF, FILE_ATTRIBUTE_DIRECTORY, true);
    });
    const double writable = Best(runs, [&] {
        CStringList out;
        CSystem::GetFileList(home, out, "*.*", 0, FILE_ATTRIBUTE_READONLY, true);
    });
    std::printf("file lists over %zu entries, best of %d runs\n", listed, runs);
    std::printf("  find -printf '%%s %%T@'         %8.2f ms\n", find);
    std::printf("  GetFileList *.* recursive      %8.2f ms  ratio %.2f\n", list, list / find);
    std::printf("  GetFileListEx *.* recursive    %8.2f ms  ratio %.2f\n", listEx, listEx / find);
    std::printf("  GetFileList *.htm files only   %8.2f ms  ratio %.2f\n", htmFiles, htmFiles / find);
    std::printf("  GetFileList writable (facts)   %8.2f ms  ratio %.2f\n", writable, writable / find);
}

void BenchLookup(const fs::path& root, int runs) {
    const fs::path folder = root / "lookup";
    fs::create_directories(folder);
    for (int file = 0; file < kLookupFolderSize; ++file)
        std::ofstream(folder / ("entry" + std::to_string(file) + ".txt"));
    const std::string exact = (folder / "entry5000.txt").string();
    const std::string otherCase = HomeOf(folder) + "\\ENTRY5000.TXT";
    const double plain = Best(runs, [&] {
        struct stat facts;
        for (int lookup = 0; lookup < kLookups; ++lookup) lstat(exact.c_str(), &facts);
    });
    const double attributes = Best(runs, [&] {
        for (int lookup = 0; lookup < kLookups; ++lookup) GetFileAttributesA(exact.c_str());
    });
    const double blind = Best(runs, [&] {
        for (int lookup = 0; lookup < kLookups; ++lookup) GetFileAttributesA(otherCase.c_str());
    });
    std::printf("case-blind lookup in a folder of %d entries, %d lookups, best of %d runs\n", kLookupFolderSize,
                kLookups, runs);
    std::printf("  lstat of the exact name        %8.3f us per lookup\n", plain * 1000 / kLookups);
    std::printf("  attributes by the exact name   %8.3f us per lookup  ratio %.2f\n", attributes * 1000 / kLookups,
                attributes / plain);
    std::printf("  attributes by another case     %8.3f us per lookup  ratio %.2f\n", blind * 1000 / kLookups,
                blind / plain);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::string pattern = (fs::temp_directory_path() / "vnbench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    const fs::path root = pattern;
    BenchLists(root / "tree", runs);
    BenchLookup(root, runs);
    fs::remove_all(root);
    return 0;
}
