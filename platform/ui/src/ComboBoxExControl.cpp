// The "ComboBoxEx32" class: an owner-drawn "ComboBox" child drawn with the
// items' images, indents and texts, which the parent may be asked for.
#include "ControlSupport.h"
#include "WindowCreation.h"

#include "platform/ui/ComboBoxEx.h"

#include <algorithm>
#include <string>
#include <vector>

namespace controls {
namespace {

constexpr int indentWidth = 10;
constexpr int margin = 2;
constexpr int textLimit = 260;

struct ExItem {
    COMBOBOXEXITEMA fields{};
    bool textCallback = false;
    std::string text;
};

struct ComboExState {
    HWND combo = nullptr;
    HIMAGELIST images = nullptr;
    HFONT font = nullptr;
    std::vector<ExItem> items;
};

bool ValidIndex(const ComboExState& state, WPARAM index)
{
    return index < state.items.size();
}

LRESULT Notify(HWND control, UINT code, NMCOMBOBOXEXA& info)
{
    info.hdr.hwndFrom = control;
    info.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
    info.hdr.code = code;
    return SendMessageA(GetParent(control), WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
}

void Store(ExItem& item, const COMBOBOXEXITEMA& given)
{
    const UINT mask = given.mask & ~CBEIF_DI_SETITEM;
    item.fields.mask |= mask;
    if (mask & CBEIF_TEXT) {
        item.textCallback = given.pszText == LPSTR_TEXTCALLBACK;
        item.text = item.textCallback || given.pszText == nullptr ? std::string() : std::string(given.pszText);
    }
    if (mask & CBEIF_IMAGE)
        item.fields.iImage = given.iImage;
    if (mask & CBEIF_SELECTEDIMAGE)
        item.fields.iSelectedImage = given.iSelectedImage;
    if (mask & CBEIF_OVERLAY)
        item.fields.iOverlay = given.iOverlay;
    if (mask & CBEIF_INDENT)
        item.fields.iIndent = given.iIndent;
    if (mask & CBEIF_LPARAM)
        item.fields.lParam = given.lParam;
}

// The item's values, those it holds as callbacks asked of the parent.
COMBOBOXEXITEMA Resolve(HWND control, ComboExState& state, size_t index, std::string& text)
{
    ExItem& item = state.items[index];
    COMBOBOXEXITEMA fields = item.fields;
    fields.iItem = static_cast<INT_PTR>(index);
    text = item.text;
    UINT asked = (item.textCallback ? CBEIF_TEXT : 0) |
                 (fields.iImage == I_IMAGECALLBACK ? CBEIF_IMAGE : 0) |
                 (fields.iSelectedImage == I_IMAGECALLBACK ? CBEIF_SELECTEDIMAGE : 0);
    if (asked == 0)
        return fields;
    char buffer[textLimit] = "";
    NMCOMBOBOXEXA info{};
    info.ceItem = fields;
    info.ceItem.mask = asked;
    info.ceItem.pszText = buffer;
    info.ceItem.cchTextMax = textLimit;
    Notify(control, CBEN_GETDISPINFO, info);
    buffer[textLimit - 1] = '\0';
    if (asked & CBEIF_TEXT)
        text = info.ceItem.pszText != nullptr ? info.ceItem.pszText : "";
    if (asked & CBEIF_IMAGE)
        fields.iImage = info.ceItem.iImage;
    if (asked & CBEIF_SELECTEDIMAGE)
        fields.iSelectedImage = info.ceItem.iSelectedImage;
    if (info.ceItem.mask & CBEIF_DI_SETITEM) {
        COMBOBOXEXITEMA kept = fields;
        kept.mask = asked;
        kept.pszText = text.data();
        Store(item, kept);
    }
    return fields;
}

LRESULT Insert(HWND control, ComboExState& state, const COMBOBOXEXITEMA* given)
{
    if (given == nullptr)
        return -1;
    const size_t index = given->iItem < 0 ? state.items.size()
                                          : std::min(static_cast<size_t>(given->iItem), state.items.size());
    ExItem item;
    item.fields.iImage = item.fields.iSelectedImage = -1;
    Store(item, *given);
    state.items.insert(state.items.begin() + static_cast<std::ptrdiff_t>(index), item);
    SendMessageA(state.combo, CB_INSERTSTRING, index, 0);
    NMCOMBOBOXEXA info{};
    info.ceItem = state.items[index].fields;
    info.ceItem.iItem = static_cast<INT_PTR>(index);
    Notify(control, CBEN_INSERTITEM, info);
    return static_cast<LRESULT>(index);
}

void TellDeleted(HWND control, ComboExState& state, size_t index)
{
    NMCOMBOBOXEXA info{};
    info.ceItem = state.items[index].fields;
    info.ceItem.iItem = static_cast<INT_PTR>(index);
    Notify(control, CBEN_DELETEITEM, info);
}

LRESULT Delete(HWND control, ComboExState& state, WPARAM index)
{
    if (!ValidIndex(state, index))
        return CB_ERR;
    TellDeleted(control, state, index);
    state.items.erase(state.items.begin() + static_cast<std::ptrdiff_t>(index));
    SendMessageA(state.combo, CB_DELETESTRING, index, 0);
    return static_cast<LRESULT>(state.items.size());
}

void DeleteAll(HWND control, ComboExState& state)
{
    for (size_t index = 0; index < state.items.size(); ++index)
        TellDeleted(control, state, index);
    state.items.clear();
    if (state.combo != nullptr)
        SendMessageA(state.combo, CB_RESETCONTENT, 0, 0);
}

BOOL GetItem(const ComboExState& state, COMBOBOXEXITEMA* asked)
{
    if (asked == nullptr || asked->iItem < 0 || !ValidIndex(state, static_cast<WPARAM>(asked->iItem)))
        return FALSE;
    const ExItem& item = state.items[static_cast<size_t>(asked->iItem)];
    if (asked->mask & CBEIF_TEXT) {
        if (item.textCallback) {
            asked->pszText = LPSTR_TEXTCALLBACK;
        } else if (asked->pszText != nullptr && asked->cchTextMax > 0) {
            const size_t length = std::min(item.text.size(), static_cast<size_t>(asked->cchTextMax - 1));
            item.text.copy(asked->pszText, length);
            asked->pszText[length] = '\0';
        }
    }
    if (asked->mask & CBEIF_IMAGE)
        asked->iImage = item.fields.iImage;
    if (asked->mask & CBEIF_SELECTEDIMAGE)
        asked->iSelectedImage = item.fields.iSelectedImage;
    if (asked->mask & CBEIF_OVERLAY)
        asked->iOverlay = item.fields.iOverlay;
    if (asked->mask & CBEIF_INDENT)
        asked->iIndent = item.fields.iIndent;
    if (asked->mask & CBEIF_LPARAM)
        asked->lParam = item.fields.lParam;
    return TRUE;
}

LRESULT GetText(HWND control, ComboExState& state, WPARAM index, LPSTR buffer)
{
    if (!ValidIndex(state, index))
        return CB_ERR;
    std::string text;
    Resolve(control, state, index, text);
    if (buffer != nullptr) {
        text.copy(buffer, text.size());
        buffer[text.size()] = '\0';
    }
    return static_cast<LRESULT>(text.size());
}

void DrawItem(HWND control, ComboExState& state, const DRAWITEMSTRUCT& draw)
{
    HDC dc = draw.hDC;
    const bool selected = (draw.itemState & ODS_SELECTED) != 0;
    FillRect(dc, &draw.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (draw.itemID == static_cast<UINT>(-1) || !ValidIndex(state, draw.itemID))
        return;
    std::string text;
    const COMBOBOXEXITEMA fields = Resolve(control, state, draw.itemID, text);
    int x = draw.rcItem.left + margin;
    if ((draw.itemState & ODS_COMBOBOXEDIT) == 0 && (fields.mask & CBEIF_INDENT))
        x += fields.iIndent * indentWidth;
    int cx = 0;
    int cy = 0;
    if (state.images != nullptr && ImageList_GetIconSize(state.images, &cx, &cy)) {
        const int image = selected && (fields.mask & CBEIF_SELECTEDIMAGE) ? fields.iSelectedImage : fields.iImage;
        if (image >= 0)
            ImageList_Draw(state.images, image, dc, x, draw.rcItem.top + (draw.rcItem.bottom - draw.rcItem.top - cy) / 2,
                           ILD_TRANSPARENT);
        x += cx + margin;
    }
    HGDIOBJ previous = SelectObject(dc, state.font != nullptr ? state.font : GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    SetBkMode(dc, TRANSPARENT);
    RECT label{x, draw.rcItem.top, draw.rcItem.right, draw.rcItem.bottom};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &label, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SelectObject(dc, previous);
}

UINT ItemHeight(const ComboExState& state)
{
    int cx = 0;
    int cy = 0;
    if (state.images != nullptr)
        ImageList_GetIconSize(state.images, &cx, &cy);
    return std::max(FontHeight(state.font), static_cast<UINT>(cy)) + margin;
}

void CreateCombo(HWND control, ComboExState& state, const CREATESTRUCTA& create)
{
    const DWORD type = create.style & CBS_DROPDOWNLIST;
    state.combo = CreateWindowExA(0, "ComboBox", "",
                                  WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_OWNERDRAWFIXED | (type != 0 ? type : CBS_DROPDOWNLIST),
                                  0, 0, create.cx, create.cy, control,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(GetDlgCtrlID(control))), nullptr, nullptr);
}

LRESULT ComboExProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        MakeState<ComboExState>(control);
    ComboExState* state = StateOf<ComboExState>(control);
    if (state == nullptr)
        return DefWindowProcA(control, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        CreateCombo(control, *state, *reinterpret_cast<CREATESTRUCTA*>(lParam));
        return state->combo != nullptr ? 0 : -1;
    case WM_DESTROY:
        DeleteAll(control, *state);
        return 0;
    case WM_NCDESTROY:
        EndState<ComboExState>(control);
        return DefWindowProcA(control, message, wParam, lParam);
    case WM_SIZE:
        if (state->combo != nullptr)
            MoveWindow(state->combo, 0, 0, LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam)), TRUE);
        return 0;
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        return SendMessageA(state->combo, message, wParam, lParam);
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case WM_SETFOCUS:
        SetFocus(state->combo);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        ValidateRect(control, nullptr);
        return 0;
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(lParam) == state->combo)
            return SendMessageA(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), HIWORD(wParam)),
                                reinterpret_cast<LPARAM>(control));
        return 0;
    case WM_DRAWITEM:
        DrawItem(control, *state, *reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = ItemHeight(*state);
        return TRUE;
    case CBEM_INSERTITEMA:
        return Insert(control, *state, reinterpret_cast<const COMBOBOXEXITEMA*>(lParam));
    case CBEM_SETIMAGELIST: {
        HIMAGELIST previous = state->images;
        state->images = reinterpret_cast<HIMAGELIST>(lParam);
        SendMessageA(state->combo, CB_SETITEMHEIGHT, 0, static_cast<LPARAM>(ItemHeight(*state)));
        return reinterpret_cast<LRESULT>(previous);
    }
    case CBEM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(state->images);
    case CBEM_GETITEMA:
        return GetItem(*state, reinterpret_cast<COMBOBOXEXITEMA*>(lParam));
    case CBEM_SETITEMA: {
        auto* given = reinterpret_cast<const COMBOBOXEXITEMA*>(lParam);
        if (given == nullptr || given->iItem < 0 || !ValidIndex(*state, static_cast<WPARAM>(given->iItem)))
            return FALSE;
        Store(state->items[static_cast<size_t>(given->iItem)], *given);
        InvalidateRect(state->combo, nullptr, TRUE);
        return TRUE;
    }
    case CBEM_GETCOMBOCONTROL:
        return reinterpret_cast<LRESULT>(state->combo);
    case CBEM_GETEDITCONTROL:
        return 0;
    case CB_DELETESTRING:
        return Delete(control, *state, wParam);
    case CB_RESETCONTENT:
        DeleteAll(control, *state);
        return 0;
    case CB_GETITEMDATA:
        return ValidIndex(*state, wParam) ? state->items[wParam].fields.lParam : CB_ERR;
    case CB_SETITEMDATA:
        if (!ValidIndex(*state, wParam))
            return CB_ERR;
        state->items[wParam].fields.lParam = lParam;
        state->items[wParam].fields.mask |= CBEIF_LPARAM;
        return 0;
    case CB_GETLBTEXT:
        return GetText(control, *state, wParam, reinterpret_cast<LPSTR>(lParam));
    case CB_GETLBTEXTLEN:
        return GetText(control, *state, wParam, nullptr);
    case CB_GETCOUNT:
    case CB_GETCURSEL:
    case CB_SETCURSEL:
    case CB_SHOWDROPDOWN:
    case CB_GETDROPPEDSTATE:
    case CB_GETITEMHEIGHT:
    case CB_SETITEMHEIGHT:
    case CB_GETDROPPEDWIDTH:
    case CB_SETDROPPEDWIDTH:
    case CB_GETDROPPEDCONTROLRECT:
        return SendMessageA(state->combo, message, wParam, lParam);
    default:
        return DefWindowProcA(control, message, wParam, lParam);
    }
}

}  // namespace

void RegisterComboBoxEx()
{
    RegisterControlClass(WC_COMBOBOXEX, &FrameworkAware<ComboExProcedure>, CS_DBLCLKS, IDC_ARROW, COLOR_WINDOW);
}

}  // namespace controls
