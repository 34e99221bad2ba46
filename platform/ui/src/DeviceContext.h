// A device context: a surface, the area of it that belongs to the context,
// the selected objects and the drawing state. Canvas is one drawing call's
// access to the pixels, through the clip.
#pragma once

#include "GdiObjects.h"

#include <cairo.h>

#include <vector>

#pragma GCC visibility push(hidden)

struct DeviceContextState {
    HPEN pen;
    HBRUSH brush;
    HFONT font;
    HBITMAP bitmap;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF dcBrushColor = RGB(255, 255, 255);
    COLORREF dcPenColor = RGB(0, 0, 0);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT current{0, 0};
    POINT viewport{0, 0};
    // In surface pixels, always inside the context's area.
    std::vector<RECT> clip;
};

struct DeviceContext {
    DeviceContext(cairo_surface_t* surface, POINT origin, const RECT& area, bool memory);
    ~DeviceContext();
    cairo_surface_t* surface;
    POINT origin;
    // The context's part of the surface, in surface pixels.
    RECT area;
    bool memory;
    DeviceContextState state;
    std::vector<DeviceContextState> saved;

    Bitmap* SelectedBitmap() const;
    // Logical to surface pixels.
    int DeviceX(int x) const { return x + origin.x + state.viewport.x; }
    int DeviceY(int y) const { return y + origin.y + state.viewport.y; }
    RECT DeviceRect(const RECT& rect) const;
    bool Clips(int x, int y) const;
    void ResetClip() { state.clip = {area}; }
    // Mono bitmaps keep only black and white.
    bool IsMonochrome() const;
};

// Null (and ERROR_INVALID_HANDLE) for a handle that is not a live context.
DeviceContext* FindDeviceContext(HDC dc);
HDC AddDeviceContext(DeviceContext* context);

// One drawing call's access to a context's pixels: the bits of a selected
// DIB section are loaded first and stored after.
class Canvas {
public:
    explicit Canvas(DeviceContext& context);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    DeviceContext& Context() { return context_; }
    // A cairo context in logical coordinates, clipped, without antialiasing;
    // made on first use.
    cairo_t* Cairo();
    // Surface pixel access; the caller checks the clip.
    uint32_t Pixel(int x, int y) const;
    void SetPixelValue(int x, int y, uint32_t value);
    // Plots one pixel (logical coordinates) through the clip and the mix mode.
    void Plot(int x, int y, COLORREF color);
    // Fills surface-pixel rectangle through the clip with what colourAt answers.
    template <class ColorAt>
    void FillDevice(const RECT& rect, ColorAt colorAt);
    void FillSolid(const RECT& logical, COLORREF color);
    // Through rop2 (R2_COPYPEN for the calls that ignore the mix mode).
    void FillBrush(const RECT& logical, const Brush& brush, int rop2);

private:
    void Flush();
    DeviceContext& context_;
    cairo_t* cairo_ = nullptr;
    bool touched_ = false;
};

template <class ColorAt>
void Canvas::FillDevice(const RECT& rect, ColorAt colorAt) {
    Flush();
    touched_ = true;
    for (const RECT& clip : context_.state.clip) {
        RECT part;
        if (!IntersectRect(&part, &rect, &clip)) continue;
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x) SetPixelValue(x, y, colorAt(x, y, Pixel(x, y)));
    }
}

// The mixed result of a pen colour over a pixel for the binary raster modes.
uint32_t MixPixel(int rop2, uint32_t pen, uint32_t destination);

#pragma GCC visibility pop
