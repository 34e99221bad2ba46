// The pixels a window drew into its top-level window's surface.
#pragma once

#include "platform/ui/Display.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Window.h"

#include <cairo.h>

#include <cstdint>

// The colour of a pixel of a window's surface, as a COLORREF.
inline COLORREF PixelAt(HWND window, int x, int y) {
    cairo_surface_t* surface = GetWindowSurface(window);
    cairo_surface_flush(surface);
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(surface);
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
    return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel));
}

// The colour at a point of a window's client area, read from the surface of
// its top-level window.
inline COLORREF ClientPixel(HWND window, int x, int y) {
    HWND topLevel = GetAncestor(window, GA_ROOT);
    POINT point{x, y};
    ClientToScreen(window, &point);
    RECT frame{};
    GetWindowRect(topLevel, &frame);
    return PixelAt(topLevel, point.x - frame.left, point.y - frame.top);
}
