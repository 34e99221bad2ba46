// The caption's system-menu icon and its minimise, maximise and close
// buttons: where they are, which the style shows, what a point hits, and
// how they are drawn; the sizing border's hit codes.
#include "NonClient.h"

#include "platform/ui/Gdi.h"
#include "platform/ui/Images.h"
#include "platform/ui/Metrics.h"

#include <mutex>

namespace {

std::mutex pressedLock;
HWND pressedWindow = nullptr;
LRESULT pressedHit = HTNOWHERE;

bool ToolWindow(const FrameFacts& facts)
{
    return (facts.exStyle & WS_EX_TOOLWINDOW) != 0;
}

bool ShowsMinMax(const FrameFacts& facts)
{
    return (facts.style & WS_SYSMENU) && (facts.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) && !ToolWindow(facts);
}

// Dialog frames carry no icon.
bool ShowsIcon(const FrameFacts& facts)
{
    return (facts.style & WS_SYSMENU) && !ToolWindow(facts) && !(facts.exStyle & WS_EX_DLGMODALFRAME);
}

HICON SmallIcon(HWND window)
{
    auto icon = reinterpret_cast<HICON>(GetClassLongPtrA(window, GCLP_HICONSM));
    if (icon == nullptr)
        icon = reinterpret_cast<HICON>(GetClassLongPtrA(window, GCLP_HICON));
    return icon != nullptr ? icon : LoadIconA(nullptr, IDI_APPLICATION);
}

LRESULT PressedIn(HWND window)
{
    std::lock_guard guard(pressedLock);
    return pressedWindow == window ? pressedHit : HTNOWHERE;
}

void DrawButton(HDC dc, RECT rect, UINT kind, bool enabled, bool pressed)
{
    if (IsRectEmpty(&rect))
        return;
    DrawFrameControl(dc, &rect, DFC_CAPTION, kind | (enabled ? 0 : DFCS_INACTIVE) | (pressed ? DFCS_PUSHED : 0));
}

}  // namespace

int FrameBorderWidth(const FrameFacts& facts)
{
    if (facts.style & WS_THICKFRAME)
        return GetSystemMetrics(SM_CXFRAME);
    if ((facts.style & WS_DLGFRAME) || (facts.exStyle & WS_EX_DLGMODALFRAME))
        return GetSystemMetrics(SM_CXDLGFRAME);
    return (facts.style & WS_BORDER) ? GetSystemMetrics(SM_CXBORDER) : 0;
}

bool HasCaption(const FrameFacts& facts)
{
    return (facts.style & WS_CAPTION) == WS_CAPTION;
}

CaptionLayout LayOutCaption(const FrameFacts& facts)
{
    CaptionLayout layout;
    if (!HasCaption(facts))
        return layout;
    const int border = FrameBorderWidth(facts);
    const int height = GetSystemMetrics(ToolWindow(facts) ? SM_CYSMCAPTION : SM_CYCAPTION) - 1;
    const RECT& w = facts.window;
    layout.caption = RECT{w.left + border, w.top + border, w.right - border, w.top + border + height};
    const RECT& c = layout.caption;
    const int buttonHeight = height - 4;
    const int buttonWidth = buttonHeight + 2;
    int right = c.right - 2;
    if (facts.style & WS_SYSMENU) {
        layout.close = RECT{right - buttonWidth, c.top + 2, right, c.top + 2 + buttonHeight};
        right = layout.close.left - 2;
    }
    if (ShowsMinMax(facts)) {
        layout.maximize = RECT{right - buttonWidth, c.top + 2, right, c.top + 2 + buttonHeight};
        layout.minimize = RECT{right - 2 * buttonWidth, c.top + 2, right - buttonWidth, c.top + 2 + buttonHeight};
        right = layout.minimize.left - 2;
    }
    int left = c.left + 2;
    if (ShowsIcon(facts)) {
        const int size = GetSystemMetrics(SM_CXSMICON);
        layout.icon = RECT{left, c.top + (height - size) / 2, left + size, c.top + (height - size) / 2 + size};
        left = layout.icon.right + 2;
    }
    layout.title = RECT{left, c.top, std::max(left, right), c.bottom};
    return layout;
}

