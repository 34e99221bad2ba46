// Simple case mappings of Unicode, sorted by source character.
#pragma once

#include <cstddef>

struct CasePair {
    char32_t source;
    char32_t target;
};

extern const CasePair UpperCaseTable[];
extern const size_t UpperCaseTableSize;
extern const CasePair LowerCaseTable[];
extern const size_t LowerCaseTableSize;
