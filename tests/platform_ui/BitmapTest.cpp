#include "PixelCanvas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct RopCase {
    const char* name;
    DWORD rop;
    COLORREF expected;
};

constexpr COLORREF sourceColor = RGB(0xF0, 0x0F, 0x33);
constexpr COLORREF destinationColor = RGB(0xCC, 0xAA, 0x55);
constexpr COLORREF patternColor = RGB(0x0F, 0xF0, 0x11);

class RasterOperations : public testing::TestWithParam<RopCase> {};

TEST_P(RasterOperations, CombinePatternSourceAndDestination) {
    PixelCanvas source(4, 4, sourceColor);
    PixelCanvas destination(4, 4, destinationColor);
    Selected brush(destination.dc(), CreateSolidBrush(patternColor));
    ASSERT_TRUE(BitBlt(destination.dc(), 1, 1, 2, 2, source.dc(), 0, 0, GetParam().rop));
    EXPECT_EQ(destination.At(1, 1), GetParam().expected);
    EXPECT_EQ(destination.At(2, 2), GetParam().expected);
    EXPECT_EQ(destination.At(0, 0), destinationColor);
    EXPECT_EQ(destination.At(3, 3), destinationColor);
}

INSTANTIATE_TEST_SUITE_P(
    Blits, RasterOperations,
    testing::Values(RopCase{"copy", SRCCOPY, sourceColor},
                    RopCase{"and", SRCAND, RGB(0xC0, 0x0A, 0x11)},
                    RopCase{"paint", SRCPAINT, RGB(0xFC, 0xAF, 0x77)},
                    RopCase{"invert", SRCINVERT, RGB(0x3C, 0xA5, 0x66)},
                    RopCase{"erase", SRCERASE, RGB(0x30, 0x05, 0x22)},
                    RopCase{"notcopy", NOTSRCCOPY, RGB(0x0F, 0xF0, 0xCC)},
                    RopCase{"merge", MERGECOPY, RGB(0x00, 0x00, 0x11)},
                    RopCase{"patcopy", PATCOPY, patternColor},
                    RopCase{"patinvert", PATINVERT, RGB(0xC3, 0x5A, 0x44)},
                    RopCase{"dstinvert", DSTINVERT, RGB(0x33, 0x55, 0xAA)},
                    RopCase{"blackness", BLACKNESS, black},
                    RopCase{"whiteness", WHITENESS, white}),
    [](const testing::TestParamInfo<RopCase>& info) { return info.param.name; });

TEST(Blits, PatBltRefusesOperationsWithASource) {
    PixelCanvas canvas(4, 4);
    EXPECT_FALSE(PatBlt(canvas.dc(), 0, 0, 4, 4, SRCCOPY));
    EXPECT_TRUE(PatBlt(canvas.dc(), 0, 0, 4, 4, BLACKNESS));
    EXPECT_EQ(canvas.Count(black), 16);
}

TEST(Blits, StretchDoublesAndMirrors) {
    PixelCanvas source(2, 1);
    SetPixel(source.dc(), 0, 0, red);
    SetPixel(source.dc(), 1, 0, blue);
    PixelCanvas destination(4, 2);
    StretchBlt(destination.dc(), 0, 0, 4, 2, source.dc(), 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(destination.Row(1, 0, 4, red), "##..");
    EXPECT_EQ(destination.Row(0, 0, 4, blue), "..##");
    StretchBlt(destination.dc(), 0, 0, 4, 1, source.dc(), 1, 0, -2, 1, SRCCOPY);
    EXPECT_EQ(destination.Row(0, 0, 4, blue), "##..") << "a negative source width mirrors";
}

TEST(Blits, OverlappingSourceAndDestinationReadTheOldPixels) {
    PixelCanvas canvas(6, 1);
    SetPixel(canvas.dc(), 0, 0, red);
    SetPixel(canvas.dc(), 1, 0, blue);
    BitBlt(canvas.dc(), 1, 0, 5, 1, canvas.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(canvas.Row(0, 0, 6, red), "##....");
    EXPECT_EQ(canvas.At(2, 0), blue);
}

TEST(Blits, MonochromeTurnsIntoTextAndBackgroundColours) {
    // Rows padded to 16 bits: 1010 0000, then 0101 0000.
    const BYTE bits[] = {0xA0, 0, 0x50, 0};
    const HBITMAP mono = CreateBitmap(4, 2, 1, 1, bits);
    const HDC memory = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(memory, mono);
    PixelCanvas colour(4, 2);
    SetTextColor(colour.dc(), red);
    SetBkColor(colour.dc(), blue);
    BitBlt(colour.dc(), 0, 0, 4, 2, memory, 0, 0, SRCCOPY);
    EXPECT_EQ(colour.Row(0, 0, 4, blue), "#.#.");
    EXPECT_EQ(colour.Row(0, 0, 4, red), ".#.#");
    EXPECT_EQ(colour.Row(1, 0, 4, blue), ".#.#");

    // Back to monochrome: the source's background colour is white.
    SetBkColor(colour.dc(), red);
    BitBlt(memory, 0, 0, 4, 2, colour.dc(), 0, 0, SRCCOPY);
    PixelCanvas check(4, 2);
    SetTextColor(check.dc(), black);
    SetBkColor(check.dc(), white);
    BitBlt(check.dc(), 0, 0, 4, 2, memory, 0, 0, SRCCOPY);
    EXPECT_EQ(check.Row(0, 0, 4, white), ".#.#");
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(mono);
}

BITMAPINFO InfoOf(int width, int height, WORD bits) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, bits, BI_RGB, 0, 0, 0, 0, 0};
    return info;
}

