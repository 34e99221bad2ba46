// The "SysTabControl32" class: tabs laid out left to right from the top left,
// in rows or scrolled, the selected one raised and joined to the frame of the
// display area below.
#include "ControlSupport.h"
#include "WindowCreation.h"

#include "platform/ui/TabCtrl.h"

#include <algorithm>
#include <string>
#include <vector>

namespace controls {
namespace {

// The selected tab stands out by this much to the left, right and top.
constexpr int raise = 2;
constexpr int scrollButton = 16;
// Between the display area and the frame around it.
constexpr int displayMargin = 4;

struct TabItem {
    std::string text;
    int image = -1;
    LPARAM param = 0;
    DWORD state = 0;
};

struct TabState {
    std::vector<TabItem> items;
    int selected = -1;
    int focus = -1;
    int firstShown = 0;  // single line: the first tab at the left end
    HFONT font = nullptr;
    HIMAGELIST images = nullptr;
    SIZE padding{6, 3};
    SIZE fixed{0, 0};
    int minWidth = 0;
};

// Where every tab is, as the control's size and style lay them out.
struct TabLayout {
    std::vector<RECT> tabs;  // unselected geometry
    int rows = 1;
    int panelTop = 0;
    bool scrolls = false;   // single line that does not fit: the arrows show
    RECT scroller{};        // both arrow buttons
};

bool Valid(const TabState& state, WPARAM index)
{
    return index < state.items.size();
}

SIZE ImageSize(const TabState& state)
{
    int cx = 0;
    int cy = 0;
    if (state.images == nullptr || !ImageList_GetIconSize(state.images, &cx, &cy))
        return SIZE{0, 0};
    return SIZE{cx, cy};
}

int RowHeight(const TabState& state)
{
    if (state.fixed.cy > 0)
        return state.fixed.cy;
    const int content = std::max(static_cast<int>(FontHeight(state.font)), static_cast<int>(ImageSize(state).cy));
    return content + 2 * state.padding.cy;
}

int TabWidth(HWND control, const TabState& state, const TabItem& item)
{
    if ((StyleOf(control) & TCS_FIXEDWIDTH) && state.fixed.cx > 0)
        return state.fixed.cx;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, state.font != nullptr ? state.font : GetStockObject(DEFAULT_GUI_FONT));
    SIZE text{};
    GetTextExtentPoint32A(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text);
    SelectObject(dc, previous);
    DeleteDC(dc);
    int width = text.cx + 2 * state.padding.cx;
    if (item.image >= 0 && state.images != nullptr)
        width += ImageSize(state).cx + state.padding.cx;
    return std::max(width, state.minWidth);
}

// The row of each tab when they wrap at width.
std::vector<int> WrapRows(const std::vector<int>& widths, int width, int& rows)
{
    std::vector<int> rowOf;
    rows = 1;
    int x = raise;
    for (int tabWidth : widths) {
        if (x > raise && x + tabWidth > width - raise) {
            ++rows;
            x = raise;
        }
        rowOf.push_back(rows - 1);
        x += tabWidth;
    }
    return rowOf;
}

TabLayout Layout(HWND control, const TabState& state)
{
    RECT client{};
    GetClientRect(control, &client);
    TabLayout layout;
    const int height = RowHeight(state);
    std::vector<int> widths;
    for (const TabItem& item : state.items)
        widths.push_back(TabWidth(control, state, item));
    const bool multiline = (StyleOf(control) & TCS_MULTILINE) != 0;
    std::vector<int> rowOf = multiline ? WrapRows(widths, client.right, layout.rows)
                                       : std::vector<int>(widths.size(), 0);
    // The selected tab's row lies next to the display area, the rows after it above.
    const int selectedRow = Valid(state, static_cast<WPARAM>(state.selected)) ? rowOf[static_cast<size_t>(state.selected)] : 0;
    int total = 0;
    for (int width : widths)
        total += width;
    layout.scrolls = !multiline && total + 2 * raise > client.right;
    int x = raise;
    if (layout.scrolls)
        for (int index = 0; index < state.firstShown && index < static_cast<int>(widths.size()); ++index)
            x -= widths[static_cast<size_t>(index)];
    for (size_t index = 0; index < widths.size(); ++index) {
        if (index > 0 && rowOf[index] != rowOf[index - 1])
            x = raise;
        const int fromTop = layout.rows - 1 - (rowOf[index] - selectedRow + layout.rows) % layout.rows;
        const int top = raise + fromTop * height;
        layout.tabs.push_back(RECT{x, top, x + widths[index], top + height});
        x += widths[index];
    }
    layout.panelTop = raise + layout.rows * height;
    if (layout.scrolls)
        layout.scroller = RECT{client.right - 2 * scrollButton, layout.panelTop - scrollButton - 1, client.right,
                               layout.panelTop - 1};
    return layout;
}

RECT SelectedShape(RECT tab)
{
    return RECT{tab.left - raise, tab.top - raise, tab.right + raise, tab.bottom + 1};
}

// The tab at a point (the selected one first, as it stands over its neighbours).
int TabAt(HWND control, const TabState& state, POINT point, UINT* flags)
{
    const TabLayout layout = Layout(control, state);
    if (flags != nullptr)
        *flags = TCHT_NOWHERE;
    if (layout.scrolls && PtInRect(&layout.scroller, point))
        return -1;
    auto hit = [&](int index, const RECT& rect) {
        if (!PtInRect(&rect, point))
            return false;
        if (flags != nullptr) {
            const TabItem& item = state.items[static_cast<size_t>(index)];
            const bool onImage = item.image >= 0 && state.images != nullptr &&
                                 point.x < rect.left + state.padding.cx + ImageSize(state).cx;
            *flags = onImage ? TCHT_ONITEMICON : TCHT_ONITEMLABEL;
        }
        return true;
    };
    if (Valid(state, static_cast<WPARAM>(state.selected)) &&
        hit(state.selected, SelectedShape(layout.tabs[static_cast<size_t>(state.selected)])))
        return state.selected;
    for (size_t index = 0; index < layout.tabs.size(); ++index)
        if (hit(static_cast<int>(index), layout.tabs[index]))
            return static_cast<int>(index);
    return -1;
}

LRESULT Notify(HWND control, UINT code)
{
    NMHDR header{control, static_cast<UINT_PTR>(GetDlgCtrlID(control)), code};
    return SendMessageA(GetParent(control), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

// Keeps a single line's selected tab between the left end and the arrows.
void ScrollToSelected(HWND control, TabState& state)
{
    if (!Valid(state, static_cast<WPARAM>(state.selected)))
        return;
    state.firstShown = std::min(state.firstShown, state.selected);
    for (TabLayout layout = Layout(control, state);
         layout.scrolls && state.firstShown < state.selected &&
         layout.tabs[static_cast<size_t>(state.selected)].right > layout.scroller.left;
         layout = Layout(control, state))
        ++state.firstShown;
}

// A change the user makes: the parent may refuse it.
void SelectByUser(HWND control, TabState& state, int index)
{
    if (!Valid(state, static_cast<WPARAM>(index)))
        return;
    if (index != state.selected) {
        if (Notify(control, TCN_SELCHANGING) != 0)
            return;
        state.selected = index;
        state.focus = index;
        ScrollToSelected(control, state);
        InvalidateRect(control, nullptr, FALSE);
        Notify(control, TCN_SELCHANGE);
        return;
    }
    state.focus = index;
    InvalidateRect(control, nullptr, FALSE);
}

void DrawTab(HDC dc, const RECT& r, bool selected)
{
    auto fill = [dc](RECT rect, int colour) { FillRect(dc, &rect, GetSysColorBrush(colour)); };
    fill(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom}, COLOR_BTNFACE);
    fill(RECT{r.left, r.top + 2, r.left + 1, r.bottom}, COLOR_BTNHIGHLIGHT);
    fill(RECT{r.left + 1, r.top + 1, r.left + 2, r.top + 2}, COLOR_BTNHIGHLIGHT);
    fill(RECT{r.left + 2, r.top, r.right - 2, r.top + 1}, COLOR_BTNHIGHLIGHT);
    fill(RECT{r.right - 2, r.top + 1, r.right - 1, r.top + 2}, COLOR_3DDKSHADOW);
    fill(RECT{r.right - 1, r.top + 2, r.right, r.bottom}, COLOR_3DDKSHADOW);
    fill(RECT{r.right - 2, r.top + 2, r.right - 1, r.bottom}, COLOR_BTNSHADOW);
    if (!selected)
        fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, COLOR_BTNHIGHLIGHT);
}

void DrawLabel(HDC dc, const TabState& state, const TabItem& item, RECT rect)
{
    if (item.image >= 0 && state.images != nullptr) {
        const SIZE image = ImageSize(state);
        ImageList_Draw(state.images, item.image, dc, rect.left + state.padding.cx,
                       (rect.top + rect.bottom - image.cy) / 2, ILD_TRANSPARENT);
        rect.left += state.padding.cx + image.cx;
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawTextA(dc, item.text.c_str(), -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// The strip and the frame of the display area; the area inside is left to
// the windows over it.
void Paint(HWND control, const TabState& state)
{
    PaintScope paint(control, state.font != nullptr ? state.font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    HDC dc = paint.Dc();
    const RECT client = paint.Client();
    const TabLayout layout = Layout(control, state);
    RECT strip{client.left, client.top, client.right, layout.panelTop};
    FillRect(dc, &strip, GetSysColorBrush(COLOR_BTNFACE));
    RECT panel{client.left, layout.panelTop, client.right, client.bottom};
    DrawEdge(dc, &panel, EDGE_RAISED, BF_RECT | BF_SOFT);
    for (size_t index = 0; index < layout.tabs.size(); ++index) {
        if (static_cast<int>(index) == state.selected)
            continue;
        DrawTab(dc, layout.tabs[index], false);
        DrawLabel(dc, state, state.items[index], layout.tabs[index]);
    }
    if (Valid(state, static_cast<WPARAM>(state.selected))) {
        const RECT shape = SelectedShape(layout.tabs[static_cast<size_t>(state.selected)]);
        DrawTab(dc, shape, true);
        RECT label{shape.left, shape.top, shape.right, shape.bottom - 2};
        DrawLabel(dc, state, state.items[static_cast<size_t>(state.selected)], label);
    }
    if (GetFocus() == control && Valid(state, static_cast<WPARAM>(state.focus))) {
        RECT around = layout.tabs[static_cast<size_t>(state.focus)];
        InflateRect(&around, -3, -3);
        DrawFocusRect(dc, &around);
    }
    if (layout.scrolls) {
        RECT left{layout.scroller.left, layout.scroller.top, layout.scroller.left + scrollButton, layout.scroller.bottom};
        RECT right{left.right, left.top, layout.scroller.right, left.bottom};
        DrawFrameControl(dc, &left, DFC_SCROLL, DFCS_SCROLLLEFT | (state.firstShown == 0 ? DFCS_INACTIVE : 0));
        DrawFrameControl(dc, &right, DFC_SCROLL, DFCS_SCROLLRIGHT);
    }
}

void Press(HWND control, TabState& state, POINT point)
{
    const DWORD style = StyleOf(control);
    const bool takesFocus = (style & TCS_FOCUSNEVER) == 0 && ((style & TCS_BUTTONS) == 0 || (style & TCS_FOCUSONBUTTONDOWN));
    if (takesFocus && GetFocus() != control)
        SetFocus(control);
    const TabLayout layout = Layout(control, state);
    if (layout.scrolls && PtInRect(&layout.scroller, point)) {
        const bool toRight = point.x >= layout.scroller.left + scrollButton;
        const int last = static_cast<int>(state.items.size()) - 1;
        state.firstShown = std::clamp(state.firstShown + (toRight ? 1 : -1), 0, std::max(0, last));
        InvalidateRect(control, nullptr, FALSE);
        return;
    }
    const int index = TabAt(control, state, point, nullptr);
    if (index >= 0)
        SelectByUser(control, state, index);
}

void KeyDown(HWND control, TabState& state, WPARAM key, LPARAM data)
{
    NMTCKEYDOWN notice{{control, static_cast<UINT_PTR>(GetDlgCtrlID(control)), TCN_KEYDOWN}, static_cast<WORD>(key),
                       static_cast<UINT>(data)};
    SendMessageA(GetParent(control), WM_NOTIFY, notice.hdr.idFrom, reinterpret_cast<LPARAM>(&notice));
    const int count = static_cast<int>(state.items.size());
    if (count == 0)
        return;
    const int from = state.focus >= 0 ? state.focus : std::max(state.selected, 0);
    int to = from;
    switch (key) {
    case VK_LEFT:
    case VK_UP: to = std::max(0, from - 1); break;
    case VK_RIGHT:
    case VK_DOWN: to = std::min(count - 1, from + 1); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = count - 1; break;
    default: return;
    }
    SelectByUser(control, state, to);
}

LRESULT GetItem(const TabState& state, WPARAM index, TCITEMA* info)
{
    if (!Valid(state, index) || info == nullptr)
        return FALSE;
    const TabItem& item = state.items[index];
    if ((info->mask & TCIF_TEXT) && info->pszText != nullptr && info->cchTextMax > 0) {
        const size_t count = std::min(item.text.size(), static_cast<size_t>(info->cchTextMax - 1));
        item.text.copy(info->pszText, count);
        info->pszText[count] = '\0';
    }
    if (info->mask & TCIF_IMAGE)
        info->iImage = item.image;
    if (info->mask & TCIF_PARAM)
        info->lParam = item.param;
    if (info->mask & TCIF_STATE)
        info->dwState = item.state & info->dwStateMask;
    return TRUE;
}

void Apply(TabItem& item, const TCITEMA& info)
{
    if (info.mask & TCIF_TEXT)
        item.text = info.pszText != nullptr ? info.pszText : "";
    if (info.mask & TCIF_IMAGE)
        item.image = info.iImage;
    if (info.mask & TCIF_PARAM)
        item.param = info.lParam;
    if (info.mask & TCIF_STATE)
        item.state = (item.state & ~info.dwStateMask) | (info.dwState & info.dwStateMask);
}

LRESULT InsertItem(HWND control, TabState& state, WPARAM at, const TCITEMA* info)
{
    if (info == nullptr)
        return -1;
    const size_t index = std::min<size_t>(at, state.items.size());
    TabItem item;
    Apply(item, *info);
    state.items.insert(state.items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    // The first tab becomes the selected one; later ones keep the selection on its tab.
    if (state.selected < 0)
        state.selected = 0;
    else if (static_cast<size_t>(state.selected) >= index && state.items.size() > 1)
        ++state.selected;
    if (state.focus >= 0 && static_cast<size_t>(state.focus) >= index && state.items.size() > 1)
        ++state.focus;
    InvalidateRect(control, nullptr, FALSE);
    return static_cast<LRESULT>(index);
}

LRESULT DeleteItem(HWND control, TabState& state, WPARAM index)
{
    if (!Valid(state, index))
        return FALSE;
    state.items.erase(state.items.begin() + static_cast<std::ptrdiff_t>(index));
    auto follow = [index](int& position) {
        if (position == static_cast<int>(index))
            position = -1;
        else if (position > static_cast<int>(index))
            --position;
    };
    follow(state.selected);
    follow(state.focus);
    state.firstShown = std::min(state.firstShown, std::max(0, static_cast<int>(state.items.size()) - 1));
    InvalidateRect(control, nullptr, TRUE);
    return TRUE;
}

// The display area inside a window rectangle, or the window rectangle around one.
void AdjustRect(HWND control, const TabState& state, bool larger, RECT* rect)
{
    if (rect == nullptr)
        return;
    const int top = Layout(control, state).panelTop + displayMargin - 2;
    const int sign = larger ? -1 : 1;
    rect->left += sign * displayMargin;
    rect->top += sign * top;
    rect->right -= sign * displayMargin;
    rect->bottom -= sign * displayMargin;
}

LRESULT SetCurSel(HWND control, TabState& state, WPARAM index)
{
    if (!Valid(state, index))
        return -1;
    const int previous = state.selected;
    state.selected = static_cast<int>(index);
    state.focus = state.selected;
    ScrollToSelected(control, state);
    InvalidateRect(control, nullptr, FALSE);
    return previous;
}

LRESULT TabMessage(HWND control, TabState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case TCM_GETITEMCOUNT: return static_cast<LRESULT>(state.items.size());
    case TCM_INSERTITEMA: return InsertItem(control, state, wParam, reinterpret_cast<const TCITEMA*>(lParam));
    case TCM_GETITEMA: return GetItem(state, wParam, reinterpret_cast<TCITEMA*>(lParam));
    case TCM_SETITEMA:
        if (!Valid(state, wParam) || lParam == 0)
            return FALSE;
        Apply(state.items[wParam], *reinterpret_cast<const TCITEMA*>(lParam));
        InvalidateRect(control, nullptr, FALSE);
        return TRUE;
    case TCM_DELETEITEM: return DeleteItem(control, state, wParam);
    case TCM_DELETEALLITEMS:
        state.items.clear();
        state.selected = state.focus = -1;
        state.firstShown = 0;
        InvalidateRect(control, nullptr, TRUE);
        return TRUE;
    case TCM_GETCURSEL: return state.selected;
    case TCM_SETCURSEL: return SetCurSel(control, state, wParam);
    case TCM_GETCURFOCUS: return state.focus >= 0 ? state.focus : state.selected;
    case TCM_SETCURFOCUS:
        if ((StyleOf(control) & TCS_BUTTONS) && Valid(state, wParam)) {
            state.focus = static_cast<int>(wParam);
            InvalidateRect(control, nullptr, FALSE);
        } else {
            SelectByUser(control, state, static_cast<int>(wParam));
        }
        return 0;
    case TCM_GETITEMRECT: {
        if (!Valid(state, wParam) || lParam == 0)
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = Layout(control, state).tabs[wParam];
        return TRUE;
    }
    case TCM_HITTEST: {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
        return info == nullptr ? -1 : TabAt(control, state, info->pt, &info->flags);
    }
    case TCM_ADJUSTRECT: AdjustRect(control, state, wParam != 0, reinterpret_cast<RECT*>(lParam)); return 0;
    case TCM_GETROWCOUNT: return Layout(control, state).rows;
    case TCM_SETITEMSIZE: {
        const SIZE previous = state.fixed;
        state.fixed = SIZE{LOWORD(lParam), HIWORD(lParam)};
        InvalidateRect(control, nullptr, TRUE);
        return MAKELPARAM(previous.cx, previous.cy);
    }
    case TCM_SETPADDING:
        state.padding = SIZE{LOWORD(lParam), HIWORD(lParam)};
        return 0;
    case TCM_SETMINTABWIDTH: {
        const int previous = state.minWidth;
        state.minWidth = std::max(0, static_cast<int>(lParam));
        return previous;
    }
    case TCM_GETIMAGELIST: return reinterpret_cast<LRESULT>(state.images);
    case TCM_SETIMAGELIST: {
        HIMAGELIST previous = state.images;
        state.images = reinterpret_cast<HIMAGELIST>(lParam);
        InvalidateRect(control, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(previous);
    }
    default: return DefWindowProcA(control, message, wParam, lParam);
    }
}

LRESULT TabControlProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        MakeState<TabState>(control);
    TabState* state = StateOf<TabState>(control);
    if (state == nullptr)
        return DefWindowProcA(control, message, wParam, lParam);
    LRESULT answer = 0;
    if (FontMessage(control, state->font, message, wParam, lParam, &answer))
        return answer;
    switch (message) {
    case WM_NCDESTROY:
        EndState<TabState>(control);
        return DefWindowProcA(control, message, wParam, lParam);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(control, *state); return 0;
    case WM_SIZE: InvalidateRect(control, nullptr, FALSE); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(control, nullptr, FALSE); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        Press(control, *state, POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))});
        return 0;
    case WM_KEYDOWN: KeyDown(control, *state, wParam, lParam); return 0;
    default: return TabMessage(control, *state, message, wParam, lParam);
    }
}

}  // namespace

void RegisterTabControl()
{
    RegisterControlClass(WC_TABCONTROL, &FrameworkAware<TabControlProcedure>, CS_DBLCLKS, IDC_ARROW, COLOR_BTNFACE);
}

}  // namespace controls
