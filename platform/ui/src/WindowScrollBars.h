// The scroll bars of a window: the two of its frame and, for a scroll-bar
// control, the control itself; where they are, how they are drawn, and the
// press on them that scrolls until the button is released.
#pragma once

#include "ScrollBarLayout.h"
#include "WindowManager.h"

#include <functional>

// Internal to the window layer: never exported.
#pragma GCC visibility push(hidden)

// The bar's rectangle on the screen and its direction; false when the window
// does not show it. Lock not held.
bool ScrollBarPlace(HWND window, int bar, RECT& screen, bool& vertical);
// A copy of the bar's values, and a change to them; false for no window. Lock not held.
bool ScrollBarValues(HWND window, int bar, ScrollBarData& data);
void ChangeScrollBar(HWND window, int bar, const std::function<void(ScrollBarData&)>& change);
// Draws the bar again now. Lock not held.
void RedrawScrollBar(HWND window, int bar);
// WM_HSCROLL or WM_VSCROLL with the request: to the window for its frame's
// bars, to the control's parent for a control. Lock not held.
void SendScrollRequest(HWND window, int bar, WORD request, int position);

// HTVSCROLL or HTHSCROLL for a point on a frame's bar, else HTNOWHERE.
LRESULT ScrollBarHitTest(const FrameFacts& frame, POINT screen);
// Draws the frame's bars and the box between them; facts in window coordinates.
void DrawFrameScrollBars(HDC dc, HWND window, const FrameFacts& facts);

// The press at a screen point on a bar: scrolls, repeating while the button is
// held, or drags the thumb, until the button is released. Lock not held.
void TrackScrollBar(HWND window, int bar, POINT screen);

#pragma GCC visibility pop
