// The "SysHeader32" class: the column titles of a list view in report view,
// their widths and alignment; a click on a title is told as HDN_ITEMCLICK.
#include "ControlSupport.h"
#include "WindowCreation.h"

#include "platform/ui/Input.h"
#include "platform/ui/ListView.h"

#include <algorithm>
#include <string>
#include <vector>

namespace controls {
namespace {

struct HeaderItem {
    std::string text;
    int width = 0;
    int format = HDF_LEFT | HDF_STRING;
    LPARAM data = 0;
};

struct HeaderState {
    std::vector<HeaderItem> items;
    HFONT font = nullptr;
};

bool Valid(const HeaderState& state, WPARAM index)
{
    return index < state.items.size();
}

void Apply(HeaderItem& item, const HDITEMA& info)
{
    if ((info.mask & HDI_TEXT) && info.pszText != nullptr)
        item.text = info.pszText;
    if (info.mask & HDI_WIDTH)
        item.width = std::max(0, info.cxy);
    if (info.mask & HDI_FORMAT)
        item.format = info.fmt;
    if (info.mask & HDI_LPARAM)
        item.data = info.lParam;
}

void Read(const HeaderItem& item, HDITEMA& info)
{
    if (info.mask & HDI_TEXT)
        CopyTextToBuffer(item.text, info.pszText, info.cchTextMax);
    if (info.mask & HDI_WIDTH)
        info.cxy = item.width;
    if (info.mask & HDI_FORMAT)
        info.fmt = item.format;
    if (info.mask & HDI_LPARAM)
        info.lParam = item.data;
}

RECT ItemRect(HWND header, const HeaderState& state, size_t index)
{
    RECT client;
    GetClientRect(header, &client);
    int left = 0;
    for (size_t i = 0; i < index; ++i)
        left += state.items[i].width;
    return RECT{left, 0, left + state.items[index].width, client.bottom};
}

UINT Alignment(int format)
{
    if ((format & 3) == HDF_RIGHT)
        return DT_RIGHT;
    return (format & 3) == HDF_CENTER ? DT_CENTER : DT_LEFT;
}

void Paint(HWND header, const HeaderState& state)
{
    PaintScope paint(header, state.font);
    HDC dc = paint.Dc();
    RECT client = paint.Client();
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    for (size_t i = 0; i < state.items.size(); ++i) {
        RECT rect = ItemRect(header, state, i);
        DrawEdge(dc, &rect, EDGE_RAISED, BF_RECT);
        RECT text{rect.left + 6, rect.top, rect.right - 6, rect.bottom};
        const std::string& title = state.items[i].text;
        DrawTextA(dc, title.c_str(), static_cast<int>(title.size()), &text,
                  Alignment(state.items[i].format) | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
}

void NotifyClick(HWND header, int index)
{
    NMHEADERA info{};
    info.hdr = {header, static_cast<UINT_PTR>(GetDlgCtrlID(header)), HDN_ITEMCLICKA};
    info.iItem = index;
    SendMessageA(GetParent(header), WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
}

int ItemAt(HWND header, const HeaderState& state, int x)
{
    for (size_t i = 0; i < state.items.size(); ++i) {
        RECT rect = ItemRect(header, state, i);
        if (x >= rect.left && x < rect.right)
            return static_cast<int>(i);
    }
    return -1;
}

LRESULT HeaderProcedure(HWND header, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        MakeState<HeaderState>(header);
        return DefWindowProcA(header, message, wParam, lParam);
    }
    auto* state = StateOf<HeaderState>(header);
    if (state == nullptr)
        return DefWindowProcA(header, message, wParam, lParam);
    LRESULT answer = 0;
    if (FontMessage(header, state->font, message, wParam, lParam, &answer))
        return answer;
    switch (message) {
    case WM_NCDESTROY:
        EndState<HeaderState>(header);
        return DefWindowProcA(header, message, wParam, lParam);
    case HDM_GETITEMCOUNT:
        return static_cast<LRESULT>(state->items.size());
    case HDM_INSERTITEMA: {
        const auto* info = reinterpret_cast<const HDITEMA*>(lParam);
        if (info == nullptr)
            return -1;
        size_t index = std::min(static_cast<size_t>(wParam), state->items.size());
        HeaderItem item;
        Apply(item, *info);
        state->items.insert(state->items.begin() + static_cast<std::ptrdiff_t>(index), item);
        InvalidateRect(header, nullptr, TRUE);
        return static_cast<LRESULT>(index);
    }
    case HDM_DELETEITEM:
        if (!Valid(*state, wParam))
            return FALSE;
        state->items.erase(state->items.begin() + static_cast<std::ptrdiff_t>(wParam));
        InvalidateRect(header, nullptr, TRUE);
        return TRUE;
    case HDM_GETITEMA:
        if (!Valid(*state, wParam) || lParam == 0)
            return FALSE;
        Read(state->items[wParam], *reinterpret_cast<HDITEMA*>(lParam));
        return TRUE;
    case HDM_SETITEMA:
        if (!Valid(*state, wParam) || lParam == 0)
            return FALSE;
        Apply(state->items[wParam], *reinterpret_cast<const HDITEMA*>(lParam));
        InvalidateRect(header, nullptr, TRUE);
        return TRUE;
    case HDM_GETITEMRECT:
        if (!Valid(*state, wParam) || lParam == 0)
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = ItemRect(header, *state, wParam);
        return TRUE;
    case WM_LBUTTONUP: {
        int index = ItemAt(header, *state, GET_X_LPARAM(lParam));
        if (index >= 0)
            NotifyClick(header, index);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint(header, *state);
        return 0;
    default:
        return DefWindowProcA(header, message, wParam, lParam);
    }
}

}  // namespace

void RegisterHeader()
{
    RegisterControlClass(WC_HEADERA, &FrameworkAware<HeaderProcedure>, CS_DBLCLKS, IDC_ARROW, COLOR_BTNFACE);
}

}  // namespace controls
