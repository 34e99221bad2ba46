// What the mouse and the system keys do on a frame: the caption buttons
// tracked with their pressed look, moving by the caption and sizing by the
// border (mouse or arrow keys), double clicks on the caption, Alt+F4, Alt+Tab and
// the keys that open the menus.
#include "DisplayBackend.h"
#include "NonClient.h"

#include "platform/ui/Menus.h"
#include "platform/ui/Metrics.h"

#include <algorithm>

namespace {

thread_local bool altAlone = false;

POINT PointOf(LPARAM lParam)
{
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

bool IsMouseMessage(UINT message)
{
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

bool IsButtonUp(UINT message)
{
    return message == WM_LBUTTONUP || message == WM_NCLBUTTONUP;
}

bool IsMove(UINT message)
{
    return message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE;
}

WPARAM CommandOfButton(HWND window, LRESULT hit)
{
    switch (hit) {
    case HTMINBUTTON: return IsIconic(window) ? SC_RESTORE : SC_MINIMIZE;
    case HTMAXBUTTON: return IsZoomed(window) ? SC_RESTORE : SC_MAXIMIZE;
    default: return SC_CLOSE;
    }
}

// Holds a caption button down while the mouse is on it; the command when the
// button is let go there.
void TrackCaptionButton(HWND window, LRESULT hit)
{
    FrameFacts facts;
    if (!FrameFactsOf(window, facts) || !CaptionButtonEnabled(facts, hit))
        return;
    SetCapture(window);
    SetPressedCaptionButton(window, hit);
    LRESULT shown = hit;
    bool released = false;
    MSG message;
    while (NextModalMessage(message, nullptr, 0, 0)) {
        if (!IsMouseMessage(message.message) && message.message != WM_KEYDOWN) {
            DispatchMessageA(&message);
            continue;
        }
        const LRESULT now = CaptionHitTest(facts, message.pt) == hit ? hit : HTNOWHERE;
        if (now != shown)
            SetPressedCaptionButton(window, shown = now);
        released = IsButtonUp(message.message);
        if (released || message.message == WM_KEYDOWN)
            break;
    }
    if (GetCapture() == window)
        ReleaseCapture();
    SetPressedCaptionButton(window, HTNOWHERE);
    if (released && shown == hit)
        SendMessageA(window, WM_SYSCOMMAND, CommandOfButton(window, hit), MAKELPARAM(0, 0));
}

RECT ScreenRect(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// Places a window by its screen rectangle (a child in its parent's client coordinates).
void PlaceAt(HWND window, RECT rect)
{
    if (GetWindowLongA(window, GWL_STYLE) & WS_CHILD)
        MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The rectangle start becomes when the pointer has moved by delta, by the
// edges the sizing code names (0: moving); an edge stops where the window
// would leave its tracking limits.
RECT Moved(const RECT& start, WPARAM edges, POINT delta, const MINMAXINFO& limits)
{
    RECT rect = start;
    if (edges == 0) {
        OffsetRect(&rect, delta.x, delta.y);
        return rect;
    }
    const bool left = edges == WMSZ_LEFT || edges == WMSZ_TOPLEFT || edges == WMSZ_BOTTOMLEFT;
    const bool right = edges == WMSZ_RIGHT || edges == WMSZ_TOPRIGHT || edges == WMSZ_BOTTOMRIGHT;
    const bool top = edges == WMSZ_TOP || edges == WMSZ_TOPLEFT || edges == WMSZ_TOPRIGHT;
    const bool bottom = edges == WMSZ_BOTTOM || edges == WMSZ_BOTTOMLEFT || edges == WMSZ_BOTTOMRIGHT;
    const POINT least = limits.ptMinTrackSize;
    const POINT most = limits.ptMaxTrackSize;
    if (left)
        rect.left = std::clamp(start.left + delta.x, start.right - most.x, start.right - least.x);
    if (right)
        rect.right = std::clamp(start.right + delta.x, start.left + least.x, start.left + most.x);
    if (top)
        rect.top = std::clamp(start.top + delta.y, start.bottom - most.y, start.bottom - least.y);
    if (bottom)
        rect.bottom = std::clamp(start.bottom + delta.y, start.top + least.y, start.top + most.y);
    return rect;
}

RECT Follow(HWND window, const RECT& start, WPARAM edges, POINT delta, const MINMAXINFO& limits)
{
    RECT rect = Moved(start, edges, delta, limits);
    SendMessageA(window, edges == 0 ? WM_MOVING : WM_SIZING, edges, reinterpret_cast<LPARAM>(&rect));
    PlaceAt(window, rect);
    return rect;
}

POINT KeyStep(WPARAM key)
{
    constexpr int step = 8;
    switch (key) {
    case VK_LEFT: return POINT{-step, 0};
    case VK_RIGHT: return POINT{step, 0};
    case VK_UP: return POINT{0, -step};
    case VK_DOWN: return POINT{0, step};
    default: return POINT{0, 0};
    }
}

// The window menu below the caption of a window that has one.
void OpenWindowMenu(HWND window)
{
    FrameFacts facts;
    if (FrameFactsOf(window, facts) && HasCaption(facts) && (facts.style & WS_SYSMENU))
        TrackWindowMenu(window, LayOutCaption(facts).caption);
}

}  // namespace

bool NextModalMessage(MSG& message, HWND owner, WPARAM kind, LPARAM about)
{
    auto taken = [&message] {
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            return false;
        return true;
    };
    bool got = taken();
    if (!got && owner != nullptr) {
        SendMessageA(owner, WM_ENTERIDLE, kind, about);
        got = taken();
    }
    // Headless, nobody but the program gives input: once it is used up, the loop ends.
    if (!got && (!DisplayShown() || !GetMessageA(&message, nullptr, 0, 0)))
        return false;
    if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam));
        return false;
    }
    return true;
}

void MoveOrSize(HWND window, WPARAM command, POINT pointer)
{
    if (IsZoomed(window) || IsIconic(window))
        return;
    const bool moving = (command & 0xFFF0) == SC_MOVE;
    const WPARAM edges = moving ? 0 : (command & 0x0F);
    const bool byMouse = moving ? (command & 0x0F) != 0 : edges != 0;
    const RECT start = ScreenRect(window);
    SendMessageA(window, WM_ENTERSIZEMOVE, 0, 0);
    const MINMAXINFO limits = AskMinMaxInfo(window);
    SetCapture(window);
    POINT delta{0, 0};
    bool keep = true;
    MSG message;
    while (NextModalMessage(message, nullptr, 0, 0)) {
        if (byMouse && IsMouseMessage(message.message)) {
            const POINT now{message.pt.x - pointer.x, message.pt.y - pointer.y};
            if ((IsMove(message.message) || IsButtonUp(message.message)) && (now.x != delta.x || now.y != delta.y))
                Follow(window, start, edges, delta = now, limits);
            if (IsButtonUp(message.message))
                break;
            continue;
        }
        if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) {
            if (message.wParam == VK_ESCAPE || message.wParam == VK_RETURN) {
                keep = message.wParam == VK_RETURN;
                break;
            }
            const POINT step = KeyStep(message.wParam);
            // The keys size by the right and bottom edges, which stop at the limits.
            const RECT now = Follow(window, start, moving ? 0 : WMSZ_BOTTOMRIGHT,
                                    POINT{delta.x + step.x, delta.y + step.y}, limits);
            delta = POINT{now.right - start.right, now.bottom - start.bottom};
            continue;
        }
        if (!IsMouseMessage(message.message) && message.message != WM_KEYUP && message.message != WM_CHAR)
            DispatchMessageA(&message);
    }
    if (GetCapture() == window)
        ReleaseCapture();
    if (!keep)
        PlaceAt(window, start);
    SendMessageA(window, WM_EXITSIZEMOVE, 0, 0);
}

