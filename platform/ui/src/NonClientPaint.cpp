// The frame of a window in the classic look: borders, edges, the caption and
// the scroll bars and the menu bar, drawn by WM_NCPAINT's default.
#include "NonClient.h"
#include "SurfaceDC.h"
#include "WindowManager.h"
#include "WindowScrollBars.h"

#include "platform/ui/Gdi.h"
#include "platform/ui/Metrics.h"

namespace {

void FillColor(HDC dc, const RECT& rect, int colorIndex) { FillRect(dc, &rect, GetSysColorBrush(colorIndex)); }

// Rings of a colour around the inside of rect, which shrinks by them.
void Rings(HDC dc, RECT& rect, int count, int colorIndex) {
    for (int ring = 0; ring < count; ++ring) {
        FrameRect(dc, &rect, GetSysColorBrush(colorIndex));
        InflateRect(&rect, -1, -1);
    }
}

void DrawBorder(HDC dc, RECT& rect, const FrameFacts& facts) {
    const bool dialogFrame = (facts.style & WS_DLGFRAME) != 0 || (facts.exStyle & WS_EX_DLGMODALFRAME) != 0;
    if ((facts.style & WS_THICKFRAME) != 0 || dialogFrame) {
        DrawEdge(dc, &rect, EDGE_RAISED, BF_RECT | BF_ADJUST);
        const int edge = GetSystemMetrics((facts.style & WS_THICKFRAME) != 0 ? SM_CXFRAME : SM_CXDLGFRAME);
        Rings(dc, rect, edge - 2, COLOR_BTNFACE);
    } else if ((facts.style & WS_BORDER) != 0) {
        Rings(dc, rect, 1, COLOR_WINDOWFRAME);
    }
}

void DrawCaption(HDC dc, HWND window, const RECT& inside, const FrameFacts& facts) {
    const int height = GetSystemMetrics((facts.exStyle & WS_EX_TOOLWINDOW) != 0 ? SM_CYSMCAPTION : SM_CYCAPTION);
    RECT caption{inside.left, inside.top, inside.right, inside.top + height - 1};
    FillColor(dc, caption, facts.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    FillColor(dc, RECT{inside.left, caption.bottom, inside.right, caption.bottom + 1}, COLOR_BTNFACE);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(dc, GetSysColor(facts.active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    SetBkMode(dc, TRANSPARENT);
    RECT title = LayOutCaption(facts).title;
    DrawTextA(dc, facts.title.c_str(), -1, &title, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    SelectObject(dc, oldFont);
    DrawCaptionButtons(dc, window, facts);
}

void DrawClientEdges(HDC dc, const FrameFacts& facts) {
    RECT around = facts.client;
    if ((facts.style & WS_VSCROLL) != 0)
        around.right += GetSystemMetrics(SM_CXVSCROLL);
    if ((facts.style & WS_HSCROLL) != 0)
        around.bottom += GetSystemMetrics(SM_CYHSCROLL);
    if ((facts.exStyle & WS_EX_STATICEDGE) != 0) {
        InflateRect(&around, 1, 1);
        DrawEdge(dc, &around, BDR_SUNKENOUTER, BF_RECT);
    }
    if ((facts.exStyle & WS_EX_CLIENTEDGE) != 0) {
        InflateRect(&around, 2, 2);
        DrawEdge(dc, &around, EDGE_SUNKEN, BF_RECT);
    }
}

}  // namespace

bool FrameFactsOf(HWND window, FrameFacts& facts) {
    Guard guard = LockManager();
    const WindowObject* object = FindWindowObject(window);
    if (object == nullptr)
        return false;
    const ThreadQueue* queue = ExistingQueue(object->thread);
    facts = FrameFacts{object->style,
                       object->exStyle,
                       object->parent == nullptr && object->menu != nullptr && (object->style & WS_MINIMIZE) == 0,
                       queue != nullptr && queue->active == window,
                       object->parent,
                       object->text,
                       ScreenWindowRect(*object),
                       ScreenClientRect(*object)};
    return true;
}

bool HasFrame(const WindowObject& window) {
    RECT frame{};
    AddFrame(frame, window.style, window.exStyle, window.parent == nullptr && window.menu != nullptr);
    return frame.left != 0 || frame.top != 0 || frame.right != 0 || frame.bottom != 0;
}

void PaintFrame(HWND window) {
    FrameFacts facts;
    if (!FrameFactsOf(window, facts))
        return;
    // Drawn in the window's own coordinates, 0, 0 at its corner.
    facts.client = Offset(facts.client, -facts.window.left, -facts.window.top);
    facts.window = Offset(facts.window, -facts.window.left, -facts.window.top);
    HDC dc = GetWindowDC(window);
    RECT inside = facts.window;
    DrawBorder(dc, inside, facts);
    if ((facts.style & WS_CAPTION) == WS_CAPTION)
        DrawCaption(dc, window, inside, facts);
    if (facts.menu) {
        FillColor(dc, RECT{inside.left, facts.client.top - GetSystemMetrics(SM_CYMENU), inside.right, facts.client.top},
                  COLOR_MENU);
        DrawMenuBarItems(dc, window, facts);
    }
    // A minimised window is its caption alone.
    if ((facts.style & WS_MINIMIZE) == 0) {
        DrawClientEdges(dc, facts);
        DrawFrameScrollBars(dc, window, facts);
    }
    ReleaseDC(window, dc);
}
