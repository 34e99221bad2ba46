// libFuzzer harness: any bytes as a layout.bin. The reader either refuses
// them or loads a layout whose every disk and name can be read; opening it as
// a layout then makes its disks without touching a file.
#include "ErrorRecord.h"
#include "layout/LayoutFile.h"
#include "layout/LayoutManager.h"

#include "platform/Files.h"
#include "platform/Ref.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct Folder {
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "layout-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        native = pattern;
        std::string home;
        if (!ToHomePath((native / "layout.bin").c_str(), home))
            std::abort();
        layout = home.c_str();
    }
    ~Folder() { std::filesystem::remove_all(native); }

    std::filesystem::path native;
    CString layout;
};

void WalkLayout() {
    for (WORD number = 1; number <= GetLayoutDiskCount(); ++number) {
        for (const LayoutFileName& name : GetLayoutDisk(number)->files) {
            if (!IsNameInsideDisk(name.Name()))
                std::abort();  // a name leaving its disk folder was let through
        }
    }
    WORD disk = 0;
    CString folder;
    FindLayoutFile("C:\\x\\setup1.cab", disk, folder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    FILE* file = std::fopen((folder.native / "layout.bin").c_str(), "wb");
    if (!file)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    if (LoadLayoutFile(folder.layout) == 0)
        WalkLayout();
    FreeLayoutFile();
    CRef<CLayoutManager> manager = CRef<CLayoutManager>::Adopt(new CLayoutManager);
    try {
        manager->OpenLayout(folder.layout)->Release();
    } catch (const _Error&) {
    }
    return 0;
}
