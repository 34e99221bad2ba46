/*
 * Checks the reading of binary dialog templates and the conversion of dialog units.
 * DialogTemplateBuilder writes a template into bytes, ParseDialogTemplate turns them back into a
 * structure, and the tests compare the two, once for the standard and once for the extended form.
 * The same bytes, cut off at every shorter length, must be refused. The unit tests stand apart:
 * they derive base units from font measurements and convert rectangles to pixels and partly back.
 */
#include "platform/ui/DialogTemplate.h"

#include "support/DialogTemplateBuilder.h"

#include <gtest/gtest.h>

namespace {

// WS_CHILD (0x40000000) and WS_VISIBLE (0x10000000) together.
constexpr DWORD WS_CHILD_VISIBLE = 0x50000000;
constexpr WORD buttonAtom = 0x0080;
constexpr WORD staticAtom = 0x0082;

// The confirmation dialog's shape: a static, a list of our own class, a button.
std::vector<BYTE> SampleTemplate(bool extended)
{
    // Weight and italic are set away from plain values because only the extended form can store
    // them; the standard one must read back as 0 and FALSE.
    DialogTemplateBuilder::Font font;
    font.weight = 700;
    font.italic = 1;
    // 0x80C80000 is WS_POPUP, WS_CAPTION and WS_SYSMENU. DS_SETFONT is not passed, yet the parsed
    // style is expected to hold it, as a font is given. The last two arguments are the extended
    // style and the help id.
    DialogTemplateBuilder builder(extended, DS_MODALFRAME | 0x80C80000, RECT{0, 0, 288, 89},
                                  u"Confirm File Link Replacement", &font, 0x100, 77);
    // The three items cover both ways to name a class, by number and by text, and a title given as
    // a number. The list's five bytes of creation data have an odd length, so the button after it
    // is found only if the padding to the next four-byte boundary is skipped.
    builder.Item(28025, staticAtom, u"Caf\u00e9 '%s'.", WS_CHILD_VISIBLE, RECT{7, 7, 281, 23})
        .Item(28027, u"SysListView32", u"", WS_CHILD_VISIBLE | 0x1, RECT{7, 31, 276, 55}, {1, 2, 3, 4, 5})
        .Item(6, buttonAtom, WORD(28030), WS_CHILD_VISIBLE | 0x1, RECT{7, 68, 57, 82}, {}, 0x200, 9);
    return builder.Bytes();
}

class DialogTemplateForms : public testing::TestWithParam<bool> {};

TEST_P(DialogTemplateForms, ReadsTheDialogAndItsControls)
{
    bool extended = GetParam();
    std::vector<BYTE> bytes = SampleTemplate(extended);
    auto dialog = ParseDialogTemplate(bytes.data(), bytes.size());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->extended, extended);
    EXPECT_EQ(dialog->style, DS_MODALFRAME | DS_SETFONT | 0x80C80000);
    EXPECT_EQ(dialog->exStyle, 0x100u);
    // The standard form has no field for a help id, so the 77 given to the builder is lost there.
    EXPECT_EQ(dialog->helpId, extended ? 77u : 0u);
    EXPECT_EQ(dialog->rect.right, 288);
    EXPECT_EQ(dialog->rect.bottom, 89);
    EXPECT_TRUE(dialog->menu.Empty());
    EXPECT_TRUE(dialog->windowClass.Empty());
    EXPECT_EQ(dialog->title, "Confirm File Link Replacement");
    EXPECT_TRUE(dialog->hasFont);
    EXPECT_EQ(dialog->pointSize, 8);
    EXPECT_EQ(dialog->faceName, "MS Sans Serif");
    EXPECT_EQ(dialog->weight, extended ? 700 : 0);
    EXPECT_EQ(dialog->italic, extended ? TRUE : FALSE);
    EXPECT_EQ(dialog->charSet, extended ? 1 : 0);

