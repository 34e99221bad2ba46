#include "ControlTestSupport.h"

#include "tools/ui/ToolBarEx.h"

#include "platform/ui/Input.h"
#include "platform/ui/SystemColors.h"

#include <vector>

namespace {

constexpr COLORREF red = RGB(255, 0, 0);
constexpr COLORREF blue = RGB(0, 0, 255);

class ToolBarTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ASSERT_TRUE(m_frame.CreateEx(0, nullptr, "Frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr));
        ASSERT_TRUE(m_bar.Create(&m_frame));
    }
    void TearDown() override
    {
        m_bar.DestroyWindow();
        m_frame.DestroyWindow();
        ControlTest::TearDown();
    }

    // The centre and the corner of the image of the button at index.
    POINT ImageCentre(int index)
    {
        CRect slot;
        m_bar.GetItemRect(index, &slot);
        return POINT{slot.left + 3 + 8, slot.top + 3 + 7};
    }
    POINT ImageCorner(int index)
    {
        CRect slot;
        m_bar.GetItemRect(index, &slot);
        return POINT{slot.left + 3, slot.top + 3};
    }
    COLORREF BarPixel(POINT point)
    {
        Pump();
        return Pixel(m_bar, point.x, point.y);
    }

    CommandRecorder m_frame;
    CToolBarEx m_bar;
};

class ToolBarNameTest : public ToolBarTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ToolBarNameTest, TheResourceGivesTheButtonsAndTheColourBitmap)
{
    const char* name = GetParam();
    ASSERT_TRUE(name[0] == '#' ? m_bar.LoadToolBar256(3u) : m_bar.LoadToolBar256(name));
    ASSERT_EQ(m_bar.GetCount(), 3);
    struct Expected {
        UINT id;
        UINT style;
        int image;
    };
    const Expected expected[] = {{100, TBBS_BUTTON, 0}, {0, TBBS_SEPARATOR, 8}, {101, TBBS_BUTTON, 1}};
    for (int index = 0; index < 3; ++index) {
        UINT id = 9;
        UINT style = 9;
        int image = 9;
        m_bar.GetButtonInfo(index, id, style, image);
        EXPECT_EQ(id, expected[index].id) << index;
        EXPECT_EQ(style, expected[index].style) << index;
        EXPECT_EQ(image, expected[index].image) << index;
    }
    EXPECT_EQ(m_bar.CommandToIndex(101), 2);
    EXPECT_EQ(m_bar.m_hInstImageWell, GetModuleHandleA(nullptr)) << "the bitmap's module";
    BITMAP facts{};
    ASSERT_NE(GetObjectA(m_bar.m_hbmImageWell, sizeof facts, &facts), 0);
    EXPECT_EQ(facts.bmWidth, 32);
    EXPECT_EQ(facts.bmBitsPixel, 8) << "a section of the bitmap's own colours";

    EXPECT_EQ(BarPixel(ImageCentre(0)), red);
    EXPECT_EQ(BarPixel(ImageCentre(2)), blue);
    EXPECT_EQ(BarPixel(ImageCorner(0)), GetSysColor(COLOR_3DFACE)) << "the middle grey is the 3-D face";
    EXPECT_EQ(BarPixel(ImageCorner(2)), GetSysColor(COLOR_3DSHADOW));
}

INSTANTIATE_TEST_SUITE_P(Names, ToolBarNameTest, ::testing::Values("#3", "Named"));

TEST_F(ToolBarTest, AColourChangeReloadsTheGreysInTheNewColours)
{
    ASSERT_TRUE(m_bar.LoadToolBar256(3u));
    HBITMAP before = m_bar.m_hbmImageWell;
    const INT elements[] = {COLOR_3DFACE, COLOR_3DSHADOW};
    const COLORREF classic[] = {GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_3DSHADOW)};
    const COLORREF changed[] = {RGB(0, 128, 128), RGB(0, 64, 64)};
    ASSERT_TRUE(SetSysColors(2, elements, changed));
    // The frame passes the change on to its bars, as frames do.
    m_bar.SendMessage(WM_SYSCOLORCHANGE);
    const COLORREF face = BarPixel(ImageCorner(0));
    const COLORREF shadow = BarPixel(ImageCorner(2));
    const COLORREF inside = BarPixel(ImageCentre(0));
    const bool replaced = m_bar.m_hbmImageWell != before;
    SetSysColors(2, elements, classic);
    EXPECT_TRUE(replaced);
    EXPECT_EQ(face, RGB(0, 128, 128));
    EXPECT_EQ(shadow, RGB(0, 64, 64));
    EXPECT_EQ(inside, red) << "other colours stay";
}

