// The check-box selection list: toggling one item or the whole selection by
// click and Space, disabled items, the parent's notifications, and the check
// boxes redrawn on the button face when the control is disabled.
#include "ControlTestSupport.h"

#include "tools/ui/VNListCtrlSelection.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// A parent that keeps the selection list's notifications: message, item, state.
class NotifiedParent : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_VNLISTCTRLSELECTION_CHECKCHANGED || message == WM_VNLISTCTRLSELECTION_CHECKDISABLED) {
            const auto* notify = reinterpret_cast<const VNLISTCTRLSELECTION_NOTIFY*>(lParam);
            told.push_back({message, notify->item, notify->checked != FALSE});
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    struct Told {
        UINT message;
        int item;
        bool checked;
        bool operator==(const Told&) const = default;
    };
    std::vector<Told> told;
};

class TestSelection : public CVNListCtrlSelection {
public:
    const CImageListState& States() const { return *m_pStateImageList; }
};

class SelectionTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, nullptr, nullptr));
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 180), &m_host, 1));
        m_list.InsertColumn(0, "Item", LVCFMT_LEFT, 200);
        for (const char* text : {"one", "two", "three", "four"})
            m_list.SetCheckEx(m_list.InsertVNListCtrlExItem(0, false, 0, text, 0, ""), false, true);
    }
    void TearDown() override
    {
        m_list.DestroyWindow();
        m_host.DestroyWindow();
        ControlTest::TearDown();
    }
    void Select(std::initializer_list<int> items)
    {
        m_list.SelectItemByIndex(-1, true, true, false);
        for (int item : items)
            m_list.SelectItemByIndex(item, false, item == *items.begin(), false);
    }
    void ClickStateIcon(int item)
    {
        RECT row{};
        m_list.GetItemRect(item, &row, LVIR_BOUNDS);
        POINT point{row.left + 6, (row.top + row.bottom) / 2};
        m_list.ClientToScreen(&point);
        InjectClick(VK_LBUTTON, point);
        Pump();
    }
    std::vector<bool> Checks()
    {
        std::vector<bool> checks;
        for (int i = 0; i < m_list.GetItemCount(); ++i)
            checks.push_back(m_list.GetCheckEx(i));
        return checks;
    }

    NotifiedParent m_host;
    TestSelection m_list;
};

using Told = NotifiedParent::Told;

