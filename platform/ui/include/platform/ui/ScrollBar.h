// Scroll bars: the standard ones of a window's frame (WS_HSCROLL, WS_VSCROLL)
// and the "ScrollBar" control, their range, page and position, and the
// WM_HSCROLL/WM_VSCROLL requests a press on them sends (Messages.h has the
// SB_ request codes).
#pragma once

#include "platform/ui/Messages.h"
#include "platform/ui/Types.h"

// Which bar: the frame's horizontal or vertical one, the control itself, or both of the frame's.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;

// The system commands a press on a frame's bar runs (low bits: the hit code).
constexpr WPARAM SC_VSCROLL = 0xF070;
constexpr WPARAM SC_HSCROLL = 0xF080;

// The window has no such bar.
constexpr DWORD ERROR_NO_SCROLLBARS = 1447;

constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
// Disables the bar instead of hiding it when its new values leave nothing to scroll.
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
// The thumb's position while it is dragged.
constexpr UINT SIF_TRACKPOS = 0x0010;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

struct SCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
};
using LPSCROLLINFO = SCROLLINFO*;
using LPCSCROLLINFO = const SCROLLINFO*;

// The arrows EnableScrollBar disables.
constexpr UINT ESB_ENABLE_BOTH = 0x0000;
constexpr UINT ESB_DISABLE_LTUP = 0x0001;
constexpr UINT ESB_DISABLE_RTDN = 0x0002;
constexpr UINT ESB_DISABLE_BOTH = 0x0003;
constexpr UINT ESB_DISABLE_LEFT = ESB_DISABLE_LTUP;
constexpr UINT ESB_DISABLE_UP = ESB_DISABLE_LTUP;
constexpr UINT ESB_DISABLE_RIGHT = ESB_DISABLE_RTDN;
constexpr UINT ESB_DISABLE_DOWN = ESB_DISABLE_RTDN;

// The "ScrollBar" control: a horizontal or vertical bar, or the size box or
// grip of a sizable window (SBS_SIZEBOX, SBS_SIZEGRIP).
#define WC_SCROLLBARA "ScrollBar"
constexpr DWORD SBS_HORZ = 0x0000;
constexpr DWORD SBS_VERT = 0x0001;
constexpr DWORD SBS_TOPALIGN = 0x0002;
constexpr DWORD SBS_LEFTALIGN = 0x0002;
constexpr DWORD SBS_BOTTOMALIGN = 0x0004;
constexpr DWORD SBS_RIGHTALIGN = 0x0004;
constexpr DWORD SBS_SIZEBOX = 0x0008;
constexpr DWORD SBS_SIZEGRIP = 0x0010;

constexpr UINT SBM_SETPOS = 0x00E0;
constexpr UINT SBM_GETPOS = 0x00E1;
constexpr UINT SBM_SETRANGE = 0x00E2;
constexpr UINT SBM_GETRANGE = 0x00E3;
constexpr UINT SBM_ENABLE_ARROWS = 0x00E4;
constexpr UINT SBM_SETRANGEREDRAW = 0x00E6;
constexpr UINT SBM_SETSCROLLINFO = 0x00E9;
constexpr UINT SBM_GETSCROLLINFO = 0x00EA;

// The position, kept within the range: nPage from 0 to nMax - nMin + 1, nPos
// from nMin to nMax - max(nPage - 1, 0). A frame's bar is shown when there is
// something to scroll and hidden (or disabled, with SIF_DISABLENOSCROLL) when
// there is not. Answers the position.
int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw);
// FALSE (ERROR_NO_SCROLLBARS) for a frame without that bar.
BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info);
// Answers the position before.
int SetScrollPos(HWND window, int bar, int position, BOOL redraw);
int GetScrollPos(HWND window, int bar);
// Equal ends hide a frame's bar. A frame's bars range from 0 to 100 until set.
BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw);
BOOL GetScrollRange(HWND window, int bar, int* minimum, int* maximum);
BOOL ShowScrollBar(HWND window, int bar, BOOL show);
// FALSE when the arrows already were as asked.
BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows);
