// Helpers shared by the storage tests.
#pragma once

#include "ErrorRecord.h"
#include "storage/CabinetFormat.h"

#include <functional>
#include <iterator>
#include <random>
#include <vector>

// The number of the engine error that action raises, 0 when it raises none.
inline LONG ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const _Error& error) {
        return error.Number;
    }
    return 0;
}

// Text that compresses like text, and noise that does not, of a given size.
inline std::vector<BYTE> Text(size_t size, unsigned seed) {
    static const char* const words[] = {"cabinet ", "volume ", "header ", "of ", "the ", "data\n", "disk "};
    std::mt19937 random(seed);
    std::vector<BYTE> bytes;
    while (bytes.size() < size)
        for (const char* c = words[random() % std::size(words)]; *c && bytes.size() < size; ++c)
            bytes.push_back(static_cast<BYTE>(*c));
    return bytes;
}

inline std::vector<BYTE> Noise(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<BYTE> bytes(size);
    for (BYTE& b : bytes)
        b = static_cast<BYTE>(random());
    return bytes;
}

// File group styles of how files are stored.
constexpr WORD kPlain = 0;
constexpr WORD kPacked = FileGroupRecord::Compressed;
constexpr WORD kScrambled = FileGroupRecord::Encrypted;
constexpr WORD kBoth = FileGroupRecord::Compressed | FileGroupRecord::Encrypted;
constexpr WORD kLoose = FileGroupRecord::DataAsFiles;
