// The menu bar of a top-level window: its items laid out left to right in
// the non-client area below the caption, drawn in the classic look (the item
// the menu loop holds open sunken, the one it lights raised, grey items
// embossed).
#include "NonClient.h"

#include "platform/ui/Gdi.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Metrics.h"

#include <string>

namespace {

constexpr int itemPadding = 7;

std::string ItemText(HMENU menu, UINT position)
{
    char text[256] = {};
    GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
    return text;
}

int TextWidth(HDC dc, const std::string& text)
{
    RECT measured{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), -1, &measured, DT_SINGLELINE | DT_CALCRECT);
    return measured.right - measured.left;
}

}  // namespace

void DrawGreyText(HDC dc, const std::string& text, RECT rect, UINT format)
{
    OffsetRect(&rect, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_3DHIGHLIGHT));
    DrawTextA(dc, text.c_str(), -1, &rect, format);
    OffsetRect(&rect, -1, -1);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextA(dc, text.c_str(), -1, &rect, format);
}

RECT MenuBarRect(const FrameFacts& facts)
{
    const int border = FrameBorderWidth(facts);
    return RECT{facts.window.left + border, facts.client.top - GetSystemMetrics(SM_CYMENU),
                facts.window.right - border, facts.client.top};
}

std::vector<RECT> MenuBarItems(HWND window, const FrameFacts& facts)
{
    std::vector<RECT> items;
    HMENU menu = GetMenu(window);
    const int count = facts.menu ? GetMenuItemCount(menu) : 0;
    if (count <= 0)
        return items;
    const RECT bar = MenuBarRect(facts);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    int left = bar.left;
    for (int position = 0; position < count; ++position) {
        const int width = TextWidth(dc, ItemText(menu, static_cast<UINT>(position))) + 2 * itemPadding;
        items.push_back(RECT{left, bar.top, left + width, bar.bottom - 1});
        left += width;
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
    return items;
}

void DrawMenuBarItems(HDC dc, HWND window, const FrameFacts& facts)
{
    HMENU menu = GetMenu(window);
    const std::vector<RECT> items = MenuBarItems(window, facts);
    bool open = false;
    const int lit = MenuBarHotItem(window, &open);
    HGDIOBJ previousFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    for (size_t position = 0; position < items.size(); ++position) {
        RECT rect = items[position];
        if (static_cast<int>(position) == lit) {
            RECT edge = rect;
            DrawEdge(dc, &edge, open ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        }
        const std::string text = ItemText(menu, static_cast<UINT>(position));
        constexpr UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
        if (open && static_cast<int>(position) == lit)
            OffsetRect(&rect, 1, 1);
        if (GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) {
            DrawGreyText(dc, text, rect, format);
            continue;
        }
        SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
        DrawTextA(dc, text.c_str(), -1, &rect, format);
    }
    SelectObject(dc, previousFont);
}

BOOL DrawMenuBar(HWND window)
{
    if (GetMenu(window) == nullptr)
        return FALSE;
    return SetWindowPos(window, nullptr, 0, 0, 0, 0,
                        SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}
