#include "platform/ui/Drop.h"

#include "platform/FileBytes.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

void DragAcceptFiles(HWND window, BOOL accept) {
    const LONG style = GetWindowLongA(window, GWL_EXSTYLE);
    SetWindowLongA(window, GWL_EXSTYLE, accept ? (style | WS_EX_ACCEPTFILES) : (style & ~WS_EX_ACCEPTFILES));
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
    const auto memory = reinterpret_cast<HGLOBAL>(drop);
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(memory));
    if (bytes == nullptr || point == nullptr) return FALSE;
    const bool header = GlobalSize(memory) >= DROPFILES_HEADER_SIZE;
    *point = header ? POINT{static_cast<LONG>(LoadLe32(bytes + 4)), static_cast<LONG>(LoadLe32(bytes + 8))} : POINT{0, 0};
    const bool client = header && LoadLe32(bytes + 12) == 0;
    GlobalUnlock(memory);
    return client ? TRUE : FALSE;
}

BOOL InjectFileDrop(HWND window, const std::vector<std::string>& files, POINT point) {
    HWND target = window;
    while (target != nullptr && (GetWindowLongA(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) == 0) {
        const HWND parent = GetParent(target);
        if (parent != nullptr) {
            ClientToScreen(target, &point);
            ScreenToClient(parent, &point);
        }
        target = parent;
    }
    if (target == nullptr) return FALSE;
    const HGLOBAL block = CreateFileDropBlock(files, point.x, point.y, GMEM_MOVEABLE);
    if (block != nullptr && PostMessageA(target, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0)) return TRUE;
    if (block != nullptr) GlobalFree(block);
    return FALSE;
}
