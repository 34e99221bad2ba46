// Until the drawing interface joins this library.
#include "SurfaceDC.h"

__attribute__((weak)) HDC CreateSurfaceDC(cairo_surface_t*, POINT, const RECT&) { return reinterpret_cast<HDC>(1); }
__attribute__((weak)) void DeleteSurfaceDC(HDC) {}
__attribute__((weak)) int FillRect(HDC, const RECT*, HBRUSH) { return 1; }
