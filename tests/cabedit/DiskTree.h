// The files below a folder, each with its bytes and permission bits, taken
// whole and put back whole.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

struct DiskFile {
    std::string bytes;
    unsigned mode = 0;
    bool operator==(const DiskFile&) const = default;
};

using DiskTree = std::map<std::string, DiskFile>;

inline DiskTree TakeTree(const std::filesystem::path& folder) {
    DiskTree tree;
    if (!std::filesystem::exists(folder))
        return tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        struct stat facts {};
        stat(entry.path().c_str(), &facts);
        tree[std::filesystem::relative(entry.path(), folder).string()] = {
            std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()),
            static_cast<unsigned>(facts.st_mode & 07777)};
    }
    return tree;
}

inline void PutTree(const std::filesystem::path& folder, const DiskTree& tree) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(folder, ignored);
    for (const auto& [name, file] : tree) {
        const std::filesystem::path path = folder / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << file.bytes;
        chmod(path.c_str(), file.mode);
    }
}

inline std::string Names(const DiskTree& tree) {
    std::string names;
    for (const auto& [name, file] : tree)
        names += name + "\n";
    return names;
}
