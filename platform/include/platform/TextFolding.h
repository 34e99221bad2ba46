// Texts folded as the case-blind comparison folds them (our own helper, no
// platform function): two texts are equal under _mbsicmp exactly when their
// folded forms are equal, so the folded form keys a hash of names found
// without case.
#pragma once

#include <string>

std::string FoldedText(const char* text);