TEST_F(SelectionTest, ClickingACheckBoxFlipsOnlyThatItem)
{
    ClickStateIcon(2);
    EXPECT_EQ(Checks(), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(m_host.told, (std::vector<Told>{{WM_VNLISTCTRLSELECTION_CHECKCHANGED, 2, true}}));
    RECT row{};
    m_list.GetItemRect(1, &row, LVIR_BOUNDS);
    POINT label{row.left + 60, (row.top + row.bottom) / 2};
    m_list.ClientToScreen(&label);
    InjectClick(VK_LBUTTON, label);
    Pump();
    EXPECT_EQ(m_list.GetCheckedCount(), 1);
}

// Ctrl+click on a check box leaves the selection as it was: the box of an
// unselected item flips alone, that of a selected one flips the selection.
struct ControlClick {
    const char* name;
    int clicked;
    std::vector<bool> checks;
    std::vector<NotifiedParent::Told> told;
};

class SelectionControlClick : public SelectionTest, public testing::WithParamInterface<ControlClick> {};

TEST_P(SelectionControlClick, FlipsAsTheSelectionStood)
{
    const ControlClick& click = GetParam();
    Select({0, 1});
    m_list.SetFocus();
    Pump();
    InjectKey(VK_CONTROL, true);
    ClickStateIcon(click.clicked);
    InjectKey(VK_CONTROL, false);
    Pump();
    EXPECT_EQ(Checks(), click.checks);
    EXPECT_EQ(m_host.told, click.told);
    std::vector<bool> selected;
    for (int item = 0; item < m_list.GetItemCount(); ++item)
        selected.push_back(m_list.IsItemSelected(item));
    EXPECT_EQ(selected, (std::vector<bool>{true, true, false, false}));
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, SelectionControlClick,
    testing::Values(ControlClick{"Unselected", 2, {false, false, true, false},
                                 {{WM_VNLISTCTRLSELECTION_CHECKCHANGED, 2, true}}},
                    ControlClick{"Selected", 1, {true, true, false, false},
                                 {{WM_VNLISTCTRLSELECTION_CHECKCHANGED, 0, true},
                                  {WM_VNLISTCTRLSELECTION_CHECKCHANGED, 1, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectionTest, SpaceGivesTheWholeSelectionTheOppositeOfTheFirst)
{
    m_list.SetCheckEx(1, true, true);
    m_list.SetCheckEx(2, true, true);
    Select({0, 1, 2});
    m_list.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(Checks(), (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(m_host.told, (std::vector<Told>{{WM_VNLISTCTRLSELECTION_CHECKCHANGED, 0, true}}));
    EXPECT_TRUE(m_list.AreAllSelectedItemsChecked());
    m_list.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(m_list.GetCheckedCount(), 0);
}

TEST_F(SelectionTest, DisabledItemsStayAndAreToldOncePerToggle)
{
    m_list.SetCheckEx(1, true, false);
    m_list.SetCheckEx(2, false, false);
    Select({0, 1, 2});
    m_list.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(m_host.told, (std::vector<Told>{{WM_VNLISTCTRLSELECTION_CHECKCHANGED, 0, true},
                                              {WM_VNLISTCTRLSELECTION_CHECKDISABLED, 1, true}}));
    EXPECT_TRUE(m_list.GetCheckEx(1));
    EXPECT_FALSE(m_list.GetCheckEx(2));
    EXPECT_TRUE(m_list.GetDisabled(2));
    m_host.told.clear();
    Select({});
    ClickStateIcon(2);
    EXPECT_EQ(m_host.told, (std::vector<Told>{{WM_VNLISTCTRLSELECTION_CHECKDISABLED, 2, false}}));
}

TEST_F(SelectionTest, DisablingRedrawsTheBoxesOnTheButtonFaceAndKeepsTheirState)
{
    m_list.SetCheckEx(0, true, true);
    m_list.SetCheckEx(3, true, false);
    RECT row{};
    m_list.GetItemRect(0, &row, LVIR_BOUNDS);
    RECT box{row.left, row.top, row.left + 16, row.bottom};
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    Pump();
    int before = Count(m_list, box, face);
    m_list.EnableWindow(FALSE);
    Pump();
    EXPECT_GT(Count(m_list, box, face), before);
    EXPECT_EQ(m_list.GetItemState(0, LVIS_STATEIMAGEMASK), m_list.States().m_dwListCheckedFace);
    EXPECT_EQ(m_list.GetItemState(3, LVIS_STATEIMAGEMASK), m_list.States().m_dwListCheckedDisabledFace);
    EXPECT_EQ(m_list.GetCheckedCount(), 2);
    EXPECT_TRUE(m_list.GetCheckEx(0));
    EXPECT_TRUE(m_list.GetDisabled(3));
    m_list.EnableWindow(TRUE);
    Pump();
    EXPECT_EQ(Count(m_list, box, face), before);
    EXPECT_EQ(m_list.GetItemState(0, LVIS_STATEIMAGEMASK), m_list.States().m_dwListChecked);
}

TEST_F(SelectionTest, DisabledItemsAreDrawnInGreyText)
{
    m_list.SetCheckEx(1, false, false);
    Pump();
    RECT enabled{};
    RECT disabled{};
    m_list.GetItemRect(0, &enabled, LVIR_LABEL);
    m_list.GetItemRect(1, &disabled, LVIR_LABEL);
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    EXPECT_GT(Count(m_list, disabled, grey), 0);
    EXPECT_EQ(Count(m_list, enabled, grey), 0);
}

}  // namespace
