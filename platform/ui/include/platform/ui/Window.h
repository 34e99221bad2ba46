// Windows and window classes: creation and destruction, the tree of parents,
// children and owners, styles, rectangles and coordinates, show state, Z
// order and the window text.
//
// A window handle is a counter in one table of the process, never reused, so a
// stale handle is simply no window. A window belongs to the thread that made it;
// only that thread destroys it.
#pragma once

#include "platform/ui/Messages.h"
#include "platform/ui/Types.h"

#include "platform/Module.h"

// --- Window classes ---

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_CLASSDC = 0x0040;
constexpr UINT CS_PARENTDC = 0x0080;
constexpr UINT CS_NOCLOSE = 0x0200;
constexpr UINT CS_SAVEBITS = 0x0800;
constexpr UINT CS_GLOBALCLASS = 0x4000;

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};
using WNDCLASS = WNDCLASSA;
using LPWNDCLASSA = WNDCLASSA*;

struct WNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};
using WNDCLASSEX = WNDCLASSEXA;
using LPWNDCLASSEXA = WNDCLASSEXA*;

#define MAKEINTATOM(atom) (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(atom))))

// Names are compared without case. A class belongs to its module; a lookup
// takes the caller's module first, then classes registered with
// CS_GLOBALCLASS or without a module (those of the layer's own controls).
// A background brush may be a system colour index + 1.
ATOM RegisterClassA(const WNDCLASSA* windowClass);
inline ATOM RegisterClass(const WNDCLASSA* windowClass) { return RegisterClassA(windowClass); }
ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);
inline ATOM RegisterClassEx(const WNDCLASSEXA* windowClass) { return RegisterClassExA(windowClass); }
// Fails with ERROR_CLASS_HAS_WINDOWS while a window of the class exists.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
inline BOOL UnregisterClass(LPCSTR className, HINSTANCE instance) { return UnregisterClassA(className, instance); }
BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, LPWNDCLASSA windowClass);
inline BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, LPWNDCLASSA windowClass) {
    return GetClassInfoA(instance, className, windowClass);
}
BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR className, LPWNDCLASSEXA windowClass);
inline BOOL GetClassInfoEx(HINSTANCE instance, LPCSTR className, LPWNDCLASSEXA windowClass) {
    return GetClassInfoExA(instance, className, windowClass);
}
// The name as registered, cut to fit (terminated); the count of characters copied.
int GetClassNameA(HWND window, LPSTR name, int size);
inline int GetClassName(HWND window, LPSTR name, int size) { return GetClassNameA(window, name, size); }

constexpr int GCLP_MENUNAME = -8;
constexpr int GCLP_HBRBACKGROUND = -10;
constexpr int GCLP_HCURSOR = -12;
constexpr int GCLP_HICON = -14;
constexpr int GCLP_HMODULE = -16;
constexpr int GCL_CBWNDEXTRA = -18;
constexpr int GCL_CBCLSEXTRA = -20;
constexpr int GCLP_WNDPROC = -24;
constexpr int GCL_STYLE = -26;
constexpr int GCW_ATOM = -32;
constexpr int GCLP_HICONSM = -34;
// A non-negative index reads the class extra bytes at that offset.
ULONG_PTR GetClassLongPtrA(HWND window, int index);
inline ULONG_PTR GetClassLongPtr(HWND window, int index) { return GetClassLongPtrA(window, index); }
ULONG_PTR SetClassLongPtrA(HWND window, int index, LONG_PTR value);
inline ULONG_PTR SetClassLongPtr(HWND window, int index, LONG_PTR value) {
    return SetClassLongPtrA(window, index, value);
}

// --- Styles ---

constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_TILED = WS_OVERLAPPED;
constexpr DWORD WS_ICONIC = WS_MINIMIZE;
constexpr DWORD WS_SIZEBOX = WS_THICKFRAME;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
constexpr DWORD WS_CHILDWINDOW = WS_CHILD;

constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_MDICHILD = 0x00000040;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;
constexpr DWORD WS_EX_RIGHT = 0x00001000;
constexpr DWORD WS_EX_LEFT = 0x00000000;
constexpr DWORD WS_EX_RTLREADING = 0x00002000;
constexpr DWORD WS_EX_LEFTSCROLLBAR = 0x00004000;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
constexpr DWORD WS_EX_LAYERED = 0x00080000;
constexpr DWORD WS_EX_NOINHERITLAYOUT = 0x00100000;
constexpr DWORD WS_EX_LAYOUTRTL = 0x00400000;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;
constexpr DWORD WS_EX_OVERLAPPEDWINDOW = WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE;
constexpr DWORD WS_EX_PALETTEWINDOW = WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;

// --- Creation and destruction ---

