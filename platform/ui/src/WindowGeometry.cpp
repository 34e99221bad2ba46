// Rectangles, coordinates, positions, Z order, show state and hit testing.
#include "DisplayBackend.h"
#include "WindowManager.h"

#include "platform/ui/Metrics.h"

#include "platform/Errors.h"

#include <algorithm>

namespace {

// Not a window of the table: the screen.
HWND const Desktop = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10010));

// Internal flags of WM_WINDOWPOSCHANGED: what of the client area stayed.
constexpr UINT SWP_NOCLIENTSIZE = 0x0800;
constexpr UINT SWP_NOCLIENTMOVE = 0x1000;

RECT ScreenRect() { return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

// The top-level windows the window owns move to just above it, keeping their
// order, and theirs above them: an owned window never hides behind its owner.
void KeepOwnedAbove(std::vector<HWND>& topLevel, HWND owner) {
    std::vector<HWND> owned;
    for (HWND candidate : topLevel)
        if (const WindowObject* object = FindWindowObject(candidate); object != nullptr && object->owner == owner)
            owned.push_back(candidate);
    for (HWND window : owned) {
        std::erase(topLevel, window);
        topLevel.insert(std::find(topLevel.begin(), topLevel.end(), owner), window);
    }
    for (HWND window : owned)
        KeepOwnedAbove(topLevel, window);
}

void PlaceInZOrder(WindowObject& window, HWND insertAfter) {
    std::vector<HWND>& siblings = SiblingsOf(window);
    std::erase(siblings, window.handle);
    if (insertAfter == HWND_TOPMOST)
        window.exStyle |= WS_EX_TOPMOST;
    else if (insertAfter == HWND_NOTOPMOST)
        window.exStyle &= ~WS_EX_TOPMOST;
    auto position = siblings.begin();
    if (insertAfter == HWND_BOTTOM) {
        position = siblings.end();
    } else if (insertAfter != HWND_TOP && insertAfter != HWND_TOPMOST && insertAfter != HWND_NOTOPMOST) {
        position = std::find(siblings.begin(), siblings.end(), insertAfter);
        position = position == siblings.end() ? siblings.begin() : position + 1;
    }
    siblings.insert(position, window.handle);
    if (window.parent == nullptr)
        KeepOwnedAbove(siblings, window.handle);
}

// The parent's client area a child covered, to paint again once it moved away.
void ExposeParent(const WindowObject& window, const RECT& area) {
    if (window.parent != nullptr)
        AddToUpdate(*FindWindowObject(window.parent), area, true);
}

struct Placement {
    RECT rect;
    DWORD style;
};

// Where a window goes when it is minimised: off the screen when a window
// manager keeps it among its icons; else, as the platform lays icons out
// without a task bar, its caption SM_CXMINIMIZED wide in the first free place
// along the bottom of the work area (its parent's client area), from the left.
RECT IconicRect(const WindowObject& window) {
    RECT frame{};
    AddFrame(frame, window.style & ~(WS_HSCROLL | WS_VSCROLL), window.exStyle & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE),
             false);
    const LONG width = GetSystemMetrics(SM_CXMINIMIZED);
    const LONG height = (window.style & WS_CAPTION) == WS_CAPTION ? Height(frame) : GetSystemMetrics(SM_CYMINIMIZED);
    if (DisplayKeepsIcon(window))
        return RECT{-32000, -32000, -32000 + width, -32000 + height};
    RECT area{};
    if (const WindowObject* parent = window.parent != nullptr ? FindWindowObject(window.parent) : nullptr)
        area = RECT{0, 0, Width(parent->client), Height(parent->client)};
    else
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    const LONG spacingX = GetSystemMetrics(SM_CXMINSPACING);
    const LONG spacingY = GetSystemMetrics(SM_CYMINSPACING);
    const LONG perRow = std::max<LONG>(1, Width(area) / spacingX);
    auto taken = [&](POINT corner) {
        for (HWND sibling : SiblingsOf(window)) {
            const WindowObject* other = FindWindowObject(sibling);
            if (sibling != window.handle && other != nullptr && (other->style & (WS_MINIMIZE | WS_VISIBLE)) == (WS_MINIMIZE | WS_VISIBLE) &&
                other->rect.left == corner.x && other->rect.top == corner.y)
                return true;
        }
        return false;
    };
    for (LONG slot = 0;; ++slot) {
        const POINT corner{area.left + slot % perRow * spacingX, area.bottom - (slot / perRow + 1) * spacingY};
        if (!taken(corner))
            return RECT{corner.x, corner.y, corner.x + width, corner.y + height};
    }
}

