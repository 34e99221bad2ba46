// Texts folded as the case-blind comparison folds them: two texts are equal
// under _mbsicmp exactly when their folded forms are equal.
#pragma once

#include <string>

// Internal to the platform library: never exported.
#pragma GCC visibility push(hidden)

std::string FoldedText(const char* text);

#pragma GCC visibility pop
