// Files dropped on windows: windows that accept them get WM_DROPFILES with a
// file-drop block (ShellDrop.h), which the receiver frees with DragFinish.
#pragma once

#include "platform/ShellDrop.h"
#include "platform/ui/Types.h"
#include "platform/ui/Wnd.h"

#include <string>
#include <vector>

// Sets or clears WS_EX_ACCEPTFILES.
void DragAcceptFiles(HWND window, BOOL accept);
// The drop point, in the client coordinates of the window dropped on; TRUE
// when it lies in the client area (the non-client flag is clear).
BOOL DragQueryPoint(HDROP drop, POINT* point);

// A drop of files at a point of a window's client area, as a desktop's
// drag and drop delivers it: the window, or its nearest ancestor that accepts
// files, is posted WM_DROPFILES with a block of ANSI paths and the point in
// its own client coordinates. FALSE when no window there accepts files.
BOOL InjectFileDrop(HWND window, const std::vector<std::string>& files, POINT point);

namespace msg {

// ON_WM_DROPFILES: void OnDropFiles(HDROP); the handler frees the drop.
template <class C>
Decl<C> onDropFiles(void (C::*handler)(HDROP))
{
    return detail::Cracked<C>(WM_DROPFILES, [handler](C& target, WPARAM w, LPARAM) -> LRESULT {
        (target.*handler)(reinterpret_cast<HDROP>(w));
        return 0;
    });
}

}  // namespace msg
