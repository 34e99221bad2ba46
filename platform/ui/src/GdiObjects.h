// The drawing objects behind the handles, and the table that tells a live
// handle from a stale one.
#pragma once

#include "platform/ui/Gdi.h"

#include <cairo.h>

#include <memory>
#include <vector>

#pragma GCC visibility push(hidden)

struct GdiObject {
    explicit GdiObject(DWORD kind) : kind(kind) {}
    virtual ~GdiObject() = default;
    DWORD kind;
    bool stock = false;
    int selections = 0;
};

struct Pen : GdiObject {
    Pen() : GdiObject(OBJ_PEN) {}
    DWORD style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
    bool extended = false;
    int Style() const { return static_cast<int>(style & PS_STYLE_MASK); }
};

struct Bitmap;

struct Brush : GdiObject {
    Brush() : GdiObject(OBJ_BRUSH) {}
    LOGBRUSH log{BS_SOLID, 0, 0};
    // An 8 x 8 (or the pattern bitmap's size) picture for hatched and
    // pattern brushes, null for solid ones.
    cairo_surface_t* pattern = nullptr;
    ~Brush() override;
};

// A picture in a cairo image surface (RGB24). A monochrome bitmap holds only
// black and white; a DIB section also has the caller's bits, kept in step
// with the surface around every drawing call.
struct Bitmap : GdiObject {
    Bitmap(int width, int height, int bitsPerPixel);
    ~Bitmap() override;
    cairo_surface_t* surface;
    int width;
    int height;
    int bitsPerPixel;
    // DIB sections only.
    BITMAPINFOHEADER dibHeader{};
    std::vector<RGBQUAD> palette;
    void* bits = nullptr;
    size_t bitsSize = 0;
    bool IsMonochrome() const { return bitsPerPixel == 1 && bits == nullptr; }
    int DibStride() const;
    // Bits to surface before drawing reads it, surface to bits after drawing.
    void LoadBits();
    void StoreBits();
};

struct Font : GdiObject {
    Font() : GdiObject(OBJ_FONT) {}
    LOGFONTA log{};
};

// Icons and cursors share the table under a kind of their own.
constexpr DWORD iconKind = 0x100;

struct Icon : GdiObject {
    Icon() : GdiObject(iconKind) {}
    ~Icon() override;
    bool isIcon = true;
    POINT hotspot{0, 0};
    int width = 0;
    int height = 0;
    // Monochrome; twice the height (AND over XOR) when there is no colour bitmap.
    HBITMAP mask = nullptr;
    HBITMAP color = nullptr;
};

struct Region : GdiObject {
    Region() : GdiObject(OBJ_REGION) {}
    // Rectangles that do not overlap; empty ones are never kept.
    std::vector<RECT> rects;
    RECT Box() const;
    int Complexity() const;
};

// Handles are the objects' addresses; the table keeps the live ones.
HGDIOBJ AddGdiObject(std::unique_ptr<GdiObject> object);
// Null (and ERROR_INVALID_HANDLE) for a handle that is not live or not of the kind (0: any).
GdiObject* FindGdiObject(HGDIOBJ handle, DWORD kind = 0);
void RemoveGdiObject(GdiObject* object);

template <class Object>
Object* Find(HGDIOBJ handle, DWORD kind) {
    return static_cast<Object*>(FindGdiObject(handle, kind));
}
inline Pen* FindPen(HGDIOBJ handle) { return Find<Pen>(handle, OBJ_PEN); }
inline Brush* FindBrush(HGDIOBJ handle) { return Find<Brush>(handle, OBJ_BRUSH); }
inline Font* FindFont(HGDIOBJ handle) { return Find<Font>(handle, OBJ_FONT); }
inline Bitmap* FindBitmap(HGDIOBJ handle) { return Find<Bitmap>(handle, OBJ_BITMAP); }
inline Region* FindRegion(HGDIOBJ handle) { return Find<Region>(handle, OBJ_REGION); }
inline Icon* FindIcon(HICON handle) { return Find<Icon>(reinterpret_cast<HGDIOBJ>(handle), iconKind); }

// The system colour's brush takes the colour's present value.
void RecolorSystemBrush(int index);
// A brush's colour at a device pixel (solid, hatched or pattern); the gaps
// between hatch lines are the background.
COLORREF BrushColorAt(const Brush& brush, int x, int y, COLORREF background);
// The brush a handle stands for, among them the (HBRUSH)(COLOR_x + 1) forms.
Brush* ResolveBrush(HBRUSH handle);

// Pixels of RGB24 surfaces and COLORREF values.
inline uint32_t PixelOf(COLORREF color) {
    return 0xFF000000u | static_cast<uint32_t>(GetRValue(color)) << 16 | static_cast<uint32_t>(GetGValue(color)) << 8 |
           GetBValue(color);
}
inline COLORREF ColorOf(uint32_t pixel) {
    return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel));
}
void SetCairoColor(cairo_t* cairo, COLORREF color);

#pragma GCC visibility pop
