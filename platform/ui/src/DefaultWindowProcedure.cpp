// The default answers to messages, and calling procedures.
#include "DisplayBackend.h"
#include "NonClient.h"
#include "WindowManager.h"
#include "WindowScrollBars.h"

#include "platform/ui/Metrics.h"

#include <algorithm>
#include <cstring>

namespace {

// The client area inside a window rectangle, by the frame of the styles.
void ShrinkByFrame(HWND window, RECT& rect) {
    FrameFacts frame;
    if (!FrameFactsOf(window, frame))
        return;
    if ((frame.style & WS_MINIMIZE) != 0) {
        // A minimised window is its caption: no client area.
        rect.right = rect.left;
        rect.bottom = rect.top;
        return;
    }
    RECT border{};
    AddFrame(border, frame.style, frame.exStyle, frame.menu);
    rect.left -= border.left;
    rect.top -= border.top;
    rect.right = std::max(rect.left, rect.right - border.right);
    rect.bottom = std::max(rect.top, rect.bottom - border.bottom);
}

LRESULT HitTest(HWND window, LPARAM lParam) {
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    FrameFacts frame;
    if (!FrameFactsOf(window, frame) || !Contains(frame.window, point))
        return HTNOWHERE;
    if (Contains(frame.client, point))
        return HTCLIENT;
    if (const LRESULT caption = CaptionHitTest(frame, point); caption != HTNOWHERE)
        return caption;
    if (frame.menu && Contains(MenuBarRect(frame), point))
        return HTMENU;
    if ((frame.style & WS_MINIMIZE) != 0)
        return HTBORDER;
    if (const LRESULT bar = ScrollBarHitTest(frame, point); bar != HTNOWHERE)
        return bar;
    return BorderHitTest(frame, point);
}

LRESULT CopyText(HWND window, WPARAM size, LPARAM buffer) {
    char* text = reinterpret_cast<char*>(buffer);
    if (text == nullptr || size == 0)
        return 0;
    Guard guard = LockManager();
    const WindowObject* object = FindWindowObject(window);
    const size_t count = object == nullptr ? 0 : std::min(object->text.size(), static_cast<size_t>(size - 1));
    if (count > 0)
        std::memcpy(text, object->text.data(), count);
    text[count] = '\0';
    return static_cast<LRESULT>(count);
}

BOOL SetText(HWND window, LPCSTR text) {
    Guard guard = LockManager();
    WindowObject* object = FindWindowObject(window);
    if (object == nullptr)
        return FALSE;
    object->text = text == nullptr ? "" : text;
    return TRUE;
}

LRESULT TextLength(HWND window) {
    Guard guard = LockManager();
    const WindowObject* object = FindWindowObject(window);
    return object == nullptr ? 0 : static_cast<LRESULT>(object->text.size());
}

HWND ChildsParent(HWND window) {
    FrameFacts frame;
    return FrameFactsOf(window, frame) && (frame.style & WS_CHILD) != 0 ? frame.parent : nullptr;
}

LRESULT SetCursorByClass(HWND window, WPARAM wParam, LPARAM lParam) {
    if (HWND parent = ChildsParent(window); parent != nullptr && SendMessageA(parent, WM_SETCURSOR, wParam, lParam))
        return TRUE;
    const auto hit = static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam)));
    if (hit != HTCLIENT) {
        SetCursor(LoadSystemCursor(FrameCursor(hit)));
        return FALSE;
    }
    HCURSOR cursor = reinterpret_cast<HCURSOR>(GetClassLongPtrA(window, GCLP_HCURSOR));
    if (cursor != nullptr)
        SetCursor(cursor);
    return FALSE;
}

LRESULT MouseActivate(HWND window, WPARAM wParam, LPARAM lParam) {
    if (HWND parent = ChildsParent(window); parent != nullptr) {
        const LRESULT answer = SendMessageA(parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (answer != 0)
            return answer;
    }
    return MA_ACTIVATE;
}

void ChangeFrame(HWND window) {
    Guard guard = LockManager();
    if (WindowObject* object = FindWindowObject(window))
        MarkFrameChanged(*object);
}

LRESULT PassToParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND parent = ChildsParent(window);
    return parent == nullptr ? 0 : SendMessageA(parent, message, wParam, lParam);
}

