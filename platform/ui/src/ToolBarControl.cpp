// The "ToolbarWindow32" class: buttons laid out left to right, their images
// taken from the strips the owner added, a click sent to the parent as
// WM_COMMAND.
#include "ControlSupport.h"
#include "WindowCreation.h"

#include "platform/ui/ToolBar.h"

#include <algorithm>
#include <vector>

namespace controls {
namespace {

constexpr int defaultSeparator = 8;

struct Strip {
    HINSTANCE module;
    UINT_PTR id;
    int count;
};

struct ToolBarState {
    std::vector<TBBUTTON> buttons;
    std::vector<Strip> strips;
    SIZE bitmap{16, 15};
    SIZE button{23, 22};
    int pressed = -1;
};

bool ValidIndex(const ToolBarState& state, WPARAM index)
{
    return index < state.buttons.size();
}

int WidthOf(const ToolBarState& state, const TBBUTTON& button)
{
    if (button.fsState & TBSTATE_HIDDEN)
        return 0;
    if (button.fsStyle & TBSTYLE_SEP)
        return button.iBitmap > 0 ? button.iBitmap : defaultSeparator;
    return state.button.cx;
}

RECT ItemRect(const ToolBarState& state, size_t index)
{
    int left = 0;
    for (size_t before = 0; before < index; ++before)
        left += WidthOf(state, state.buttons[before]);
    return RECT{left, 0, left + WidthOf(state, state.buttons[index]), state.button.cy};
}

int IndexOfCommand(const ToolBarState& state, WPARAM id)
{
    for (size_t index = 0; index < state.buttons.size(); ++index)
        if ((state.buttons[index].fsStyle & TBSTYLE_SEP) == 0 && state.buttons[index].idCommand == static_cast<int>(id))
            return static_cast<int>(index);
    return -1;
}

int IndexAt(const ToolBarState& state, POINT point)
{
    for (size_t index = 0; index < state.buttons.size(); ++index) {
        const RECT rect = ItemRect(state, index);
        if ((state.buttons[index].fsStyle & TBSTYLE_SEP) == 0 && PtInRect(&rect, point))
            return static_cast<int>(index);
    }
    return -1;
}

// The image's bitmap and its column there; null when no strip holds it.
HBITMAP ImageSource(const ToolBarState& state, int image, int& column)
{
    for (const Strip& strip : state.strips) {
        if (image < strip.count) {
            column = image;
            return strip.module == nullptr ? reinterpret_cast<HBITMAP>(strip.id) : nullptr;
        }
        image -= strip.count;
    }
    return nullptr;
}

int ImagesIn(HBITMAP bitmap, const ToolBarState& state)
{
    BITMAP facts{};
    if (bitmap == nullptr || GetObjectA(bitmap, sizeof facts, &facts) == 0 || state.bitmap.cx <= 0)
        return 0;
    return facts.bmWidth / state.bitmap.cx;
}

LRESULT AddBitmap(ToolBarState& state, const TBADDBITMAP* added)
{
    if (added == nullptr || added->hInst != nullptr)
        return -1;
    int first = 0;
    for (const Strip& strip : state.strips)
        first += strip.count;
    state.strips.push_back({nullptr, added->nID, ImagesIn(reinterpret_cast<HBITMAP>(added->nID), state)});
    return first;
}

BOOL ReplaceBitmap(HWND control, ToolBarState& state, const TBREPLACEBITMAP* replaced)
{
    if (replaced == nullptr)
        return FALSE;
    auto found = std::find_if(state.strips.begin(), state.strips.end(), [&](const Strip& strip) {
        return strip.module == replaced->hInstOld && strip.id == replaced->nIDOld;
    });
    if (found == state.strips.end() || replaced->hInstNew != nullptr)
        return FALSE;
    found->id = replaced->nIDNew;
    found->count = ImagesIn(reinterpret_cast<HBITMAP>(replaced->nIDNew), state);
    InvalidateRect(control, nullptr, TRUE);
    return TRUE;
}

LRESULT InsertButtons(HWND control, ToolBarState& state, size_t at, const TBBUTTON* buttons, size_t count)
{
    if (buttons == nullptr)
        return FALSE;
    at = std::min(at, state.buttons.size());
    state.buttons.insert(state.buttons.begin() + static_cast<std::ptrdiff_t>(at), buttons, buttons + count);
    InvalidateRect(control, nullptr, TRUE);
    return TRUE;
}

int InfoIndex(const ToolBarState& state, WPARAM which, const TBBUTTONINFOA& info)
{
    const int index = (info.dwMask & TBIF_BYINDEX) ? static_cast<int>(which) : IndexOfCommand(state, which);
    return index >= 0 && ValidIndex(state, static_cast<WPARAM>(index)) ? index : -1;
}

LRESULT SetButtonInfo(HWND control, ToolBarState& state, WPARAM which, const TBBUTTONINFOA* info)
{
    if (info == nullptr)
        return FALSE;
    const int index = InfoIndex(state, which, *info);
    if (index < 0)
        return FALSE;
    TBBUTTON& button = state.buttons[static_cast<size_t>(index)];
    if (info->dwMask & TBIF_COMMAND)
        button.idCommand = info->idCommand;
    if (info->dwMask & TBIF_IMAGE)
        button.iBitmap = info->iImage;
    if (info->dwMask & TBIF_STATE)
        button.fsState = info->fsState;
    if (info->dwMask & TBIF_STYLE)
        button.fsStyle = info->fsStyle;
    if (info->dwMask & TBIF_LPARAM)
        button.dwData = info->lParam;
    InvalidateRect(control, nullptr, TRUE);
    return TRUE;
}

LRESULT GetButtonInfo(const ToolBarState& state, WPARAM which, TBBUTTONINFOA* info)
{
    if (info == nullptr)
        return -1;
    const int index = InfoIndex(state, which, *info);
    if (index < 0)
        return -1;
    const TBBUTTON& button = state.buttons[static_cast<size_t>(index)];
    info->idCommand = button.idCommand;
    info->iImage = button.iBitmap;
    info->fsState = button.fsState;
    info->fsStyle = button.fsStyle;
    info->lParam = button.dwData;
    info->cx = static_cast<WORD>(WidthOf(state, button));
    return index;
}

// Where the pattern goes where the source is 0 (black), the destination stays where it is 1.
constexpr DWORD patternWhereSourceIsBlack = 0x00B8074A;

// Paints brush through mask (a monochrome picture: 0 marks the image) at x, y.
void PaintThroughMask(HDC dc, HDC mask, int x, int y, SIZE size, int colorIndex)
{
    HGDIOBJ previousBrush = SelectObject(dc, GetSysColorBrush(colorIndex));
    const COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF back = SetBkColor(dc, RGB(255, 255, 255));
    BitBlt(dc, x, y, size.cx, size.cy, mask, 0, 0, patternWhereSourceIsBlack);
    SetTextColor(dc, text);
    SetBkColor(dc, back);
    SelectObject(dc, previousBrush);
}

// A disabled button's image in the classic embossed grey: what is neither the
// button face nor highlight becomes shadow, with a highlight copy below right.
void DrawGreyedImage(HDC dc, HDC source, int sourceX, int x, int y, SIZE size)
{
    HDC mask = CreateCompatibleDC(dc);
    HBITMAP bits = CreateBitmap(size.cx, size.cy, 1, 1, nullptr);
    HGDIOBJ previous = SelectObject(mask, bits);
    const COLORREF sourceBack = SetBkColor(source, GetSysColor(COLOR_BTNFACE));
    BitBlt(mask, 0, 0, size.cx, size.cy, source, sourceX, 0, SRCCOPY);
    SetBkColor(source, GetSysColor(COLOR_BTNHIGHLIGHT));
    BitBlt(mask, 0, 0, size.cx, size.cy, source, sourceX, 0, SRCPAINT);
    SetBkColor(source, sourceBack);
    PaintThroughMask(dc, mask, x + 1, y + 1, size, COLOR_BTNHIGHLIGHT);
    PaintThroughMask(dc, mask, x, y, size, COLOR_BTNSHADOW);
    SelectObject(mask, previous);
    DeleteObject(bits);
    DeleteDC(mask);
}

void DrawButton(HDC dc, const ToolBarState& state, const TBBUTTON& button, RECT rect, bool down)
{
    if (down) {
        DrawEdge(dc, &rect, EDGE_SUNKEN, BF_RECT);
    }
    int column = 0;
    HBITMAP image = ImageSource(state, button.iBitmap, column);
    if (image == nullptr)
        return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(source, image);
    const int x = rect.left + (rect.right - rect.left - state.bitmap.cx) / 2 + (down ? 1 : 0);
    const int y = rect.top + (rect.bottom - rect.top - state.bitmap.cy) / 2 + (down ? 1 : 0);
    if (button.fsState & TBSTATE_ENABLED)
        BitBlt(dc, x, y, state.bitmap.cx, state.bitmap.cy, source, column * state.bitmap.cx, 0, SRCCOPY);
    else
        DrawGreyedImage(dc, source, column * state.bitmap.cx, x, y, state.bitmap);
    SelectObject(source, previous);
    DeleteDC(source);
}

void Paint(HWND control, const ToolBarState& state)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(control, &paint);
    RECT client;
    GetClientRect(control, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    for (size_t index = 0; index < state.buttons.size(); ++index) {
        const TBBUTTON& button = state.buttons[index];
        if (button.fsStyle & TBSTYLE_SEP || button.fsState & TBSTATE_HIDDEN)
            continue;
        const bool down = (button.fsState & (TBSTATE_CHECKED | TBSTATE_PRESSED)) != 0 ||
                          state.pressed == static_cast<int>(index);
        DrawButton(dc, state, button, ItemRect(state, index), down);
    }
    EndPaint(control, &paint);
}

void Click(HWND control, ToolBarState& state, POINT point, bool down)
{
    const int index = IndexAt(state, point);
    if (down) {
        if (index >= 0 && (state.buttons[static_cast<size_t>(index)].fsState & TBSTATE_ENABLED)) {
            state.pressed = index;
            SetCapture(control);
            InvalidateRect(control, nullptr, TRUE);
        }
        return;
    }
    const int pressed = state.pressed;
    state.pressed = -1;
    if (GetCapture() == control)
        ReleaseCapture();
    InvalidateRect(control, nullptr, TRUE);
    if (pressed < 0 || pressed != index)
        return;
    TBBUTTON& button = state.buttons[static_cast<size_t>(index)];
    if (button.fsStyle & TBSTYLE_CHECK)
        button.fsState ^= TBSTATE_CHECKED;
    SendMessageA(GetParent(control), WM_COMMAND, MAKEWPARAM(button.idCommand, BN_CLICKED),
                 reinterpret_cast<LPARAM>(control));
}

// The state bit a message sets or tests; 0 for others.
BYTE StateBit(UINT message)
{
    switch (message) {
    case TB_ENABLEBUTTON:
    case TB_ISBUTTONENABLED:
        return TBSTATE_ENABLED;
    case TB_CHECKBUTTON:
    case TB_ISBUTTONCHECKED:
        return TBSTATE_CHECKED;
    case TB_PRESSBUTTON:
        return TBSTATE_PRESSED;
    case TB_HIDEBUTTON:
        return TBSTATE_HIDDEN;
    default:
        return 0;
    }
}

LRESULT ToolBarProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        MakeState<ToolBarState>(control);
    ToolBarState* state = StateOf<ToolBarState>(control);
    if (state == nullptr)
        return DefWindowProcA(control, message, wParam, lParam);
    switch (message) {
    case WM_NCDESTROY:
        EndState<ToolBarState>(control);
        return DefWindowProcA(control, message, wParam, lParam);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint(control, *state);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        Click(control, *state, POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))},
              message == WM_LBUTTONDOWN);
        return 0;
    case TB_BUTTONSTRUCTSIZE:
        return 0;
    case TB_SETBITMAPSIZE:
        state->bitmap = SIZE{LOWORD(lParam), HIWORD(lParam)};
        return TRUE;
    case TB_SETBUTTONSIZE:
        state->button = SIZE{LOWORD(lParam), HIWORD(lParam)};
        return TRUE;
    case TB_AUTOSIZE: {
        RECT parent;
        GetClientRect(GetParent(control), &parent);
        SetWindowPos(control, nullptr, 0, 0, parent.right, state->button.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case TB_ADDBITMAP:
        return AddBitmap(*state, reinterpret_cast<const TBADDBITMAP*>(lParam));
    case TB_REPLACEBITMAP:
        return ReplaceBitmap(control, *state, reinterpret_cast<const TBREPLACEBITMAP*>(lParam));
    case TB_ADDBUTTONSA:
        return InsertButtons(control, *state, state->buttons.size(), reinterpret_cast<const TBBUTTON*>(lParam), wParam);
    case TB_INSERTBUTTONA:
        return InsertButtons(control, *state, wParam, reinterpret_cast<const TBBUTTON*>(lParam), 1);
    case TB_DELETEBUTTON:
        if (!ValidIndex(*state, wParam))
            return FALSE;
        state->buttons.erase(state->buttons.begin() + static_cast<std::ptrdiff_t>(wParam));
        InvalidateRect(control, nullptr, TRUE);
        return TRUE;
    case TB_GETBUTTON:
        if (!ValidIndex(*state, wParam) || lParam == 0)
            return FALSE;
        *reinterpret_cast<TBBUTTON*>(lParam) = state->buttons[wParam];
        return TRUE;
    case TB_BUTTONCOUNT:
        return static_cast<LRESULT>(state->buttons.size());
    case TB_COMMANDTOINDEX:
        return IndexOfCommand(*state, wParam);
    case TB_GETITEMRECT:
        if (!ValidIndex(*state, wParam) || lParam == 0)
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = ItemRect(*state, wParam);
        return TRUE;
    case TB_SETBUTTONINFOA:
        return SetButtonInfo(control, *state, wParam, reinterpret_cast<const TBBUTTONINFOA*>(lParam));
    case TB_GETBUTTONINFOA:
        return GetButtonInfo(*state, wParam, reinterpret_cast<TBBUTTONINFOA*>(lParam));
    case TB_SETSTATE:
    case TB_GETSTATE: {
        const int index = IndexOfCommand(*state, wParam);
        if (index < 0)
            return message == TB_GETSTATE ? -1 : FALSE;
        BYTE& bits = state->buttons[static_cast<size_t>(index)].fsState;
        if (message == TB_GETSTATE)
            return bits;
        bits = static_cast<BYTE>(LOWORD(lParam));
        InvalidateRect(control, nullptr, TRUE);
        return TRUE;
    }
    case TB_ENABLEBUTTON:
    case TB_CHECKBUTTON:
    case TB_PRESSBUTTON:
    case TB_HIDEBUTTON:
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED: {
        const int index = IndexOfCommand(*state, wParam);
        if (index < 0)
            return FALSE;
        BYTE& bits = state->buttons[static_cast<size_t>(index)].fsState;
        if (message == TB_ISBUTTONENABLED || message == TB_ISBUTTONCHECKED)
            return (bits & StateBit(message)) != 0;
        bits = static_cast<BYTE>(LOWORD(lParam) ? bits | StateBit(message) : bits & ~StateBit(message));
        InvalidateRect(control, nullptr, TRUE);
        return TRUE;
    }
    default:
        return DefWindowProcA(control, message, wParam, lParam);
    }
}

}  // namespace

void RegisterToolBar()
{
    RegisterControlClass(TOOLBARCLASSNAME, &FrameworkAware<ToolBarProcedure>, CS_DBLCLKS, IDC_ARROW, COLOR_BTNFACE);
}

}  // namespace controls
