// The "ListBox" class (and "ComboLBox", the list a combo box drops): items,
// single, multiple or extended selection (Shift ranges from the anchor),
// sorting, owner drawing, the LBN_ notifications; rows or columns scrolled by
// the bars the style asks for, the wheel and the keys.
#include "ControlScrolling.h"
#include "ControlSupport.h"
#include "ItemList.h"
#include "WindowCreation.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Input.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace controls {
namespace {

struct ListBoxState {
    explicit ListBoxState(HWND window) : list(window, ODT_LISTBOX) {}
    ItemList list;
    int current = -1;  // single selection: the selected item
    int caret = 0;     // multiple selection: the item with the focus frame
    int anchor = 0;
    int top = 0;
    UINT itemHeight = 16;
    int columnWidth = 0;
    int horizontalExtent = 0;
    bool focused = false;
    HFONT font = nullptr;
    DWORD bars = 0;  // WS_VSCROLL, WS_HSCROLL: the bars the style asked for
    TypeAhead typeAhead;
    bool trackingBar = false;  // a dropped list's bar has the mouse for a while
};

bool IsMultiple(HWND list)
{
    return (StyleOf(list) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

bool IsExtended(HWND list)
{
    return (StyleOf(list) & LBS_EXTENDEDSEL) != 0;
}

bool IsMultiColumn(HWND list)
{
    return (StyleOf(list) & LBS_MULTICOLUMN) != 0;
}

int RowsShown(HWND list, const ListBoxState& state)
{
    RECT client;
    GetClientRect(list, &client);
    return std::max(1, static_cast<int>((client.bottom - client.top) / static_cast<LONG>(state.itemHeight)));
}

int ColumnWidth(HWND list, const ListBoxState& state)
{
    if (state.columnWidth > 0)
        return state.columnWidth;
    RECT client;
    GetClientRect(list, &client);
    return std::max<int>(1, client.right - client.left);
}

// Of a multi-column list: the whole columns shown, and all of them.
int ColumnsShown(HWND list, const ListBoxState& state)
{
    RECT client;
    GetClientRect(list, &client);
    return std::max(1, static_cast<int>(client.right) / ColumnWidth(list, state));
}

int ColumnCount(HWND list, const ListBoxState& state)
{
    const int rows = RowsShown(list, state);
    return (state.list.Count() + rows - 1) / rows;
}

// --- Scrolling: by rows, or by columns in a multi-column list ---

int LastTop(HWND list, const ListBoxState& state)
{
    if (IsMultiColumn(list))
        return std::max(0, ColumnCount(list, state) - ColumnsShown(list, state)) * RowsShown(list, state);
    return std::max(0, state.list.Count() - RowsShown(list, state));
}

void UpdateScrollBars(HWND list, ListBoxState& state)
{
    const int rows = RowsShown(list, state);
    state.top = std::clamp(state.top, 0, LastTop(list, state));
    if (IsMultiColumn(list))
        state.top -= state.top % rows;
    const bool disable = (StyleOf(list) & LBS_DISABLENOSCROLL) != 0;
    if (IsMultiColumn(list) && (state.bars & WS_HSCROLL))
        ShowScrollRange(list, SB_HORZ, ColumnCount(list, state), ColumnsShown(list, state), state.top / rows, disable);
    else if (!IsMultiColumn(list) && (state.bars & WS_VSCROLL))
        ShowScrollRange(list, SB_VERT, state.list.Count(), rows, state.top, disable);
}

void ScrollTo(HWND list, ListBoxState& state, int top)
{
    const int before = state.top;
    state.top = top;
    UpdateScrollBars(list, state);
    if (state.top != before)
        InvalidateRect(list, nullptr, TRUE);
}

void Scroll(HWND list, ListBoxState& state, UINT message, WPARAM request)
{
    const int rows = RowsShown(list, state);
    if (IsMultiColumn(list) && message == WM_HSCROLL)
        ScrollTo(list, state,
                 rows * ScrolledTo(list, SB_HORZ, request, state.top / rows, ColumnCount(list, state),
                                   ColumnsShown(list, state)));
    else if (!IsMultiColumn(list) && message == WM_VSCROLL)
        ScrollTo(list, state, ScrolledTo(list, SB_VERT, request, state.top, state.list.Count(), rows));
}

// The wheel turns rows, or a column a notch.
void Wheel(HWND list, ListBoxState& state, WPARAM wParam)
{
    const int lines = WheelLines(wParam);
    if (IsMultiColumn(list))
        ScrollTo(list, state, state.top + (lines > 0 ? 1 : lines < 0 ? -1 : 0) * RowsShown(list, state));
    else
        ScrollTo(list, state, state.top + lines);
}

RECT ItemRect(HWND list, const ListBoxState& state, int index)
{
    RECT client;
    GetClientRect(list, &client);
    int offset = index - state.top;
    int height = static_cast<int>(state.itemHeight);
    if (StyleOf(list) & LBS_MULTICOLUMN) {
        int rows = RowsShown(list, state);
        int width = ColumnWidth(list, state);
        int column = offset >= 0 ? offset / rows : -1;
        int row = offset >= 0 ? offset % rows : 0;
        return RECT{column * width, row * height, (column + 1) * width, (row + 1) * height};
    }
    return RECT{client.left, offset * height, client.right, (offset + 1) * height};
}

// The item at a client point, or -1 below the last one.
int ItemAt(HWND list, const ListBoxState& state, POINT point)
{
    int row = point.y / static_cast<int>(state.itemHeight);
    int index = state.top + row;
    if (StyleOf(list) & LBS_MULTICOLUMN)
        index = state.top + point.x / ColumnWidth(list, state) * RowsShown(list, state) + row;
    return index >= 0 && index < state.list.Count() ? index : -1;
}

void Notify(HWND list, WORD code)
{
    if (StyleOf(list) & LBS_NOTIFY)
        NotifyParent(list, code);
}

void ShowItem(HWND list, ListBoxState& state, int index)
{
    const int rows = RowsShown(list, state);
    // Rows of a list, columns of a multi-column one.
    const int step = IsMultiColumn(list) ? rows : 1;
    const int shown = IsMultiColumn(list) ? ColumnsShown(list, state) * rows : rows;
    if (index < state.top)
        ScrollTo(list, state, index - index % step);
    else if (index >= state.top + shown)
        ScrollTo(list, state, index - index % step - shown + step);
}

// The user's choice of an item: selects it (alone, toggled, or the range
// from the anchor, keeping the rest with keep), and tells the parent.
enum class Choice { alone, toggle, range, caretOnly };

void Choose(HWND list, ListBoxState& state, int index, Choice choice, bool keep = false)
{
    if (index < 0 || index >= state.list.Count())
        return;
    if (!IsMultiple(list)) {
        ShowItem(list, state, index);
        if (state.current == index)
            return;
        state.current = index;
    } else {
        std::vector<ListItem>& items = state.list.items;
        if (choice == Choice::toggle) {
            items[static_cast<size_t>(index)].selected = !items[static_cast<size_t>(index)].selected;
        } else if (choice == Choice::range) {
            const int low = std::min(state.anchor, index);
            const int high = std::max(state.anchor, index);
            for (int i = 0; i < state.list.Count(); ++i)
                if (i >= low && i <= high)
                    items[static_cast<size_t>(i)].selected = true;
                else if (!keep)
                    items[static_cast<size_t>(i)].selected = false;
        } else if (choice == Choice::alone) {
            for (ListItem& each : items)
                each.selected = false;
            items[static_cast<size_t>(index)].selected = true;
        }
        state.caret = index;
        if (choice != Choice::range)
            state.anchor = index;
        ShowItem(list, state, index);
    }
    InvalidateRect(list, nullptr, TRUE);
    if (choice != Choice::caretOnly)
        Notify(list, LBN_SELCHANGE);
}

// A click with the keys held: LBS_MULTIPLESEL toggles; LBS_EXTENDEDSEL takes
// Shift ranges and Ctrl toggles.
void Click(HWND list, ListBoxState& state, int index, WPARAM keys)
{
    if (StyleOf(list) & LBS_MULTIPLESEL)
        Choose(list, state, index, Choice::toggle);
    else if (IsExtended(list) && (keys & MK_SHIFT))
        Choose(list, state, index, Choice::range, (keys & MK_CONTROL) != 0);
    else if (IsExtended(list) && (keys & MK_CONTROL))
        Choose(list, state, index, Choice::toggle);
    else
        Choose(list, state, index, Choice::alone);
}

bool IsSelected(HWND list, const ListBoxState& state, int index)
{
    return IsMultiple(list) ? state.list.items[static_cast<size_t>(index)].selected : index == state.current;
}

void DrawItem(HWND list, const ListBoxState& state, HDC dc, int index, RECT rect)
{
    bool selected = IsSelected(list, state, index);
    bool focus = state.focused && index == (IsMultiple(list) ? state.caret : state.current);
    const ListItem& item = state.list.items[static_cast<size_t>(index)];
    if (state.list.ownerDrawn) {
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_LISTBOX;
        draw.CtlID = static_cast<UINT>(GetDlgCtrlID(list));
        draw.itemID = static_cast<UINT>(index);
        draw.itemAction = ODA_DRAWENTIRE;
        draw.itemState = (selected ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) |
                         (IsWindowEnabled(list) ? 0 : ODS_DISABLED);
        draw.hwndItem = list;
        draw.hDC = dc;
        draw.rcItem = rect;
        draw.itemData = item.data;
        SendMessageA(GetParent(list), WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
        return;
    }
    if (selected) {
        FillRect(dc, &rect, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        SetTextColor(dc, GetSysColor(IsWindowEnabled(list) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    }
    RECT text = rect;
    text.left += 2;
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | ((StyleOf(list) & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0);
    DrawTextA(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text, format);
    if (focus)
        DrawFocusRect(dc, &rect);
}

void Paint(HWND list, ListBoxState& state)
{
    PaintScope paint(list, state.font);
    HDC dc = paint.Dc();
    RECT client = paint.Client();
    FillRect(dc, &client, ParentBrush(list, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    for (int index = state.top; index < state.list.Count(); ++index) {
        RECT rect = ItemRect(list, state, index);
        if (rect.top >= client.bottom && !(StyleOf(list) & LBS_MULTICOLUMN))
            break;
        if (rect.left >= client.right)
            break;
        DrawItem(list, state, dc, index, rect);
    }
}

void MeasureOwnerDrawn(HWND list, ListBoxState& state)
{
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_LISTBOX;
    measure.CtlID = static_cast<UINT>(GetDlgCtrlID(list));
    measure.itemHeight = state.itemHeight;
    SendMessageA(GetParent(list), WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    if (measure.itemHeight > 0)
        state.itemHeight = measure.itemHeight;
}

LRESULT Selection(HWND list, ListBoxState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    bool multiple = IsMultiple(list);
    switch (message) {
    case LB_SETCURSEL:
        if (multiple)
            return LB_ERR;
        state.current = state.list.Valid(wParam) ? static_cast<int>(wParam) : -1;
        if (state.current >= 0)
            ShowItem(list, state, state.current);
        InvalidateRect(list, nullptr, TRUE);
        return state.current >= 0 ? state.current : LB_ERR;
    case LB_GETCURSEL:
        return multiple ? state.caret : state.current;
    case LB_SETSEL: {
        if (!multiple)
            return LB_ERR;
        auto index = static_cast<int>(lParam);
        if (index == -1) {
            for (ListItem& item : state.list.items)
                item.selected = wParam != 0;
        } else if (state.list.Valid(static_cast<WPARAM>(index))) {
            state.list.items[static_cast<size_t>(index)].selected = wParam != 0;
        } else {
            return LB_ERR;
        }
        InvalidateRect(list, nullptr, TRUE);
        return LB_OKAY;
    }
    case LB_GETSEL:
        if (!state.list.Valid(wParam))
            return LB_ERR;
        return IsSelected(list, state, static_cast<int>(wParam)) ? 1 : 0;
    case LB_GETSELCOUNT:
        if (!multiple)
            return LB_ERR;
        return std::count_if(state.list.items.begin(), state.list.items.end(),
                             [](const ListItem& item) { return item.selected; });
    case LB_GETSELITEMS: {
        if (!multiple)
            return LB_ERR;
        auto* indices = reinterpret_cast<int*>(lParam);
        int copied = 0;
        for (int index = 0; index < state.list.Count() && copied < static_cast<int>(wParam); ++index) {
            if (state.list.items[static_cast<size_t>(index)].selected)
                indices[copied++] = index;
        }
        return copied;
    }
    case LB_SELECTSTRING: {
        int found = state.list.Find(wParam, reinterpret_cast<LPCSTR>(lParam), false);
        if (found < 0)
            return LB_ERR;
        if (multiple)
            state.list.items[static_cast<size_t>(found)].selected = true;
        else
            state.current = found;
        ShowItem(list, state, found);
        InvalidateRect(list, nullptr, TRUE);
        return found;
    }
    case LB_SETCARETINDEX:
        if (!state.list.Valid(wParam))
            return LB_ERR;
        state.caret = static_cast<int>(wParam);
        ShowItem(list, state, state.caret);
        InvalidateRect(list, nullptr, TRUE);
        return LB_OKAY;
    case LB_GETCARETINDEX:
        return multiple ? state.caret : state.current;
    case LB_SETANCHORINDEX:
        state.anchor = static_cast<int>(wParam);
        return LB_OKAY;
    case LB_GETANCHORINDEX:
        return state.anchor;
    default:
        return LB_ERR;
    }
}

// The item a key moves to: rows, or columns across a multi-column list.
std::optional<int> KeyTarget(HWND list, const ListBoxState& state, WPARAM key, int from)
{
    const int rows = RowsShown(list, state);
    const int page = IsMultiColumn(list) ? rows * ColumnsShown(list, state) : rows;
    const int across = IsMultiColumn(list) ? rows : 1;
    switch (key) {
    case VK_UP: return from - 1;
    case VK_DOWN: return state.current < 0 && !IsMultiple(list) ? 0 : from + 1;
    case VK_LEFT: return from - across;
    case VK_RIGHT: return from + across;
    case VK_HOME: return 0;
    case VK_END: return state.list.Count() - 1;
    case VK_PRIOR: return from - page + 1;
    case VK_NEXT: return from + page - 1;
    default: return std::nullopt;
    }
}

// Ctrl in an extended list moves the focus alone (and keeps the selection
// with Shift); Space toggles the focused item.
void KeyDown(HWND list, ListBoxState& state, WPARAM key)
{
    const int from = IsMultiple(list) ? state.caret : std::max(state.current, 0);
    const int last = state.list.Count() - 1;
    if (key == VK_SPACE && IsMultiple(list)) {
        Choose(list, state, state.caret, Choice::toggle);
        return;
    }
    const std::optional<int> target = KeyTarget(list, state, key, from);
    if (!target || last < 0)
        return;
    const int to = std::clamp(*target, 0, last);
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    if (StyleOf(list) & LBS_MULTIPLESEL)
        Choose(list, state, to, Choice::caretOnly);
    else if (IsExtended(list) && shift)
        Choose(list, state, to, Choice::range, control);
    else if (IsExtended(list) && control)
        Choose(list, state, to, Choice::caretOnly);
    else
        Choose(list, state, to, Choice::alone);
}

// Typed letters choose the item whose text begins with them, as the arrows
// would move there.
void TypeToItem(HWND list, ListBoxState& state, WPARAM character)
{
    if (!state.list.hasStrings || state.list.Count() == 0)
        return;
    const std::optional<TypeAhead::Search> search = state.typeAhead.Type(character, GetMessageTime());
    if (!search)
        return;
    const int from = IsMultiple(list) ? state.caret : state.current;
    const int start = from < 0 ? 0 : search->afterCurrent ? from + 1 : from;
    const int found = FindByPrefix(state.list.Count(), start, search->prefix,
                                   [&](int item) { return state.list.items[static_cast<size_t>(item)].text; });
    Choose(list, state, found, (StyleOf(list) & LBS_MULTIPLESEL) ? Choice::caretOnly : Choice::alone);
}

// A list a combo box drops: a pop-up owned by it.
bool IsDropped(HWND list)
{
    return (StyleOf(list) & WS_POPUP) != 0;
}

bool InClient(HWND list, LPARAM position)
{
    RECT client{};
    GetClientRect(list, &client);
    return PtInRect(&client, POINT{GET_X_LPARAM(position), GET_Y_LPARAM(position)}) != FALSE;
}

// A dropped list holds the mouse: a press on its bar scrolls it, any other
// press outside it closes it (the combo box's mode is cancelled).
void PressOutside(HWND list, ListBoxState& state, LPARAM position)
{
    POINT screen{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    ClientToScreen(list, &screen);
    RECT window{};
    GetWindowRect(list, &window);
    if (!PtInRect(&window, screen)) {
        SendMessageA(GetParent(list), WM_CANCELMODE, 0, 0);
        return;
    }
    const LPARAM at = MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y));
    state.trackingBar = true;
    DefWindowProcA(list, WM_NCLBUTTONDOWN, static_cast<WPARAM>(SendMessageA(list, WM_NCHITTEST, 0, at)), at);
    if (StateOf<ListBoxState>(list) == &state) {
        state.trackingBar = false;
        SetCapture(list);
    }
}

LRESULT ListBoxProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* state = new ListBoxState(list);
        SetWindowLongPtrA(list, 0, reinterpret_cast<LONG_PTR>(state));
        DWORD style = reinterpret_cast<const CREATESTRUCTA*>(lParam)->style;
        state->list.ownerDrawn = (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
        state->list.hasStrings = !state->list.ownerDrawn || (style & LBS_HASSTRINGS);
        state->list.sorted = (style & LBS_SORT) != 0;
        state->itemHeight = FontHeight(nullptr);
        state->bars = style & (WS_VSCROLL | WS_HSCROLL);
    }
    ListBoxState* state = StateOf<ListBoxState>(list);
    if (state == nullptr)
        return DefWindowProcA(list, message, wParam, lParam);
    ItemList& items = state->list;
    if (LRESULT answer = 0; items.Answer(listBoxMessages, message, wParam, lParam, state->current, &answer)) {
        // Reading the items (as an owner drawing them does) asks for no new paint.
        if (ItemList::Changes(listBoxMessages, message)) {
            UpdateScrollBars(list, *state);
            InvalidateRect(list, nullptr, TRUE);
        }
        return answer;
    }
    switch (message) {
    case WM_CREATE:
        if (items.ownerDrawn)
            MeasureOwnerDrawn(list, *state);
        UpdateScrollBars(list, *state);
        return 0;
    case WM_SIZE:
        UpdateScrollBars(list, *state);
        InvalidateRect(list, nullptr, TRUE);
        return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
        Scroll(list, *state, message, wParam);
        return 0;
    case WM_MOUSEWHEEL:
        Wheel(list, *state, wParam);
        return 0;
    case WM_NCDESTROY:
        items.Clear();
        EndState<ListBoxState>(list);
        return DefWindowProcA(list, message, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_RESETCONTENT:
        items.Clear();
        state->current = -1;
        state->top = state->caret = state->anchor = 0;
        UpdateScrollBars(list, *state);
        InvalidateRect(list, nullptr, TRUE);
        return 0;
    case LB_GETTOPINDEX:
        return state->top;
    case LB_SETTOPINDEX:
        // At the top, or as near as the last page allows.
        if (!items.Valid(wParam) && !(wParam == 0 && items.Count() == 0))
            return LB_ERR;
        ScrollTo(list, *state, static_cast<int>(wParam));
        return LB_OKAY;
    case LB_GETITEMHEIGHT:
        return state->itemHeight;
    case LB_SETITEMHEIGHT:
        if (LOWORD(static_cast<DWORD>(lParam)) == 0 || LOWORD(static_cast<DWORD>(lParam)) > 255)
            return LB_ERR;
        state->itemHeight = LOWORD(static_cast<DWORD>(lParam));
        UpdateScrollBars(list, *state);
        InvalidateRect(list, nullptr, TRUE);
        return LB_OKAY;
    case LB_GETITEMRECT:
        if (!items.Valid(wParam))
            return LB_ERR;
        *reinterpret_cast<RECT*>(lParam) = ItemRect(list, *state, static_cast<int>(wParam));
        return LB_OKAY;
    case LB_ITEMFROMPOINT: {
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        int index = ItemAt(list, *state, point);
        return index >= 0 ? MAKELONG(static_cast<WORD>(index), 0) : MAKELONG(static_cast<WORD>(items.Count()), 1);
    }
    case LB_SETCOLUMNWIDTH:
        state->columnWidth = static_cast<int>(wParam);
        UpdateScrollBars(list, *state);
        InvalidateRect(list, nullptr, TRUE);
        return 0;
    case LB_SETHORIZONTALEXTENT:
        state->horizontalExtent = static_cast<int>(wParam);
        return 0;
    case LB_GETHORIZONTALEXTENT:
        return state->horizontalExtent;
    case LB_INITSTORAGE:
        items.items.reserve(items.items.size() + wParam);
        return static_cast<LRESULT>(items.items.capacity());
    case LB_SETCURSEL:
    case LB_GETCURSEL:
    case LB_SETSEL:
    case LB_GETSEL:
    case LB_GETSELCOUNT:
    case LB_GETSELITEMS:
    case LB_SELECTSTRING:
    case LB_SETCARETINDEX:
    case LB_GETCARETINDEX:
    case LB_SETANCHORINDEX:
    case LB_GETANCHORINDEX:
        return Selection(list, *state, message, wParam, lParam);
    case WM_RBUTTONDOWN:
        if (IsDropped(list) && GetCapture() == list && !InClient(list, lParam))
            SendMessageA(GetParent(list), WM_CANCELMODE, 0, 0);
        return DefWindowProcA(list, message, wParam, lParam);
    case WM_CAPTURECHANGED:
        // Another window took the mouse: the list drops no longer.
        if (IsDropped(list) && !state->trackingBar && reinterpret_cast<HWND>(lParam) != list)
            SendMessageA(GetParent(list), WM_CANCELMODE, 0, 0);
        return DefWindowProcA(list, message, wParam, lParam);
    case WM_LBUTTONDOWN: {
        if (IsDropped(list) && GetCapture() == list && !InClient(list, lParam)) {
            PressOutside(list, *state, lParam);
            return 0;
        }
        // A dropped list leaves the focus with its combo box.
        if (!IsDropped(list))
            SetFocus(list);
        Click(list, *state, ItemAt(list, *state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}), wParam);
        return 0;
    }
    case WM_MOUSEACTIVATE:
        // A list dropped by a combo box is used without taking the activation.
        if (IsDropped(list))
            return MA_NOACTIVATE;
        return DefWindowProcA(list, message, wParam, lParam);
    case WM_LBUTTONUP:
        // A list dropped by a combo box tells it the choice is made.
        if (IsDropped(list) && InClient(list, lParam))
            Notify(list, LBN_SELCANCEL);
        return 0;
    case WM_LBUTTONDBLCLK:
        Notify(list, LBN_DBLCLK);
        return 0;
    case WM_KEYDOWN:
        KeyDown(list, *state, wParam);
        return 0;
    case WM_CHAR:
        TypeToItem(list, *state, wParam);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        state->focused = message == WM_SETFOCUS;
        InvalidateRect(list, nullptr, TRUE);
        // Unlike the selection's notifications, these come without LBS_NOTIFY too.
        NotifyParent(list, state->focused ? LBN_SETFOCUS : LBN_KILLFOCUS);
        return 0;
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        if (!items.ownerDrawn)
            state->itemHeight = FontHeight(state->font);
        UpdateScrollBars(list, *state);
        if (lParam)
            InvalidateRect(list, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case WM_ENABLE:
        InvalidateRect(list, nullptr, TRUE);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint(list, *state);
        return 0;
    default:
        return DefWindowProcA(list, message, wParam, lParam);
    }
}

}  // namespace

void RegisterListBox()
{
    RegisterControlClass("ListBox", &FrameworkAware<ListBoxProcedure>, CS_DBLCLKS, IDC_ARROW, COLOR_WINDOW);
    RegisterControlClass("ComboLBox", &FrameworkAware<ListBoxProcedure>, CS_DBLCLKS | CS_SAVEBITS, IDC_ARROW,
                         COLOR_WINDOW);
}

}  // namespace controls
