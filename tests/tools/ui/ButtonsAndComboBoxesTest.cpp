#include "ControlTestSupport.h"
#include "platform_ui/PixelCanvas.h"

#include "tools/ui/ButtonArrowRight.h"
#include "tools/ui/ButtonBrowse.h"
#include "tools/ui/OwnerDrawnComboBox.h"
#include "tools/ui/VNComboBox.h"
#include "tools/ui/VNComboBoxSelectInteger.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/SystemColors.h"

#include <string>
#include <vector>

namespace {

using ButtonsAndComboBoxesTest = ControlTest;

int IconWidth(HICON icon)
{
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return 0;
    BITMAP mask{};
    GetObjectA(info.hbmMask, sizeof mask, &mask);
    DeleteObject(info.hbmMask);
    if (info.hbmColor != nullptr)
        DeleteObject(info.hbmColor);
    return mask.bmWidth;
}

TEST_F(ButtonsAndComboBoxesTest, TheIconButtonsShowTheLibrarysSmallIcons)
{
    CButtonBrowse browse;
    ASSERT_TRUE(browse.SubclassWindow(Child("Button", "", BS_ICON, {10, 10, 40, 30}, 10)));
    CButtonArrowRight arrow;
    ASSERT_TRUE(arrow.SubclassWindow(Child("Button", "", BS_ICON, {50, 10, 80, 30}, 11)));
    ASSERT_NE(browse.GetIcon(), nullptr);
    ASSERT_NE(arrow.GetIcon(), nullptr);
    EXPECT_EQ(IconWidth(browse.GetIcon()), 16);
    EXPECT_EQ(IconWidth(arrow.GetIcon()), 16);
    EXPECT_NE(browse.GetIcon(), arrow.GetIcon());
}

TEST_F(ButtonsAndComboBoxesTest, TheArrowButtonsMenuDropsAtItsTopRightAndSendsTheChoice)
{
    CButtonArrowRight arrow;
    ASSERT_TRUE(arrow.SubclassWindow(Child("Button", "", BS_ICON, {50, 10, 80, 30}, 11)));
    CommandRecorder owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "Owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    POINT shownAt{};
    UINT flagsGiven = 0;
    SetPopupMenuChooser([&](HMENU menu, POINT at, UINT flags) {
        shownAt = at;
        flagsGiven = flags;
        return GetMenuItemID(menu, 1);
    });
    arrow.ShowMenu(&owner, 5);
    SetPopupMenuChooser(nullptr);
    CRect rect;
    arrow.GetWindowRect(&rect);
    EXPECT_EQ(shownAt.x, rect.right);
    EXPECT_EQ(shownAt.y, rect.top);
    EXPECT_TRUE(flagsGiven & TPM_RIGHTBUTTON);
    EXPECT_EQ(flagsGiven & (TPM_CENTERALIGN | TPM_RIGHTALIGN), 0u) << "left-aligned at the corner";
    EXPECT_EQ(owner.commands, std::vector<UINT>{302});

    arrow.ShowMenu(&owner, 5);
    EXPECT_EQ(owner.commands.size(), 1u) << "nothing chosen, nothing sent";
    arrow.ShowMenu(&owner, 99);
    EXPECT_EQ(owner.commands.size(), 1u) << "a menu the resources lack shows nothing";
}

// --- combo boxes ---

TEST_F(ButtonsAndComboBoxesTest, ItemsAreFoundByTheirData)
{
    CVNComboBox box;
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 110, 100), &m_parent, 20));
    for (DWORD data : {7u, 0u, 9u, 7u})
        box.SetItemData(box.AddString("item"), data);
    EXPECT_EQ(box.FindItemIndexByData(7), 0);
    EXPECT_EQ(box.FindItemIndexByData(9), 2);
    EXPECT_EQ(box.FindItemIndexByData(0), 1);
    EXPECT_EQ(box.FindItemIndexByData(8), -1);
}

struct IntegerCase {
    int first;
    int last;
    bool selectFirst;
    int selected;
};

class IntegerComboTest : public ButtonsAndComboBoxesTest, public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(IntegerComboTest, TheRangeIsListedAndOneEndSelected)
{
    const IntegerCase& given = GetParam();
    CVNComboBoxSelectInteger box(given.first, given.last, false);
    ASSERT_TRUE(box.SubclassWindow(Child("ComboBox", "", CBS_DROPDOWNLIST, {10, 10, 110, 200}, 21)));
    EXPECT_EQ(box.GetCount(), 0) << "not filled at subclassing";
    box.InitControl(given.selectFirst);
    ASSERT_EQ(box.GetCount(), given.last - given.first + 1);
    for (int index = 0; index < box.GetCount(); ++index) {
        CString text;
        box.GetLBText(index, text);
        EXPECT_STREQ(text, std::to_string(given.first + index).c_str());
    }
    EXPECT_EQ(box.GetCurrentInteger(), given.selected);
    box.SelectInteger(given.first + 1);
    EXPECT_EQ(box.GetCurSel(), 1);
    EXPECT_EQ(box.GetCurrentInteger(), given.first + 1);
    box.ResetContent();
    EXPECT_EQ(box.GetCurrentInteger(), given.first - 1) << "nothing selected";
}