TEST(DibSections, CallerBitsAndDrawingSeeEachOther) {
    const BITMAPINFO info = InfoOf(4, 3, 32);  // bottom-up
    void* bits = nullptr;
    const HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    ASSERT_NE(bits, nullptr);
    auto* pixels = static_cast<uint32_t*>(bits);
    pixels[0] = 0x00FF0000;  // the bottom-left pixel, red
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, section);
    EXPECT_EQ(GetPixel(dc, 0, 2), red);
    SetPixel(dc, 3, 0, blue);
    EXPECT_EQ(pixels[2 * 4 + 3] & 0xFFFFFF, 0x0000FFu) << "the top row is the last one in memory";

    DIBSECTION description;
    ASSERT_EQ(GetObjectA(section, sizeof(description), &description), static_cast<int>(sizeof(DIBSECTION)));
    EXPECT_EQ(description.dsBm.bmBits, bits);
    EXPECT_EQ(description.dsBm.bmWidthBytes, 16);
    EXPECT_EQ(description.dsBmih.biHeight, 3);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(section);
}

TEST(DibSections, PaletteDepthsAndBadHeadersAreChecked) {
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[2];
    } info{};
    info.header = {sizeof(BITMAPINFOHEADER), 8, -2, 1, 1, BI_RGB, 0, 0, 0, 0, 0};  // top-down
    info.colors[1] = {0, 255, 0, 0};
    void* bits = nullptr;
    const HBITMAP section =
        CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    static_cast<BYTE*>(bits)[0] = 0x80;
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, section);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(dc, 1, 0), black);
    SetPixel(dc, 7, 1, RGB(0, 250, 0));
    EXPECT_EQ(static_cast<BYTE*>(bits)[4], 0x01) << "nearest palette entry, rows of 4 bytes";
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(section);

    for (const BITMAPINFO& bad : {InfoOf(0, 4, 32), InfoOf(4, 0, 32), InfoOf(4, 4, 16), InfoOf(100000, 4, 32)})
        EXPECT_EQ(CreateDIBSection(nullptr, &bad, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

TEST(DibSections, GetDIBitsCopiesBottomUpRows) {
    PixelCanvas canvas(2, 2);
    SetPixel(canvas.dc(), 0, 0, red);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    SelectObject(canvas.dc(), GetStockObject(BLACK_BRUSH));
    ASSERT_EQ(GetDIBits(canvas.dc(), canvas.bitmap(), 0, 2, nullptr, &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(info.bmiHeader.biWidth, 2);
    EXPECT_EQ(info.bmiHeader.biBitCount, 32);
    std::vector<uint32_t> pixels(4);
    ASSERT_EQ(GetDIBits(canvas.dc(), canvas.bitmap(), 0, 2, pixels.data(), &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(pixels[2] & 0xFFFFFF, 0xFF0000u) << "the top-left pixel opens the last row";
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0xFFFFFFu);
}

TEST(Icons, DrawThroughTheirMask) {
    // Mask: left half 0 (draw the colour), right half 1 (keep the background).
    const BYTE maskBits[] = {0x30, 0, 0x30, 0, 0x30, 0, 0x30, 0};
    ICONINFO info{TRUE, 0, 0, CreateBitmap(4, 4, 1, 1, maskBits), CreateBitmap(4, 4, 1, 32, nullptr)};
    {
        const HDC dc = CreateCompatibleDC(nullptr);
        const HGDIOBJ old = SelectObject(dc, info.hbmColor);
        const RECT all{0, 0, 2, 4};  // black (nothing to XOR) under the transparent half
        const HBRUSH brush = CreateSolidBrush(red);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    const HICON icon = CreateIconIndirect(&info);
    ASSERT_NE(icon, nullptr);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);

    PixelCanvas canvas(12, 6, blue);
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 1, 1, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(canvas.Row(1, 0, 6, red), ".##...");
    EXPECT_EQ(canvas.Row(1, 0, 6, blue), "#..###");
    EXPECT_TRUE(DrawIconEx(canvas.dc(), 6, 0, icon, 6, 6, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(canvas.Row(0, 6, 6, red), "###...") << "stretched";

    ICONINFO copy;
    ASSERT_TRUE(GetIconInfo(icon, &copy));
    EXPECT_TRUE(copy.fIcon);
    EXPECT_EQ(copy.xHotspot, 2u);
    BITMAP mask;
    GetObjectA(copy.hbmMask, sizeof(mask), &mask);
    EXPECT_EQ(mask.bmWidth, 4);
    EXPECT_EQ(mask.bmBitsPixel, 1);
    DeleteObject(copy.hbmMask);
    DeleteObject(copy.hbmColor);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
}

TEST(Icons, AMaskAloneHoldsTheAndAndXorHalves) {
    // 2 x 2 icon: AND rows 00 and 11, XOR rows 11 and 00.
    const BYTE bits[] = {0x00, 0, 0xC0, 0, 0xC0, 0, 0x00, 0};
    ICONINFO info{TRUE, 0, 0, CreateBitmap(2, 4, 1, 1, bits), nullptr};
    const HICON icon = CreateIconIndirect(&info);
    DeleteObject(info.hbmMask);
    PixelCanvas canvas(2, 2, red);
    DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(canvas.Row(0, 0, 2, white), "##");
    EXPECT_EQ(canvas.Row(1, 0, 2, red), "##") << "AND 1, XOR 0 leaves the screen";
    DestroyIcon(icon);
}

struct RegionCase {
    const char* name;
    int mode;
    int complexity;
    RECT box;
};

class Regions : public testing::TestWithParam<RegionCase> {};

TEST_P(Regions, CombineRectangles) {
    const HRGN first = CreateRectRgn(0, 0, 10, 10);
    const HRGN second = CreateRectRgn(5, 5, 15, 15);
    const HRGN result = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(result, first, second, GetParam().mode), GetParam().complexity);
    RECT box;
    GetRgnBox(result, &box);
    EXPECT_TRUE(EqualRect(&box, &GetParam().box));
    for (HRGN region : {first, second, result}) DeleteObject(region);
}

INSTANTIATE_TEST_SUITE_P(Drawing, Regions,
                         testing::Values(RegionCase{"and", RGN_AND, SIMPLEREGION, {5, 5, 10, 10}},
                                         RegionCase{"or", RGN_OR, COMPLEXREGION, {0, 0, 15, 15}},
                                         RegionCase{"diff", RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}},
                                         RegionCase{"xor", RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}},
                                         RegionCase{"copy", RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}}),
                         [](const testing::TestParamInfo<RegionCase>& info) { return info.param.name; });

TEST(Regions, DifferenceLeavesAHoleAndClipsDrawing) {
    const HRGN outer = CreateRectRgn(0, 0, 6, 6);
    const HRGN hole = CreateRectRgn(2, 2, 4, 4);
    CombineRgn(outer, outer, hole, RGN_DIFF);
    EXPECT_TRUE(PtInRegion(outer, 1, 1));
    EXPECT_FALSE(PtInRegion(outer, 2, 3));
    PixelCanvas canvas(8, 8);
    SelectClipRgn(canvas.dc(), outer);
    PatBlt(canvas.dc(), 0, 0, 8, 8, BLACKNESS);
    EXPECT_EQ(canvas.Row(3, 0, 8), "##..##..");
    EXPECT_EQ(canvas.Count(black), 32);
    SelectClipRgn(canvas.dc(), nullptr);
    PatBlt(canvas.dc(), 7, 7, 1, 1, BLACKNESS);
    EXPECT_EQ(canvas.At(7, 7), black);
    DeleteObject(outer);
    DeleteObject(hole);
}

}  // namespace
