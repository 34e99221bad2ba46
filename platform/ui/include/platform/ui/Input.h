// Keyboard focus, activation, mouse capture, enabling, cursors and the key
// state, and the input entry points through which tests and the display
// deliver mouse and keys as the window manager does.
//
// Focus, the active window and capture are kept per thread, as the platform
// keeps them per input queue.
#pragma once

#include "platform/ui/Window.h"

// Sends WM_KILLFOCUS to the window losing the focus, then WM_SETFOCUS to the
// new one, activating its top-level window first. Null takes the focus away.
// Answers the window that had it.
HWND SetFocus(HWND window);
HWND GetFocus();

constexpr WORD WA_INACTIVE = 0;
constexpr WORD WA_ACTIVE = 1;
constexpr WORD WA_CLICKACTIVE = 2;
// For a top-level window of the thread: WM_NCACTIVATE and WM_ACTIVATE
// (WA_INACTIVE) to the window left, then WM_NCACTIVATE and WM_ACTIVATE to the
// new one, whose default answer gives it the focus.
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();

// Sends WM_ENABLE on a change; a disabled window loses the focus. Answers
// whether it was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);

// Mouse input goes to the capturing window wherever the pointer is. The
// window losing the capture gets WM_CAPTURECHANGED with the new one.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

constexpr UINT MA_ACTIVATE = 1;
constexpr UINT MA_ACTIVATEANDEAT = 2;
constexpr UINT MA_NOACTIVATE = 3;
constexpr UINT MA_NOACTIVATEANDEAT = 4;

constexpr int HTERROR = -2;
constexpr int HTTRANSPARENT = -1;
constexpr int HTNOWHERE = 0;
constexpr int HTCLIENT = 1;
constexpr int HTCAPTION = 2;
constexpr int HTSYSMENU = 3;
constexpr int HTSIZE = 4;
constexpr int HTMENU = 5;
constexpr int HTHSCROLL = 6;
constexpr int HTVSCROLL = 7;
constexpr int HTMINBUTTON = 8;
constexpr int HTMAXBUTTON = 9;
constexpr int HTLEFT = 10;
constexpr int HTRIGHT = 11;
constexpr int HTTOP = 12;
constexpr int HTTOPLEFT = 13;
constexpr int HTTOPRIGHT = 14;
constexpr int HTBOTTOM = 15;
constexpr int HTBOTTOMLEFT = 16;
constexpr int HTBOTTOMRIGHT = 17;
constexpr int HTBORDER = 18;
constexpr int HTCLOSE = 20;
constexpr int HTHELP = 21;

// --- Cursors ---

#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_UPARROW MAKEINTRESOURCEA(32516)
#define IDC_SIZENWSE MAKEINTRESOURCEA(32642)
#define IDC_SIZENESW MAKEINTRESOURCEA(32643)
#define IDC_SIZEWE MAKEINTRESOURCEA(32644)
#define IDC_SIZENS MAKEINTRESOURCEA(32645)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_NO MAKEINTRESOURCEA(32648)
#define IDC_HAND MAKEINTRESOURCEA(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEA(32650)
#define IDC_HELP MAKEINTRESOURCEA(32651)

// The layer's own cursors (a null module and an IDC_ id); a module's cursor
// resources are for the resource functions.
HCURSOR LoadSystemCursor(LPCSTR id);
// The shape the pointer takes now; answers the one before.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The IDC_ id of one of the layer's cursors, 0 for any other handle.
WORD SystemCursorId(HCURSOR cursor);
BOOL GetCursorPos(LPPOINT point);
BOOL SetCursorPos(int x, int y);

// --- Keys ---

constexpr UINT VK_LBUTTON = 0x01;
constexpr UINT VK_RBUTTON = 0x02;
constexpr UINT VK_CANCEL = 0x03;
constexpr UINT VK_MBUTTON = 0x04;
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_PAUSE = 0x13;
constexpr UINT VK_CAPITAL = 0x14;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_HELP = 0x2F;
constexpr UINT VK_APPS = 0x5D;
constexpr UINT VK_NUMPAD0 = 0x60;
constexpr UINT VK_MULTIPLY = 0x6A;
constexpr UINT VK_ADD = 0x6B;
constexpr UINT VK_SUBTRACT = 0x6D;
constexpr UINT VK_DECIMAL = 0x6E;
constexpr UINT VK_DIVIDE = 0x6F;
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F2 = 0x71;
constexpr UINT VK_F3 = 0x72;
constexpr UINT VK_F4 = 0x73;
constexpr UINT VK_F5 = 0x74;
constexpr UINT VK_F6 = 0x75;
constexpr UINT VK_F10 = 0x79;
constexpr UINT VK_F12 = 0x7B;
constexpr UINT VK_LSHIFT = 0xA0;
constexpr UINT VK_RSHIFT = 0xA1;
constexpr UINT VK_LCONTROL = 0xA2;
constexpr UINT VK_RCONTROL = 0xA3;
constexpr UINT VK_OEM_PLUS = 0xBB;
constexpr UINT VK_OEM_COMMA = 0xBC;
constexpr UINT VK_OEM_MINUS = 0xBD;
constexpr UINT VK_OEM_PERIOD = 0xBE;
// A character typed without a key of its own (an input method's, a composed one).
constexpr UINT VK_PACKET = 0xE7;

constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// The high bit (negative) while down, as of the input message taken last by
// this process; the low bit toggles with each press.
SHORT GetKeyState(int key);
// The same, as of the input delivered last.
SHORT GetAsyncKeyState(int key);

// --- Input as the window manager delivers it ---

// A turn of the wheel by delta (WHEEL_DELTA a notch, positive away from the
// user or, tilted, to the right) at a screen point: WM_MOUSEWHEEL or
// WM_MOUSEHWHEEL (delta in the high word of wParam, the key flags in the low
// word, the point in lParam) to the window under the pointer, or to the capture.
void InjectMouseWheel(POINT screen, int delta, bool horizontal);

// The pointer moves to a screen point: WM_NCHITTEST and WM_SETCURSOR to the
// window under it (or the capture), then WM_MOUSEMOVE (WM_NCMOUSEMOVE outside
// the client area) queued to that window's thread.
void InjectMouseMove(POINT screen);
// A button (VK_LBUTTON, VK_RBUTTON, VK_MBUTTON) pressed or released at a
// screen point: as a move there, then on a press WM_MOUSEACTIVATE and the
// activation of the top-level window, then the button message; a second press
// of a CS_DBLCLKS window within the double-click time and rectangle is a
// double click.
void InjectMouseButton(UINT button, bool down, POINT screen);
// Press and release at a point.
void InjectClick(UINT button, POINT screen);
// WM_KEYDOWN or WM_KEYUP (WM_SYSKEY* while VK_MENU is down) queued to the focus
// window of the foreground window's thread, or to the active window when
// nothing has the focus.
// The key types what it types on a US keyboard.
void InjectKey(UINT key, bool down);
// The same, for a key that types the characters given (UTF-8), as a display's
// keyboard layout or input method says: TranslateMessage makes each
// character the ANSI code page holds WM_CHAR messages, one for each of its
// bytes (a character of several bytes arrives as its bytes in turn, as a
// double-byte code page's lead and trail bytes do); it leaves out the others.
void InjectTypingKey(UINT key, bool down, LPCSTR typed);
// Each character as the keys that type it on a US keyboard (shift for
// capitals and the shifted signs), a character without such a key as
// VK_PACKET typing it; TranslateMessage makes the WM_CHAR.
void InjectText(LPCSTR text);
