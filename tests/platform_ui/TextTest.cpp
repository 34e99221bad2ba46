#include "PixelCanvas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

HFONT MakeFont(LPCSTR face, LONG weight, LONG height = -11) {
    return CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face);
}

SIZE ExtentOf(HDC dc, const std::string& text) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

class Text : public testing::Test {
protected:
    Text() : canvas_(120, 30), font_(canvas_.dc(), MakeFont("MS Sans Serif", FW_NORMAL)) {}
    HDC dc() const { return canvas_.dc(); }
    PixelCanvas canvas_;
    Selected font_;
};

TEST_F(Text, IsDrawnInTheTextColourOnlyWithoutAntialiasing) {
    SetTextColor(dc(), red);
    SetBkMode(dc(), TRANSPARENT);
    TextOutA(dc(), 2, 2, "Hello", 5);
    const int drawn = canvas_.Count(red);
    EXPECT_GT(drawn, 20);
    EXPECT_EQ(canvas_.Count(red) + canvas_.Count(white), canvas_.width() * canvas_.height());
    const RECT box = canvas_.Drawn();
    const SIZE extent = ExtentOf(dc(), "Hello");
    EXPECT_GE(box.left, 2);
    EXPECT_LE(box.right, 2 + extent.cx);
    EXPECT_LE(box.bottom, 2 + extent.cy);
}

TEST_F(Text, OpaqueModeFillsTheCellWithTheBackgroundColour) {
    SetBkColor(dc(), blue);
    TextOutA(dc(), 0, 0, "Hi", -1);
    const SIZE extent = ExtentOf(dc(), "Hi");
    EXPECT_EQ(canvas_.At(0, 0), blue);
    EXPECT_EQ(canvas_.At(extent.cx - 1, extent.cy - 1), blue);
    EXPECT_EQ(canvas_.At(extent.cx, 0), white);
    EXPECT_GT(canvas_.Count(black), 5);
}

TEST_F(Text, BoldIsWiderThanNormal) {
    const SIZE normal = ExtentOf(dc(), "Cabinet files");
    Selected bold(dc(), MakeFont("MS Sans Serif", FW_BOLD));
    const SIZE wide = ExtentOf(dc(), "Cabinet files");
    EXPECT_GT(wide.cx, normal.cx);
    EXPECT_EQ(wide.cy, normal.cy);
    TEXTMETRICA metrics;
    ASSERT_TRUE(GetTextMetricsA(dc(), &metrics));
    EXPECT_EQ(metrics.tmWeight, FW_BOLD);
}

