// A real temporary folder for tests of the file services, removed with its
// contents afterwards, with small helpers that build fixture trees in it.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string base = std::filesystem::temp_directory_path() / "vntools-XXXXXX";
        ASSERT_NE(mkdtemp(base.data()), nullptr);
        char real[PATH_MAX];
        ASSERT_NE(realpath(base.c_str(), real), nullptr);
        root_ = real;
    }
    void TearDown() override
    {
        // Read-only entries must not keep the tree from going.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root_))
            if (!entry.is_symlink())
                std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                             std::filesystem::perm_options::add);
        std::filesystem::remove_all(root_);
    }

    // The native path of relative inside the folder.
    std::string Native(const std::string& relative = "") const
    {
        return relative.empty() ? root_ : root_ + "/" + relative;
    }
    // The same path in the home form the services take ("C:\tmp\...").
    std::string Home(const std::string& relative = "") const
    {
        std::string home = "C:" + Native(relative);
        for (char& ch : home)
            if (ch == '/')
                ch = '\\';
        return home;
    }
    std::string Write(const std::string& relative, const std::string& content) const
    {
        const std::string path = Native(relative);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::string Read(const std::string& relative) const
    {
        std::ifstream file(Native(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    bool Exists(const std::string& relative) const
    {
        return std::filesystem::exists(std::filesystem::symlink_status(Native(relative)));
    }

    std::string root_;
};