INSTANTIATE_TEST_SUITE_P(Ranges, IntegerComboTest,
                         ::testing::Values(IntegerCase{1, 5, false, 5}, IntegerCase{1, 5, true, 1},
                                           IntegerCase{-2, 2, false, 2}));

TEST_F(ButtonsAndComboBoxesTest, AnIntegerComboCanFillItselfWhenSubclassed)
{
    CVNComboBoxSelectInteger box(10, 12, true);
    ASSERT_TRUE(box.SubclassWindow(Child("ComboBox", "", CBS_DROPDOWNLIST, {10, 10, 110, 200}, 21)));
    EXPECT_EQ(box.GetCount(), 3);
    EXPECT_EQ(box.GetCurrentInteger(), 10);
}

class FontProbe : public COwnerDrawnComboBox {
public:
    using COwnerDrawnComboBox::COwnerDrawnComboBox;
    using COwnerDrawnComboBox::SetupFont;
    HFONT Normal() const { return m_fontNormal; }
    HFONT Bold() const { return m_fontBold; }
};

LOGFONT Describe(HFONT font)
{
    LOGFONT description{};
    GetObjectA(font, sizeof description, &description);
    return description;
}

TEST_F(ButtonsAndComboBoxesTest, TheOwnerDrawnFontsComeFromTheDescriptionWithoutItsSize)
{
    FontProbe box("Courier New;24;238");
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                           CRect(10, 10, 110, 100), &m_parent, 22));
    ASSERT_NE(box.Normal(), nullptr) << "made at creation";
    const LOGFONT normal = Describe(box.Normal());
    const LOGFONT bold = Describe(box.Bold());
    EXPECT_STREQ(normal.lfFaceName, "Courier New");
    EXPECT_EQ(normal.lfHeight, -12);
    EXPECT_EQ(normal.lfCharSet, 238);
    EXPECT_EQ(normal.lfPitchAndFamily, 0x22);
    EXPECT_EQ(normal.lfWeight, FW_NORMAL);
    EXPECT_EQ(bold.lfWeight, FW_BOLD);

    CFont kept;
    kept.Attach(CreateFontA(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Tahoma"));
    HFONT handle = kept;
    EXPECT_TRUE(box.SetupFont(kept, FW_BOLD));
    EXPECT_EQ(kept.m_hObject, handle) << "a font that has a handle stays";
}

TEST_F(ButtonsAndComboBoxesTest, AnUndescribedFontTakesTheDefaultCharacterSet)
{
    FontProbe box("");
    CFont font;
    EXPECT_TRUE(box.SetupFont(font, FW_NORMAL));
    EXPECT_EQ(Describe(font).lfCharSet, DEFAULT_CHARSET);
}

class OwnerDrawnComboTest : public ButtonsAndComboBoxesTest {
protected:
    void SetUp() override
    {
        ButtonsAndComboBoxesTest::SetUp();
        ASSERT_TRUE(m_box.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                                 CRect(10, 10, 210, 100), &m_parent, 23));
        m_box.SetItemData(m_box.AddString("Sample"), 0);
        m_box.SetItemData(m_box.AddString("Sample"), 1);
        m_box.AddString("");
    }

    // Item index drawn into a canvas; the number of pixels of the given colour.
    int Draw(PixelCanvas& canvas, int index, UINT state, COLORREF colour)
    {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_COMBOBOX;
        item.itemID = static_cast<UINT>(index);
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = state;
        item.hwndItem = m_box;
        item.hDC = canvas.dc();
        item.rcItem = {0, 0, canvas.width(), canvas.height()};
        item.itemData = m_box.GetItemData(index);
        m_box.DrawItem(&item);
        int count = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                count += canvas.At(x, y) == colour ? 1 : 0;
        return count;
    }

    COwnerDrawnComboBox m_box{"Tahoma;8;0"};
};

TEST_F(OwnerDrawnComboTest, MarkedItemsAreDrawnInBold)
{
    PixelCanvas normal(120, 18);
    PixelCanvas bold(120, 18);
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    const int normalInk = Draw(normal, 0, 0, text);
    const int boldInk = Draw(bold, 1, 0, text);
    EXPECT_GT(normalInk, 20);
    EXPECT_GT(boldInk, normalInk * 5 / 4) << "item data 1 is bold";
    EXPECT_EQ(normal.At(119, 0), GetSysColor(COLOR_WINDOW)) << "the normal background";
}

TEST_F(OwnerDrawnComboTest, TheSelectedItemTakesTheSelectionColours)
{
    PixelCanvas canvas(120, 18);
    EXPECT_GT(Draw(canvas, 0, ODS_SELECTED, GetSysColor(COLOR_HIGHLIGHTTEXT)), 20);
    EXPECT_EQ(canvas.At(119, 17), GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(OwnerDrawnComboTest, AnEmptyItemOrNoItemDrawsNothing)
{
    PixelCanvas canvas(120, 18, RGB(1, 2, 3));
    EXPECT_EQ(Draw(canvas, 2, ODS_SELECTED, RGB(1, 2, 3)), 120 * 18);
    EXPECT_EQ(Draw(canvas, -1, ODS_SELECTED, RGB(1, 2, 3)), 120 * 18);
}

}  // namespace
