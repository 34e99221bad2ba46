#include "ControlTestSupport.h"
#include "support/IconImages.h"

#include "tools/ui/VNListBoxSelectIcon.h"

#include "platform/ui/Controls.h"
#include "platform/ui/SystemColors.h"

#include <fstream>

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

}  // namespace
