/*
 * Checks drawing contexts through the GDI calls a program would make on them, reading the results
 * back as pixels, handles and return values. The first test draws through a context made over a
 * cairo surface and looks at the surface's own memory, so the offset, the clip and the reference
 * count are seen from outside the context. The others use the context and bitmap of a PixelCanvas
 * to check depths, selection, saved states and the descriptions objects give of themselves.
 * Objects are put out of use before they are deleted, since a selected object refuses deletion.
 */
#include "PixelCanvas.h"

#include "platform/ui/src/SurfaceDC.h"

#include <gtest/gtest.h>

namespace {

// Flushes first, because cairo may still hold drawing that has not reached the image memory. The
// stride counts bytes, so the row is found on the byte pointer before the cast to 32-bit pixels.
// The mask drops the top byte, which RGB24 leaves unused. The result reads 0xRRGGBB, unlike a
// COLORREF, which keeps red in its low byte.
uint32_t SurfacePixel(cairo_surface_t* surface, int x, int y) {
    cairo_surface_flush(surface);
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
}

}  // namespace

TEST(SurfaceDC, DrawsAtTheOriginInsideTheClipAndGivesTheSurfaceBack) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 30);
    // The clip is in surface coordinates, not relative to the origin: columns 10 to 19 and rows 5
    // to 11 can be drawn on, as right and bottom are exclusive.
    const HDC dc = CreateSurfaceDC(surface, {10, 5}, {10, 5, 20, 12});
    ASSERT_NE(dc, nullptr);
    // One reference is the test's own and the other is held by the context.
    EXPECT_EQ(cairo_surface_get_reference_count(surface), 2u);

    // With the origin added this covers the whole 40 x 30 surface, so only the clip can keep the
    // fill from the pixels checked outside it.
    const RECT all{-10, -10, 100, 100};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetPixel(dc, 1, 2, red);

    EXPECT_EQ(SurfacePixel(surface, 10, 5), 0xFFFFFFu);
    EXPECT_EQ(SurfacePixel(surface, 19, 11), 0xFFFFFFu);
    EXPECT_EQ(SurfacePixel(surface, 20, 11), 0u) << "right of the clip";
    EXPECT_EQ(SurfacePixel(surface, 9, 5), 0u) << "left of the clip";
    EXPECT_EQ(SurfacePixel(surface, 10, 12), 0u) << "below the clip";
    // Point (1, 2) in the context plus the origin (10, 5) is (11, 7) on the surface.
    EXPECT_EQ(SurfacePixel(surface, 11, 7), 0xFF0000u);
    EXPECT_EQ(GetPixel(dc, 1, 2), red);
    // Column 10 is surface column 20, the first one past the clip.
    EXPECT_EQ(GetPixel(dc, 10, 0), CLR_INVALID) << "outside the clip";
    RECT box;
    // The box comes back in the context's coordinates: 10 - 10 = 0, 20 - 10 = 10 and 12 - 5 = 7.
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.bottom, 7);

    DeleteSurfaceDC(dc);
    // Deleting the context drops its reference only; the surface lives on until the test destroys
    // it below.
    EXPECT_EQ(cairo_surface_get_reference_count(surface), 1u);
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID) << "a deleted context is no longer a handle";
    cairo_surface_destroy(surface);
}

TEST(DeviceContext, AnswersNinetySixDotsPerInchAndItsDepth) {
    PixelCanvas canvas(8, 8);
    EXPECT_EQ(GetDeviceCaps(canvas.dc(), LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(canvas.dc(), LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(canvas.dc(), BITSPIXEL), 32);

    const HDC fresh = CreateCompatibleDC(canvas.dc());
    EXPECT_EQ(GetDeviceCaps(fresh, BITSPIXEL), 1) << "a new memory context holds a monochrome bitmap";
    // A compatible bitmap takes its depth from the bitmap now selected in the context, hence one
    // bit here although the context was made from a 32-bit one.
    const HBITMAP compatible = CreateCompatibleBitmap(fresh, 4, 4);
    BITMAP info;
    ASSERT_EQ(GetObjectA(compatible, sizeof(info), &info), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(info.bmBitsPixel, 1);
    DeleteObject(compatible);
    DeleteDC(fresh);
}

TEST(DeviceContext, SelectAnswersThePreviousObjectAndKeepsSelectedObjectsAlive) {
    PixelCanvas canvas(8, 8);
    const HPEN pen = CreatePen(PS_SOLID, 1, red);
    const HGDIOBJ previous = SelectObject(canvas.dc(), pen);
    EXPECT_EQ(previous, GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_PEN), pen);
    EXPECT_FALSE(DeleteObject(pen)) << "selected";
    // Putting the old pen back answers the test's pen and frees it, which is what lets the next
    // deletion succeed.
    EXPECT_EQ(SelectObject(canvas.dc(), previous), pen);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(GetObjectType(pen), 0u);
    // Deleting a stock object reports success but has no effect, so callers need not tell stock
    // objects from their own.
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), OBJ_BRUSH) << "stock objects stay";
    EXPECT_EQ(SelectObject(canvas.dc(), nullptr), nullptr);

    // A bitmap lives in one memory context at a time.
    const HDC other = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(other, canvas.bitmap()), nullptr);
    DeleteDC(other);
}

