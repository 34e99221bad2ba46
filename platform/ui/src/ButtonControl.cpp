// The "Button" class: push buttons, check boxes, radio buttons, group boxes
// and owner-drawn buttons.
#include "ControlSupport.h"
#include "WindowCreation.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Input.h"

#include <string>

namespace controls {
namespace {

// One per window, made at WM_NCCREATE and ended at WM_NCDESTROY. The text, type and enabled state
// are not kept here but read from the window when needed.
struct ButtonState {
    UINT check = BST_UNCHECKED;
    bool pushed = false;
    bool focused = false;
    HFONT font = nullptr;
    HANDLE image = nullptr;
};

DWORD TypeOf(HWND button)
{
    return StyleOf(button) & BS_TYPEMASK;
}

bool IsCheckType(DWORD type)
{
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}

bool IsRadioType(DWORD type)
{
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// Tells the dialog code what kind of button this is. CheckInGroup finds radio buttons by this
// answer, and the focus handling uses it to pick out push buttons; check boxes get plain
// DLGC_BUTTON.
UINT DialogCodeOf(DWORD type)
{
    switch (type) {
    case BS_DEFPUSHBUTTON:
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
    case BS_OWNERDRAW:
    case BS_USERBUTTON:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
        return DLGC_STATIC;
    default:
        return DLGC_BUTTON;
    }
}

// An automatic radio button checks itself and unchecks the others of its group.
void CheckInGroup(HWND button)
{
    HWND parent = GetParent(button);
    HWND first = button;
    // Goes back to the nearest window with WS_GROUP, which may be the button itself, or to the
    // first sibling if none has it.
    while (!(StyleOf(first) & WS_GROUP)) {
        HWND previous = GetWindow(first, GW_HWNDPREV);
        if (previous == nullptr)
            break;
        first = previous;
    }
    for (HWND sibling = first; sibling != nullptr; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        // The next WS_GROUP window begins another group. The first one is exempt because it
        // normally carries that style itself.
        if (sibling != first && (StyleOf(sibling) & WS_GROUP))
            break;
        // Asking by message lets each sibling answer for itself, so labels or edit fields in the
        // group are passed over.
        if (sibling != button && GetParent(sibling) == parent &&
            (SendMessageA(sibling, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
            SendMessageA(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
    }
    SendMessageA(button, BM_SETCHECK, BST_CHECKED, 0);
}

// Automatic types change their mark before the parent hears BN_CLICKED, so a handler that asks for
// the check state gets the new one. Other types only notify and leave the mark to the parent.
void Click(HWND button, ButtonState& state)
{
    switch (TypeOf(button)) {
    case BS_AUTOCHECKBOX:
        SendMessageA(button, BM_SETCHECK, state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
        break;
    case BS_AUTO3STATE:
        // Steps through unchecked, checked and indeterminate: 0, 1, 2, then 0 again.
        SendMessageA(button, BM_SETCHECK, (state.check + 1) % 3, 0);
        break;
    case BS_AUTORADIOBUTTON:
        CheckInGroup(button);
        break;
    default:
        break;
    }
    NotifyParent(button, BN_CLICKED);
}

// Repaints only on a real change, since mouse moves call this over and over during a drag.
void SetPushed(HWND button, ButtonState& state, bool pushed)
{
    if (state.pushed == pushed)
        return;
    state.pushed = pushed;
    InvalidateRect(button, nullptr, TRUE);
}

// The parent does the drawing: it gets the DC, the rectangle and the state flags, with a request
// to draw the whole item each time.
void DrawOwnerDrawn(HWND button, const ButtonState& state, HDC dc, RECT client)
{
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID(button));
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = (state.pushed ? ODS_SELECTED : 0) | (state.focused ? ODS_FOCUS : 0) |
                     (IsWindowEnabled(button) ? 0 : ODS_DISABLED);
    item.hwndItem = button;
    item.hDC = dc;
    item.rcItem = client;
    SendMessageA(GetParent(button), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

void DrawPush(HWND button, const ButtonState& state, HDC dc, RECT client, const std::string& text)
{
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    RECT face = client;
    // The default button gives up one pixel on each side to a dark frame, and the edge is drawn
    // inside it.
    if (TypeOf(button) == BS_DEFPUSHBUTTON) {
        FrameRect(dc, &face, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&face, -1, -1);
    }
    DrawEdge(dc, &face, state.pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    RECT label = face;
    if (state.pushed)
        OffsetRect(&label, 1, 1);
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (state.focused) {
        InflateRect(&face, -4, -4);
        DrawFocusRect(dc, &face);
    }
}

void DrawCheckOrRadio(HWND button, const ButtonState& state, HDC dc, RECT client, const std::string& text)
{
    constexpr int box = 13;
    // Centres the box vertically: in a client area 21 high, (21 - 13) / 2 puts it 4 pixels down.
    int top = client.top + (client.bottom - client.top - box) / 2;
    RECT mark{client.left, top, client.left + box, top + box};
    DWORD type = TypeOf(button);
    UINT kind = IsRadioType(type) ? DFCS_BUTTONRADIO : (state.check == BST_INDETERMINATE ? DFCS_BUTTON3STATE : DFCS_BUTTONCHECK);
    // An indeterminate box also counts as checked here, because anything but BST_UNCHECKED sets
    // the flag.
    UINT flags = kind | (state.check != BST_UNCHECKED ? DFCS_CHECKED : 0) | (state.pushed ? DFCS_PUSHED : 0) |
                 (IsWindowEnabled(button) ? 0 : DFCS_INACTIVE);
    DrawFrameControl(dc, &mark, DFC_BUTTON, flags);
    RECT label{mark.right + 4, client.top, client.right, client.bottom};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (state.focused && !text.empty()) {
        RECT extent = label;
        // DT_CALCRECT only measures, so the focus rectangle can fit the text and not the whole
        // label. The measured box starts at the label's top and must be moved down by half the
        // spare height: label 21, text 13, shift 4.
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &extent, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
        OffsetRect(&extent, 0, (label.bottom - label.top - (extent.bottom - extent.top)) / 2);
        InflateRect(&extent, 1, 1);
        DrawFocusRect(dc, &extent);
    }
}

void DrawGroupBox(HDC dc, RECT client, const std::string& text)
{
    SIZE extent{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    // The frame starts half a text height down, so its top line runs through the middle of the
    // caption. With text 16 high it starts 8 pixels below the top.
    RECT frame{client.left, client.top + extent.cy / 2, client.right, client.bottom};
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!text.empty()) {
        RECT label{client.left + 8, client.top, client.left + 10 + extent.cx, client.top + extent.cy};
        // ETO_OPAQUE fills the label rectangle with the background colour, which breaks the frame
        // line behind the caption.
        ExtTextOutA(dc, label.left + 1, label.top, ETO_OPAQUE, &label, text.c_str(), static_cast<UINT>(text.size()),
                    nullptr);
    }
}

void Paint(HWND button, ButtonState& state)
{
    PaintScope paint(button, state.font);
    HDC dc = paint.Dc();
    RECT client = paint.Client();
    DWORD type = TypeOf(button);
    if (type == BS_OWNERDRAW) {
        DrawOwnerDrawn(button, state, dc, client);
        return;
    }
    // The DC goes to ParentBrush before the background mode and grey text are set, so those
    // settings have the last word.
    HBRUSH background = ParentBrush(button, dc, WM_CTLCOLORBTN, COLOR_BTNFACE);
    // Plain and default push buttons skip this fill because DrawPush covers the whole client area
    // itself.
    if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON)
        FillRect(dc, &client, background);
    SetBkMode(dc, type == BS_GROUPBOX ? OPAQUE : TRANSPARENT);
    if (!IsWindowEnabled(button))
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    std::string text = WindowText(button);
    if (type == BS_GROUPBOX)
        DrawGroupBox(dc, client, text);
    else if (IsCheckType(type) || IsRadioType(type))
        DrawCheckOrRadio(button, state, dc, client, text);
    else
        DrawPush(button, state, dc, client, text);
}

// Messages that arrive while there is no state go to the default procedure. Font messages are
// answered before the switch.
LRESULT ButtonProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        MakeState<ButtonState>(button);
    ButtonState* state = StateOf<ButtonState>(button);
    if (state == nullptr)
        return DefWindowProcA(button, message, wParam, lParam);
    DWORD type = TypeOf(button);
    if (LRESULT answer = 0; FontMessage(button, state->font, message, wParam, lParam, &answer))
        return answer;
    switch (message) {
    case WM_NCDESTROY:
        // The state must not be used after this call.
        EndState<ButtonState>(button);
        return DefWindowProcA(button, message, wParam, lParam);
    case WM_GETDLGCODE:
        return DialogCodeOf(type);
    case BM_GETCHECK:
        return IsCheckType(type) || IsRadioType(type) ? state->check : BST_UNCHECKED;
    case BM_SETCHECK: {
        UINT check = static_cast<UINT>(wParam) & 3;
        if (!IsCheckType(type) && !IsRadioType(type))
            return 0;
        // Types without a third state take BST_INDETERMINATE as checked.
        if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE)
            check = BST_CHECKED;
        if (check != state->check) {
            state->check = check;
            InvalidateRect(button, nullptr, TRUE);
        }
        return 0;
    }
    case BM_GETSTATE:
        // Packs the mark and the flags into one value: checked, pushed and focused give 1 | 4 | 8
        // = 13.
        return state->check | (state->pushed ? BST_PUSHED : 0) | (state->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
        SetPushed(button, *state, wParam != 0);
        return 0;
    case BM_SETSTYLE:
        // Only the low 16 bits, which hold the button styles, are replaced; the WS_ bits above
        // them stay. Since the type is read from the style for each message, the change takes
        // effect at once.
        SetWindowLongA(button, GWL_STYLE, static_cast<LONG>((StyleOf(button) & ~0xFFFFu) | (wParam & 0xFFFF)));
        if (lParam)
            InvalidateRect(button, nullptr, TRUE);
        return 0;
    case BM_CLICK:
        if (IsWindowEnabled(button))
            Click(button, *state);
        return 0;
    case BM_SETIMAGE: {
        HANDLE previous = state->image;
        state->image = reinterpret_cast<HANDLE>(lParam);
        InvalidateRect(button, nullptr, TRUE);
        // The old handle goes back to the caller; the button does not free it here.
        return reinterpret_cast<LRESULT>(previous);
    }
    case BM_GETIMAGE:
        return reinterpret_cast<LRESULT>(state->image);
    case WM_SETTEXT:
    case WM_ENABLE: {
        LRESULT result = DefWindowProcA(button, message, wParam, lParam);
        InvalidateRect(button, nullptr, TRUE);
        return result;
    }
    // The class asks for double clicks, so the second of two quick presses comes as
    // WM_LBUTTONDBLCLK. Treating it as a press makes both count as clicks.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (type == BS_GROUPBOX)
            return 0;
        // The capture keeps mouse messages coming when the pointer leaves the button, so a release
        // outside is still seen.
        SetCapture(button);
        SetFocus(button);
        SetPushed(button, *state, true);
        if (message == WM_LBUTTONDBLCLK && (StyleOf(button) & BS_NOTIFY))
            NotifyParent(button, BN_DOUBLECLICKED);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == button) {
            RECT client;
            GetClientRect(button, &client);
            // The button pops up when the pointer is dragged off it and goes down again when it
            // returns.
            SetPushed(button, *state, PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
        }
        return 0;
    case WM_LBUTTONUP: {
        // Read before ReleaseCapture, which sends WM_CAPTURECHANGED and so clears the pushed
        // state; read later, no click would ever be seen.
        bool wasPushed = state->pushed && GetCapture() == button;
        if (GetCapture() == button)
            ReleaseCapture();
        SetPushed(button, *state, false);
        // The click comes last because the parent's handler may destroy the window and its state,
        // so nothing may touch the state afterwards.
        if (wasPushed)
            Click(button, *state);
        return 0;
    }
    // Losing the capture to another window cancels the press without a click.
    case WM_CAPTURECHANGED:
        SetPushed(button, *state, false);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE)
            SetPushed(button, *state, true);
        return 0;
    case WM_KEYUP:
        // Space clicks on release, and only if the press is still pending; losing the focus in
        // between cancels it.
        if (wParam == VK_SPACE && state->pushed) {
            SetPushed(button, *state, false);
            Click(button, *state);
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        state->focused = message == WM_SETFOCUS;
        if (message == WM_KILLFOCUS)
            SetPushed(button, *state, false);
        InvalidateRect(button, nullptr, TRUE);
        // Only push-type buttons take part in showing which button is the default.
        if (DialogCodeOf(type) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))
            ShowDefaultLookOf(button);
        if (StyleOf(button) & BS_NOTIFY)
            NotifyParent(button, message == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
        return 0;
    // Reports the background as erased, since painting covers it.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint(button, *state);
        return 0;
    default:
        return DefWindowProcA(button, message, wParam, lParam);
    }
}

}  // namespace

void RegisterButton()
{
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive. The redraw styles repaint the whole
    // button on a size change, as centred text and edges move with the size.
    RegisterControlClass("Button", &FrameworkAware<ButtonProcedure>, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                         IDC_ARROW, COLOR_BTNFACE);
}

}  // namespace controls
