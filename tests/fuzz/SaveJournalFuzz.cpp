// libFuzzer harness: any bytes as the journal a save leaves beside a cabinet
// (its first byte chooses the journal of a save before or after its commit,
// and whether the folder may be written), "@" standing for the harness's
// folder so that inputs can name its files. The next open undoes or finishes
// what the journal says, or refuses it, and never removes, changes or makes a
// file outside the cabinet's disk folders, nor one that a link in them leads
// to (checked by a rule of the harness's own): the files outside carry the
// save's own suffixes and names, and links lead to them from a sub-folder, a
// disk folder and names of the save's own.
#include "ErrorRecord.h"
#include "storage/SaveCommit.h"

#include "platform/Files.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Outside the disk folders: each must stay as it is.
constexpr const char* kKept[] = {"keep.txt",
                                 "lay/keep.txt",
                                 "lay/.keep.txt.cab-old",
                                 "lay/disk1x/keep.txt",
                                 "lay/Disk2x/keep.txt",
                                 "other/keep.txt",
                                 "other/readonly.txt",
                                 "other/.keep.txt.cab-old",
                                 "other/.media1.hdr.cab-old",
                                 "other/CAB1.tmp",
                                 "other/DAT1.tmp",
                                 "other/media3.cab"};
constexpr const char* kReadOnly = "other/readonly.txt";
// Inside: anything may happen to them.
constexpr const char* kCabinet[] = {"lay/disk1/media1.hdr", "lay/disk1/CAB1.tmp", "lay/disk1/.media1.hdr.cab-old",
                                    "lay/Disk2/media2.cab", "lay/Disk2/data/DAT1.tmp", "lay/disk1/notes.txt"};
// Links in the disk folders, to what lies outside: they stay, and lead on.
constexpr std::pair<const char*, const char*> kLinks[] = {{"lay/disk1/sub", "other"},
                                                          {"lay/Disk3", "other"},
                                                          {"lay/disk1/CAB2.tmp", "other/CAB1.tmp"},
                                                          {"lay/disk1/.media1.cab.cab-old", "other/keep.txt"},
                                                          {"lay/Disk2/media3.cab", "other/media3.cab"}};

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
    ~Folder() {
        fs::permissions(m_native / kReadOnly, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(m_native);
    }

    void Fill() const {
        std::error_code ignored;
        fs::permissions(m_native / kReadOnly, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (const char* top : {"lay", "other", "keep.txt"})
            fs::remove_all(m_native / top);
        for (const char* name : kKept)
            Put(m_native / name, "keep");
        fs::permissions(m_native / kReadOnly, fs::perms::owner_read);
        for (const char* name : kCabinet)
            Put(m_native / name, name);
        for (const auto& [link, target] : kLinks)
            fs::create_symlink(m_native / target, m_native / link);
    }

    void Check() const {
        for (const char* name : kKept) {
            struct stat facts {};
            if (Read(m_native / name) != "keep" || lstat((m_native / name).c_str(), &facts) != 0 ||
                !S_ISREG(facts.st_mode))
                std::abort();  // a file outside the disk folders was changed
            if ((facts.st_mode & 0777) != (name == std::string(kReadOnly) ? 0400u : 0644u))
                std::abort();  // its permissions were changed, through a link
        }
        for (const auto& [link, target] : kLinks) {
            std::error_code error;
            if (fs::read_symlink(m_native / link, error) != m_native / target)
                std::abort();  // a link the journal reaches through was acted on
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
    umask(022);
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
        CSaveCommit::Recover(diskOne, "media", !(data[0] & 2), errOpenCABFile);
    } catch (const _Error&) {
    }
    folder.Check();
    return 0;
}