TEST_F(ToolBarTest, AMissingResourceOrBitmapFailsTheLoad)
{
    EXPECT_FALSE(m_bar.LoadToolBar256(99u));
    EXPECT_FALSE(m_bar.LoadToolBar256(4u)) << "a tool bar without its bitmap";
}

TEST_F(ToolBarTest, ComboBoxesTakeTheirButtonsPlace)
{
    ASSERT_TRUE(m_bar.LoadToolBar256(3u));
    CComboBox combo;
    constexpr DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST;
    ASSERT_TRUE(m_bar.CreateComboBox(&combo, 101, style, 120));
    UINT id = 0;
    UINT buttonStyle = 0;
    int width = 0;
    m_bar.GetButtonInfo(2, id, buttonStyle, width);
    EXPECT_EQ(id, 101u);
    EXPECT_EQ(buttonStyle, TBBS_SEPARATOR);
    EXPECT_EQ(width, 120);
    CRect slot;
    m_bar.GetItemRect(2, &slot);
    EXPECT_EQ(slot.Width(), 120);
    CRect placed;
    combo.GetWindowRect(&placed);
    m_bar.ScreenToClient(&placed);
    EXPECT_EQ(placed.TopLeft(), CPoint(slot.left, 0));
    EXPECT_EQ(placed.Width(), 120);
    EXPECT_EQ(combo.GetDlgCtrlID(), 101);
    EXPECT_EQ(combo.GetParent(), &m_bar);
    CRect dropped;
    combo.GetDroppedControlRect(&dropped);
    EXPECT_EQ(dropped.Height(), 120) << "the size is also the height with the list";

    CComboBoxEx extended;
    EXPECT_TRUE(m_bar.CreateComboBox(&extended, 100, style, 80));
    extended.GetWindowRect(&placed);
    m_bar.ScreenToClient(&placed);
    EXPECT_EQ(placed.left, 0);

    EXPECT_FALSE(m_bar.CreateComboBox(static_cast<CComboBox*>(nullptr), 101, style, 120));
    CComboBox stray;
    EXPECT_FALSE(m_bar.CreateComboBox(&stray, 555, style, 120)) << "no button with that command";
}

TEST_F(ToolBarTest, AClickOnAButtonSendsItsCommand)
{
    ASSERT_TRUE(m_bar.LoadToolBar256(3u));
    POINT centre = ImageCentre(2);
    m_bar.ClientToScreen(&centre);
    InjectClick(VK_LBUTTON, centre);
    Pump();
    EXPECT_EQ(m_frame.commands, std::vector<UINT>{101});
}

TEST_F(ToolBarTest, ADisabledButtonIsDrawnGreyedAndSendsNothing)
{
    ASSERT_TRUE(m_bar.LoadToolBar256(3u));
    m_bar.SendMessage(TB_ENABLEBUTTON, 100, FALSE);
    m_bar.Invalidate();
    CRect slot;
    m_bar.GetItemRect(0, &slot);
    const POINT centre = ImageCentre(0);
    EXPECT_EQ(BarPixel(centre), GetSysColor(COLOR_3DSHADOW)) << "the red image in the shadow colour";
    EXPECT_EQ(Count(m_bar, slot, red), 0);
    EXPECT_GT(Count(m_bar, slot, GetSysColor(COLOR_3DHIGHLIGHT)), 0) << "the embossed highlight";
    EXPECT_EQ(BarPixel(ImageCentre(2)), blue) << "the enabled button keeps its colours";
    POINT screen = centre;
    m_bar.ClientToScreen(&screen);
    InjectClick(VK_LBUTTON, screen);
    Pump();
    EXPECT_TRUE(m_frame.commands.empty());
}

}  // namespace
