// Writing a program file's resource tree: the section's bytes from a list of
// resources, and the image with its resource section replaced by them.
#pragma once

#include "platform/Base.h"

#include "PeImage.h"

#include <vector>

// Internal to the platform library: never exported.
#pragma GCC visibility push(hidden)

// The resource section for these resources when it is loaded at
// virtualAddress: directories (named entries first, then ids ascending),
// names, data entries, then the data.
std::vector<BYTE> BuildResourceSection(const std::vector<PeResource>& resources, uint32_t virtualAddress);

// Replaces the resource section of a whole image in memory: the section that
// holds the tree is rebuilt where it lies when it is the last one, else a new
// section is added after the others. 0 or the error (ERROR_BAD_EXE_FORMAT, or
// ERROR_NOT_SUPPORTED when the headers have no room for one more section).
DWORD ReplaceResourceSection(std::vector<BYTE>& image, const std::vector<PeResource>& resources);

#pragma GCC visibility pop
