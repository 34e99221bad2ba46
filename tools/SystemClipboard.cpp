// CSystem: copies of memory blocks, text on the clipboard, and the arrays of
// texts handed to providers.
#include "tools/System.h"

#include "platform/Clipboard.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr SIZE_T kBytesPerLine = 260;
constexpr char kLineEnd[] = "\r\n";

// The lines, each followed by CR LF, as one zero-terminated text.
CString JoinedLines(CStringList& lines) {
    CString text;
    for (POSITION position = lines.GetHeadPosition(); position != nullptr;) text += lines.GetNext(position) + kLineEnd;
    return text;
}

}  // namespace

HGLOBAL CSystem::CopyHandle(HGLOBAL block) {
    if (block == nullptr) return nullptr;
    const SIZE_T size = GlobalSize(block);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (copy == nullptr || size == 0) return copy;
    const void* source = GlobalLock(block);
    void* target = GlobalLock(copy);
    if (source != nullptr && target != nullptr) std::memcpy(target, source, size);
    GlobalUnlock(copy);
    GlobalUnlock(block);
    return copy;
}

bool CSystem::CopyStringListToClipboard(CStringList& lines) {
    const CString text = JoinedLines(lines);
    // 260 bytes a line, or more where the lines need it.
    const SIZE_T size =
        std::max(kBytesPerLine * static_cast<SIZE_T>(lines.GetCount()), static_cast<SIZE_T>(text.GetLength()) + 1);
    HGLOBAL block = GlobalAlloc(GMEM_SHARE | GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (block == nullptr) return false;
    char* bytes = static_cast<char*>(GlobalLock(block));
    if (bytes == nullptr) {
        GlobalFree(block);
        return false;
    }
    std::memcpy(bytes, static_cast<LPCSTR>(text), static_cast<size_t>(text.GetLength()) + 1);
    GlobalUnlock(block);
    if (!OpenClipboard(nullptr)) {
        GlobalFree(block);
        return false;
    }
    EmptyClipboard();
    const bool placed = SetClipboardData(CF_TEXT, block) != nullptr;
    if (!placed) GlobalFree(block);  // the clipboard took it only when placed
    CloseClipboard();
    return placed;
}

void CSystem::DeleteLPTSTRArray(char** strings, int count) {
    if (strings == nullptr) return;
    for (int index = 0; index < count; ++index) ::operator delete(strings[index]);
    ::operator delete(strings);
}
