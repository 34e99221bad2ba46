// The temporary folder fixture with file contents written and read back. Each
// place is relative to the folder or a full native path.
#pragma once

#include "TempFolder.h"

#include <iterator>

class FileFixtureTest : public TempTreeTest {
protected:
    std::string Write(const std::string& relative, const std::string& content) const
    {
        const std::filesystem::path path = Native(relative);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    std::string Read(const std::string& relative) const
    {
        std::ifstream file(Native(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    bool Exists(const std::string& relative) const
    {
        std::error_code ignored;
        return std::filesystem::exists(std::filesystem::symlink_status(Native(relative), ignored));
    }
};