LRESULT NonClientButtonDown(HWND window, WPARAM hit, LPARAM lParam)
{
    const POINT point = PointOf(lParam);
    switch (hit) {
    case HTCAPTION:
        // A minimised window's caption opens its window menu, whose first item restores it.
        if (IsIconic(window))
            OpenWindowMenu(window);
        else
            SendMessageA(window, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lParam);
        break;
    case HTMINBUTTON:
    case HTMAXBUTTON:
    case HTCLOSE: TrackCaptionButton(window, static_cast<LRESULT>(hit)); break;
    case HTSYSMENU: OpenWindowMenu(window); break;
    case HTMENU: {
        FrameFacts facts;
        if (!FrameFactsOf(window, facts))
            break;
        const std::vector<RECT> items = MenuBarItems(window, facts);
        for (size_t index = 0; index < items.size(); ++index)
            if (Contains(items[index], point))
                TrackMenuBar(window, static_cast<int>(index), true);
        break;
    }
    default:
        if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT)
            SendMessageA(window, WM_SYSCOMMAND, SC_SIZE + (hit - HTLEFT + WMSZ_LEFT), lParam);
        break;
    }
    return 0;
}

LRESULT NonClientDoubleClick(HWND window, WPARAM hit, LPARAM lParam)
{
    if (hit == HTCAPTION && (GetWindowLongA(window, GWL_STYLE) & WS_MAXIMIZEBOX))
        SendMessageA(window, WM_SYSCOMMAND, IsZoomed(window) || IsIconic(window) ? SC_RESTORE : SC_MAXIMIZE, lParam);
    else if (hit == HTSYSMENU)
        SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, lParam);
    else
        NonClientButtonDown(window, hit, lParam);
    return 0;
}

void KeyMenu(HWND window, WPARAM character)
{
    if (character == ' ') {
        OpenWindowMenu(window);
        return;
    }
    HMENU bar = GetMenu(window);
    if (bar == nullptr)
        return;
    if (character == 0) {
        TrackMenuBar(window, -1, false);
        return;
    }
    const int index = MnemonicIndex(bar, static_cast<char>(character));
    if (index >= 0)
        TrackMenuBar(window, index, false);
}

bool SystemKey(HWND window, UINT message, WPARAM key)
{
    HWND root = GetAncestor(window, GA_ROOT);
    if (root == nullptr)
        root = window;
    switch (message) {
    case WM_SYSKEYDOWN:
        altAlone = key == VK_MENU;
        if (key == VK_F4 && (GetKeyState(VK_MENU) & 0x8000)) {
            SendMessageA(root, WM_SYSCOMMAND, SC_CLOSE, 0);
            return true;
        }
        if (key == VK_TAB && (GetKeyState(VK_MENU) & 0x8000)) {
            if (HWND next = WindowToSwitchTo(root, GetKeyState(VK_SHIFT) < 0))
                SetForegroundWindow(next);
            return true;
        }
        return false;
    case WM_SYSKEYUP:
        if ((key == VK_MENU && altAlone) || key == VK_F10) {
            altAlone = false;
            SendMessageA(root, WM_SYSCOMMAND, SC_KEYMENU, 0);
            return true;
        }
        return false;
    case WM_SYSCHAR:
        altAlone = false;
        SendMessageA(root, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(key));
        return true;
    default: return false;
    }
}

LPCSTR FrameCursor(LRESULT hit)
{
    switch (hit) {
    case HTLEFT:
    case HTRIGHT: return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM: return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return IDC_SIZENESW;
    default: return IDC_ARROW;
    }
}
