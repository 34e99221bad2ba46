// The "ComboBox" class: a selection field (an edit of its own for the simple
// and drop-down styles) over a list that drops down as a "ComboLBox" pop-up,
// as many rows as CB_SETMINVISIBLE asks for, scrolling past them.
#include "ControlScrolling.h"
#include "ControlSupport.h"
#include "ItemList.h"
#include "WindowCreation.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Input.h"

#include <algorithm>
#include <utility>

namespace controls {
namespace {

constexpr int editId = 1001;
constexpr int defaultVisibleRows = 30;

struct ComboState {
    explicit ComboState(HWND window) : list(window, ODT_COMBOBOX) {}
    ItemList list;
    int current = -1;
    HWND edit = nullptr;
    HWND dropped = nullptr;
    UINT itemHeight = 16;
    UINT fieldHeight = 16;
    int droppedHeight = 0;
    int droppedWidth = 0;
    int visibleRows = defaultVisibleRows;
    bool extendedUI = false;
    bool focused = false;
    HFONT font = nullptr;
    TypeAhead typeAhead;
};

DWORD KindOf(HWND combo)
{
    return StyleOf(combo) & 3;
}

int ButtonWidth()
{
    return GetSystemMetrics(SM_CXVSCROLL);
}

UINT Measure(HWND combo, UINT item, UINT height)
{
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_COMBOBOX;
    measure.CtlID = static_cast<UINT>(GetDlgCtrlID(combo));
    measure.itemID = item;
    measure.itemHeight = height;
    SendMessageA(GetParent(combo), WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    return measure.itemHeight > 0 ? measure.itemHeight : height;
}

void ShowSelectionText(ComboState& state)
{
    if (state.edit == nullptr)
        return;
    const char* text = state.current >= 0 && state.list.hasStrings
                           ? state.list.items[static_cast<size_t>(state.current)].text.c_str()
                           : "";
    SetWindowTextA(state.edit, text);
    SendMessageA(state.edit, EM_SETSEL, 0, -1);
}

void Select(HWND combo, ComboState& state, int index)
{
    state.current = state.list.Valid(static_cast<WPARAM>(index)) ? index : -1;
    ShowSelectionText(state);
    if (state.dropped != nullptr)
        SendMessageA(state.dropped, LB_SETCURSEL, static_cast<WPARAM>(state.current), 0);
    InvalidateRect(combo, nullptr, TRUE);
}

void CloseUp(HWND combo, ComboState& state)
{
    if (state.dropped == nullptr)
        return;
    HWND dropped = state.dropped;
    state.dropped = nullptr;
    DestroyWindow(dropped);
    NotifyParent(combo, CBN_CLOSEUP);
    InvalidateRect(combo, nullptr, TRUE);
}

// The rows the dropped list shows: the items up to the visible rows (with
// CBS_NOINTEGRALHEIGHT, what the height given at creation holds), no lower
// than the work area allows.
int DroppedRows(HWND combo, const ComboState& state, const RECT& field)
{
    const int height = static_cast<int>(state.itemHeight);
    int rows = std::min(state.list.Count(), state.visibleRows);
    if (StyleOf(combo) & CBS_NOINTEGRALHEIGHT)
        rows = (state.droppedHeight - (field.bottom - field.top) - 2) / height;
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    rows = std::min(rows, static_cast<int>(work.bottom - field.bottom - 2) / height);
    return std::max(rows, 1);
}

void DropDown(HWND combo, ComboState& state)
{
    if (state.dropped != nullptr || KindOf(combo) == CBS_SIMPLE)
        return;
    NotifyParent(combo, CBN_DROPDOWN);
    RECT field;
    GetWindowRect(combo, &field);
    const int rows = DroppedRows(combo, state, field);
    int height = static_cast<int>(state.itemHeight) * rows + 2;
    int width = std::max<int>(field.right - field.left, state.droppedWidth);
    DWORD style = WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | (state.list.ownerDrawn ? LBS_OWNERDRAWFIXED : 0) |
                  (state.list.hasStrings ? LBS_HASSTRINGS : 0);
    HWND dropped = CreateWindowExA(WS_EX_TOOLWINDOW, "ComboLBox", "", style, field.left, field.bottom, width, height,
                                   combo, nullptr, nullptr, nullptr);
    if (dropped == nullptr)
        return;
    // The combo box owns the list, which tells it and asks it.
    SetWindowLongPtrA(dropped, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(combo));
    SendMessageA(dropped, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
    SendMessageA(dropped, LB_SETITEMHEIGHT, 0, static_cast<LPARAM>(state.itemHeight));
    for (const ListItem& item : state.list.items) {
        auto index = SendMessageA(dropped, LB_ADDSTRING, 0,
                                  state.list.hasStrings ? reinterpret_cast<LPARAM>(item.text.c_str())
                                                        : static_cast<LPARAM>(item.data));
        SendMessageA(dropped, LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(item.data));
    }
    SendMessageA(dropped, LB_SETCURSEL, static_cast<WPARAM>(state.current), 0);
    state.dropped = dropped;
    ShowWindow(dropped, SW_SHOWNA);
    // A press anywhere else closes it.
    SetCapture(dropped);
}

// The user's move to another item: selects it and tells the parent.
void Choose(HWND combo, ComboState& state, int index)
{
    if (index < 0 || index >= state.list.Count() || index == state.current)
        return;
    Select(combo, state, index);
    NotifyParent(combo, CBN_SELCHANGE);
}

void EndChoice(HWND combo, ComboState& state, bool accept)
{
    NotifyParent(combo, accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
    CloseUp(combo, state);
}

void KeyDown(HWND combo, ComboState& state, WPARAM key)
{
    bool dropped = state.dropped != nullptr;
    int last = state.list.Count() - 1;
    switch (key) {
    case VK_UP:
    case VK_LEFT:
        if (GetKeyState(VK_MENU) < 0)
            dropped ? EndChoice(combo, state, true) : DropDown(combo, state);
        else
            Choose(combo, state, std::max(state.current - 1, 0));
        return;
    case VK_DOWN:
    case VK_RIGHT:
        if (GetKeyState(VK_MENU) < 0)
            dropped ? EndChoice(combo, state, true) : DropDown(combo, state);
        else
            Choose(combo, state, std::min(state.current + 1, last));
        return;
    case VK_HOME:
        Choose(combo, state, 0);
        return;
    case VK_END:
        Choose(combo, state, last);
        return;
    case VK_PRIOR:
    case VK_NEXT: {
        // A page of the dropped list's rows.
        const int page = std::max(1, std::min(state.list.Count(), state.visibleRows) - 1);
        const int from = std::max(state.current, 0);
        Choose(combo, state, std::clamp(key == VK_NEXT ? from + page : from - page, 0, std::max(last, 0)));
        return;
    }
    case VK_F4:
        dropped ? EndChoice(combo, state, true) : DropDown(combo, state);
        return;
    case VK_RETURN:
    case VK_ESCAPE:
        if (dropped)
            EndChoice(combo, state, key == VK_RETURN);
        return;
    default:
        return;
    }
}

// A drop-down list without an edit: typed letters choose the item whose
// text begins with them.
void TypeToItem(HWND combo, ComboState& state, WPARAM character)
{
    if (state.edit != nullptr || !state.list.hasStrings || state.list.Count() == 0)
        return;
    const std::optional<TypeAhead::Search> search = state.typeAhead.Type(character, GetMessageTime());
    if (!search)
        return;
    const int start = state.current < 0 ? 0 : search->afterCurrent ? state.current + 1 : state.current;
    Choose(combo, state, FindByPrefix(state.list.Count(), start, search->prefix, [&](int item) {
               return state.list.items[static_cast<size_t>(item)].text;
           }));
}

void Paint(HWND combo, ComboState& state)
{
    PaintScope paint(combo, state.font);
    HDC dc = paint.Dc();
    RECT client = paint.Client();
    HBRUSH background = ParentBrush(combo, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW);
    FillRect(dc, &client, background);
    DrawEdge(dc, &client, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    RECT button{client.right - ButtonWidth(), client.top, client.right, client.bottom};
    if (KindOf(combo) != CBS_SIMPLE)
        DrawFrameControl(dc, &button, DFC_SCROLL,
                         DFCS_SCROLLCOMBOBOX | (IsWindowEnabled(combo) ? 0 : DFCS_INACTIVE) |
                             (state.dropped != nullptr ? DFCS_PUSHED : 0));
    if (state.edit != nullptr)
        return;
    RECT field{client.left, client.top, button.left, client.bottom};
    bool selected = state.focused && state.dropped == nullptr;
    if (state.list.ownerDrawn) {
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_COMBOBOX;
        draw.CtlID = static_cast<UINT>(GetDlgCtrlID(combo));
        draw.itemID = static_cast<UINT>(state.current);
        draw.itemAction = ODA_DRAWENTIRE;
        draw.itemState = ODS_COMBOBOXEDIT | (selected ? ODS_SELECTED | ODS_FOCUS : 0) |
                         (IsWindowEnabled(combo) ? 0 : ODS_DISABLED);
        draw.hwndItem = combo;
        draw.hDC = dc;
        draw.rcItem = field;
        draw.itemData = state.current >= 0 ? state.list.items[static_cast<size_t>(state.current)].data : 0;
        SendMessageA(GetParent(combo), WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
        return;
    }
    if (selected) {
        FillRect(dc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    SetBkMode(dc, TRANSPARENT);
    if (state.current >= 0) {
        const std::string& text = state.list.items[static_cast<size_t>(state.current)].text;
        RECT label = field;
        label.left += 2;
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &label, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    if (selected)
        DrawFocusRect(dc, &field);
}

// The dropped list's owner drawing, told to the combo box's parent as the combo box's.
LRESULT ForwardDrawItem(HWND combo, LPARAM lParam)
{
    DRAWITEMSTRUCT draw = *reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    draw.CtlType = ODT_COMBOBOX;
    draw.CtlID = static_cast<UINT>(GetDlgCtrlID(combo));
    draw.hwndItem = combo;
    return SendMessageA(GetParent(combo), WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
}

void Created(HWND combo, ComboState& state, const CREATESTRUCTA& create)
{
    state.droppedHeight = create.cy;
    state.itemHeight = state.fieldHeight = FontHeight(nullptr);
    if (state.list.ownerDrawn) {
        state.fieldHeight = Measure(combo, static_cast<UINT>(-1), state.fieldHeight);
        state.itemHeight = Measure(combo, 0, state.itemHeight);
    }
    int height = static_cast<int>(state.fieldHeight) + 6;
    if (KindOf(combo) != CBS_SIMPLE)
        SetWindowPos(combo, nullptr, 0, 0, create.cx, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (KindOf(combo) == CBS_DROPDOWN || KindOf(combo) == CBS_SIMPLE) {
        DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ((create.style & CBS_UPPERCASE) ? ES_UPPERCASE : 0) |
                      ((create.style & CBS_LOWERCASE) ? ES_LOWERCASE : 0);
        state.edit = CreateWindowExA(0, "Edit", "", style, 3, 3, create.cx - 6 - ButtonWidth(), height - 6, combo,
                                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(editId)), nullptr, nullptr);
    }
}

// Notifications of the edit and of the dropped list.
LRESULT ChildCommand(HWND combo, ComboState& state, WPARAM wParam, LPARAM lParam)
{
    WORD id = LOWORD(static_cast<DWORD>(wParam));
    WORD code = HIWORD(static_cast<DWORD>(wParam));
    if (id == editId) {
        switch (code) {
        case EN_CHANGE:
            NotifyParent(combo, CBN_EDITCHANGE);
            break;
        case EN_UPDATE:
            NotifyParent(combo, CBN_EDITUPDATE);
            break;
        case EN_SETFOCUS:
            NotifyParent(combo, CBN_SETFOCUS);
            break;
        case EN_KILLFOCUS:
            NotifyParent(combo, CBN_KILLFOCUS);
            break;
        default:
            break;
        }
    } else if (reinterpret_cast<HWND>(lParam) == state.dropped && state.dropped != nullptr) {
        if (code == LBN_SELCHANGE)
            Choose(combo, state, static_cast<int>(SendMessageA(state.dropped, LB_GETCURSEL, 0, 0)));
        else if (code == LBN_SELCANCEL)
            EndChoice(combo, state, true);
    }
    return 0;
}

LRESULT Texts(HWND combo, ComboState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (state.edit != nullptr)
        return SendMessageA(state.edit, message, wParam, lParam);
    const std::string empty;
    const std::string& text =
        state.current >= 0 ? state.list.items[static_cast<size_t>(state.current)].text : empty;
    switch (message) {
    case WM_SETTEXT: {
        int found = state.list.Find(static_cast<WPARAM>(-1), reinterpret_cast<LPCSTR>(lParam), true);
        if (found < 0)
            return CB_ERR;
        Select(combo, state, found);
        return TRUE;
    }
    case WM_GETTEXT: {
        if (wParam == 0)
            return 0;
        size_t count = std::min(text.size(), static_cast<size_t>(wParam) - 1);
        std::copy_n(text.begin(), count, reinterpret_cast<LPSTR>(lParam));
        reinterpret_cast<LPSTR>(lParam)[count] = '\0';
        return static_cast<LRESULT>(count);
    }
    default:
        return static_cast<LRESULT>(text.size());
    }
}

LRESULT EditMessage(const ComboState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (state.edit == nullptr)
        return CB_ERR;
    switch (message) {
    case CB_GETEDITSEL:
        return SendMessageA(state.edit, EM_GETSEL, wParam, lParam);
    case CB_SETEDITSEL:
        SendMessageA(state.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam)))),
                     static_cast<SHORT>(HIWORD(static_cast<DWORD>(lParam))));
        return TRUE;
    default:
        SendMessageA(state.edit, EM_LIMITTEXT, wParam, 0);
        return TRUE;
    }
}

LRESULT ComboProcedure(HWND combo, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* created = new ComboState(combo);
        SetWindowLongPtrA(combo, 0, reinterpret_cast<LONG_PTR>(created));
        DWORD style = reinterpret_cast<const CREATESTRUCTA*>(lParam)->style;
        created->list.ownerDrawn = (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
        created->list.hasStrings = !created->list.ownerDrawn || (style & CBS_HASSTRINGS);
        created->list.sorted = (style & CBS_SORT) != 0;
        // The scroll bars a template asks for are the dropped list's, never the box's own.
        SetWindowLongA(combo, GWL_STYLE, static_cast<LONG>(style & ~(WS_VSCROLL | WS_HSCROLL)));
    }
    ComboState* state = StateOf<ComboState>(combo);
    if (state == nullptr)
        return DefWindowProcA(combo, message, wParam, lParam);
    ItemList& items = state->list;
    int selected = state->current;
    if (LRESULT answer = 0; items.Answer(comboBoxMessages, message, wParam, lParam, selected, &answer)) {
        if (selected != state->current)
            Select(combo, *state, selected);
        return answer;
    }
    switch (message) {
    case WM_CREATE:
        Created(combo, *state, *reinterpret_cast<const CREATESTRUCTA*>(lParam));
        return 0;
    case WM_DESTROY:
        // The dropped list goes with its combo box, which owns it.
        if (state->dropped != nullptr)
            DestroyWindow(std::exchange(state->dropped, nullptr));
        return 0;
    case WM_NCDESTROY:
        items.Clear();
        EndState<ComboState>(combo);
        return DefWindowProcA(combo, message, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (state->dropped != nullptr ? DLGC_WANTALLKEYS : 0);
    case CB_RESETCONTENT:
        items.Clear();
        Select(combo, *state, -1);
        return CB_OKAY;
    case CB_SELECTSTRING: {
        int found = items.Find(wParam, reinterpret_cast<LPCSTR>(lParam), false);
        if (found >= 0)
            Select(combo, *state, found);
        return found;
    }
    case CB_SETCURSEL:
        Select(combo, *state, static_cast<int>(wParam));
        return state->current >= 0 ? state->current : CB_ERR;
    case CB_GETCURSEL:
        return state->current;
    case CB_SHOWDROPDOWN:
        wParam ? DropDown(combo, *state) : CloseUp(combo, *state);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return state->dropped != nullptr;
    case CB_GETITEMHEIGHT:
        return static_cast<int>(wParam) == -1 ? state->fieldHeight : state->itemHeight;
    case CB_SETITEMHEIGHT:
        (static_cast<int>(wParam) == -1 ? state->fieldHeight : state->itemHeight) = static_cast<UINT>(lParam);
        InvalidateRect(combo, nullptr, TRUE);
        return 0;
    case CB_SETEXTENDEDUI:
        state->extendedUI = wParam != 0;
        return CB_OKAY;
    case CB_GETEXTENDEDUI:
        return state->extendedUI;
    case CB_SETMINVISIBLE:
        if (static_cast<int>(wParam) < 1)
            return FALSE;
        state->visibleRows = static_cast<int>(wParam);
        return TRUE;
    case CB_GETMINVISIBLE:
        return state->visibleRows;
    case WM_MOUSEWHEEL:
        // The dropped list scrolls; the closed box moves its selection a row a notch.
        if (state->dropped != nullptr)
            return SendMessageA(state->dropped, message, wParam, lParam);
        if (const int lines = WheelLines(wParam); lines != 0)
            Choose(combo, *state, std::clamp(state->current + (lines > 0 ? 1 : -1), 0, std::max(items.Count() - 1, 0)));
        return 0;
    case CB_SETDROPPEDWIDTH:
        state->droppedWidth = static_cast<int>(wParam);
        return state->droppedWidth;
    case CB_GETDROPPEDWIDTH:
        return state->droppedWidth;
    case CB_GETDROPPEDCONTROLRECT: {
        RECT rect;
        GetWindowRect(combo, &rect);
        rect.bottom = rect.top + std::max<LONG>(rect.bottom - rect.top, state->droppedHeight);
        *reinterpret_cast<RECT*>(lParam) = rect;
        return TRUE;
    }
    case CB_GETEDITSEL:
    case CB_SETEDITSEL:
    case CB_LIMITTEXT:
        return EditMessage(*state, message, wParam, lParam);
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        return Texts(combo, *state, message, wParam, lParam);
    case WM_COMMAND:
        return ChildCommand(combo, *state, wParam, lParam);
    case WM_CANCELMODE:
        if (state->dropped != nullptr)
            EndChoice(combo, *state, false);
        return 0;
    case WM_DRAWITEM:
        return ForwardDrawItem(combo, lParam);
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = state->itemHeight;
        return TRUE;
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
        return 0;  // the dropped list's copies; the combo box tells of its own items
    case WM_LBUTTONDOWN:
        SetFocus(state->edit != nullptr ? state->edit : combo);
        state->dropped != nullptr ? EndChoice(combo, *state, false) : DropDown(combo, *state);
        return 0;
    case WM_KEYDOWN:
        KeyDown(combo, *state, wParam);
        return 0;
    case WM_CHAR:
        TypeToItem(combo, *state, wParam);
        return 0;
    case WM_SETFOCUS:
        if (state->edit != nullptr) {
            SetFocus(state->edit);
            return 0;
        }
        state->focused = true;
        InvalidateRect(combo, nullptr, TRUE);
        NotifyParent(combo, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (state->edit != nullptr)
            return 0;
        state->focused = false;
        CloseUp(combo, *state);
        InvalidateRect(combo, nullptr, TRUE);
        NotifyParent(combo, CBN_KILLFOCUS);
        return 0;
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        if (state->edit != nullptr)
            SendMessageA(state->edit, WM_SETFONT, wParam, lParam);
        if (!items.ownerDrawn)
            state->itemHeight = state->fieldHeight = FontHeight(state->font);
        if (lParam)
            InvalidateRect(combo, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case WM_ENABLE:
        if (state->edit != nullptr)
            EnableWindow(state->edit, static_cast<BOOL>(wParam));
        InvalidateRect(combo, nullptr, TRUE);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint(combo, *state);
        return 0;
    default:
        return DefWindowProcA(combo, message, wParam, lParam);
    }
}

}  // namespace

void RegisterComboBox()
{
    RegisterControlClass("ComboBox", &FrameworkAware<ComboProcedure>, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                         IDC_ARROW, COLOR_WINDOW);
}

}  // namespace controls
