// The property list: its columns, cell texts from the hooks, Enter and double
// click to edit, and set rows drawn bold in the inactive-caption colours.
#include "ControlTestSupport.h"

#include "tools/ui/VNListCtrlProperties.h"

#include "platform/ui/MessageLog.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class TestProperties : public CVNListCtrlProperties {
public:
    TestProperties() : CVNListCtrlProperties(true) {}
    CString GetPropertySetStringNameFromPropertySetGUID(CStringEx guid) override { return guid; }
    CString GetPropertyStringNameFromPropertyGUID(CStringEx guid) override { return guid; }
    CString GetPropertyStringValueFromPropertyGUID(CStringEx text, CStringEx) override { return "Value " + text; }
    void EditProperties(int item) override { edited.push_back(item); }
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (message == WM_NOTIFY)
            notified.push_back(reinterpret_cast<const NMHDR*>(lParam)->code);
        return CVNListCtrlProperties::OnChildNotify(message, wParam, lParam, result);
    }
    std::vector<int> edited;
    std::vector<UINT> notified;
};

class PropertiesTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 150), &m_parent, 1));
        m_list.InsertVNListCtrlPropertiesItem("", "G1", true);
        m_list.InsertVNListCtrlPropertiesItem("12", "P1", false);
    }
    RECT Row(int item)
    {
        RECT row{};
        m_list.GetItemRect(item, &row, LVIR_BOUNDS);
        return row;
    }

    TestProperties m_list;
};

TEST_F(PropertiesTest, TwoColumnsWhoseCellsComeFromTheHooks)
{
    EXPECT_EQ(m_list.GetNumColumns(), 2);
    EXPECT_EQ(std::string(m_list.GetColumnHeaderText(0)), "Property");
    EXPECT_EQ(std::string(m_list.GetColumnHeaderText(1)), "Value");
    EXPECT_TRUE(m_list.GetStyle() & LVS_SINGLESEL);
    EXPECT_EQ(std::string(m_list.GetItemText(0, 0)), "G1");
    EXPECT_EQ(std::string(m_list.GetItemText(0, 1)), "");
    EXPECT_EQ(std::string(m_list.GetItemText(1, 0)), "P1");
    EXPECT_EQ(std::string(m_list.GetItemText(1, 1)), "Value 12");
    EXPECT_EQ(m_list.GetVNListCtrlExItemData(0)->type, VNLISTCTRLPROPERTIES_SET);
}

TEST_F(PropertiesTest, EnterEditsTheFocusedRowAndF2StillRenames)
{
    m_list.SelectItemByIndex(1, true, true, false);
    m_list.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(m_list.edited, std::vector<int>{1});
    m_list.SendMessage(WM_KEYDOWN, VK_F2, 0);
    EXPECT_NE(m_list.GetEditControl(), nullptr);
    m_list.CancelEditLabel();
}

TEST_F(PropertiesTest, ASetRowStaysInCaptionColoursWhenSelected)
{
    m_list.SetFocus();
    m_list.SelectItemByIndex(0, true, true, false);
    Pump();
    RECT set = Row(0);
    const COLORREF caption = GetSysColor(COLOR_INACTIVECAPTION);
    EXPECT_EQ(Pixel(m_list, set.right - 10, set.top + 3), caption);
    EXPECT_EQ(Count(m_list, set, GetSysColor(COLOR_HIGHLIGHT)), 0);
    EXPECT_GT(Count(m_list, set, GetSysColor(COLOR_INACTIVECAPTIONTEXT)), 0);
    EXPECT_TRUE(m_list.IsItemSelected(0));

    m_list.SelectItemByIndex(1, true, true, false);
    Pump();
    RECT property = Row(1);
    EXPECT_GT(Count(m_list, property, GetSysColor(COLOR_HIGHLIGHT)), 0);
    EXPECT_EQ(Pixel(m_list, set.right - 10, set.top + 3), caption);
}

// Painting a selected set row changes no state: no selection messages, no
// item changes.
TEST_F(PropertiesTest, PaintingASelectedSetRowTellsNothing)
{
    m_list.SetFocus();
    m_list.SelectItemByIndex(0, true, true, false);
    Pump();
    MessageLog log;
    m_list.notified.clear();
    m_list.Invalidate();
    m_list.UpdateWindow();
    const std::vector<UINT> messages = log.MessagesOf(m_list.m_hWnd);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), WM_APP + 4), 0);
    EXPECT_EQ(std::count(m_list.notified.begin(), m_list.notified.end(), LVN_ITEMCHANGED), 0);
    EXPECT_GT(std::count(m_list.notified.begin(), m_list.notified.end(), NM_CUSTOMDRAW), 0);
    EXPECT_TRUE(m_list.IsItemSelected(0));
}

TEST_F(PropertiesTest, SetRowsAreBold)
{
    // The same text drawn bold covers more pixels than drawn plain.
    TestProperties plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE, CRect(0, 150, 300, 200), &m_parent, 2));
    m_list.DeleteAllItems();
    m_list.InsertVNListCtrlPropertiesItem("", "Same", true);
    plain.InsertVNListCtrlPropertiesItem("", "Same", false);
    Pump();
    RECT row = Row(0);
    row.right = m_list.GetColumnWidth(0);
    int bold = Count(m_list, row, GetSysColor(COLOR_INACTIVECAPTIONTEXT));
    RECT plainRow{};
    plain.GetItemRect(0, &plainRow, LVIR_BOUNDS);
    plainRow.right = plain.GetColumnWidth(0);
    int regular = Count(plain, plainRow, GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_GT(bold, regular);
}

}  // namespace
