/*
 * Implements the MDI client window class, which keeps the handle of the active child in its own
 * extra window bytes. Activation by message, stepping to a neighbour and replacing a destroyed
 * child all go through Activate, which updates that handle, notifies both children and moves the
 * focus. RegisterMDIClientClass has to run before a window of this class is created.
 */
#include "MDIClient.h"

#include "platform/ui/DocView.h"
#include "platform/ui/Input.h"
#include "platform/ui/SystemColors.h"

namespace {

HWND ActiveChild(HWND client)
{
    auto active = reinterpret_cast<HWND>(::GetWindowLongPtrA(client, 0));
    // The stored handle can outlive its window, so a dead one is reported as no active child.
    return ::IsWindow(active) ? active : nullptr;
}

void Activate(HWND client, HWND child)
{
    HWND old = ActiveChild(client);
    // Repeating the current activation sends no messages, and a window that is not a direct child
    // of this client is refused. Null passes while a child is active, and leaves none active.
    if (child == old || (child != nullptr && ::GetParent(child) != client))
        return;
    ::SetWindowLongPtrA(client, 0, reinterpret_cast<LONG_PTR>(child));
    // The new handle is stored before these messages go out, so a handler that asks for
    // WM_MDIGETACTIVE already gets the new child.
    if (old != nullptr) {
        ::SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
        ::SendMessageA(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
    }
    if (child == nullptr)
        return;
    ::SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SendMessageA(child, WM_NCACTIVATE, TRUE, 0);
    ::SendMessageA(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
    // Focus already on a control inside the child stays there.
    HWND focus = ::GetFocus();
    if (focus != child && !::IsChild(child, focus))
        ::SetFocus(child);
}

// The child after (or before) the given one in the client's order, wrapping
// around; never the given one itself.
HWND Neighbour(HWND client, HWND child, bool previous)
{
    HWND first = ::GetWindow(client, GW_CHILD);
    if (child == nullptr)
        return first;
    HWND next = ::GetWindow(child, previous ? GW_HWNDPREV : GW_HWNDNEXT);
    // With children A, B and C, the one after C is A and the one before A is C. A lone child wraps
    // to itself, which the return turns into null.
    if (next == nullptr)
        next = previous ? ::GetWindow(first, GW_HWNDLAST) : first;
    return next != child ? next : nullptr;
}

LRESULT MDIClientProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MDIGETACTIVE:
        if (lParam != 0)
            *reinterpret_cast<BOOL*>(lParam) = FALSE;
        return reinterpret_cast<LRESULT>(ActiveChild(window));
    case WM_MDIACTIVATE:
        Activate(window, reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_MDINEXT: {
        HWND from = wParam != 0 ? reinterpret_cast<HWND>(wParam) : ActiveChild(window);
        if (HWND next = Neighbour(window, from, lParam != 0))
            Activate(window, next);
        return 0;
    }
    case WM_MDIDESTROY:
        ::DestroyWindow(reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_PARENTNOTIFY:
        // The active child going: the next one takes over.
        if (LOWORD(static_cast<DWORD>(wParam)) == WM_DESTROY && reinterpret_cast<HWND>(lParam) == ActiveChild(window)) {
            // The neighbour is looked up while the dying window is still among its siblings.
            // Clearing the slot then keeps Activate from sending deactivation messages to that
            // window; if no neighbour is left, Activate returns at once.
            HWND next = Neighbour(window, reinterpret_cast<HWND>(lParam), false);
            ::SetWindowLongPtrA(window, 0, 0);
            Activate(window, next);
        }
        return 0;
    default:
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

void RegisterMDIClientClass()
{
    static const ATOM atom = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &MDIClientProcedure;
        // Reserves the slot at offset 0 where the active child is stored.
        windowClass.cbWndExtra = sizeof(HWND);
        windowClass.hCursor = LoadSystemCursor(IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_APPWORKSPACE + 1));
        windowClass.lpszClassName = MDI_CLIENT_CLASS;
        return ::RegisterClassA(&windowClass);
    }();
    (void)atom;
}