// Where a show command puts the window; limits are the window's when it maximises.
Placement PlacementFor(const WindowObject& window, int command, const MINMAXINFO& limits) {
    Placement placement{window.rect, window.style};
    const bool minimized = (window.style & WS_MINIMIZE) != 0;
    const bool maximized = (window.style & WS_MAXIMIZE) != 0;
    switch (command) {
    case SW_SHOWMAXIMIZED: {
        const SIZE size = WithinTrackingLimits(SIZE{limits.ptMaxSize.x, limits.ptMaxSize.y}, limits);
        placement.rect = RECT{limits.ptMaxPosition.x, limits.ptMaxPosition.y, limits.ptMaxPosition.x + size.cx,
                              limits.ptMaxPosition.y + size.cy};
        placement.style = (window.style & ~WS_MINIMIZE) | WS_MAXIMIZE;
        break;
    }
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        if (!minimized)
            placement.rect = IconicRect(window);
        placement.style = (window.style & ~WS_MAXIMIZE) | WS_MINIMIZE;
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        if (minimized || maximized)
            placement.rect = window.normalRect;
        placement.style = window.style & ~(WS_MINIMIZE | WS_MAXIMIZE);
        break;
    default: break;
    }
    return placement;
}

bool Activates(int command) {
    switch (command) {
    case SW_HIDE:
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
    case SW_SHOWMINNOACTIVE:
    case SW_MINIMIZE: return false;
    default: return true;
    }
}

HWND DeepestChildAt(HWND parent, POINT screen) {
    const WindowObject* window = FindWindowObject(parent);
    if (!Contains(ScreenClientRect(*window), screen))
        return parent;
    for (HWND child : window->children) {
        const WindowObject* object = FindWindowObject(child);
        if ((object->style & WS_VISIBLE) == 0 || (object->style & WS_DISABLED) != 0)
            continue;
        if (Contains(ScreenWindowRect(*object), screen))
            return DeepestChildAt(child, screen);
    }
    return parent;
}

}  // namespace

void CalculateClient(HWND window) {
    RECT rect{};
    {
        Guard guard = LockManager();
        const WindowObject* object = FindWindowObject(window);
        if (object == nullptr)
            return;
        rect = object->rect;
    }
    Deliver(window, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rect));
    Guard guard = LockManager();
    WindowObject* object = FindWindowObject(window);
    if (object == nullptr)
        return;
    rect.left = std::clamp(rect.left, object->rect.left, object->rect.right);
    rect.top = std::clamp(rect.top, object->rect.top, object->rect.bottom);
    rect.right = std::clamp(rect.right, rect.left, object->rect.right);
    rect.bottom = std::clamp(rect.bottom, rect.top, object->rect.bottom);
    object->client = rect;
}

void HideForDestruction(HWND window) {
    Guard guard = LockManager();
    WindowObject* object = FindWindowObject(window);
    if (object == nullptr || (object->style & WS_VISIBLE) == 0)
        return;
    object->style &= ~WS_VISIBLE;
    ExposeParent(*object, object->rect);
    if (object->parent == nullptr)
        DisplayWindowPlaced(*object);
}

HWND GetDesktopWindow() { return Desktop; }

namespace {

BOOL AnswerRect(HWND window, LPRECT rect, RECT (*of)(const WindowObject&)) {
    Guard guard = LockManager();
    if (window == Desktop && rect != nullptr) {
        *rect = ScreenRect();
        return TRUE;
    }
    const WindowObject* object = WindowOrError(window);
    if (object == nullptr || rect == nullptr)
        return FALSE;
    *rect = of(*object);
    return TRUE;
}

RECT ClientArea(const WindowObject& window) { return RECT{0, 0, Width(window.client), Height(window.client)}; }

}  // namespace

BOOL GetWindowRect(HWND window, LPRECT rect) { return AnswerRect(window, rect, &ScreenWindowRect); }

BOOL GetClientRect(HWND window, LPRECT rect) { return AnswerRect(window, rect, &ClientArea); }

namespace {

// The screen position of a window's client origin; the screen's own for none or the desktop.
bool OriginOf(HWND window, POINT& origin) {
    origin = POINT{0, 0};
    if (window == nullptr || window == Desktop)
        return true;
    const WindowObject* object = WindowOrError(window);
    if (object == nullptr)
        return false;
    origin = ClientOrigin(*object);
    return true;
}

}  // namespace

