#include "ControlTestSupport.h"
#include "support/IconImages.h"

#include "tools/ui/VNListBoxSelectIcon.h"

#include "platform/ui/Controls.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SystemColors.h"

#include <fstream>
#include <vector>

namespace {

constexpr COLORREF green = RGB(0, 128, 0);
constexpr COLORREF yellow = RGB(255, 255, 0);

class IconListBoxTest : public ControlTest {
protected:
    // A program with three icons: red, green and yellow.
    std::string Program()
    {
        const std::string path = (m_folder / "app.exe").string();
        EXPECT_TRUE(WriteProgramWithIcons(path, {RGB(255, 0, 0), green, yellow}));
        return path;
    }

    HWND ListBox()
    {
        return Child("ListBox", "", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_MULTICOLUMN | LBS_NOTIFY, {10, 10, 210, 60}, 28027);
    }
};

TEST_F(IconListBoxTest, EveryIconOfTheFileIsAnItemDrawnAtItsPlace)
{
    CVNListBoxSelectIcon list(CVNPath(Program().c_str()), 1);
    ASSERT_TRUE(list.SubclassWindow(ListBox()));
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(list.GetItemHeight(0), 44);
    CString text;
    list.GetText(0, text);
    EXPECT_STREQ(text, "");
    list.Invalidate(TRUE);
    Pump();

    CRect first;
    list.GetItemRect(0, &first);
    EXPECT_EQ(Pixel(list, first.left + 2, first.top + 6), RGB(255, 0, 0)) << "the icon's corner";
    EXPECT_EQ(Pixel(list, first.left + 33, first.top + 37), RGB(255, 0, 0));
    EXPECT_NE(Pixel(list, first.left + 1, first.top + 5), RGB(255, 0, 0));
    EXPECT_NE(Pixel(list, first.left + 34, first.top + 38), RGB(255, 0, 0));
    CRect second;
    list.GetItemRect(1, &second);
    EXPECT_EQ(second.left - first.left, 36) << "one column per icon";
    EXPECT_EQ(Pixel(list, second.left + 10, second.top + 10), green);
    EXPECT_EQ(Pixel(list, second.left + 1, second.top + 1), GetSysColor(COLOR_HIGHLIGHT)) << "selected";
    CRect third;
    list.GetItemRect(2, &third);
    EXPECT_EQ(Pixel(list, third.left + 10, third.top + 10), yellow);
    EXPECT_NE(Pixel(list, third.left + 1, third.top + 1), GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(IconListBoxTest, AStartIndexPastTheIconsSelectsTheFirst)
{
    CVNListBoxSelectIcon list(CVNPath(Program().c_str()), 5);
    ASSERT_TRUE(list.SubclassWindow(ListBox()));
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetCurSel(), 0);
}

TEST_F(IconListBoxTest, AFileWithoutIconsLeavesTheListEmpty)
{
    const std::string notes = (m_folder / "notes.txt").string();
    std::ofstream(notes) << "hello";
    for (const std::string& file : {notes, (m_folder / "missing.exe").string()}) {
        CVNListBoxSelectIcon list(CVNPath(file.c_str()), 0);
        ASSERT_TRUE(list.SubclassWindow(ListBox()));
        EXPECT_EQ(list.GetCount(), 0) << file;
        EXPECT_EQ(list.GetCurSel(), LB_ERR);
        list.DestroyWindow();
    }
}

// A file of more icons than the box shows, in the select-icon dialog's style:
// the chosen icon is scrolled into view, the bar and the keys go across.
TEST_F(IconListBoxTest, MoreIconsThanShownScrollAcross)
{
    std::vector<COLORREF> colours;
    for (int i = 0; i < 12; ++i)
        colours.push_back(RGB(20 * i, 255 - 20 * i, 100));
    const std::string path = (m_folder / "many.exe").string();
    ASSERT_TRUE(WriteProgramWithIcons(path, colours));
    CVNListBoxSelectIcon list(CVNPath(path.c_str()), 10);
    ASSERT_TRUE(list.SubclassWindow(Child("ListBox", "",
                                          WS_HSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_MULTICOLUMN |
                                              LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_DISABLENOSCROLL,
                                          {10, 10, 190, 70}, 28027)));
    ASSERT_EQ(list.GetCount(), 12);
    EXPECT_NE(list.GetStyle() & WS_HSCROLL, 0u);
    CRect client;
    list.GetClientRect(&client);
    const auto shown = [&](int item) {
        CRect rect;
        list.GetItemRect(item, &rect);
        return rect.left >= 0 && rect.right <= client.right;
    };
    EXPECT_TRUE(shown(10)) << "the chosen icon";
    EXPECT_FALSE(shown(0));
    list.SetFocus();
    list.SendMessage(WM_KEYDOWN, VK_HOME);
    EXPECT_TRUE(shown(0));
    EXPECT_EQ(GetScrollPos(list.m_hWnd, SB_HORZ), 0);
    list.SendMessage(WM_HSCROLL, SB_PAGEDOWN);
    EXPECT_FALSE(shown(0));
    list.Invalidate(TRUE);
    Pump();
    CRect first;
    list.GetItemRect(list.GetTopIndex(), &first);
    EXPECT_EQ(Pixel(list, first.left + 10, first.top + 10), colours[static_cast<size_t>(list.GetTopIndex())]);
}

}  // namespace
