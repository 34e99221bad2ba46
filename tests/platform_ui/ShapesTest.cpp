#include "PixelCanvas.h"

#include <gtest/gtest.h>

namespace {

struct LineCase {
    const char* name;
    POINT from;
    POINT to;
    int pixels;
    POINT last;
};

class Lines : public testing::TestWithParam<LineCase> {};

TEST_P(Lines, StopOnePixelShortOfTheEnd) {
    const LineCase& line = GetParam();
    PixelCanvas canvas(16, 16);
    MoveToEx(canvas.dc(), line.from.x, line.from.y, nullptr);
    LineTo(canvas.dc(), line.to.x, line.to.y);
    EXPECT_EQ(canvas.Count(black), line.pixels);
    const COLORREF drawn = line.pixels > 0 ? black : white;
    EXPECT_EQ(canvas.At(line.from.x, line.from.y), drawn);
    EXPECT_EQ(canvas.At(line.last.x, line.last.y), drawn);
    EXPECT_EQ(canvas.At(line.to.x, line.to.y), white);
    POINT current;
    MoveToEx(canvas.dc(), 0, 0, &current);
    EXPECT_EQ(current.x, line.to.x);
    EXPECT_EQ(current.y, line.to.y);
}

INSTANTIATE_TEST_SUITE_P(Drawing, Lines,
                         testing::Values(LineCase{"right", {2, 3}, {10, 3}, 8, {9, 3}},
                                         LineCase{"left", {10, 3}, {2, 3}, 8, {3, 3}},
                                         LineCase{"down", {4, 1}, {4, 12}, 11, {4, 11}},
                                         LineCase{"diagonal", {1, 1}, {7, 7}, 6, {6, 6}},
                                         LineCase{"point", {5, 5}, {5, 5}, 0, {5, 5}}),
                         [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

struct StyleCase {
    const char* name;
    int style;
    const char* row;
};

class PenStyles : public testing::TestWithParam<StyleCase> {};

TEST_P(PenStyles, DrawTheirDashPattern) {
    PixelCanvas canvas(24, 3);
    SetBkMode(canvas.dc(), TRANSPARENT);
    const LOGBRUSH solid{BS_SOLID, black, 0};
    const HPEN pen = GetParam().style == PS_ALTERNATE
                         ? ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &solid, 0, nullptr)
                         : CreatePen(GetParam().style, 1, black);
    Selected selected(canvas.dc(), pen);
    MoveToEx(canvas.dc(), 0, 1, nullptr);
    LineTo(canvas.dc(), 24, 1);
    EXPECT_EQ(canvas.Row(1, 0, 24), GetParam().row);
}

INSTANTIATE_TEST_SUITE_P(Drawing, PenStyles,
                         testing::Values(StyleCase{"solid", PS_SOLID, "########################"},
                                         StyleCase{"alternate", PS_ALTERNATE, "#.#.#.#.#.#.#.#.#.#.#.#."},
                                         StyleCase{"dot", PS_DOT, "###...###...###...###..."},
                                         StyleCase{"dash", PS_DASH, "##################......"},
                                         StyleCase{"none", PS_NULL, "........................"}),
                         [](const testing::TestParamInfo<StyleCase>& info) { return info.param.name; });

TEST(PenStyles, GapsTakeTheBackgroundColourWhenOpaque) {
    PixelCanvas canvas(12, 3);
    SetBkColor(canvas.dc(), red);
    Selected selected(canvas.dc(), CreatePen(PS_DOT, 1, black));
    MoveToEx(canvas.dc(), 0, 1, nullptr);
    LineTo(canvas.dc(), 12, 1);
    EXPECT_EQ(canvas.Row(1, 0, 12, red), "...###...###");
}

TEST(PenStyles, AlternatePenRunsOnAcrossTheSegmentsOfAPolyline) {
    PixelCanvas canvas(12, 12);
    const LOGBRUSH solid{BS_SOLID, black, 0};
    Selected selected(canvas.dc(), ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &solid, 0, nullptr));
    const POINT points[] = {{0, 0}, {5, 0}, {5, 6}};
    Polyline(canvas.dc(), points, 3);
    EXPECT_EQ(canvas.Row(0, 0, 6), "#.#.#.");
    EXPECT_EQ(canvas.Column(5, 0, 7), ".#.#.#.") << "(5, 0) is the sixth pixel, and the last is left out";
}

TEST(PenStyles, WidePensDrawSolid) {
    PixelCanvas canvas(20, 9);
    Selected selected(canvas.dc(), CreatePen(PS_DOT, 3, blue));
    MoveToEx(canvas.dc(), 4, 4, nullptr);
    LineTo(canvas.dc(), 15, 4);
    EXPECT_EQ(canvas.Row(4, 4, 11, blue), "###########");
    EXPECT_EQ(canvas.Column(9, 2, 5, blue), ".###.");
}

TEST(Rectangles, OutlineWithThePenAndFillWithTheBrush) {
    PixelCanvas canvas(10, 10);
    Selected brush(canvas.dc(), CreateSolidBrush(red));
    Rectangle(canvas.dc(), 1, 1, 7, 6);
    EXPECT_EQ(canvas.Row(1, 0, 8), ".######.");
    EXPECT_EQ(canvas.Row(3, 0, 8, red), "..####..");
    EXPECT_EQ(canvas.Row(5, 0, 8), ".######.");
    EXPECT_EQ(canvas.Column(6, 0, 7), ".#####.");
    EXPECT_EQ(canvas.At(7, 3), white);

    PixelCanvas unpenned(10, 10);
    SelectObject(unpenned.dc(), GetStockObject(NULL_PEN));
    Selected fill(unpenned.dc(), CreateSolidBrush(red));
    Rectangle(unpenned.dc(), 1, 1, 7, 6);
    EXPECT_EQ(unpenned.Row(1, 0, 8, red), ".#####..") << "the right and bottom edges stay out";
    EXPECT_EQ(unpenned.Column(3, 0, 7, red), ".####..");
}

TEST(Rectangles, FillWithSystemColourBrushesInBothForms) {
    PixelCanvas canvas(10, 4);
    const RECT left{0, 0, 5, 4};
    const RECT right{5, 0, 10, 4};
    FillRect(canvas.dc(), &left, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_HIGHLIGHT + 1)));
    FillRect(canvas.dc(), &right, GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(canvas.At(0, 0), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(canvas.At(4, 3), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(canvas.At(5, 0), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(canvas.Count(GetSysColor(COLOR_BTNFACE)), 20);
}

TEST(Rectangles, FrameRectDrawsOnePixelInside) {
    PixelCanvas canvas(8, 8);
    const RECT rect{1, 1, 6, 5};
    FrameRect(canvas.dc(), &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(canvas.Row(1, 0, 7), ".#####.");
    EXPECT_EQ(canvas.Row(2, 0, 7), ".#...#.");
    EXPECT_EQ(canvas.Row(4, 0, 7), ".#####.");
    EXPECT_EQ(canvas.Count(black), 14);
}

TEST(Rectangles, FocusFrameIsDottedAndGoneWhenDrawnTwice) {
    PixelCanvas canvas(10, 8);
    const RECT rect{0, 0, 8, 6};
    DrawFocusRect(canvas.dc(), &rect);
    EXPECT_EQ(canvas.Row(0, 0, 8), "#.#.#.#.");
    EXPECT_EQ(canvas.Row(5, 0, 8), ".#.#.#.#");
    EXPECT_EQ(canvas.Row(2, 0, 8), "#.......");
    DrawFocusRect(canvas.dc(), &rect);
    EXPECT_EQ(canvas.Count(white), 80);
}

TEST(Shapes, EllipseStaysInsideItsBox) {
    PixelCanvas canvas(20, 20);
    Selected brush(canvas.dc(), CreateSolidBrush(red));
    Ellipse(canvas.dc(), 2, 3, 16, 13);
    const RECT drawn = canvas.Drawn();
    EXPECT_GE(drawn.left, 2);
    EXPECT_GE(drawn.top, 3);
    EXPECT_LE(drawn.right, 16);
    EXPECT_LE(drawn.bottom, 13);
    EXPECT_EQ(canvas.At(9, 8), red) << "filled";
    EXPECT_EQ(canvas.At(2, 3), white) << "corner outside";
}

TEST(Shapes, XorPenDrawnTwiceLeavesNothing) {
    PixelCanvas canvas(10, 4);
    SetROP2(canvas.dc(), R2_XORPEN);
    Selected pen(canvas.dc(), CreatePen(PS_SOLID, 1, RGB(255, 255, 0)));
    for (int pass = 0; pass < 2; ++pass) {
        MoveToEx(canvas.dc(), 0, 1, nullptr);
        LineTo(canvas.dc(), 10, 1);
        if (pass == 0) {
            EXPECT_EQ(canvas.At(3, 1), blue);
        }
    }
    EXPECT_EQ(canvas.Count(white), 40);
}

TEST(Edges, SunkenEdgeHasShadowAboveAndHighlightBelow) {
    PixelCanvas canvas(10, 10);
    RECT rect{0, 0, 10, 10};
    DrawEdge(canvas.dc(), &rect, EDGE_SUNKEN, BF_RECT | BF_ADJUST | BF_MIDDLE);
    EXPECT_EQ(canvas.At(3, 0), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(canvas.At(3, 1), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(canvas.At(3, 9), GetSysColor(COLOR_3DHIGHLIGHT));
    EXPECT_EQ(canvas.At(9, 3), GetSysColor(COLOR_3DHIGHLIGHT));
    EXPECT_EQ(canvas.At(3, 8), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(canvas.At(5, 5), GetSysColor(COLOR_3DFACE));
    EXPECT_EQ(rect.left, 2);
    EXPECT_EQ(rect.bottom, 8);
}

TEST(Edges, CheckedBoxShowsAMarkTheUncheckedOneLacks) {
    PixelCanvas checked(13, 13);
    PixelCanvas unchecked(13, 13);
    RECT rect{0, 0, 13, 13};
    DrawFrameControl(checked.dc(), &rect, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    DrawFrameControl(unchecked.dc(), &rect, DFC_BUTTON, DFCS_BUTTONCHECK);
    EXPECT_EQ(unchecked.Count(GetSysColor(COLOR_BTNTEXT)), 0);
    EXPECT_GT(checked.Count(GetSysColor(COLOR_BTNTEXT)), 15);
    EXPECT_EQ(unchecked.At(6, 6), GetSysColor(COLOR_WINDOW));
}

}  // namespace
