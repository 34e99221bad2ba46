// libFuzzer harness: any bytes as the journal a save leaves beside a cabinet
// (its first byte chooses the journal of a save before or after its commit),
// "@" standing for the harness's folder so that inputs can name its files.
// The next open undoes or finishes what the journal says, or refuses it, and
// never removes, changes or makes a file outside the cabinet's disk folders
// (checked by a rule of the harness's own).
#include "ErrorRecord.h"
#include "storage/SaveCommit.h"

#include "platform/Files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Outside the disk folders: each must stay as it is.
constexpr const char* kKept[] = {"keep.txt", "lay/keep.txt", "lay/disk1x/keep.txt", "lay/Disk2x/keep.txt",
                                 "other/keep.txt"};
// Inside: anything may happen to them.
constexpr const char* kCabinet[] = {"lay/disk1/media1.hdr", "lay/disk1/CAB1.tmp", "lay/disk1/.media1.hdr.cab-old",
                                    "lay/Disk2/media2.cab", "lay/Disk2/data/DAT1.tmp", "lay/disk1/notes.txt"};

void Put(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool InDiskFolders(const std::string& relative) {
    if (relative.rfind("lay/disk1/", 0) == 0)
        return true;
    if (relative.rfind("lay/Disk", 0) != 0 && relative.rfind("lay/disk", 0) != 0)
        return false;
    size_t end = 8;
    while (end < relative.size() && relative[end] >= '0' && relative[end] <= '9')
        ++end;
    return end > 8 && end < relative.size() && relative[end] == '/';
}

class Folder {
public:
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "journal-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_native = pattern;
        std::string home;
        if (!ToHomePath(pattern.c_str(), home))
            std::abort();
        m_home = home;
    }
    ~Folder() { fs::remove_all(m_native); }

    void Fill() const {
        fs::remove_all(m_native / "lay");
        fs::remove_all(m_native / "other");
        for (const char* name : kKept)
            Put(m_native / name, "keep");
        for (const char* name : kCabinet)
            Put(m_native / name, name);
    }

    void Check() const {
        for (const char* name : kKept) {
            if (Read(m_native / name) != "keep")
                std::abort();  // a file outside the disk folders was changed
        }
        for (const auto& entry : fs::recursive_directory_iterator(m_native)) {
            const std::string relative = fs::relative(entry.path(), m_native).string();
            bool known = InDiskFolders(relative) || entry.is_directory();
            for (const char* name : kKept)
                known = known || relative == name;
            if (!known)
                std::abort();  // a file appeared outside the disk folders
        }
    }

    fs::path m_native;
    std::string m_home;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Folder folder;
    if (size == 0)
        return 0;
    folder.Fill();
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + folder.m_home.size()))
        text.replace(at, 1, folder.m_home);
    const CString diskOne = (folder.m_home + "\\lay\\disk1").c_str();
    const CString journal = data[0] & 1 ? CSaveCommit::DonePath(diskOne, "media") : CSaveCommit::JournalPath(diskOne, "media");
    std::string native;
    if (!ToNativePath(journal, native))
        std::abort();
    Put(native, text);
    try {
        CSaveCommit::Recover(diskOne, "media");
    } catch (const _Error&) {
    }
    folder.Check();
    return 0;
}