struct CREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
using CREATESTRUCT = CREATESTRUCTA;
using LPCREATESTRUCTA = CREATESTRUCTA*;
using LPCREATESTRUCT = CREATESTRUCTA*;

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);
inline HWND const HWND_DESKTOP = nullptr;
inline HWND const HWND_MESSAGE = reinterpret_cast<HWND>(static_cast<intptr_t>(-3));

// Messages in order: WM_GETMINMAXINFO (frames that size), WM_NCCREATE,
// WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_PARENTNOTIFY to the parent of
// a child, then the show messages of WS_VISIBLE. WM_NCCREATE answering FALSE
// or WM_CREATE answering -1 destroys the window and answers null. A child's
// menu is its control id; a parent without WS_CHILD makes the parent's
// top-level window the owner. A message-only window (parent HWND_MESSAGE) is
// never shown nor enumerated.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter);
inline HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                           int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter) {
    return CreateWindowExA(exStyle, className, windowName, style, x, y, width, height, parent, menu, instance,
                           parameter);
}
inline HWND CreateWindowA(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                          HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter) {
    return CreateWindowExA(0, className, windowName, style, x, y, width, height, parent, menu, instance, parameter);
}
inline HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                         HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter) {
    return CreateWindowA(className, windowName, style, x, y, width, height, parent, menu, instance, parameter);
}
// Owned windows go first; then WM_DESTROY to the window and its children,
// parents before children, then WM_NCDESTROY children first. Focus, capture
// and activation leave the tree, and its timers end. Only the window's own
// thread destroys it (ERROR_ACCESS_DENIED otherwise).
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
// Standing for the screen: its rectangle is the screen's; it has no procedure.
HWND GetDesktopWindow();
DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId);

// --- Procedures ---

// The default answers: WM_NCCREATE TRUE, WM_NCCALCSIZE the frame of the
// styles, WM_SETTEXT/GETTEXT/GETTEXTLENGTH the window text, WM_ERASEBKGND the
// class background, WM_PAINT an empty paint, WM_CLOSE DestroyWindow, WM_NCHITTEST
// by the frame, WM_SETCURSOR the parent's answer or the class cursor,
// WM_MOUSEACTIVATE the parent's answer or MA_ACTIVATE, WM_ACTIVATE focus to the
// window, WM_SHOWWINDOW and everything else 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}
LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcA(procedure, window, message, wParam, lParam);
}

constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_HWNDPARENT = -8;
constexpr int GWLP_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;
constexpr int GWL_ID = GWLP_ID;
constexpr int GWL_USERDATA = GWLP_USERDATA;
constexpr int GWL_HWNDPARENT = GWLP_HWNDPARENT;

// A non-negative index reads or writes the window's extra bytes at that offset
// (ERROR_INVALID_INDEX past their end). Setting GWLP_WNDPROC subclasses the
// window and answers the procedure it had; GWL_STYLE/GWL_EXSTYLE send
// WM_STYLECHANGING and WM_STYLECHANGED; GWLP_HWNDPARENT sets a top-level
// window's owner.
LONG_PTR GetWindowLongPtrA(HWND window, int index);
inline LONG_PTR GetWindowLongPtr(HWND window, int index) { return GetWindowLongPtrA(window, index); }
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
inline LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value) {
    return SetWindowLongPtrA(window, index, value);
}
LONG GetWindowLongA(HWND window, int index);
inline LONG GetWindowLong(HWND window, int index) { return GetWindowLongA(window, index); }
LONG SetWindowLongA(HWND window, int index, LONG value);
inline LONG SetWindowLong(HWND window, int index, LONG value) { return SetWindowLongA(window, index, value); }

struct STYLESTRUCT {
    DWORD styleOld;
    DWORD styleNew;
};

// --- Window text ---

// By WM_SETTEXT and WM_GETTEXT, so a control's procedure answers for its text.
BOOL SetWindowTextA(HWND window, LPCSTR text);
inline BOOL SetWindowText(HWND window, LPCSTR text) { return SetWindowTextA(window, text); }
int GetWindowTextA(HWND window, LPSTR text, int size);
inline int GetWindowText(HWND window, LPSTR text, int size) { return GetWindowTextA(window, text, size); }
int GetWindowTextLengthA(HWND window);
inline int GetWindowTextLength(HWND window) { return GetWindowTextLengthA(window); }
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
inline BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) { return SetDlgItemTextA(dialog, id, text); }
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size);
inline UINT GetDlgItemText(HWND dialog, int id, LPSTR text, int size) {
    return GetDlgItemTextA(dialog, id, text, size);
}

// --- The tree ---

constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;
constexpr UINT GW_ENABLEDPOPUP = 6;
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;