bool CaptionButtonEnabled(const FrameFacts& facts, LRESULT hit)
{
    switch (hit) {
    case HTMINBUTTON: return (facts.style & WS_MINIMIZEBOX) != 0;
    case HTMAXBUTTON: return (facts.style & WS_MAXIMIZEBOX) != 0;
    case HTCLOSE:
    case HTSYSMENU: return (facts.style & WS_SYSMENU) != 0;
    default: return false;
    }
}

LRESULT CaptionHitTest(const FrameFacts& facts, POINT point)
{
    const CaptionLayout layout = LayOutCaption(facts);
    if (!Contains(layout.caption, point))
        return HTNOWHERE;
    const std::pair<const RECT*, LRESULT> parts[] = {
        {&layout.icon, HTSYSMENU}, {&layout.close, HTCLOSE}, {&layout.maximize, HTMAXBUTTON}, {&layout.minimize, HTMINBUTTON}};
    for (const auto& [rect, hit] : parts)
        if (Contains(*rect, point))
            return hit;
    return HTCAPTION;
}

LRESULT BorderHitTest(const FrameFacts& facts, POINT point)
{
    if (!(facts.style & WS_THICKFRAME) || (facts.style & (WS_MAXIMIZE | WS_MINIMIZE)) != 0)
        return HTBORDER;
    const RECT& w = facts.window;
    const int edge = GetSystemMetrics(SM_CXFRAME);
    const int corner = edge + GetSystemMetrics(SM_CXSIZE);
    const bool left = point.x < w.left + edge;
    const bool right = point.x >= w.right - edge;
    const bool top = point.y < w.top + edge;
    const bool bottom = point.y >= w.bottom - edge;
    const bool nearLeft = point.x < w.left + corner;
    const bool nearRight = point.x >= w.right - corner;
    const bool nearTop = point.y < w.top + corner;
    const bool nearBottom = point.y >= w.bottom - corner;
    if ((top && nearLeft) || (left && nearTop))
        return HTTOPLEFT;
    if ((top && nearRight) || (right && nearTop))
        return HTTOPRIGHT;
    if ((bottom && nearLeft) || (left && nearBottom))
        return HTBOTTOMLEFT;
    if ((bottom && nearRight) || (right && nearBottom))
        return HTBOTTOMRIGHT;
    if (left)
        return HTLEFT;
    if (right)
        return HTRIGHT;
    if (top)
        return HTTOP;
    return bottom ? HTBOTTOM : HTBORDER;
}

void DrawCaptionButtons(HDC dc, HWND window, const FrameFacts& facts)
{
    const CaptionLayout layout = LayOutCaption(facts);
    if (!IsRectEmpty(&layout.icon)) {
        const int size = layout.icon.right - layout.icon.left;
        DrawIconEx(dc, layout.icon.left, layout.icon.top, SmallIcon(window), size, size, 0, nullptr, DI_NORMAL);
    }
    const LRESULT pressed = PressedIn(window);
    DrawButton(dc, layout.minimize, (facts.style & WS_MINIMIZE) != 0 ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMIN,
               CaptionButtonEnabled(facts, HTMINBUTTON),
               pressed == HTMINBUTTON);
    DrawButton(dc, layout.maximize, IsZoomed(window) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX,
               CaptionButtonEnabled(facts, HTMAXBUTTON), pressed == HTMAXBUTTON);
    DrawButton(dc, layout.close, DFCS_CAPTIONCLOSE, true, pressed == HTCLOSE);
}

void SetPressedCaptionButton(HWND window, LRESULT hit)
{
    {
        std::lock_guard guard(pressedLock);
        pressedWindow = hit == HTNOWHERE ? nullptr : window;
        pressedHit = hit;
    }
    SendMessageA(window, WM_NCPAINT, 1, 0);
}
