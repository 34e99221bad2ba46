// The tab control: items, the selection changed by mouse and keys with the
// parent's veto, hit tests, the display area, rows and scrolling, and what is
// drawn.
#include "WindowTestSupport.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/TabCtrl.h"

#include <string>
#include <vector>

namespace {

constexpr int ID_TABS = 310;

class TabControl : public testing::Test {
protected:
    void SetUp() override
    {
        TestWindows::HandleNext([this](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            if (message != WM_NOTIFY)
                return std::nullopt;
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            codes.push_back(header->code);
            if (header->code == TCN_SELCHANGING)
                selectedWhenAsked.push_back(static_cast<int>(SendMessageA(tabs, TCM_GETCURSEL, 0, 0)));
            if (header->code == TCN_KEYDOWN)
                keys.push_back(reinterpret_cast<const NMTCKEYDOWN*>(lParam)->wVKey);
            return header->code == TCN_SELCHANGING ? veto : 0;
        });
        parent = TestWindows::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 420, 300});
        SetForegroundWindow(parent);
        Make(0, 300);
    }
    void TearDown() override { DestroyWindow(parent); }

    void Make(DWORD style, int width)
    {
        if (tabs != nullptr)
            DestroyWindow(tabs);
        tabs = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 10, 10, width, 200,
                               parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(ID_TABS)), nullptr, nullptr);
        ASSERT_NE(tabs, nullptr);
    }
    int Add(const char* text, int at = 100, LPARAM data = 0)
    {
        TCITEMA item{};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = const_cast<char*>(text);
        item.lParam = data;
        return static_cast<int>(SendMessageA(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item)));
    }
    std::string Text(int index)
    {
        char buffer[64] = "unset";
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = buffer;
        item.cchTextMax = sizeof buffer;
        return SendMessageA(tabs, TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) ? buffer : "-";
    }
    int Selected() { return static_cast<int>(SendMessageA(tabs, TCM_GETCURSEL, 0, 0)); }
    RECT ItemRect(int index)
    {
        RECT rect{};
        SendMessageA(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
        return rect;
    }
    POINT ScreenCentre(int index)
    {
        const RECT rect = ItemRect(index);
        POINT point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        ClientToScreen(tabs, &point);
        return point;
    }
    void Click(POINT screen)
    {
        InjectClick(VK_LBUTTON, screen);
        TestWindows::Pump();
    }
    void Press(UINT key)
    {
        InjectKey(key, true);
        InjectKey(key, false);
        TestWindows::Pump();
    }
    COLORREF Pixel(int x, int y)
    {
        UpdateWindow(parent);
        HDC dc = GetDC(tabs);
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(tabs, dc);
        return colour;
    }

    TestWindows windows;
    HWND parent = nullptr;
    HWND tabs = nullptr;
    std::vector<UINT> codes;
    std::vector<int> selectedWhenAsked;
    std::vector<WORD> keys;
    LRESULT veto = 0;
};

