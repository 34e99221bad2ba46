// The sizes a window may take: WM_GETMINMAXINFO asked over the layer's
// defaults whenever a window is made, sized (by a program, the mouse, the
// keys or the window manager) or maximised.
#include "WindowManager.h"

#include "platform/ui/Metrics.h"

#include <algorithm>

MINMAXINFO AskMinMaxInfo(HWND window) {
    RECT area{};
    {
        // The lock covers the lookup and is released before Deliver, since the window's answer to
        // the message may come back into the window manager.
        Guard guard = LockManager();
        const WindowObject* object = FindWindowObject(window);
        const WindowObject* parent = object != nullptr && object->parent != nullptr ? FindWindowObject(object->parent)
                                                                                    : nullptr;
        if (parent != nullptr)
            area = RECT{0, 0, Width(parent->client), Height(parent->client)};
    }
    // Without a parent, or with an empty parent client area, the work area is the base; a
    // 1920x1040 one at the origin gives a maximised size of 1920x1040 at (0, 0).
    if (Empty(area))
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    MINMAXINFO limits{};
    limits.ptMaxSize = POINT{Width(area), Height(area)};
    limits.ptMaxPosition = POINT{area.left, area.top};
    limits.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    limits.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    Deliver(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    // The window may have answered with a maximum below its minimum; the minimum wins, as
    // std::clamp needs ordered bounds.
    limits.ptMaxTrackSize.x = std::max(limits.ptMaxTrackSize.x, limits.ptMinTrackSize.x);
    limits.ptMaxTrackSize.y = std::max(limits.ptMaxTrackSize.y, limits.ptMinTrackSize.y);
    return limits;
}

bool HasTrackingLimits(DWORD style, bool topLevel) {
    // Neither WS_POPUP nor WS_CHILD means an overlapped window, which is limited even without a
    // sizing frame.
    const bool overlapped = (style & (WS_POPUP | WS_CHILD)) == 0;
    return topLevel && (style & WS_MINIMIZE) == 0 && ((style & WS_THICKFRAME) != 0 || overlapped);
}

// A 50x2000 request within 100x30 to 1000x800 becomes 100x800.
SIZE WithinTrackingLimits(SIZE size, const MINMAXINFO& limits) {
    return SIZE{std::clamp(size.cx, limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x),
                std::clamp(size.cy, limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y)};
}
