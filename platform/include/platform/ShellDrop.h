// File-drop blocks (CF_HDROP): a 20-byte header (offset of the first path,
// drop point, non-client flag, wide flag), then zero-terminated paths and one
// more zero. Blocks may come from another process: every read stays inside
// the block's size.
#pragma once

#include "platform/Base.h"
#include "platform/GlobalMemory.h"

#include <string>
#include <vector>

using HDROP = struct HDROP__*;

constexpr DWORD DROPFILES_HEADER_SIZE = 20;

// index 0xFFFFFFFF: the number of paths. Otherwise the path's length without
// its zero (file null), or the bytes copied, cut to size - 1. Wide paths
// answer in the ANSI (UTF-8) form. A path whose zero lies past the block ends
// the list; 0 for a block whose first offset lies outside it.
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT size);
inline UINT DragQueryFile(HDROP drop, UINT index, LPSTR file, UINT size) {
    return DragQueryFileA(drop, index, file, size);
}
// Our own: every path of the block whole, however long, so that none is cut
// inside a character.
std::vector<std::string> DragQueryFilePaths(HDROP drop);
// Frees the block.
void DragFinish(HDROP drop);

// Our own: a block of ANSI paths dropped at x, y (client area), allocated
// with flags (zero-filled whatever they say); null when memory runs out.
HGLOBAL CreateFileDropBlock(const std::vector<std::string>& paths, LONG x, LONG y, UINT flags);
