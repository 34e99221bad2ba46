// Simple case mappings of Unicode, sorted by source character.
#pragma once

#include <cstddef>

// Internal to the platform library: never exported.
#pragma GCC visibility push(hidden)

struct CasePair {
    char32_t source;
    char32_t target;
};

extern const CasePair UpperCaseTable[];
extern const size_t UpperCaseTableSize;
extern const CasePair LowerCaseTable[];
extern const size_t LowerCaseTableSize;

#pragma GCC visibility pop