// A top-level frame keeps to its tracking limits whoever sizes it.
void KeepWithinLimits(HWND window, WINDOWPOS& position) {
    FrameFacts frame;
    if ((position.flags & SWP_NOSIZE) != 0 || !FrameFactsOf(window, frame) ||
        !HasTrackingLimits(frame.style, frame.parent == nullptr))
        return;
    const SIZE size = WithinTrackingLimits(SIZE{position.cx, position.cy}, AskMinMaxInfo(window));
    position.cx = size.cx;
    position.cy = size.cy;
}

// The window menu's commands: close, the show states, moving, sizing and the menus; and the press on a scroll bar.
LRESULT SystemCommand(HWND window, WPARAM command, LPARAM lParam) {
    switch (command & 0xFFF0) {
    case SC_VSCROLL:
    case SC_HSCROLL:
        TrackScrollBar(window, (command & 0xFFF0) == SC_VSCROLL ? SB_VERT : SB_HORZ,
                       POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        break;
    case SC_CLOSE: SendMessageA(window, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(window, SW_MAXIMIZE); break;
    case SC_RESTORE: ShowWindow(window, SW_RESTORE); break;
    case SC_MOVE:
    case SC_SIZE: MoveOrSize(window, command, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); break;
    case SC_KEYMENU: KeyMenu(window, static_cast<WPARAM>(lParam)); break;
    default: break;
    }
    return 0;
}

}  // namespace

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (create != nullptr && create->lpszName != nullptr && !IS_INTRESOURCE(create->lpszName))
            SetText(window, create->lpszName);
        return TRUE;
    }
    case WM_NCCALCSIZE:
        if (wParam != 0)
            ShrinkByFrame(window, reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]);
        else
            ShrinkByFrame(window, *reinterpret_cast<RECT*>(lParam));
        return 0;
    case WM_SETTEXT: {
        const BOOL done = SetText(window, reinterpret_cast<LPCSTR>(lParam));
        ChangeFrame(window);
        DisplayWindowTitle(window);
        return done;
    }
    case WM_GETTEXT: return CopyText(window, wParam, lParam);
    case WM_GETTEXTLENGTH: return TextLength(window);
    case WM_ERASEBKGND: return EraseBackground(window, reinterpret_cast<HDC>(wParam));
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_SYSCOMMAND: return SystemCommand(window, wParam, lParam);
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR: SystemKey(window, message, wParam); return 0;
    case WM_NCHITTEST: return HitTest(window, lParam);
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTVSCROLL || wParam == HTHSCROLL) {
            SendMessageA(window, WM_SYSCOMMAND, (wParam == HTVSCROLL ? SC_VSCROLL : SC_HSCROLL) | wParam, lParam);
            return 0;
        }
        return message == WM_NCLBUTTONDOWN ? NonClientButtonDown(window, wParam, lParam)
                                           : NonClientDoubleClick(window, wParam, lParam);
    case WM_SETCURSOR: return SetCursorByClass(window, wParam, lParam);
    case WM_MOUSEACTIVATE: return MouseActivate(window, wParam, lParam);
    case WM_ACTIVATE:
        if (LOWORD(static_cast<DWORD>(wParam)) != WA_INACTIVE && !IsIconic(window))
            SetFocus(FocusOnActivation(window));
        return 0;
    case WM_NCACTIVATE: ChangeFrame(window); return TRUE;
    case WM_NCPAINT: PaintFrame(window); return 0;
    case WM_WINDOWPOSCHANGING: KeepWithinLimits(window, *reinterpret_cast<WINDOWPOS*>(lParam)); return 0;
    case WM_WINDOWPOSCHANGED: SendMoveAndSize(window, *reinterpret_cast<const WINDOWPOS*>(lParam)); return 0;
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_HELP: return PassToParent(window, message, wParam, lParam);
    case WM_QUERYENDSESSION: return TRUE;
    default: return 0;
    }
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure == nullptr ? 0 : procedure(window, message, wParam, lParam);
}
