// Focus, activation, capture, enabling, cursors and the key state.
#include "DisplayBackend.h"
#include "WindowManager.h"

#include "platform/Errors.h"

#include <array>

namespace {

// Whether a top-level window of this thread other than leaving can be made
// active: shown and enabled (and, unless minimisedToo, not minimised).
bool CanBeActivated(const WindowObject* candidate, HWND leaving, bool minimisedToo) {
    const DWORD unwanted = WS_DISABLED | (minimisedToo ? 0 : WS_MINIMIZE);
    return candidate != nullptr && candidate->handle != leaving && candidate->thread == GetCurrentThreadId() &&
           !candidate->destroying && (candidate->style & WS_VISIBLE) != 0 && (candidate->style & unwanted) == 0 &&
           !candidate->messageOnly;
}

// Another top-level window of the thread to activate when one leaves: the
// owner first, then the next visible and enabled one in Z order.
HWND NextToActivate(HWND leaving) {
    const WindowObject* window = FindWindowObject(leaving);
    if (window != nullptr && CanBeActivated(FindWindowObject(window->owner), leaving, false))
        return window->owner;
    for (HWND candidate : Manager().topLevel)
        if (CanBeActivated(FindWindowObject(candidate), leaving, false))
            return candidate;
    return nullptr;
}

struct CursorShape {
    WORD id;
};
constexpr std::array<CursorShape, 14> systemCursors = {{{32512}, {32513}, {32514}, {32515}, {32516}, {32642},
                                                        {32643}, {32644}, {32645}, {32646}, {32648}, {32649},
                                                        {32650}, {32651}}};

}  // namespace

