// Device contexts over a window's surface, for the window manager's GetDC and
// BeginPaint (exported, so that the tests reach them too).
#pragma once

#include "platform/ui/Types.h"

#include <cairo.h>

// Logical (0, 0) lies at origin on the surface; drawing stays inside clip
// (surface pixels, cut to the surface). The context takes a reference on the
// surface and gives it back in DeleteSurfaceDC.
HDC CreateSurfaceDC(cairo_surface_t* surface, POINT origin, const RECT& clip);
void DeleteSurfaceDC(HDC dc);
