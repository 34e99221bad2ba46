// What the benchmarks share: their mixed test data and the thread's clock.
#pragma once

#include "platform/Base.h"

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <time.h>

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

// Processor time of this thread: on a shared, loaded machine it varies far
// less than the wall clock.
inline double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

inline double Seconds(const std::function<void()>& run) {
    const double start = ThreadSeconds();
    run();
    return ThreadSeconds() - start;
}

}  // namespace bench