TEST_F(TabControl, ItemsAreInsertedReadChangedAndDeleted)
{
    EXPECT_EQ(Selected(), -1);
    EXPECT_EQ(Add("General"), 0);
    EXPECT_EQ(Selected(), 0) << "the first tab is selected";
    EXPECT_EQ(Add("Files", 5, 42), 1) << "past the end appends";
    EXPECT_EQ(Add("Zero", 0), 0);
    EXPECT_EQ(Selected(), 1) << "the selection stays on its tab";
    EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(Text(2), "Files");
    TCITEMA item{};
    item.mask = TCIF_PARAM | TCIF_STATE;
    item.dwStateMask = TCIS_HIGHLIGHTED;
    item.dwState = TCIS_HIGHLIGHTED;
    EXPECT_TRUE(SendMessageA(tabs, TCM_SETITEMA, 1, reinterpret_cast<LPARAM>(&item)));
    item = TCITEMA{};
    item.mask = TCIF_PARAM | TCIF_STATE;
    item.dwStateMask = ~0u;
    ASSERT_TRUE(SendMessageA(tabs, TCM_GETITEMA, 2, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(item.lParam, 42);
    ASSERT_TRUE(SendMessageA(tabs, TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(item.dwState, TCIS_HIGHLIGHTED);
    EXPECT_FALSE(SendMessageA(tabs, TCM_GETITEMA, 3, reinterpret_cast<LPARAM>(&item)));

    char small[4];
    item = TCITEMA{};
    item.mask = TCIF_TEXT;
    item.pszText = small;
    item.cchTextMax = sizeof small;
    SendMessageA(tabs, TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(small, "Gen") << "cut to the buffer";

    EXPECT_TRUE(SendMessageA(tabs, TCM_DELETEITEM, 0, 0));
    EXPECT_EQ(Selected(), 0) << "follows its tab";
    EXPECT_EQ(Text(0), "General");
    EXPECT_TRUE(SendMessageA(tabs, TCM_DELETEITEM, 0, 0));
    EXPECT_EQ(Selected(), -1) << "the selected tab is gone";
    EXPECT_FALSE(SendMessageA(tabs, TCM_DELETEITEM, 7, 0));
    EXPECT_TRUE(SendMessageA(tabs, TCM_DELETEALLITEMS, 0, 0));
    EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 0);
    EXPECT_TRUE(codes.empty()) << "changes by messages notify nobody";
}

TEST_F(TabControl, SetCurSelAnswersThePreviousAndAsksNobody)
{
    for (const char* text : {"One", "Two", "Three"})
        Add(text);
    EXPECT_EQ(SendMessageA(tabs, TCM_SETCURSEL, 2, 0), 0);
    EXPECT_EQ(SendMessageA(tabs, TCM_SETCURSEL, 9, 0), -1);
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURFOCUS, 0, 0), 2);
    EXPECT_TRUE(codes.empty());
}

struct UserChange {
    const char* name;
    std::vector<UINT> keys;  // empty: a click on tab 2
    int selected;
};

class TabControlByUser : public TabControl, public testing::WithParamInterface<UserChange> {};

// Every change the user makes asks first, with the old tab still selected,
// then tells; a veto keeps the tab.
TEST_P(TabControlByUser, AsksTheParentThenTells)
{
    for (const char* text : {"One", "Two", "Three", "Four"})
        Add(text);
    SendMessageA(tabs, TCM_SETCURSEL, 1, 0);
    SetFocus(tabs);
    auto act = [&] {
        if (GetParam().keys.empty())
            Click(ScreenCentre(2));
        for (UINT key : GetParam().keys)
            Press(key);
    };
    veto = TRUE;
    act();
    EXPECT_EQ(Selected(), 1) << "vetoed";
    EXPECT_EQ(Only(codes, {TCN_SELCHANGE}).size(), 0u);
    codes.clear();
    selectedWhenAsked.clear();
    veto = FALSE;
    act();
    EXPECT_EQ(Selected(), GetParam().selected);
    EXPECT_EQ(Only(codes, {TCN_SELCHANGING, TCN_SELCHANGE}), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
    EXPECT_EQ(selectedWhenAsked, std::vector<int>{1});
    EXPECT_EQ(GetFocus(), tabs);
}

INSTANTIATE_TEST_SUITE_P(Ways, TabControlByUser,
                         testing::Values(UserChange{"Click", {}, 2}, UserChange{"Right", {VK_RIGHT}, 2},
                                         UserChange{"Left", {VK_LEFT}, 0}, UserChange{"End", {VK_END}, 3},
                                         UserChange{"Home", {VK_HOME}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TabControl, KeysAreToldToTheParentAndStopAtTheEnds)
{
    Add("One");
    Add("Two");
    SetFocus(tabs);
    Press(VK_LEFT);
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(Only(codes, {TCN_SELCHANGING}).size(), 0u) << "nothing to change at the first tab";
    Press(VK_RIGHT);
    Press(VK_RIGHT);
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(keys, (std::vector<WORD>{VK_LEFT, VK_RIGHT, VK_RIGHT}));
    EXPECT_EQ(SendMessageA(tabs, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, DLGC_WANTARROWS);
}

TEST_F(TabControl, HitTestsFindTheTabUnderAPoint)
{
    Add("One");
    Add("Two");
    const RECT second = ItemRect(1);
    const RECT first = ItemRect(0);
    EXPECT_EQ(first.right, second.left) << "side by side";
    EXPECT_GT(second.right - second.left, 0);
    struct Probe {
        POINT point;
        int index;
        UINT flags;
    };
    const Probe probes[] = {
        {{(second.left + second.right) / 2, (second.top + second.bottom) / 2}, 1, TCHT_ONITEMLABEL},
        {{first.left + 2, first.top + 4}, 0, TCHT_ONITEMLABEL},
        {{second.right + 40, second.top + 4}, -1, TCHT_NOWHERE},
        {{50, 150}, -1, TCHT_NOWHERE},
    };
    for (const Probe& probe : probes) {
        TCHITTESTINFO info{probe.point, 0};
        EXPECT_EQ(SendMessageA(tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), probe.index)
            << probe.point.x << "," << probe.point.y;
        EXPECT_EQ(info.flags, probe.flags);
    }
}

TEST_F(TabControl, AdjustRectGoesBetweenTheWindowAndTheDisplayArea)
{
    Add("One");
    RECT area{0, 0, 300, 200};
    SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    EXPECT_GT(area.top, ItemRect(0).bottom) << "below the tabs";
    EXPECT_GT(area.left, 0);
    EXPECT_LT(area.right, 300);
    EXPECT_LT(area.bottom, 200);
    SendMessageA(tabs, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&area));
    EXPECT_EQ(area.left, 0);
    EXPECT_EQ(area.top, 0);
    EXPECT_EQ(area.right, 300);
    EXPECT_EQ(area.bottom, 200);
}

// Tabs that do not fit stack in rows, the selected row next to the display
// area; on one line they scroll by the arrows, every tab reachable by mouse.
TEST_F(TabControl, TabsThatDoNotFitStackOrScroll)
{
    Make(TCS_MULTILINE, 160);
    for (const char* text : {"General", "Options", "Advanced", "Summary"})
        Add(text);
    EXPECT_GE(SendMessageA(tabs, TCM_GETROWCOUNT, 0, 0), 2);
    SendMessageA(tabs, TCM_SETCURSEL, 0, 0);
    const LONG bottomRow = ItemRect(0).top;
    SendMessageA(tabs, TCM_SETCURSEL, 3, 0);
    EXPECT_EQ(ItemRect(3).top, bottomRow) << "the selected tab's row moves down";
    EXPECT_LT(ItemRect(0).top, bottomRow);
    for (int index = 0; index < 4; ++index) {
        Click(ScreenCentre(index));
        EXPECT_EQ(Selected(), index);
    }

    Make(0, 160);
    for (const char* text : {"General", "Options", "Advanced", "Summary"})
        Add(text);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETROWCOUNT, 0, 0), 1);
    RECT client;
    GetClientRect(tabs, &client);
    EXPECT_GT(ItemRect(3).left, client.right) << "past the end";
    const RECT first = ItemRect(0);
    POINT rightArrow{client.right - 4, first.bottom - 6};
    ClientToScreen(tabs, &rightArrow);
    for (int step = 0; step < 3 && ItemRect(3).right > client.right - 32; ++step)
        Click(rightArrow);
    EXPECT_LE(ItemRect(3).right, client.right - 32) << "scrolled into view";
    Click(ScreenCentre(3));
    EXPECT_EQ(Selected(), 3);
    Press(VK_HOME);
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(ItemRect(0).left, first.left) << "the selection scrolls back into view";
}

TEST_F(TabControl, TheSelectedTabIsRaisedAndJoinsTheFrame)
{
    Add("One");
    Add("Two");
    const RECT selected = ItemRect(0);
    const RECT other = ItemRect(1);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    // The top edges: the selected tab's two pixels higher.
    EXPECT_EQ(Pixel((other.left + other.right) / 2, other.top), light);
    EXPECT_EQ(Pixel((selected.left + selected.right) / 2, selected.top - 2), light);
    EXPECT_EQ(Pixel((other.left + other.right) / 2, other.top - 2), face);
    // Under the selected tab the frame's top line is open; under the other one it is drawn.
    EXPECT_EQ(Pixel((selected.left + selected.right) / 2, selected.bottom), face);
    EXPECT_EQ(Pixel((other.left + other.right) / 2, other.bottom), light);
    // The label is drawn in the button text colour.
    int dark = 0;
    for (int y = selected.top; y < selected.bottom; ++y)
        for (int x = selected.left; x < selected.right; ++x)
            dark += Pixel(x, y) == GetSysColor(COLOR_BTNTEXT);
    EXPECT_GT(dark, 5);
}

}  // namespace
