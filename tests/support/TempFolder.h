// A fixture with a real temporary folder of its own (under $TMPDIR or /tmp)
// that goes away after the test, and helpers that make small trees in it.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = MakeFolderUnder(std::filesystem::temp_directory_path());
        ASSERT_FALSE(m_root.empty());
    }
    void TearDown() override { RemoveTree(m_root); }

    // A new folder under parent by its real path; empty when it cannot be made.
    static std::string MakeFolderUnder(const std::filesystem::path& parent) {
        std::string pattern = (parent / "vntest-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return {};
        char real[PATH_MAX];
        return realpath(pattern.c_str(), real) ? real : pattern;
    }
    // Tests make entries read-only: they are opened up so that all can go.
    static void RemoveTree(const std::filesystem::path& folder) {
        namespace fs = std::filesystem;
        std::error_code ignored;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (auto it = fs::recursive_directory_iterator(folder, ignored); it != fs::recursive_directory_iterator();
             it.increment(ignored))
            if (!it->is_symlink())
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder, ignored);
    }

    // The native path of a place in the folder; a full native path stays as it is.
    std::string Native(const std::string& relative = "") const {
        return relative.empty() ? m_root.string() : (m_root / relative).string();
    }
    // The home form ("C:\tmp\...") of a place in the folder.
    std::string Home(const std::string& relative = "") const {
        std::string home = "C:" + Native(relative);
        for (char& ch : home) {
            if (ch == '/') ch = '\\';
        }
        return home;
    }
    std::string MakeFile(const std::string& relative, size_t size = 0) {
        const std::filesystem::path path = m_root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << std::string(size, 'x');
        return Home(relative);
    }
    std::string MakeFolder(const std::string& relative) {
        std::filesystem::create_directories(m_root / relative);
        return Home(relative);
    }

    std::filesystem::path m_root;
};
