// Texts folded as the case-blind comparison folds them: two texts are equal
// under _mbsicmp exactly when their folded forms are equal.
#pragma once

#include <string>

std::string FoldedText(const char* text);