TEST_F(Text, FacesOfTheUserInterfaceShareOneFamily) {
    TEXTMETRICA sansSerif;
    GetTextMetricsA(dc(), &sansSerif);
    const SIZE sansSerifExtent = ExtentOf(dc(), "Setup");
    Selected tahoma(dc(), MakeFont("Tahoma", FW_NORMAL));
    TEXTMETRICA other;
    GetTextMetricsA(dc(), &other);
    EXPECT_EQ(other.tmHeight, sansSerif.tmHeight);
    EXPECT_EQ(ExtentOf(dc(), "Setup").cx, sansSerifExtent.cx);
    EXPECT_EQ(sansSerif.tmAscent + sansSerif.tmDescent, sansSerif.tmHeight);
    EXPECT_GE(sansSerif.tmHeight, 11);
    EXPECT_EQ(sansSerif.tmInternalLeading, sansSerif.tmHeight - 11);
    EXPECT_GT(sansSerif.tmAveCharWidth, 3);
    EXPECT_NE(sansSerif.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << "set for a variable pitch";
    char face[LF_FACESIZE];
    GetTextFaceA(dc(), sizeof(face), face);
    EXPECT_STREQ(face, "Tahoma");
}

TEST_F(Text, APositiveHeightIsTheCellHeight) {
    Selected cell(dc(), MakeFont("MS Sans Serif", FW_NORMAL, 20));
    TEXTMETRICA metrics;
    GetTextMetricsA(dc(), &metrics);
    EXPECT_NEAR(metrics.tmHeight, 20, 1);
}

struct AlignCase {
    const char* name;
    UINT format;
    int expectedLeft;  // -1 for centred
};

class DrawTextAlignment : public testing::TestWithParam<AlignCase> {};

TEST_P(DrawTextAlignment, PlacesTheTextInTheRectangle) {
    PixelCanvas canvas(120, 40);
    Selected font(canvas.dc(), MakeFont("MS Sans Serif", FW_NORMAL));
    SetBkMode(canvas.dc(), TRANSPARENT);
    const SIZE extent = ExtentOf(canvas.dc(), "Wide");
    RECT rect{10, 5, 110, 35};
    const int height = DrawTextA(canvas.dc(), "Wide", -1, &rect, GetParam().format);
    EXPECT_GT(height, 0);
    const RECT drawn = canvas.Drawn();
    const int left = GetParam().expectedLeft == -1 ? 10 + (100 - extent.cx) / 2
                     : GetParam().expectedLeft == -2 ? 110 - extent.cx
                                                     : GetParam().expectedLeft;
    EXPECT_GE(drawn.left, left);
    EXPECT_LE(drawn.right, left + extent.cx);
    EXPECT_LE(drawn.left - left, 2) << "the ink starts at the cell";
    if (GetParam().format & DT_VCENTER) {
        EXPECT_GE(drawn.top, 5 + (30 - extent.cy) / 2);
        EXPECT_LE(drawn.bottom, 5 + (30 - extent.cy) / 2 + extent.cy);
    } else {
        EXPECT_LE(drawn.bottom, 5 + extent.cy);
    }
}

INSTANTIATE_TEST_SUITE_P(Drawing, DrawTextAlignment,
                         testing::Values(AlignCase{"left", DT_LEFT | DT_SINGLELINE, 10},
                                         AlignCase{"center", DT_CENTER | DT_SINGLELINE, -1},
                                         AlignCase{"right", DT_RIGHT | DT_SINGLELINE, -2},
                                         AlignCase{"vcenter", DT_CENTER | DT_VCENTER | DT_SINGLELINE, -1}),
                         [](const testing::TestParamInfo<AlignCase>& info) { return info.param.name; });

// Draws text with format in a narrow rectangle, and expected as it stands;
// both must give the same pixels.
void ExpectDrawnAs(const char* text, UINT format, int width, const std::string& expected) {
    PixelCanvas shortened(200, 20);
    PixelCanvas plain(200, 20);
    for (const PixelCanvas* canvas : {&shortened, &plain}) SelectObject(canvas->dc(), GetStockObject(DEFAULT_GUI_FONT));
    RECT rect{0, 0, width, 20};
    DrawTextA(shortened.dc(), text, -1, &rect, format | DT_SINGLELINE | DT_NOPREFIX);
    RECT wide{0, 0, 200, 20};
    DrawTextA(plain.dc(), expected.c_str(), -1, &wide, DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_TRUE(shortened.SamePixels(plain)) << "expected " << expected;
    EXPECT_LE(ExtentOf(plain.dc(), expected).cx, width);
}

TEST(DrawTextEllipsis, EndEllipsisKeepsTheLongestHeadThatFits) {
    PixelCanvas canvas(10, 10);
    SelectObject(canvas.dc(), GetStockObject(DEFAULT_GUI_FONT));
    const std::string text = "Installation package";
    const int width = ExtentOf(canvas.dc(), "Installat...").cx;
    ExpectDrawnAs(text.c_str(), DT_END_ELLIPSIS, width, "Installat...");
    ExpectDrawnAs(text.c_str(), DT_END_ELLIPSIS, 200, text);
}

TEST(DrawTextEllipsis, PathEllipsisKeepsTheFileName) {
    PixelCanvas canvas(10, 10);
    SelectObject(canvas.dc(), GetStockObject(DEFAULT_GUI_FONT));
    const char* path = "C:\\Program Files\\Vendor\\setup.exe";
    const int width = ExtentOf(canvas.dc(), "C:\\Prog...\\setup.exe").cx;
    ExpectDrawnAs(path, DT_PATH_ELLIPSIS, width, "C:\\Prog...\\setup.exe");
    const int tooNarrow = ExtentOf(canvas.dc(), "...\\setup.exe").cx - 1;
    EXPECT_LE(tooNarrow, 200);
    PixelCanvas narrow(200, 20);
    SelectObject(narrow.dc(), GetStockObject(DEFAULT_GUI_FONT));
    RECT rect{0, 0, tooNarrow, 20};
    DrawTextA(narrow.dc(), path, -1, &rect, DT_PATH_ELLIPSIS | DT_SINGLELINE | DT_CALCRECT);
    EXPECT_LE(rect.right, tooNarrow);
}

TEST(DrawTextPrefix, AmpersandUnderlinesTheNextCharacterAndIsNotDrawn) {
    PixelCanvas canvas(100, 20);
    SelectObject(canvas.dc(), GetStockObject(DEFAULT_GUI_FONT));
    RECT prefixed{0, 0, 100, 20};
    DrawTextA(canvas.dc(), "&File", -1, &prefixed, DT_SINGLELINE | DT_CALCRECT);
    RECT literal{0, 0, 100, 20};
    DrawTextA(canvas.dc(), "&File", -1, &literal, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    RECT doubled{0, 0, 100, 20};
    DrawTextA(canvas.dc(), "A&&B", -1, &doubled, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(prefixed.right, ExtentOf(canvas.dc(), "File").cx);
    EXPECT_EQ(literal.right, ExtentOf(canvas.dc(), "&File").cx);
    EXPECT_EQ(doubled.right, ExtentOf(canvas.dc(), "A&B").cx);

    PixelCanvas underlined(100, 20);
    PixelCanvas plain(100, 20);
    for (const PixelCanvas* each : {&underlined, &plain}) SelectObject(each->dc(), GetStockObject(DEFAULT_GUI_FONT));
    RECT rect{0, 0, 100, 20};
    DrawTextA(underlined.dc(), "&File", -1, &rect, DT_SINGLELINE);
    DrawTextA(plain.dc(), "File", -1, &rect, DT_SINGLELINE);
    const SIZE f = ExtentOf(plain.dc(), "F");
    int extra = 0;
    int extraBeyondF = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x)
            if (underlined.At(x, y) != plain.At(x, y)) {
                ++extra;
                extraBeyondF += x >= f.cx + 1 ? 1 : 0;
            }
    EXPECT_GE(extra, 3) << "a line under the F";
    EXPECT_EQ(extraBeyondF, 0);
}

TEST(DrawTextLines, WordBreakWrapsAndCalcRectMeasuresEveryLine) {
    PixelCanvas canvas(200, 100);
    SelectObject(canvas.dc(), GetStockObject(DEFAULT_GUI_FONT));
    const SIZE line = ExtentOf(canvas.dc(), "one");
    RECT rect{0, 0, ExtentOf(canvas.dc(), "three four").cx, 100};
    const int height = DrawTextA(canvas.dc(), "one two three four", -1, &rect, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(height, 2 * line.cy);
    EXPECT_EQ(rect.bottom, 2 * line.cy);
    RECT lines{0, 0, 200, 100};
    EXPECT_EQ(DrawTextA(canvas.dc(), "a\nb\nc", -1, &lines, DT_CALCRECT), 3 * line.cy);
    RECT single{0, 0, 200, 100};
    EXPECT_EQ(DrawTextA(canvas.dc(), "a\nb\nc", -1, &single, DT_CALCRECT | DT_SINGLELINE), line.cy);
}

TEST(DrawTextLines, WordBreakNeverSplitsAWordAndCalcRectWidensForIt) {
    PixelCanvas canvas(200, 100);
    SelectObject(canvas.dc(), GetStockObject(DEFAULT_GUI_FONT));
    const SIZE word = ExtentOf(canvas.dc(), "Unbreakable");
    RECT rect{0, 0, word.cx / 2, 100};
    EXPECT_EQ(DrawTextA(canvas.dc(), "Unbreakable", -1, &rect, DT_WORDBREAK | DT_CALCRECT), word.cy);
    EXPECT_EQ(rect.right, word.cx);
}

TEST(DrawTextLines, DrawingStaysInTheRectangleUnlessNoClip) {
    PixelCanvas canvas(100, 20);
    SelectObject(canvas.dc(), GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(canvas.dc(), TRANSPARENT);
    RECT rect{0, 0, 10, 20};
    DrawTextA(canvas.dc(), "Wide text here", -1, &rect, DT_SINGLELINE);
    EXPECT_LE(canvas.Drawn().right, 10);
    DrawTextA(canvas.dc(), "Wide text here", -1, &rect, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(canvas.Drawn().right, 10);
}

TEST(TextOut, BaselineAlignmentPutsTheReferenceOnTheBaseline) {
    PixelCanvas canvas(60, 40);
    SelectObject(canvas.dc(), GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(canvas.dc(), TRANSPARENT);
    TEXTMETRICA metrics;
    GetTextMetricsA(canvas.dc(), &metrics);
    SetTextAlign(canvas.dc(), TA_BASELINE | TA_LEFT);
    TextOutA(canvas.dc(), 2, 30, "HHH", 3);
    const RECT drawn = canvas.Drawn();
    EXPECT_EQ(drawn.bottom, 30) << "capitals sit on the baseline";
    EXPECT_GE(drawn.top, 30 - metrics.tmAscent);
}

}  // namespace

// Whether the ink of the canvas is a box: every pixel of its outline drawn, as
// Pango draws a character no font has.
bool InkIsABox(const PixelCanvas& canvas) {
    const RECT ink = canvas.Drawn();
    if (ink.right - ink.left < 3 || ink.bottom - ink.top < 3)
        return false;
    const int width = ink.right - ink.left;
    const int height = ink.bottom - ink.top;
    return canvas.Row(ink.top, ink.left, width) == std::string(static_cast<size_t>(width), '#') &&
           canvas.Row(ink.bottom - 1, ink.left, width) == std::string(static_cast<size_t>(width), '#') &&
           canvas.Column(ink.left, ink.top, height) == std::string(static_cast<size_t>(height), '#') &&
           canvas.Column(ink.right - 1, ink.top, height) == std::string(static_cast<size_t>(height), '#');
}

// Characters the DejaVu fonts lack come from another font the machine has:
// Chinese and Japanese names are drawn, not the box of a missing character.
TEST(TextFallback, CharactersTheFontLacksComeFromAnInstalledFont) {
    struct Name {
        const char* script;
        const char* character;
    };
    const Name names[] = {
        {"Chinese", "\xe4\xba\xba"},    // U+4EBA
        {"Chinese", "\xe5\x90\x8d"},    // U+540D
        {"Japanese", "\xe3\x81\xae"},   // U+306E hiragana
        {"Japanese", "\xe3\x82\xab"},   // U+30AB katakana
    };
    auto draw = [](PixelCanvas& canvas, const char* text) {
        SelectObject(canvas.dc(), GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(canvas.dc(), TRANSPARENT);
        TextOutA(canvas.dc(), 4, 4, text, -1);
    };
    PixelCanvas missing(40, 30);
    draw(missing, "\xcd\xb8");  // U+0378, no character at all
    ASSERT_TRUE(InkIsABox(missing)) << "a missing character is drawn as a box";
    for (const Name& name : names) {
        SCOPED_TRACE(std::string(name.script) + " " + name.character);
        PixelCanvas canvas(40, 30);
        draw(canvas, name.character);
        EXPECT_GT(canvas.Count(black), 4);
        EXPECT_FALSE(InkIsABox(canvas));
    }
}
