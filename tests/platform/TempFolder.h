// A real temporary folder for tests of the file functions, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class TempFolder : public ::testing::Test {
protected:
    void SetUp() override { root_ = MakeFolderUnder(std::filesystem::temp_directory_path()); }
    void TearDown() override { RemoveTree(root_); }

    static std::string MakeFolderUnder(const std::filesystem::path& parent) {
        std::string base = (parent / "vnhandles-XXXXXX").string();
        if (!mkdtemp(base.data()))
            return {};
        char real[PATH_MAX];
        return realpath(base.c_str(), real) ? real : base;
    }
    static void RemoveTree(const std::string& folder) {
        namespace fs = std::filesystem;
        std::error_code ignored;
        for (auto it = fs::recursive_directory_iterator(folder, ignored); it != fs::recursive_directory_iterator();
             it.increment(ignored))
            if (!it->is_symlink())
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder, ignored);
    }

    std::string Path(const std::string& relative) const { return root_ + "/" + relative; }
    std::string Write(const std::string& relative, const std::string& content) const {
        std::string path = Path(relative);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    static std::string Content(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    static bool Exists(const std::string& path) {
        std::error_code ignored;
        return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
    }

    std::string root_;
};
