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
        std::string pattern = (std::filesystem::temp_directory_path() / "vnsystem-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        char real[PATH_MAX];
        ASSERT_NE(realpath(pattern.c_str(), real), nullptr);
        m_root = real;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::permissions(m_root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(m_root, ignored);
    }

    // The native path of a place in the folder.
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