HWND SetFocus(HWND window) {
    HWND old = nullptr;
    {
        Guard guard = LockManager();
        ThreadQueue& queue = CurrentQueue();
        old = queue.focus;
        if (window == nullptr) {
            queue.focus = nullptr;
        } else {
            const WindowObject* object = WindowOrError(window);
            if (object == nullptr)
                return nullptr;
            if (object->thread != GetCurrentThreadId()) {
                SetLastError(ERROR_ACCESS_DENIED);
                return nullptr;
            }
            if (window == old)
                return old;
        }
    }
    if (window != nullptr) {
        HWND topLevel = nullptr;
        {
            Guard guard = LockManager();
            topLevel = TopLevelOf(window);
            if (CurrentQueue().active == topLevel)
                topLevel = nullptr;
        }
        if (topLevel != nullptr)
            ActivateTopLevel(topLevel, WA_ACTIVE);
        Guard guard = LockManager();
        old = CurrentQueue().focus;
        if (old == window || FindWindowObject(window) == nullptr)
            return old;
        CurrentQueue().focus = window;
        if (WindowObject* top = FindWindowObject(TopLevelOf(window)))
            top->lastFocus = window;
    }
    if (old != nullptr)
        Deliver(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (window != nullptr && GetFocus() == window)
        Deliver(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND WindowToSwitchTo(HWND from, bool bottom) {
    Guard guard = LockManager();
    // Captioned windows only: menus, tips and dropped lists are no place to switch to.
    std::vector<HWND> candidates;
    for (HWND candidate : Manager().topLevel) {
        const WindowObject* object = FindWindowObject(candidate);
        if (CanBeActivated(object, from, true) && (object->style & WS_CAPTION) == WS_CAPTION)
            candidates.push_back(candidate);
    }
    if (candidates.empty())
        return nullptr;
    return bottom ? candidates.back() : candidates.front();
}

HWND FocusOnActivation(HWND topLevel) {
    Guard guard = LockManager();
    const WindowObject* top = FindWindowObject(topLevel);
    const WindowObject* last = top == nullptr ? nullptr : FindWindowObject(top->lastFocus);
    const bool usable = last != nullptr && !last->destroying && InTree(topLevel, last->handle) && Visible(*last) &&
                        Enabled(*last);
    return usable ? last->handle : topLevel;
}

HWND GetFocus() {
    Guard guard = LockManager();
    return CurrentQueue().focus;
}

void ActivateTopLevel(HWND window, WORD how) {
    HWND old = nullptr;
    {
        Guard guard = LockManager();
        ThreadQueue& queue = CurrentQueue();
        old = queue.active;
        if (old == window)
            return;
        queue.active = window;
        if (window != nullptr)
            Manager().foreground = window;
        else if (Manager().foreground == old)
            Manager().foreground = nullptr;
        if (const WindowObject* object = FindWindowObject(window))
            DisplayWindowActivated(*object);
    }
    if (old != nullptr && IsWindow(old)) {
        Deliver(old, WM_NCACTIVATE, FALSE, reinterpret_cast<LPARAM>(window));
        Deliver(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(window));
    }
    if (window == nullptr) {
        Guard guard = LockManager();
        CurrentQueue().focus = nullptr;
        return;
    }
    BringWindowToTop(window);
    Deliver(window, WM_NCACTIVATE, TRUE, reinterpret_cast<LPARAM>(old));
    Deliver(window, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(window) ? 1 : 0), reinterpret_cast<LPARAM>(old));
    // The focus lies in the active window or nowhere (a minimised window takes
    // none): keys then go to the active window itself.
    bool focusElsewhere = false;
    {
        Guard guard = LockManager();
        const HWND focus = CurrentQueue().focus;
        focusElsewhere = focus != nullptr && CurrentQueue().active == window && !InTree(window, focus);
    }
    if (focusElsewhere)
        SetFocus(nullptr);
}

HWND SetActiveWindow(HWND window) {
    HWND old = GetActiveWindow();
    if (window != nullptr) {
        Guard guard = LockManager();
        const WindowObject* object = WindowOrError(window);
        if (object == nullptr)
            return nullptr;
        window = TopLevelOf(window);
    }
    ActivateTopLevel(window, WA_ACTIVE);
    return old;
}

HWND GetActiveWindow() {
    Guard guard = LockManager();
    return CurrentQueue().active;
}

BOOL SetForegroundWindow(HWND window) {
    if (!IsWindow(window))
        return FALSE;
    SetActiveWindow(window);
    Guard guard = LockManager();
    Manager().foreground = TopLevelOf(window);
    return TRUE;
}

HWND GetForegroundWindow() {
    Guard guard = LockManager();
    return Manager().foreground;
}

void ForgetInputState(HWND root, bool staysActiveAlone) {
    HWND focus = nullptr;
    bool capture = false;
    HWND nextActive = nullptr;
    bool deactivate = false;
    {
        Guard guard = LockManager();
        ThreadQueue& queue = CurrentQueue();
        if (InTree(root, queue.focus))
            focus = queue.focus;
        capture = InTree(root, queue.capture);
        if (InTree(root, queue.active)) {
            nextActive = NextToActivate(queue.active);
            deactivate = nextActive != nullptr || !staysActiveAlone;
        }
    }
    if (focus != nullptr) {
        {
            Guard guard = LockManager();
            CurrentQueue().focus = nullptr;
        }
        Deliver(focus, WM_KILLFOCUS, 0, 0);
    }
    if (capture)
        ReleaseCapture();
    if (deactivate)
        ActivateTopLevel(nextActive, WA_ACTIVE);
}

BOOL EnableWindow(HWND window, BOOL enable) {
    bool wasDisabled = false;
    {
        Guard guard = LockManager();
        WindowObject* object = WindowOrError(window);
        if (object == nullptr)
            return FALSE;
        wasDisabled = (object->style & WS_DISABLED) != 0;
        if (wasDisabled == !enable)
            return wasDisabled;
        if (enable)
            object->style &= ~WS_DISABLED;
        else
            object->style |= WS_DISABLED;
    }
    if (!enable) {
        Guard guard = LockManager();
        const bool hadFocus = InTree(window, CurrentQueue().focus);
        guard.unlock();
        if (hadFocus)
            SetFocus(nullptr);
    }
    Deliver(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
    Guard guard = LockManager();
    const WindowObject* object = FindWindowObject(window);
    return object != nullptr && (object->style & WS_DISABLED) == 0;
}

HWND SetCapture(HWND window) {
    HWND old = nullptr;
    {
        Guard guard = LockManager();
        if (WindowOrError(window) == nullptr)
            return nullptr;
        ThreadQueue& queue = CurrentQueue();
        old = queue.capture;
        if (old == window)
            return old;
        queue.capture = window;
    }
    if (old != nullptr)
        Deliver(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return old;
}

BOOL ReleaseCapture() {
    HWND old = nullptr;
    {
        Guard guard = LockManager();
        ThreadQueue& queue = CurrentQueue();
        old = queue.capture;
        queue.capture = nullptr;
    }
    if (old != nullptr)
        Deliver(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    Guard guard = LockManager();
    return CurrentQueue().capture;
}

HCURSOR LoadSystemCursor(LPCSTR id) {
    for (const CursorShape& shape : systemCursors)
        if (IS_INTRESOURCE(id) && shape.id == static_cast<WORD>(reinterpret_cast<ULONG_PTR>(id)))
            return reinterpret_cast<HCURSOR>(const_cast<CursorShape*>(&shape));
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

WORD SystemCursorId(HCURSOR cursor) {
    for (const CursorShape& shape : systemCursors)
        if (reinterpret_cast<const void*>(cursor) == &shape)
            return shape.id;
    return 0;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = nullptr;
    {
        Guard guard = LockManager();
        old = Manager().cursor;
        Manager().cursor = cursor;
    }
    if (cursor != old)
        DisplayCursor(cursor);
    return old;
}

HCURSOR GetCursor() {
    Guard guard = LockManager();
    return Manager().cursor;
}

BOOL GetCursorPos(LPPOINT point) {
    if (point == nullptr)
        return FALSE;
    Guard guard = LockManager();
    *point = Manager().cursorPos;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    Guard guard = LockManager();
    Manager().cursorPos = POINT{x, y};
    return TRUE;
}

SHORT GetKeyState(int key) {
    Guard guard = LockManager();
    const BYTE state = Manager().keys[key & 0xFF];
    return static_cast<SHORT>(((state & 0x80) != 0 ? 0xFF80 : 0) | (state & 0x01));
}

SHORT GetAsyncKeyState(int key) {
    Guard guard = LockManager();
    return (Manager().asyncKeys[key & 0xFF] & 0x80) != 0 ? static_cast<SHORT>(0x8000) : 0;
}
