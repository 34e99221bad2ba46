// The paint cycle: update regions, WM_ERASEBKGND and WM_PAINT, and device
// contexts of a window's client area.
//
// Each top-level window keeps an image of itself (its surface); its children
// draw into it at their place. The update region of a window is kept as the
// rectangle bounding what was invalidated.
#pragma once

#include "platform/ui/Window.h"

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

// Null rect: the whole client area. The visible children are invalidated
// where they overlap it, so they paint again over their parent. erase asks
// for WM_ERASEBKGND.
BOOL InvalidateRect(HWND window, LPCRECT rect, BOOL erase);
BOOL ValidateRect(HWND window, LPCRECT rect);
// The update rectangle; FALSE when it is empty. erase sends WM_ERASEBKGND now.
BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase);
// Sends WM_PAINT now (not through the queue) when the update region is not empty.
BOOL UpdateWindow(HWND window);

constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;
// Rectangle form only (the region argument must be null).
BOOL RedrawWindow(HWND window, LPCRECT rect, HRGN region, UINT flags);

// WM_NCPAINT comes before a window's WM_PAINT (dispatched or by UpdateWindow)
// when its frame changed: shown, sized, SWP_FRAMECHANGED, activated, retitled.
// Sends WM_ERASEBKGND when erasing was asked for (fErase then tells whether the
// procedure left it undone), validates the update region, and answers a device
// context clipped to it.
HDC BeginPaint(HWND window, LPPAINTSTRUCT paint);
// Shows the result on the display.
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// A device context of the client area (null window: the screen is not drawn
// on, null is answered). ReleaseDC shows what was drawn.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// A device context of the whole window, its frame included (0, 0 at its
// corner), released by ReleaseDC.
HDC GetWindowDC(HWND window);
