#include "platform/ShellDrop.h"

#include "platform/FileBytes.h"
#include "platform/String.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The paths of the block, up to the first that does not end inside it.
std::vector<std::string> PathsOf(HDROP drop) {
    std::vector<std::string> paths;
    const auto memory = reinterpret_cast<HGLOBAL>(drop);
    const SIZE_T size = GlobalSize(memory);
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(memory));
    if (bytes == nullptr) return paths;
    if (size >= DROPFILES_HEADER_SIZE) {
        const bool wide = LoadLe32(bytes + 16) != 0;
        const size_t unit = wide ? 2 : 1;
        size_t at = LoadLe32(bytes);
        while (at >= DROPFILES_HEADER_SIZE && at + unit <= size) {
            size_t end = at;
            while (end + unit <= size && (wide ? LoadLe16(bytes + end) != 0 : bytes[end] != 0)) end += unit;
            if (end == at || end + unit > size) break;
            if (wide) {
                std::u16string units((end - at) / 2, u'\0');
                std::memcpy(units.data(), bytes + at, end - at);
                paths.emplace_back(static_cast<LPCSTR>(CString(units.c_str(), static_cast<int>(units.size()))));
            } else {
                paths.emplace_back(reinterpret_cast<const char*>(bytes + at), end - at);
            }
            at = end + unit;
        }
    }
    GlobalUnlock(memory);
    return paths;
}

}  // namespace

UINT DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT size) {
    const std::vector<std::string> paths = PathsOf(drop);
    if (index == 0xFFFFFFFF) return static_cast<UINT>(paths.size());
    if (index >= paths.size()) return 0;
    const std::string& path = paths[index];
    if (file == nullptr) return static_cast<UINT>(path.size());
    if (size == 0) return 0;
    const size_t copied = std::min<size_t>(path.size(), size - 1);
    std::memcpy(file, path.data(), copied);
    file[copied] = '\0';
    return static_cast<UINT>(copied);
}

std::vector<std::string> DragQueryFilePaths(HDROP drop) { return PathsOf(drop); }

void DragFinish(HDROP drop) { GlobalFree(reinterpret_cast<HGLOBAL>(drop)); }

HGLOBAL CreateFileDropBlock(const std::vector<std::string>& paths, LONG x, LONG y, UINT flags) {
    // The list ends with two zero bytes, even an empty one.
    size_t size = DROPFILES_HEADER_SIZE + 1 + (paths.empty() ? 1 : 0);
    for (const std::string& path : paths) size += path.size() + 1;
    const HGLOBAL memory = GlobalAlloc(flags | GMEM_ZEROINIT, size);
    auto* bytes = static_cast<BYTE*>(GlobalLock(memory));
    if (bytes == nullptr) {
        if (memory != nullptr) GlobalFree(memory);
        return nullptr;
    }
    std::memset(bytes, 0, size);
    const uint32_t header[] = {DROPFILES_HEADER_SIZE, static_cast<uint32_t>(x), static_cast<uint32_t>(y)};
    for (size_t field = 0; field < std::size(header); ++field)
        for (size_t index = 0; index < 4; ++index) bytes[field * 4 + index] = static_cast<BYTE>(header[field] >> (8 * index));
    size_t at = DROPFILES_HEADER_SIZE;
    for (const std::string& path : paths) {
        std::memcpy(bytes + at, path.c_str(), path.size() + 1);
        at += path.size() + 1;
    }
    GlobalUnlock(memory);
    return memory;
}
