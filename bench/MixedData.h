// The benchmarks' mixed test data.
#pragma once

#include "platform/Base.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace bench {

using Bytes = std::vector<BYTE>;

// Chunks of word-like text (three in four) and of random bytes, interleaved.
inline Bytes MakeMixedData(size_t size) {
    constexpr size_t CHUNK = 512 * 1024;
    static const char* const words[] = {"cabinet", "volume", "header", "component", "file", "group", "the",
                                        "setup", "registry", "shortcut", "of", "and", "data", "disk", "layout",
                                        "path", "version", "media", "password", "0x8000", "1997", "C:\\out"};
    std::mt19937 random(12345);
    Bytes data;
    data.reserve(size);
    for (size_t chunk = 0; data.size() < size; ++chunk) {
        const size_t end = std::min(size, data.size() + CHUNK);
        if (chunk % 4 == 3) {
            while (data.size() < end)
                data.push_back(static_cast<BYTE>(random()));
            continue;
        }
        while (data.size() < end) {
            const std::string word = words[random() % std::size(words)];
            for (char c : word)
                data.push_back(static_cast<BYTE>(c));
            data.push_back(random() % 9 == 0 ? '\n' : ' ');
        }
        data.resize(end);
    }
    return data;
}

}  // namespace bench