// A child's parent, a top-level window's owner (null for none).
HWND GetParent(HWND window);
// Moves a window under another parent (null: the desktop), keeping its
// position in the parent's client coordinates; answers the old parent.
HWND SetParent(HWND window, HWND newParent);
HWND GetAncestor(HWND window, UINT flags);
// Siblings run in Z order, top first.
HWND GetWindow(HWND window, UINT command);
HWND GetTopWindow(HWND window);
inline HWND GetNextWindow(HWND window, UINT command) { return GetWindow(window, command); }
BOOL IsChild(HWND parent, HWND window);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
// Every descendant, depth first in Z order; stops when the callback answers FALSE.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM parameter);
// The top-level windows in Z order.
BOOL EnumWindows(WNDENUMPROC callback, LPARAM parameter);
BOOL EnumThreadWindows(DWORD thread, WNDENUMPROC callback, LPARAM parameter);
// Top-level windows by class and/or title (null matches any; case-blind class).
HWND FindWindowA(LPCSTR className, LPCSTR windowName);
inline HWND FindWindow(LPCSTR className, LPCSTR windowName) { return FindWindowA(className, windowName); }
HWND FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName);
inline HWND FindWindowEx(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
    return FindWindowExA(parent, childAfter, className, windowName);
}
// A direct child by its control id.
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);
int SetDlgCtrlID(HWND window, int id);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendDlgItemMessageA(dialog, id, message, wParam, lParam);
}
HMENU GetMenu(HWND window);
// Sets a top-level window's menu handle; its bar takes SM_CYMENU of the frame.
BOOL SetMenu(HWND window, HMENU menu);

// --- Rectangles and coordinates ---

// Screen coordinates.
BOOL GetWindowRect(HWND window, LPRECT rect);
// Client coordinates: the origin is 0,0.
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL ClientToScreen(HWND window, LPPOINT point);
BOOL ScreenToClient(HWND window, LPPOINT point);
// Client coordinates of one window to another's (null: the screen); answers
// the horizontal offset in its low word, the vertical one in its high word.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
// The frame of the styles around a client rectangle.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
inline BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};
using LPWINDOWPOS = WINDOWPOS*;

struct NCCALCSIZE_PARAMS {
    RECT rgrc[3];
    WINDOWPOS* lppos;
};

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;
constexpr UINT SWP_DRAWFRAME = SWP_FRAMECHANGED;
constexpr UINT SWP_NOREPOSITION = SWP_NOOWNERZORDER;

inline HWND const HWND_TOP = nullptr;
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(static_cast<intptr_t>(1));
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<intptr_t>(-2));

constexpr UINT SIZE_RESTORED = 0;
constexpr UINT SIZE_MINIMIZED = 1;
constexpr UINT SIZE_MAXIMIZED = 2;

// Position in the parent's client coordinates (the screen's for top-level
// windows). Sends WM_WINDOWPOSCHANGING, WM_NCCALCSIZE on a size or frame
// change, WM_WINDOWPOSCHANGED, then WM_MOVE and WM_SIZE for what changed; a
// size change invalidates the window (unless SWP_NOREDRAW).
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL BringWindowToTop(HWND window);

// The deepest visible, enabled window at a screen point, by WM_NCHITTEST
// (HTTRANSPARENT passes to the window below).
HWND WindowFromPoint(POINT point);
constexpr UINT CWP_ALL = 0x0000;
constexpr UINT CWP_SKIPINVISIBLE = 0x0001;
constexpr UINT CWP_SKIPDISABLED = 0x0002;
constexpr UINT CWP_SKIPTRANSPARENT = 0x0004;
// The direct child at a point of the parent's client area, the parent itself
// when the point is in it but on no child, null outside it.
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);
inline HWND ChildWindowFromPoint(HWND parent, POINT point) { return ChildWindowFromPointEx(parent, point, CWP_ALL); }

// --- Show state and placement ---

constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;
constexpr int SW_NORMAL = SW_SHOWNORMAL;

// Answers whether the window was visible before. Sends WM_SHOWWINDOW; showing
// a top-level window activates it unless the command says otherwise; hiding
// the active window activates another one of the thread.
BOOL ShowWindow(HWND window, int command);
// Visible when it and all its parents have WS_VISIBLE.
BOOL IsWindowVisible(HWND window);
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);

constexpr UINT WPF_SETMINPOSITION = 0x0001;
constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;
struct WINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};
using LPWINDOWPLACEMENT = WINDOWPLACEMENT*;
// rcNormalPosition is the rectangle the window has when restored, in the
// parent's client (the screen's) coordinates.
BOOL GetWindowPlacement(HWND window, LPWINDOWPLACEMENT placement);
BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement);

// --- Properties ---

BOOL SetPropA(HWND window, LPCSTR name, HANDLE data);
inline BOOL SetProp(HWND window, LPCSTR name, HANDLE data) { return SetPropA(window, name, data); }
HANDLE GetPropA(HWND window, LPCSTR name);
inline HANDLE GetProp(HWND window, LPCSTR name) { return GetPropA(window, name); }
HANDLE RemovePropA(HWND window, LPCSTR name);
inline HANDLE RemoveProp(HWND window, LPCSTR name) { return RemovePropA(window, name); }
