// The "Static" class: text, icons, bitmaps, frames and etched lines.
#include "ControlSupport.h"
#include "WindowCreation.h"

#include "platform/ui/Dialogs.h"

#include <string>

namespace controls {
namespace {

// Lives from WM_NCCREATE to WM_NCDESTROY, one per window.
struct StaticState {
    HFONT font = nullptr;
    // One slot for icons and bitmaps alike; the style type decides at paint time how the handle is
    // read. The struct has no destructor, so ending the state does not free the image.
    HANDLE image = nullptr;
};

UINT TextFormat(DWORD style)
{
    UINT format = DT_EXPANDTABS;
    // The type is a number in the low bits, not a set of flags: SS_ICON is 3, which holds the bits
    // of both SS_CENTER (1) and SS_RIGHT (2). Hence mask and compare, never a bit test.
    switch (style & SS_TYPEMASK) {
    case SS_CENTER:
        format |= DT_CENTER | DT_WORDBREAK;
        break;
    case SS_RIGHT:
        format |= DT_RIGHT | DT_WORDBREAK;
        break;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
        format |= DT_SINGLELINE;
        break;
    default:
        format |= DT_WORDBREAK;
        break;
    }
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    // DT_VCENTER is honoured only together with DT_SINGLELINE, so vertically centred text gives up
    // its word wrap.
    if (style & SS_CENTERIMAGE)
        format |= DT_VCENTER | DT_SINGLELINE;
    if (style & SS_ENDELLIPSIS)
        format |= DT_END_ELLIPSIS;
    if (style & SS_PATHELLIPSIS)
        format |= DT_PATH_ELLIPSIS;
    return format;
}

void DrawImage(HDC dc, RECT client, DWORD style, HANDLE image)
{
    if (image != nullptr && (style & SS_TYPEMASK) == SS_ICON) {
        // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size.
        DrawIconEx(dc, client.left, client.top, static_cast<HICON>(image), 0, 0, 0, nullptr, DI_NORMAL);
        return;
    }
    if (image == nullptr || (style & SS_TYPEMASK) != SS_BITMAP)
        return;
    BITMAP bitmap{};
    // Zero means the handle is no bitmap, in which case nothing is drawn.
    if (GetObjectA(image, sizeof(bitmap), &bitmap) == 0)
        return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(source, image);
    int x = client.left;
    int y = client.top;
    if (style & SS_CENTERIMAGE) {
        // In a client area 100 wide, a 40 wide bitmap starts 30 in; a 140 wide one starts at -20,
        // so its middle stays visible.
        x += (client.right - client.left - bitmap.bmWidth) / 2;
        y += (client.bottom - client.top - bitmap.bmHeight) / 2;
    }
    BitBlt(dc, x, y, bitmap.bmWidth, bitmap.bmHeight, source, 0, 0, SRCCOPY);
    // The bitmap has to leave the memory context before that is deleted, since a bitmap can be
    // selected into only one context at a time.
    SelectObject(source, previous);
    DeleteDC(source);
}

// Types other than rectangles, frames and etched lines fall to the default and draw nothing, which
// lets Paint call this after DrawImage without sorting them. The colours come from the system
// scheme, so "black" and "white" follow SetSysColors.
void DrawFrame(HDC dc, RECT client, DWORD type)
{
    switch (type) {
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT:
        FillRect(dc, &client,
                 GetSysColorBrush(type == SS_BLACKRECT ? COLOR_WINDOWFRAME
                                                       : type == SS_GRAYRECT ? COLOR_BTNSHADOW : COLOR_WINDOW));
        break;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
        FrameRect(dc, &client,
                  GetSysColorBrush(type == SS_BLACKFRAME ? COLOR_WINDOWFRAME
                                                         : type == SS_GRAYFRAME ? COLOR_BTNSHADOW : COLOR_WINDOW));
        break;
    case SS_ETCHEDHORZ:
        DrawEdge(dc, &client, EDGE_ETCHED, BF_TOP);
        break;
    case SS_ETCHEDVERT:
        DrawEdge(dc, &client, EDGE_ETCHED, BF_LEFT);
        break;
    case SS_ETCHEDFRAME:
        DrawEdge(dc, &client, EDGE_ETCHED, BF_RECT);
        break;
    default:
        break;
    }
}

void Paint(HWND control, StaticState& state)
{
    PaintScope paint(control, state.font);
    HDC dc = paint.Dc();
    RECT client = paint.Client();
    DWORD style = StyleOf(control);
    DWORD type = style & SS_TYPEMASK;
    // An owner-drawn static returns before any background or edge is painted; the parent has to
    // cover the whole rectangle. SendMessageA waits for the answer, so the item may live on the
    // stack.
    if (type == SS_OWNERDRAW) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_STATIC;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID(control));
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = IsWindowEnabled(control) ? 0 : ODS_DISABLED;
        item.hwndItem = control;
        item.hDC = dc;
        item.rcItem = client;
        SendMessageA(GetParent(control), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        return;
    }
    HBRUSH background = ParentBrush(control, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
    // The first test covers left, centred and right text, types 0 to 2. Frames are left out, so
    // their inside keeps what was there before.
    if (type <= SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP || type == SS_BITMAP || type == SS_ICON)
        FillRect(dc, &client, background);
    if (style & SS_SUNKEN) {
        // BF_ADJUST shrinks client by the edge, so the text or image drawn next stays inside it.
        DrawEdge(dc, &client, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    }
    if (type <= SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP) {
        std::string text = WindowText(control);
        SetBkMode(dc, TRANSPARENT);
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &client, TextFormat(style));
        return;
    }
    DrawImage(dc, client, style, state.image);
    DrawFrame(dc, client, type);
}

LRESULT StaticProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Creation goes on only if WM_NCCREATE is answered with nonzero, so the message runs on to
    // DefWindowProcA after the state is made.
    if (message == WM_NCCREATE)
        MakeState<StaticState>(control);
    StaticState* state = StateOf<StaticState>(control);
    // Messages can arrive before WM_NCCREATE, when there is no state yet.
    if (state == nullptr)
        return DefWindowProcA(control, message, wParam, lParam);
    if (LRESULT answer = 0; FontMessage(control, state->font, message, wParam, lParam, &answer))
        return answer;
    switch (message) {
    case WM_NCDESTROY:
        // The state pointer must not be used after this call, hence the direct return.
        EndState<StaticState>(control);
        return DefWindowProcA(control, message, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        // Without SS_NOTIFY a static lets the mouse through to what lies below.
        return (StyleOf(control) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (StyleOf(control) & SS_NOTIFY)
            NotifyParent(control, message == WM_LBUTTONDOWN ? STN_CLICKED : STN_DBLCLK);
        return 0;
    case STM_SETIMAGE:
    case STM_SETICON: {
        HANDLE previous = state->image;
        // STM_SETICON carries the handle in wParam, STM_SETIMAGE in lParam. The old handle goes
        // back to the sender, who can then release it.
        state->image = reinterpret_cast<HANDLE>(message == STM_SETICON ? wParam : static_cast<WPARAM>(lParam));
        InvalidateRect(control, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(previous);
    }
    case STM_GETIMAGE:
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(state->image);
    case WM_SETTEXT:
    case WM_ENABLE: {
        // The default handling comes first, so the new text or enabled state is in place before
        // the repaint and before the parent hears of it.
        LRESULT result = DefWindowProcA(control, message, wParam, lParam);
        InvalidateRect(control, nullptr, TRUE);
        if (message == WM_ENABLE && (StyleOf(control) & SS_NOTIFY))
            NotifyParent(control, wParam ? STN_ENABLE : STN_DISABLE);
        return result;
    }
    // Claims the erasing as done, because Paint fills the background itself; erasing here as well
    // would flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint(control, *state);
        return 0;
    default:
        return DefWindowProcA(control, message, wParam, lParam);
    }
}

}  // namespace

void RegisterStatic()
{
    // Without CS_DBLCLKS no WM_LBUTTONDBLCLK would arrive. The redraw flags repaint the whole
    // control on resizing, as centred content and frames depend on its size.
    RegisterControlClass("Static", &FrameworkAware<StaticProcedure>, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, IDC_ARROW,
                         COLOR_BTNFACE);
}

}  // namespace controls