BOOL ClientToScreen(HWND window, LPPOINT point) {
    Guard guard = LockManager();
    POINT origin{};
    if (point == nullptr || !OriginOf(window, origin) || window == nullptr)
        return FALSE;
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND window, LPPOINT point) {
    Guard guard = LockManager();
    POINT origin{};
    if (point == nullptr || !OriginOf(window, origin) || window == nullptr)
        return FALSE;
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    Guard guard = LockManager();
    POINT fromOrigin{};
    POINT toOrigin{};
    if (!OriginOf(from, fromOrigin) || !OriginOf(to, toOrigin))
        return 0;
    const LONG dx = fromOrigin.x - toOrigin.x;
    const LONG dy = fromOrigin.y - toOrigin.y;
    for (UINT index = 0; index < count; ++index) {
        points[index].x += dx;
        points[index].y += dy;
    }
    SetLastError(0);
    return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    AddFrame(*rect, style, exStyle, menu != FALSE);
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    WINDOWPOS position{window, insertAfter, x, y, width, height, flags};
    {
        Guard guard = LockManager();
        const WindowObject* object = WindowOrError(window);
        if (object == nullptr)
            return FALSE;
        if ((flags & SWP_NOMOVE) != 0) {
            position.x = object->rect.left;
            position.y = object->rect.top;
        }
        if ((flags & SWP_NOSIZE) != 0) {
            position.cx = Width(object->rect);
            position.cy = Height(object->rect);
        }
    }
    if ((flags & SWP_NOSENDCHANGING) == 0)
        Deliver(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));

    Guard guard = LockManager();
    WindowObject* object = FindWindowObject(window);
    if (object == nullptr)
        return FALSE;
    const RECT oldRect = object->rect;
    const RECT oldClient = object->client;
    const bool wasVisible = (object->style & WS_VISIBLE) != 0;
    const RECT newRect{position.x, position.y, position.x + std::max(position.cx, 0),
                       position.y + std::max(position.cy, 0)};
    const bool sized = Width(newRect) != Width(oldRect) || Height(newRect) != Height(oldRect);
    object->rect = newRect;
    object->client = Offset(oldClient, newRect.left - oldRect.left, newRect.top - oldRect.top);
    if ((flags & SWP_NOZORDER) == 0)
        PlaceInZOrder(*object, position.hwndInsertAfter);
    if ((flags & SWP_SHOWWINDOW) != 0)
        object->style |= WS_VISIBLE;
    if ((flags & SWP_HIDEWINDOW) != 0)
        object->style &= ~WS_VISIBLE;
    if ((object->style & (WS_MINIMIZE | WS_MAXIMIZE)) == 0)
        object->normalRect = newRect;
    guard.unlock();

    if (sized || (flags & SWP_FRAMECHANGED) != 0)
        CalculateClient(window);

    guard.lock();
    object = FindWindowObject(window);
    if (object == nullptr)
        return FALSE;
    const bool visible = (object->style & WS_VISIBLE) != 0;
    SizeSurface(*object);
    if (visible && (sized || !wasVisible || (flags & SWP_FRAMECHANGED) != 0))
        MarkFrameChanged(*object);
    if (wasVisible && (!visible || oldRect.left != newRect.left || oldRect.top != newRect.top || sized))
        ExposeParent(*object, oldRect);
    DisplayWindowPlaced(*object);
    const RECT newClient = object->client;
    guard.unlock();

    const bool redraw = (flags & SWP_NOREDRAW) == 0;
    if (visible && redraw && (sized || !wasVisible || (flags & SWP_FRAMECHANGED) != 0 || oldRect.left != newRect.left ||
                              oldRect.top != newRect.top))
        InvalidateArea(window, nullptr, true);
    if (Width(newClient) == Width(oldClient) && Height(newClient) == Height(oldClient))
        position.flags |= SWP_NOCLIENTSIZE;
    if (newClient.left == oldClient.left && newClient.top == oldClient.top)
        position.flags |= SWP_NOCLIENTMOVE;
    position.x = newRect.left;
    position.y = newRect.top;
    position.cx = Width(newRect);
    position.cy = Height(newRect);
    Deliver(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
    return TRUE;
}

