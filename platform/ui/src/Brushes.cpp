// Brushes: solid, hatched, pattern and the system-colour brushes.
#include "GdiObjects.h"

#include "platform/Errors.h"

#include <array>

namespace {

// The brush takes over the caller's reference to the pattern surface and drops it in its
// destructor.
HBRUSH AddBrush(const LOGBRUSH& log, cairo_surface_t* pattern = nullptr) {
    auto brush = std::make_unique<Brush>();
    brush->log = log;
    brush->pattern = pattern;
    return static_cast<HBRUSH>(AddGdiObject(std::move(brush)));
}

// Hatches repeat in 8 by 8 cells. Masking with 7 also works left of and above the origin: -1 & 7
// is 7, the last column of the cell before. Any value without a case of its own draws both
// diagonals.
bool OnHatchLine(ULONG_PTR hatch, int x, int y) {
    const int column = x & 7;
    const int row = y & 7;
    switch (hatch) {
    case HS_HORIZONTAL: return row == 7;
    case HS_VERTICAL: return column == 7;
    case HS_FDIAGONAL: return column == row;
    case HS_BDIAGONAL: return column == 7 - row;
    case HS_CROSS: return row == 7 || column == 7;
    default: return column == row || column == 7 - row;
    }
}

constexpr int systemColorCount = COLOR_GRADIENTINACTIVECAPTION + 1;

std::array<HBRUSH, systemColorCount> MakeSystemColorBrushes() {
    std::array<HBRUSH, systemColorCount> brushes{};
    for (int index = 0; index < systemColorCount; ++index) {
        brushes[static_cast<size_t>(index)] = AddBrush({BS_SOLID, GetSysColor(index), 0});
        FindBrush(brushes[static_cast<size_t>(index)])->stock = true;
    }
    return brushes;
}

}  // namespace

Brush::~Brush() {
    if (pattern != nullptr) cairo_surface_destroy(pattern);
}

HBRUSH CreateSolidBrush(COLORREF color) { return AddBrush({BS_SOLID, color, 0}); }

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return AddBrush({BS_HATCHED, color, static_cast<ULONG_PTR>(hatch)});
}

// The bitmap's pixels are copied into a surface of the brush's own, so later drawing on the bitmap
// doesn't change the brush. LoadBits comes before the bitmap's surface is read.
HBRUSH CreatePatternBrush(HBITMAP handle) {
    Bitmap* bitmap = FindBitmap(handle);
    if (bitmap == nullptr) return nullptr;
    bitmap->LoadBits();
    cairo_surface_t* pattern = cairo_image_surface_create(CAIRO_FORMAT_RGB24, bitmap->width, bitmap->height);
    cairo_t* cairo = cairo_create(pattern);
    cairo_set_source_surface(cairo, bitmap->surface, 0, 0);
    cairo_paint(cairo);
    cairo_destroy(cairo);
    // BrushColorAt reads the pixels straight from memory, so pending cairo drawing has to be
    // flushed first.
    cairo_surface_flush(pattern);
    return AddBrush({BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(handle)}, pattern);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* log) {
    switch (log->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(log->lbColor);
    // A null brush is the shared stock object, not a new one.
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(log->lbHatch), log->lbColor);
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(log->lbHatch));
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

HBRUSH GetSysColorBrush(int index) {
    // Built on the first call and kept, so an index gives the same handle each time.
    static const std::array<HBRUSH, systemColorCount> brushes = MakeSystemColorBrushes();
    if (index < 0 || index >= systemColorCount) return nullptr;
    return brushes[static_cast<size_t>(index)];
}

// The colour changes inside the existing brush, so handles already given out show the new colour.
void RecolorSystemBrush(int index) {
    if (Brush* brush = FindBrush(GetSysColorBrush(index))) brush->log.lbColor = GetSysColor(index);
}

// Handle values from 1 to systemColorCount are read as a colour index plus one, the form window
// classes use: COLOR_BTNFACE + 1 finds the brush of COLOR_BTNFACE. Other values are looked up as
// real handles.
Brush* ResolveBrush(HBRUSH handle) {
    const auto value = reinterpret_cast<ULONG_PTR>(handle);
    if (value >= 1 && value <= systemColorCount) return FindBrush(GetSysColorBrush(static_cast<int>(value - 1)));
    return FindBrush(handle);
}

// Gives the brush's colour at one pixel; the gaps of a hatch take the background passed in. A
// pattern tiles from the origin, and the double remainder keeps negative positions in range: x =
// -3 with width 8 gives -3, then 5, then 5. The stride is in bytes, so the row is found before the
// cast to pixels.
COLORREF BrushColorAt(const Brush& brush, int x, int y, COLORREF background) {
    switch (brush.log.lbStyle) {
    case BS_HATCHED:
        return OnHatchLine(brush.log.lbHatch, x, y) ? brush.log.lbColor : background;
    case BS_PATTERN: {
        const int width = cairo_image_surface_get_width(brush.pattern);
        const int height = cairo_image_surface_get_height(brush.pattern);
        const unsigned char* row = cairo_image_surface_get_data(brush.pattern) +
                                   static_cast<ptrdiff_t>(((y % height) + height) % height) *
                                       cairo_image_surface_get_stride(brush.pattern);
        return ColorOf(reinterpret_cast<const uint32_t*>(row)[((x % width) + width) % width]);
    }
    default:
        return brush.log.lbColor;
    }
}
