// libFuzzer harness: any bytes as a layout.bin. The reader either refuses
// them or loads a layout whose every disk and name can be read and stays
// inside its disk folder (checked here by a rule of the harness's own), and
// whose files are found by their names; opening it as a layout then makes its
// disks without touching a file.
#include "ErrorRecord.h"
#include "FuzzFolder.h"
#include "layout/LayoutFile.h"
#include "layout/LayoutManager.h"

#include "platform/Ref.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Rooted, with a drive, or with a ".." unit: the name would leave its folder.
bool LeavesItsFolder(const std::string& name) {
    if (!name.empty() && (name[0] == '\\' || name[0] == '/'))
        return true;
    if (name.find(':') != std::string::npos)
        return true;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find_first_of("\\/", start), name.size());
        if (name.compare(start, end - start, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

void Find(const std::string& name, bool mustBeFound) {
    WORD disk = 0;
    CString folder;
    const int result = FindLayoutFile(name.c_str(), disk, folder);
    if (result == 0 ? disk < 1 || disk > GetLayoutDiskCount() : mustBeFound)
        std::abort();
}

void WalkLayout(const uint8_t* data, size_t size) {
    for (WORD number = 1; number <= GetLayoutDiskCount(); ++number) {
        for (const LayoutFileName& name : GetLayoutDisk(number)->files) {
            const std::string folder(name.folder);
            const std::string file(name.file);
            if (LeavesItsFolder(folder.empty() ? file : folder + "\\" + file))
                std::abort();  // a name leaving its disk folder was let through
            // A file part without a separator is found by itself.
            Find(file, file.find_first_of("\\:") == std::string::npos);
        }
    }
    // The input's last bytes as a name too.
    const size_t tail = std::min<size_t>(size, 64);
    Find(std::string("C:\\x\\") + std::string(reinterpret_cast<const char*>(data + size - tail), tail), false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FuzzFolder folder("layout-fuzz");
    const CString layout = folder.Write(kLayoutFileName, data, size);
    if (LoadLayoutFile(layout) == 0)
        WalkLayout(data, size);
    FreeLayoutFile();
    CRef<CLayoutManager> manager = CRef<CLayoutManager>::Adopt(new CLayoutManager);
    try {
        manager->OpenLayout(layout)->Release();
    } catch (const _Error&) {
    }
    return 0;
}
