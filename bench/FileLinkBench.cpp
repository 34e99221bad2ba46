// AddFiles of 10,000 paths into a file-link list (a list control showing the
// columns asked for), beside a plain loop over the same paths that asks
// whether each is a folder and keeps its name, in the same run; and the ratio
// to the goal of half a second. The best of the runs counts.
// Usage: bench_file_links [paths] [columns] [runs]
//
// Profile (perf). With all seven columns AddFiles took 1.7 s for 1,000 paths
// and 5.5 s for 2,000: each path searched the list for its name by reading
// every item's text through the list's callback (52%), and every new row's
// rectangle laid out text six times for the font's metrics (23%). Now the
// merge reads each name once into a case-blind index, a font's metrics are
// measured once, text is measured on a context its thread keeps, a column
// measures each distinct text once, the sort asks once per link whether its
// file exists, and a path's folder test is one look at the path. 10,000 paths:
// 0.46 s with the name column (0.9x the goal), 2.0 s with all seven. What
// remains, names only: sizing the column 41% (shaping each name), appending
// 25% (selecting and scrolling to each new row), the sort's existence tests
// 12%, the folder tests 11%; with all columns, the cells' file facts.
#include "BenchClock.h"

#include "tools/VNTools.h"
#include "tools/ui/VNListCtrlFileLinks.h"

#include "platform/Files.h"
#include "platform/ui/Wnd.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double kGoalSeconds = 0.5;

std::string Home(const fs::path& native) {
    std::string home;
    ToHomePath(native.c_str(), home);
    return home;
}

// count small files in folder, their home paths appended to paths.
void MakeFiles(const fs::path& folder, size_t count, CStringList& paths) {
    fs::create_directories(folder);
    for (size_t i = 0; i < count; ++i) {
        const fs::path file = folder / ("linked file " + std::to_string(i) + ".txt");
        std::ofstream(file) << "file " << i;
        paths.AddTail(Home(file).c_str());
    }
}

// What any taking in of the paths does: each path asked whether it is a
// folder, the name of each file kept.
double PlainLoop(const CStringList& paths) {
    std::vector<std::string> names;
    return Seconds([&] {
        for (POSITION position = paths.GetHeadPosition(); position != nullptr;) {
            const CString& path = paths.GetNext(position);
            if (GetFileAttributesA(path) & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            const char* name = std::strrchr(static_cast<LPCSTR>(path), '\\');
            names.emplace_back(name != nullptr ? name + 1 : static_cast<LPCSTR>(path));
        }
    });
}

double AddToList(CWnd& parent, DWORD columns, CStringList& paths) {
    CVNListCtrlFileLinks list(true, 0, nullptr);
    if (!list.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), &parent, 1))
        return -1;
    list.SetupVNListCtrlFileLinks(columns);
    const double seconds = Seconds([&] { list.AddFiles(paths, true, true); });
    if (list.GetItemCount() != paths.GetCount())
        return -1;
    list.DestroyWindow();
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 10000;
    const DWORD columns = argc > 2 ? static_cast<DWORD>(std::strtoul(argv[2], nullptr, 0)) : 0x7F;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    std::string pattern = (fs::temp_directory_path() / "bench-links-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 1;
    const fs::path folder = pattern;
    setenv("VN_REGISTRY", (folder / "registry.db").c_str(), 1);
    VNToolsInit();
    CStringList paths;
    MakeFiles(folder / "files", count, paths);
    CWnd parent;
    if (!parent.CreateEx(0, nullptr, "Links", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr))
        return 1;

    double plain = 1e30;
    double added = 1e30;
    for (int run = 0; run < runs && added >= 0; ++run) {
        plain = std::min(plain, PlainLoop(paths));
        added = std::min(added, AddToList(parent, columns, paths));
    }
    parent.DestroyWindow();
    fs::remove_all(folder);
    if (added < 0) {
        std::fprintf(stderr, "the list did not take every path\n");
        return 1;
    }
    std::printf("AddFiles of %zu paths, columns 0x%02lX: %.3f s (thread time), %.2fx the goal of %.1f s; a plain loop "
                "over the same paths %.3f s: %.1fx it\n",
                count, static_cast<unsigned long>(columns), added, added / kGoalSeconds, kGoalSeconds, plain,
                added / plain);
    return 0;
}