TEST(DeviceContext, RestoreBringsBackColoursObjectsAndClip) {
    PixelCanvas canvas(8, 8);
    const HDC dc = canvas.dc();
    SetTextColor(dc, red);
    // The answer is the depth of the saved stack after the push, so the first save gives 1, a
    // level that RestoreDC accepts.
    const int level = SaveDC(dc);
    EXPECT_EQ(level, 1);
    SetTextColor(dc, blue);
    SetBkMode(dc, TRANSPARENT);
    const HBRUSH brush = CreateSolidBrush(blue);
    SelectObject(dc, brush);
    IntersectClipRect(dc, 0, 0, 2, 2);
    // This second level stores the blue brush and the small clip, so the brush is held by a saved
    // state as well as by the context.
    SaveDC(dc);
    // A negative level counts back from the top: with two levels saved, -2 returns to the first
    // and discards both.
    EXPECT_TRUE(RestoreDC(dc, -2));
    EXPECT_EQ(GetTextColor(dc), red);
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(DeleteObject(brush)) << "no longer selected, not even in a saved state";
    // Pixel (5, 5) lies outside the 2 x 2 clip, so it can turn red only if the restore undid the
    // intersection.
    SetPixel(dc, 5, 5, red);
    EXPECT_EQ(canvas.At(5, 5), red) << "the clip came back";
    EXPECT_FALSE(RestoreDC(dc, 1)) << "nothing left to restore";
}

TEST(DeviceContext, DescribesItsObjects) {
    // Width 0 asks for the thinnest pen, which the description below reports as 1.
    const HPEN pen = CreatePen(PS_DASH, 0, red);
    LOGPEN logPen;
    ASSERT_EQ(GetObjectA(pen, sizeof(logPen), &logPen), static_cast<int>(sizeof(LOGPEN)));
    EXPECT_EQ(logPen.lopnStyle, static_cast<UINT>(PS_DASH));
    EXPECT_EQ(logPen.lopnWidth.x, 1);
    EXPECT_EQ(logPen.lopnColor, red);
    DeleteObject(pen);

    LOGBRUSH logBrush;
    ASSERT_EQ(GetObjectA(GetSysColorBrush(COLOR_BTNFACE), sizeof(logBrush), &logBrush), static_cast<int>(sizeof(LOGBRUSH)));
    EXPECT_EQ(logBrush.lbColor, GetSysColor(COLOR_BTNFACE));

    const HFONT font = CreateFontA(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Tahoma");
    LOGFONTA logFont;
    // Without a buffer the call answers the size it would need.
    EXPECT_EQ(GetObjectA(font, 0, nullptr), static_cast<int>(sizeof(LOGFONTA)));
    ASSERT_EQ(GetObjectA(font, sizeof(logFont), &logFont), static_cast<int>(sizeof(LOGFONTA)));
    EXPECT_STREQ(logFont.lfFaceName, "Tahoma");
    EXPECT_EQ(logFont.lfWeight, FW_BOLD);
    DeleteObject(font);

    EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_GUI_FONT)), OBJ_FONT);
    const LOGBRUSH solid{BS_SOLID, red, 0};
    const HPEN alternate = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &solid, 0, nullptr);
    EXPECT_EQ(GetObjectType(alternate), OBJ_EXTPEN);
    DeleteObject(alternate);
    // The alternate style belongs to cosmetic pens, and those must be one pixel wide, so this call
    // and the next each break one rule and get no pen.
    EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC | PS_ALTERNATE, 1, &solid, 0, nullptr), nullptr);
    EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 3, &solid, 0, nullptr), nullptr);
}
