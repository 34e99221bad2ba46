// The "SysHeader32" class: the column titles of a list view in report view,
// their widths and alignment; titles pressed and clicked (HDS_BUTTONS),
// dividers dragged to size the columns, with the HDN_ notifications.
#include "ControlSupport.h"
#include "WindowCreation.h"

#include "platform/ui/Input.h"
#include "platform/ui/ListView.h"

#include <algorithm>
#include <string>
#include <utility>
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
    int pressed = -1;  // the title held down (HDS_BUTTONS)
    bool pressedShown = false;
    int tracked = -1;  // the item whose divider is dragged
    int grab = 0;      // the pointer's distance from the divider
    int startWidth = 0;
    int trackWidth = 0;
};

// How far either side of an item's right edge its divider can be taken.
constexpr int dividerReach = 4;

HeaderState* State(HWND header)
{
    return StateOf<HeaderState>(header);
}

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

bool Pressed(const HeaderState& state, size_t index)
{
    return state.pressed == static_cast<int>(index) && state.pressedShown;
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
        // A pressed title sinks flat, its text one pixel down and right.
        const int sunk = Pressed(state, i) ? 1 : 0;
        DrawEdge(dc, &rect, sunk ? BDR_SUNKENOUTER : EDGE_RAISED, BF_RECT | (sunk ? BF_FLAT : 0));
        RECT text{rect.left + 6 + sunk, rect.top + sunk, rect.right - 6 + sunk, rect.bottom + sunk};
        const std::string& title = state.items[i].text;
        DrawTextA(dc, title.c_str(), static_cast<int>(title.size()), &text,
                  Alignment(state.items[i].format) | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
}

LRESULT Notify(HWND header, UINT code, int index, const HDITEMA* item = nullptr)
{
    NMHEADERA info{};
    info.hdr = {header, static_cast<UINT_PTR>(GetDlgCtrlID(header)), code};
    info.iItem = index;
    info.pitem = const_cast<HDITEMA*>(item);
    return SendMessageA(GetParent(header), WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
}

HDITEMA WidthItem(int width)
{
    HDITEMA item{};
    item.mask = HDI_WIDTH;
    item.cxy = width;
    return item;
}

// Changes an item with the HDN_ITEMCHANGING/ITEMCHANGED pair; false when the parent forbids it.
bool Change(HWND header, HeaderState& state, size_t index, const HDITEMA& item)
{
    if (Notify(header, HDN_ITEMCHANGINGA, static_cast<int>(index), &item))
        return false;
    if (!Valid(state, index))
        return false;
    Apply(state.items[index], item);
    InvalidateRect(header, nullptr, TRUE);
    Notify(header, HDN_ITEMCHANGEDA, static_cast<int>(index), &item);
    return true;
}

// Where a point lies: on a divider (a few pixels either side of an item's
// right edge, the last item's first), on an item, or beside them.
HDHITTESTINFO HitTest(HWND header, const HeaderState& state, POINT point)
{
    HDHITTESTINFO hit{point, HHT_NOWHERE, -1};
    for (size_t i = state.items.size(); i-- > 0;) {
        const int right = ItemRect(header, state, i).right;
        if (point.x >= right - dividerReach && point.x < right + dividerReach) {
            hit.flags = HHT_ONDIVIDER;
            hit.iItem = static_cast<int>(i);
            return hit;
        }
    }
    for (size_t i = 0; i < state.items.size(); ++i) {
        const RECT rect = ItemRect(header, state, i);
        if (point.x >= rect.left && point.x < rect.right) {
            hit.flags = HHT_ONHEADER;
            hit.iItem = static_cast<int>(i);
            return hit;
        }
    }
    if (point.x < 0)
        hit.flags = HHT_TOLEFT;
    else if (!state.items.empty())
        hit.flags = HHT_TORIGHT;
    return hit;
}

POINT PointOf(LPARAM position)
{
    return POINT{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
}

void BeginTrack(HWND header, HeaderState& state, const HDHITTESTINFO& hit)
{
    const auto index = static_cast<size_t>(hit.iItem);
    const HDITEMA item = WidthItem(state.items[index].width);
    if (Notify(header, HDN_BEGINTRACKA, hit.iItem, &item))
        return;
    state.tracked = hit.iItem;
    state.grab = hit.pt.x - ItemRect(header, state, index).right;
    state.startWidth = state.items[index].width;
    state.trackWidth = state.startWidth;
    SetCapture(header);
}

// Ends the drag with the width it reached, or the width it started from.
void EndTrack(HWND header, HeaderState& state, bool keep)
{
    const int tracked = std::exchange(state.tracked, -1);
    if (GetCapture() == header)
        ReleaseCapture();
    if (!Valid(state, static_cast<size_t>(tracked)))
        return;
    const int width = keep ? state.trackWidth : state.startWidth;
    const HDITEMA item = WidthItem(width);
    Notify(header, HDN_ENDTRACKA, tracked, &item);
    if (State(header) != nullptr && Valid(state, static_cast<size_t>(tracked)) &&
        state.items[static_cast<size_t>(tracked)].width != width)
        Change(header, state, static_cast<size_t>(tracked), item);
}

void Track(HWND header, HeaderState& state, POINT point)
{
    const auto index = static_cast<size_t>(state.tracked);
    const int left = ItemRect(header, state, index).left;
    state.trackWidth = std::max(0, static_cast<int>(point.x - state.grab - left));
    const HDITEMA item = WidthItem(state.trackWidth);
    if (Notify(header, HDN_TRACKA, state.tracked, &item)) {
        EndTrack(header, state, true);
        return;
    }
    if ((StyleOf(header) & HDS_FULLDRAG) && Valid(state, index) && state.items[index].width != state.trackWidth)
        Change(header, state, index, item);
}

void ButtonDown(HWND header, HeaderState& state, LPARAM position)
{
    const HDHITTESTINFO hit = HitTest(header, state, PointOf(position));
    if (hit.flags == HHT_ONDIVIDER) {
        BeginTrack(header, state, hit);
    } else if (hit.flags == HHT_ONHEADER && (StyleOf(header) & HDS_BUTTONS)) {
        state.pressed = hit.iItem;
        state.pressedShown = true;
        SetCapture(header);
        InvalidateRect(header, nullptr, TRUE);
    }
}

void MouseMove(HWND header, HeaderState& state, LPARAM position)
{
    if (state.tracked >= 0) {
        Track(header, state, PointOf(position));
    } else if (state.pressed >= 0) {
        const HDHITTESTINFO hit = HitTest(header, state, PointOf(position));
        const bool shown = hit.flags == HHT_ONHEADER && hit.iItem == state.pressed;
        if (shown != state.pressedShown) {
            state.pressedShown = shown;
            InvalidateRect(header, nullptr, TRUE);
        }
    }
}

void ButtonUp(HWND header, HeaderState& state)
{
    if (state.tracked >= 0) {
        EndTrack(header, state, true);
        return;
    }
    if (state.pressed < 0)
        return;
    const int pressed = std::exchange(state.pressed, -1);
    const bool click = state.pressedShown;
    if (GetCapture() == header)
        ReleaseCapture();
    InvalidateRect(header, nullptr, TRUE);
    if (click)
        Notify(header, HDN_ITEMCLICKA, pressed);
}

// Over a divider the pointer shows that it can be dragged.
bool SetDividerCursor(HWND header, const HeaderState& state)
{
    POINT point{};
    GetCursorPos(&point);
    ScreenToClient(header, &point);
    if (state.tracked < 0 && HitTest(header, state, point).flags != HHT_ONDIVIDER)
        return false;
    SetCursor(LoadSystemCursor(IDC_SIZEWE));
    return true;
}

bool InputMessage(HWND header, HeaderState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        ButtonDown(header, state, lParam);
        return true;
    case WM_LBUTTONDBLCLK: {
        const HDHITTESTINFO hit = HitTest(header, state, PointOf(lParam));
        if (hit.flags == HHT_ONDIVIDER)
            Notify(header, HDN_DIVIDERDBLCLICKA, hit.iItem);
        else
            ButtonDown(header, state, lParam);
        return true;
    }
    case WM_MOUSEMOVE:
        MouseMove(header, state, lParam);
        return true;
    case WM_LBUTTONUP:
        ButtonUp(header, state);
        return true;
    case WM_KEYDOWN:
        if (wParam != VK_ESCAPE || state.tracked < 0)
            return false;
        EndTrack(header, state, false);
        return true;
    case WM_CAPTURECHANGED:
        if (state.tracked >= 0 && reinterpret_cast<HWND>(lParam) != header)
            EndTrack(header, state, false);
        state.pressed = -1;
        InvalidateRect(header, nullptr, TRUE);
        return true;
    default:
        return false;
    }
}

LRESULT HeaderProcedure(HWND header, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        MakeState<HeaderState>(header);
        return DefWindowProcA(header, message, wParam, lParam);
    }
    auto* state = State(header);
    if (state == nullptr)
        return DefWindowProcA(header, message, wParam, lParam);
    LRESULT answer = 0;
    if (FontMessage(header, state->font, message, wParam, lParam, &answer))
        return answer;
    if (InputMessage(header, *state, message, wParam, lParam))
        return 0;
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
        return Change(header, *state, wParam, *reinterpret_cast<const HDITEMA*>(lParam));
    case HDM_GETITEMRECT:
        if (!Valid(*state, wParam) || lParam == 0)
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = ItemRect(header, *state, wParam);
        return TRUE;
    case HDM_HITTEST: {
        auto* hit = reinterpret_cast<HDHITTESTINFO*>(lParam);
        if (hit == nullptr)
            return -1;
        *hit = HitTest(header, *state, hit->pt);
        return hit->iItem;
    }
    case WM_SETCURSOR:
        if (SetDividerCursor(header, *state))
            return TRUE;
        return DefWindowProcA(header, message, wParam, lParam);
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
