// What the seed corpus writers share: the folder named on their command line
// and the seed files written into it.
#pragma once

#include "platform/Base.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

// The password of the protected seeds, which the harnesses try as well as none.
constexpr char kSeedPassword[] = "open";

// The one argument, made when missing; empty, after the usage, when not given.
inline std::filesystem::path SeedFolder(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return {};
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    return folder;
}

inline void WriteSeed(const std::filesystem::path& file, const std::vector<BYTE>& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
