// The scroll-bar functions, the frame's bars in hit testing and drawing, and
// the bars' places and values for the press that tracks them.
#include "WindowScrollBars.h"

#include "platform/ui/Gdi.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/Paint.h"
#include "platform/ui/SystemColors.h"

#include "platform/Errors.h"

#include <algorithm>

namespace {

bool IsFrameBar(int bar)
{
    return bar == SB_HORZ || bar == SB_VERT;
}

DWORD StyleBit(int bar)
{
    return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
}

// The frame's bar beside a client rectangle; the coordinates are the rectangle's.
RECT FrameBarRect(const RECT& client, int bar)
{
    if (bar == SB_VERT)
        return RECT{client.right, client.top, client.right + GetSystemMetrics(SM_CXVSCROLL), client.bottom};
    return RECT{client.left, client.bottom, client.right, client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
}

bool FrameShows(const FrameFacts& facts, int bar)
{
    return (facts.style & StyleBit(bar)) != 0;
}

// The window whose frame's bar is asked for (lock held).
WindowObject* FrameBarOwner(HWND window, int bar)
{
    WindowObject* object = WindowOrError(window);
    if (object == nullptr)
        return nullptr;
    if (!IsFrameBar(bar)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return object;
}

// Shows or hides frame bars; the client area follows.
void ShowFrameBars(HWND window, DWORD bits, bool show)
{
    {
        Guard guard = LockManager();
        WindowObject* object = FindWindowObject(window);
        if (object == nullptr)
            return;
        const DWORD style = show ? object->style | bits : object->style & ~bits;
        if (style == object->style)
            return;
        object->style = style;
        object->scrollBars[SB_HORZ].set = object->scrollBars[SB_HORZ].set || (bits & WS_HSCROLL) != 0;
        object->scrollBars[SB_VERT].set = object->scrollBars[SB_VERT].set || (bits & WS_VSCROLL) != 0;
    }
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

bool IsShown(HWND window)
{
    Guard guard = LockManager();
    const WindowObject* object = FindWindowObject(window);
    return object != nullptr && Visible(*object);
}

int SetFrameBarInfo(HWND window, int bar, const SCROLLINFO& info, BOOL redraw)
{
    bool shown = false;
    bool needed = false;
    int position = 0;
    {
        Guard guard = LockManager();
        WindowObject* object = FrameBarOwner(window, bar);
        if (object == nullptr)
            return 0;
        ScrollBarData& data = object->scrollBars[bar];
        ApplyScrollInfo(data, info);
        data.set = true;
        shown = (object->style & StyleBit(bar)) != 0;
        needed = HasScrollRange(data);
        position = data.pos;
        // Drawn with the frame at the next paint: a list filled item by item
        // draws its bar once.
        if (redraw && shown)
            MarkFrameChanged(*object);
    }
    // A bar comes when there is something to scroll and goes (or stays,
    // disabled) when there is not; a change of the position alone keeps it.
    const bool show = needed || (info.fMask & SIF_DISABLENOSCROLL) != 0;
    if ((info.fMask & (SIF_RANGE | SIF_PAGE)) != 0 && show != shown)
        ShowFrameBars(window, StyleBit(bar), show);
    return position;
}

BOOL GetFrameBarInfo(HWND window, int bar, SCROLLINFO& info)
{
    Guard guard = LockManager();
    const WindowObject* object = FrameBarOwner(window, bar);
    if (object == nullptr)
        return FALSE;
    const ScrollBarData& data = object->scrollBars[bar];
    if ((object->style & StyleBit(bar)) == 0 && !data.set) {
        SetLastError(ERROR_NO_SCROLLBARS);
        return FALSE;
    }
    ReadScrollInfo(data, info);
    return TRUE;
}

bool EnableFrameBar(HWND window, int bar, UINT arrows)
{
    bool changed = false;
    {
        Guard guard = LockManager();
        WindowObject* object = FindWindowObject(window);
        if (object == nullptr)
            return false;
        ScrollBarData& data = object->scrollBars[bar];
        changed = data.disabledArrows != (arrows & ESB_DISABLE_BOTH);
        data.disabledArrows = arrows & ESB_DISABLE_BOTH;
    }
    if (changed)
        RedrawScrollBar(window, bar);
    return changed;
}

}  // namespace

bool ScrollBarPlace(HWND window, int bar, RECT& screen, bool& vertical)
{
    if (bar == SB_CTL) {
        RECT client{};
        if (!GetClientRect(window, &client))
            return false;
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        screen = Offset(client, origin.x, origin.y);
        vertical = (GetWindowLongA(window, GWL_STYLE) & SBS_VERT) != 0;
        return true;
    }
    FrameFacts facts;
    if (!IsFrameBar(bar) || !FrameFactsOf(window, facts) || !FrameShows(facts, bar))
        return false;
    screen = FrameBarRect(facts.client, bar);
    vertical = bar == SB_VERT;
    return true;
}

bool ScrollBarValues(HWND window, int bar, ScrollBarData& data)
{
    Guard guard = LockManager();
    const WindowObject* object = FindWindowObject(window);
    if (object == nullptr || bar < SB_HORZ || bar > SB_CTL)
        return false;
    data = object->scrollBars[bar];
    return true;
}

void ChangeScrollBar(HWND window, int bar, const std::function<void(ScrollBarData&)>& change)
{
    Guard guard = LockManager();
    WindowObject* object = FindWindowObject(window);
    if (object != nullptr && bar >= SB_HORZ && bar <= SB_CTL)
        change(object->scrollBars[bar]);
}

void RedrawScrollBar(HWND window, int bar)
{
    if (!IsShown(window))
        return;
    if (bar == SB_CTL) {
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        return;
    }
    RECT screen{};
    bool vertical = false;
    ScrollBarData data;
    RECT whole{};
    if (!ScrollBarPlace(window, bar, screen, vertical) || !ScrollBarValues(window, bar, data) ||
        !GetWindowRect(window, &whole))
        return;
    HDC dc = GetWindowDC(window);
    DrawScrollBar(dc, LayOutScrollBar(Offset(screen, -whole.left, -whole.top), vertical, data, IsWindowEnabled(window)),
                  data);
    ReleaseDC(window, dc);
}

void SendScrollRequest(HWND window, int bar, WORD request, int position)
{
    const WPARAM wParam = MAKEWPARAM(request, static_cast<WORD>(position));
    if (bar != SB_CTL) {
        SendMessageA(window, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, wParam, 0);
        return;
    }
    const bool vertical = (GetWindowLongA(window, GWL_STYLE) & SBS_VERT) != 0;
    SendMessageA(GetParent(window), vertical ? WM_VSCROLL : WM_HSCROLL, wParam, reinterpret_cast<LPARAM>(window));
}

LRESULT ScrollBarHitTest(const FrameFacts& frame, POINT screen)
{
    if (FrameShows(frame, SB_VERT) && Contains(FrameBarRect(frame.client, SB_VERT), screen))
        return HTVSCROLL;
    if (FrameShows(frame, SB_HORZ) && Contains(FrameBarRect(frame.client, SB_HORZ), screen))
        return HTHSCROLL;
    return HTNOWHERE;
}

void DrawFrameScrollBars(HDC dc, HWND window, const FrameFacts& facts)
{
    const bool enabled = (facts.style & WS_DISABLED) == 0;
    for (int bar : {SB_HORZ, SB_VERT}) {
        ScrollBarData data;
        if (FrameShows(facts, bar) && ScrollBarValues(window, bar, data))
            DrawScrollBar(dc, LayOutScrollBar(FrameBarRect(facts.client, bar), bar == SB_VERT, data, enabled), data);
    }
    if (FrameShows(facts, SB_HORZ) && FrameShows(facts, SB_VERT)) {
        const RECT corner{facts.client.right, facts.client.bottom, facts.client.right + GetSystemMetrics(SM_CXVSCROLL),
                          facts.client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
        FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
    }
}

int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    if (info == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (bar == SB_CTL)
        return static_cast<int>(SendMessageA(window, SBM_SETSCROLLINFO, static_cast<WPARAM>(redraw),
                                             reinterpret_cast<LPARAM>(info)));
    return SetFrameBarInfo(window, bar, *info, redraw);
}

BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info)
{
    if (info == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (bar == SB_CTL)
        return static_cast<BOOL>(SendMessageA(window, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
    return GetFrameBarInfo(window, bar, *info);
}

int SetScrollPos(HWND window, int bar, int position, BOOL redraw)
{
    const int before = GetScrollPos(window, bar);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, position, 0};
    SetScrollInfo(window, bar, &info, redraw);
    return before;
}

int GetScrollPos(HWND window, int bar)
{
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
    return GetScrollInfo(window, bar, &info) ? info.nPos : 0;
}

BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw)
{
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, minimum, maximum, 0, 0, 0};
    SetScrollInfo(window, bar, &info, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND window, int bar, int* minimum, int* maximum)
{
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
    if (minimum == nullptr || maximum == nullptr || !GetScrollInfo(window, bar, &info))
        return FALSE;
    *minimum = info.nMin;
    *maximum = info.nMax;
    return TRUE;
}

BOOL ShowScrollBar(HWND window, int bar, BOOL show)
{
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (bar == SB_CTL) {
        ShowWindow(window, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    const DWORD bits = bar == SB_BOTH ? WS_HSCROLL | WS_VSCROLL : IsFrameBar(bar) ? StyleBit(bar) : 0;
    if (bits == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ShowFrameBars(window, bits, show != FALSE);
    return TRUE;
}

BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows)
{
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (bar == SB_CTL)
        return static_cast<BOOL>(SendMessageA(window, SBM_ENABLE_ARROWS, arrows, 0));
    if (bar == SB_BOTH) {
        const bool horizontal = EnableFrameBar(window, SB_HORZ, arrows);
        const bool vertical = EnableFrameBar(window, SB_VERT, arrows);
        return horizontal || vertical;
    }
    if (!IsFrameBar(static_cast<int>(bar))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return EnableFrameBar(window, static_cast<int>(bar), arrows);
}
