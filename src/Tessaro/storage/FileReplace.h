// Replacing files without losing them.
#pragma once

#include "platform/Base.h"

// True when both paths reach one and the same file, however they are spelt
// (case, links, "." and ".."); false when either does not exist.
bool IsSameFile(LPCSTR first, LPCSTR second);

// Moves replacement onto target in one step: until it succeeds the old target
// stays as it was. False with the last error set.
bool MoveOverTarget(LPCSTR replacement, LPCSTR target);

// Copies source onto target through a temporary file beside the target, so a
// failed copy leaves the old target as it was. False with the last error set.
bool CopyOverTarget(LPCSTR source, LPCSTR target);
