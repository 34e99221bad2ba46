// The version resource of a portable executable (PE32 or PE32+).
#pragma once

#include "platform/Base.h"
#include "platform/FileBytes.h"

#include <vector>

// Internal to the platform library: never exported.
#pragma GCC visibility push(hidden)

// Fills block with the version block the file holds (its root node's bytes)
// and answers 0, or answers the error code of Version.h.
DWORD ReadPeVersionBlock(const FileBytes& file, std::vector<BYTE>& block);

#pragma GCC visibility pop
