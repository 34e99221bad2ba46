// The "ScrollBar" class: a bar of its own (SBS_HORZ, SBS_VERT) that tells its
// parent WM_HSCROLL or WM_VSCROLL with itself as lParam, by mouse and by the
// arrow, page, Home and End keys; or the size box and grip of a sizable window.
#include "ControlSupport.h"
#include "WindowCreation.h"
#include "WindowScrollBars.h"

#include <utility>

namespace controls {
namespace {

bool IsBox(HWND bar)
{
    return (StyleOf(bar) & (SBS_SIZEBOX | SBS_SIZEGRIP)) != 0;
}

ScrollBarData Values(HWND bar)
{
    ScrollBarData data;
    ScrollBarValues(bar, SB_CTL, data);
    return data;
}

// Changes the values; answers the position before and after.
std::pair<int, int> Change(HWND bar, const SCROLLINFO& info, bool redraw)
{
    int before = 0;
    int after = 0;
    ChangeScrollBar(bar, SB_CTL, [&](ScrollBarData& data) {
        before = data.pos;
        ApplyScrollInfo(data, info);
        after = data.pos;
    });
    if (redraw)
        InvalidateRect(bar, nullptr, FALSE);
    return {before, after};
}

void Paint(HWND bar)
{
    PaintScope paint(bar, nullptr);
    RECT client = paint.Client();
    if (StyleOf(bar) & SBS_SIZEGRIP)
        DrawFrameControl(paint.Dc(), &client, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    else if (StyleOf(bar) & SBS_SIZEBOX)
        FillRect(paint.Dc(), &client, GetSysColorBrush(COLOR_BTNFACE));
    else {
        const ScrollBarData data = Values(bar);
        DrawScrollBar(paint.Dc(), LayOutScrollBar(client, (StyleOf(bar) & SBS_VERT) != 0, data, IsWindowEnabled(bar)),
                      data);
    }
}

// The request of a key, 0 for none.
WORD KeyRequest(WPARAM key)
{
    switch (key) {
    case VK_UP:
    case VK_LEFT: return SB_LINEUP;
    case VK_DOWN:
    case VK_RIGHT: return SB_LINEDOWN;
    case VK_PRIOR: return SB_PAGEUP;
    case VK_NEXT: return SB_PAGEDOWN;
    case VK_HOME: return SB_TOP;
    case VK_END: return SB_BOTTOM;
    default: return SB_ENDSCROLL;
    }
}

void Press(HWND bar, LPARAM position)
{
    if (IsBox(bar))
        return;
    if (StyleOf(bar) & WS_TABSTOP)
        SetFocus(bar);
    POINT point{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    ClientToScreen(bar, &point);
    TrackScrollBar(bar, SB_CTL, point);
}

LRESULT BarMessage(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case SBM_SETSCROLLINFO: {
        const auto* info = reinterpret_cast<LPCSCROLLINFO>(lParam);
        return info != nullptr ? Change(bar, *info, wParam != 0).second : 0;
    }
    case SBM_GETSCROLLINFO: {
        auto* info = reinterpret_cast<LPSCROLLINFO>(lParam);
        if (info == nullptr)
            return FALSE;
        ReadScrollInfo(Values(bar), *info);
        return TRUE;
    }
    case SBM_SETPOS: {
        const SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, static_cast<int>(wParam), 0};
        return Change(bar, info, lParam != 0).first;
    }
    case SBM_GETPOS: return Values(bar).pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        const SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, static_cast<int>(wParam), static_cast<int>(lParam), 0, 0, 0};
        return Change(bar, info, message == SBM_SETRANGEREDRAW).first;
    }
    case SBM_GETRANGE: {
        const ScrollBarData data = Values(bar);
        if (auto* minimum = reinterpret_cast<int*>(wParam))
            *minimum = data.min;
        if (auto* maximum = reinterpret_cast<int*>(lParam))
            *maximum = data.max;
        return 0;
    }
    default: {  // SBM_ENABLE_ARROWS
        bool changed = false;
        ChangeScrollBar(bar, SB_CTL, [&](ScrollBarData& data) {
            changed = data.disabledArrows != (wParam & ESB_DISABLE_BOTH);
            data.disabledArrows = wParam & ESB_DISABLE_BOTH;
        });
        InvalidateRect(bar, nullptr, FALSE);
        return changed;
    }
    }
}

LRESULT ScrollBarProcedure(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        // A control's range is empty until it is given one.
        ChangeScrollBar(bar, SB_CTL, [](ScrollBarData& data) { data.max = 0; });
        return 0;
    case SBM_SETPOS:
    case SBM_GETPOS:
    case SBM_SETRANGE:
    case SBM_GETRANGE:
    case SBM_ENABLE_ARROWS:
    case SBM_SETRANGEREDRAW:
    case SBM_SETSCROLLINFO:
    case SBM_GETSCROLLINFO: return BarMessage(bar, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: Press(bar, lParam); return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        // Each key's request while it is down, the end when it comes up.
        if (KeyRequest(wParam) != SB_ENDSCROLL)
            SendScrollRequest(bar, SB_CTL, message == WM_KEYDOWN ? KeyRequest(wParam) : SB_ENDSCROLL, 0);
        return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_ENABLE: InvalidateRect(bar, nullptr, FALSE); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(bar); return 0;
    default: return DefWindowProcA(bar, message, wParam, lParam);
    }
}

}  // namespace

void RegisterScrollBar()
{
    RegisterControlClass(WC_SCROLLBARA, &FrameworkAware<ScrollBarProcedure>, CS_DBLCLKS, IDC_ARROW, COLOR_BTNFACE);
}

}  // namespace controls