    ASSERT_EQ(dialog->items.size(), 3u);
    const DialogItemTemplate& text = dialog->items[0];
    EXPECT_EQ(text.id, 28025u);
    EXPECT_EQ(text.ClassName(), "Static");
    // The template stores UTF-16 and the parser gives UTF-8: U+00E9 becomes the bytes C3 A9.
    EXPECT_EQ(text.title.text, "Caf\xc3\xa9 '%s'.");
    EXPECT_EQ(text.rect.left, 7);
    EXPECT_EQ(text.rect.bottom, 23);
    const DialogItemTemplate& list = dialog->items[1];
    EXPECT_EQ(list.ClassName(), "SysListView32");
    EXPECT_TRUE(list.title.Empty());
    EXPECT_EQ(list.creationData, (std::vector<BYTE>{1, 2, 3, 4, 5}));
    const DialogItemTemplate& button = dialog->items[2];
    EXPECT_EQ(button.ClassName(), "Button");
    EXPECT_EQ(button.title.ordinal, WORD(28030));
    EXPECT_EQ(button.style, WS_CHILD_VISIBLE | 0x1);
    EXPECT_EQ(button.exStyle, 0x200u);
    EXPECT_EQ(button.helpId, extended ? 9u : 0u);
    EXPECT_EQ(button.rect.right, 57);
}

// Every shortened template is refused, never read past its end.
TEST_P(DialogTemplateForms, ShortenedTemplatesAreRefused)
{
    std::vector<BYTE> bytes = SampleTemplate(GetParam());
    // The full template has to parse first; otherwise a parser that refused everything would pass
    // the loop.
    ASSERT_TRUE(ParseDialogTemplate(bytes.data(), bytes.size()));
    for (size_t size = 0; size < bytes.size(); ++size) {
        // A copy of just these bytes, so that a read past the end cannot quietly find the rest of
        // the template. Size 0 is tried too.
        std::vector<BYTE> shortened(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(size));
        EXPECT_FALSE(ParseDialogTemplate(shortened.data(), shortened.size())) << size;
    }
}

INSTANTIATE_TEST_SUITE_P(StandardAndExtended, DialogTemplateForms, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Extended" : "Standard"; });

TEST(DialogTemplate, WithoutFontOrControls)
{
    DialogTemplateBuilder builder(false, 0x80000000, RECT{10, 20, 110, 70}, u"", nullptr);
    auto dialog = ParseDialogTemplate(builder.Bytes().data(), builder.Bytes().size());
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->hasFont);
    EXPECT_TRUE(dialog->title.empty());
    EXPECT_TRUE(dialog->items.empty());
    EXPECT_EQ(dialog->rect.left, 10);
    EXPECT_EQ(dialog->rect.right, 110);
    // A null pointer is refused even when the size claims there are bytes.
    EXPECT_FALSE(ParseDialogTemplate(nullptr, 100));
}

struct UnitsCase {
    int lettersWidth;
    int fontHeight;
    RECT units;
    RECT pixels;
};

class DialogUnits : public testing::TestWithParam<UnitsCase> {};

TEST_P(DialogUnits, MapToPixels)
{
    const UnitsCase& c = GetParam();
    DialogBaseUnits base = DialogBaseUnits::FromFont(c.lettersWidth, c.fontHeight);
    RECT pixels = base.ToPixels(c.units);
    EXPECT_EQ(pixels.left, c.pixels.left);
    EXPECT_EQ(pixels.top, c.pixels.top);
    EXPECT_EQ(pixels.right, c.pixels.right);
    EXPECT_EQ(pixels.bottom, c.pixels.bottom);
    // The way back rounds as well and must land on the unit it came from: 57 units are 85.5
    // pixels, rounded to 86, and 86 / 1.5 = 57.3 gives 57 again.
    EXPECT_EQ(base.ToUnitsX(pixels.right), c.units.right);
    EXPECT_EQ(base.ToUnitsY(pixels.bottom), c.units.bottom);
}

// 52 letters 312 pixels wide give 6 pixels a base unit (1.5 a dialog unit);
// 13 pixels of height give 1.625 a vertical unit. Halves round away from zero.
INSTANTIATE_TEST_SUITE_P(
    Fonts, DialogUnits,
    testing::Values(UnitsCase{312, 13, RECT{7, 7, 57, 21}, RECT{11, 11, 86, 34}},
                    UnitsCase{312, 13, RECT{0, 0, 288, 89}, RECT{0, 0, 432, 145}},
                    UnitsCase{260, 16, RECT{4, 8, 40, 80}, RECT{5, 16, 50, 160}},
                    UnitsCase{312, 13, RECT{-7, -1, 0, 0}, RECT{-11, -2, 0, 0}}));

}  // namespace