void SendMoveAndSize(HWND window, const WINDOWPOS& position) {
    RECT client{};
    DWORD style = 0;
    {
        Guard guard = LockManager();
        const WindowObject* object = FindWindowObject(window);
        if (object == nullptr)
            return;
        client = object->client;
        style = object->style;
    }
    if ((position.flags & SWP_NOCLIENTMOVE) == 0)
        SendMessageA(window, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(client.left), static_cast<WORD>(client.top)));
    if ((position.flags & SWP_NOCLIENTSIZE) == 0) {
        const WPARAM kind = (style & WS_MAXIMIZE) != 0   ? SIZE_MAXIMIZED
                            : (style & WS_MINIMIZE) != 0 ? SIZE_MINIMIZED
                                                         : SIZE_RESTORED;
        SendMessageA(window, WM_SIZE, kind,
                     MAKELPARAM(static_cast<WORD>(Width(client)), static_cast<WORD>(Height(client))));
    }
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND window) {
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL ShowWindow(HWND window, int command) {
    Placement placement{};
    bool wasVisible = false;
    bool child = false;
    const MINMAXINFO limits = command == SW_SHOWMAXIMIZED && IsWindow(window) ? AskMinMaxInfo(window) : MINMAXINFO{};
    {
        Guard guard = LockManager();
        WindowObject* object = WindowOrError(window);
        if (object == nullptr)
            return FALSE;
        wasVisible = (object->style & WS_VISIBLE) != 0;
        child = object->parent != nullptr;
        placement = PlacementFor(*object, command, limits);
        if (command != SW_HIDE && object->messageOnly)
            return wasVisible;
        object->style = placement.style | (object->style & WS_VISIBLE);
    }
    if (command == SW_HIDE) {
        if (!wasVisible)
            return FALSE;
        Deliver(window, WM_SHOWWINDOW, FALSE, 0);
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ForgetInputState(window);
        return TRUE;
    }
    if (!wasVisible)
        Deliver(window, WM_SHOWWINDOW, TRUE, 0);
    SetWindowPos(window, nullptr, placement.rect.left, placement.rect.top, Width(placement.rect),
                 Height(placement.rect), SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if (!child && Activates(command))
        ActivateTopLevel(window, WA_ACTIVE);
    if (command == SW_MINIMIZE || command == SW_SHOWMINNOACTIVE) {
        // Where no manager keeps its icon, the caption left on the screen stays
        // active when no other window can be: the keys (Alt+Space) reach it.
        bool keptByManager = false;
        {
            Guard guard = LockManager();
            const WindowObject* object = FindWindowObject(window);
            keptByManager = object != nullptr && DisplayKeepsIcon(*object);
        }
        ForgetInputState(window, !keptByManager);
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND window) {
    Guard guard = LockManager();
    const WindowObject* object = FindWindowObject(window);
    return object != nullptr && Visible(*object);
}

BOOL IsIconic(HWND window) {
    Guard guard = LockManager();
    const WindowObject* object = FindWindowObject(window);
    return object != nullptr && (object->style & WS_MINIMIZE) != 0;
}

BOOL IsZoomed(HWND window) {
    Guard guard = LockManager();
    const WindowObject* object = FindWindowObject(window);
    return object != nullptr && (object->style & WS_MAXIMIZE) != 0;
}

BOOL GetWindowPlacement(HWND window, LPWINDOWPLACEMENT placement) {
    Guard guard = LockManager();
    const WindowObject* object = WindowOrError(window);
    if (object == nullptr || placement == nullptr)
        return FALSE;
    placement->flags = 0;
    placement->showCmd = (object->style & WS_MAXIMIZE) != 0   ? SW_SHOWMAXIMIZED
                         : (object->style & WS_MINIMIZE) != 0 ? SW_SHOWMINIMIZED
                         : (object->style & WS_VISIBLE) != 0  ? SW_SHOWNORMAL
                                                              : SW_HIDE;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    placement->rcNormalPosition = object->normalRect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement) {
    if (placement == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    {
        Guard guard = LockManager();
        WindowObject* object = WindowOrError(window);
        if (object == nullptr)
            return FALSE;
        object->normalRect = placement->rcNormalPosition;
        if ((object->style & (WS_MINIMIZE | WS_MAXIMIZE)) != 0) {
            guard.unlock();
            ShowWindow(window, static_cast<int>(placement->showCmd));
            return TRUE;
        }
    }
    const RECT& rect = placement->rcNormalPosition;
    SetWindowPos(window, nullptr, rect.left, rect.top, Width(rect), Height(rect), SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window, static_cast<int>(placement->showCmd));
    return TRUE;
}

HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
    Guard guard = LockManager();
    const WindowObject* window = WindowOrError(parent);
    if (window == nullptr || !Contains(RECT{0, 0, Width(window->client), Height(window->client)}, point))
        return nullptr;
    for (HWND child : window->children) {
        const WindowObject* object = FindWindowObject(child);
        if ((flags & CWP_SKIPINVISIBLE) != 0 && (object->style & WS_VISIBLE) == 0)
            continue;
        if ((flags & CWP_SKIPDISABLED) != 0 && (object->style & WS_DISABLED) != 0)
            continue;
        if ((flags & CWP_SKIPTRANSPARENT) != 0 && (object->exStyle & WS_EX_TRANSPARENT) != 0)
            continue;
        if (Contains(object->rect, point))
            return child;
    }
    return parent;
}

HWND DeepestWindowAt(POINT screen) {
    for (HWND topLevel : Manager().topLevel) {
        const WindowObject* object = FindWindowObject(topLevel);
        if ((object->style & WS_VISIBLE) == 0 || (object->style & WS_DISABLED) != 0 || object->messageOnly)
            continue;
        if (Contains(ScreenWindowRect(*object), screen))
            return DeepestChildAt(topLevel, screen);
    }
    return nullptr;
}

HWND WindowFromPoint(POINT point) {
    LRESULT hit = HTNOWHERE;
    return HitWindow(point, hit);
}
