// List boxes and combo boxes that hold more than they show: the bars their
// styles ask for, scrolling by bar, wheel and keys, the top index kept within
// the last page, extended selection by Shift and Ctrl, multi-column lists
// scrolled by columns, and the dropped list's rows.
#include "WindowTestSupport.h"

#include "platform/ui/Controls.h"
#include "platform/ui/OwnerDraw.h"
#include "platform/ui/Paint.h"
#include "platform/ui/ScrollBar.h"

#include <set>
#include <string>
#include <vector>

namespace {

constexpr int ID_LIST = 42;

class ListBoxes : public testing::Test {
protected:
    void SetUp() override
    {
        TestWindows::HandleNext([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            if (message == WM_COMMAND && lParam != 0)
                notifications.push_back(HIWORD(static_cast<DWORD>(wParam)));
            return std::nullopt;
        });
        parent = TestWindows::Create(WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300});
    }
    void TearDown() override
    {
        if (parent != nullptr)
            DestroyWindow(parent);
    }

    // A list of count items "0", "1"... whose rows are 16 pixels high.
    HWND Make(LPCSTR className, DWORD style, int count, RECT rect = RECT{10, 10, 110, 170})
    {
        HWND control = CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                                       rect.right - rect.left, rect.bottom - rect.top, parent,
                                       reinterpret_cast<HMENU>(static_cast<UINT_PTR>(ID_LIST)), nullptr, nullptr);
        const bool combo = std::string(className) == "ComboBox";
        if (!combo)
            SendMessageA(control, LB_SETITEMHEIGHT, 0, 16);
        for (int i = 0; i < count; ++i)
            SendMessageA(control, combo ? CB_ADDSTRING : LB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(std::to_string(i).c_str()));
        return control;
    }
    static int Top(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0)); }
    static DWORD Bars(HWND window) { return GetWindowLongA(window, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL); }
    static void Key(UINT key, const std::vector<UINT>& held = {})
    {
        InjectKeyStroke(key, held);
        TestWindows::Pump();
    }
    static void ClickItem(HWND list, int item, const std::vector<UINT>& held = {})
    {
        RECT rect{};
        SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&rect));
        POINT point{rect.left + 5, (rect.top + rect.bottom) / 2};
        ClientToScreen(list, &point);
        InjectClickWith(point, held);
        TestWindows::Pump();
    }
    static std::set<int> Selected(HWND list)
    {
        std::set<int> selected;
        for (int i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i)
            if (SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
                selected.insert(i);
        return selected;
    }

    TestWindows windows;
    HWND parent = nullptr;
    std::vector<WORD> notifications;
};

// An owner reads the item it draws: reading asks for no new paint, so the
// list does not paint for ever.
TEST_F(ListBoxes, ReadingItemsWhileDrawingAsksForNoNewPaint)
{
    HWND list = Make("ListBox", WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT, 0);
    TestWindows::Handle(parent, [](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message != WM_DRAWITEM)
            return std::nullopt;
        const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        char text[64] = {};
        SendMessageA(draw->hwndItem, LB_GETTEXT, draw->itemID, reinterpret_cast<LPARAM>(text));
        SendMessageA(draw->hwndItem, LB_GETITEMDATA, draw->itemID, 0);
        return TRUE;
    });
    for (const char* name : {"a", "b", "c"})
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    UpdateWindow(list);
    EXPECT_FALSE(GetUpdateRect(list, nullptr, FALSE));
}

// A list of 40 rows of which 10 show (160 pixels): each request from where the
// one before left it.
TEST_F(ListBoxes, ScrollByRequestsWheelKeysAndTheTopIndex)
{
    HWND list = Make("ListBox", WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 40, RECT{10, 10, 110, 170});
    ASSERT_NE(Bars(list) & WS_VSCROLL, 0u);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &info));
    EXPECT_EQ(info.nMax, 39);
    EXPECT_EQ(info.nPage, 10u);
    struct Step {
        const char* what;
        UINT message;
        WPARAM wParam;
        int top;
    };
    const Step steps[] = {
        {"line down", WM_VSCROLL, SB_LINEDOWN, 1},
        {"page down", WM_VSCROLL, SB_PAGEDOWN, 11},
        {"line up", WM_VSCROLL, SB_LINEUP, 10},
        {"page up", WM_VSCROLL, SB_PAGEUP, 0},
        {"thumb tracked", WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 25), 25},
        {"thumb put", WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 20), 20},
        {"end of scrolling", WM_VSCROLL, SB_ENDSCROLL, 20},
        {"bottom", WM_VSCROLL, SB_BOTTOM, 30},
        {"wheel towards the start", WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 27},
        {"top index past the last page", LB_SETTOPINDEX, 35, 30},
        {"top", WM_VSCROLL, SB_TOP, 0},
        {"top index", LB_SETTOPINDEX, 12, 12},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        SendMessageA(list, step.message, step.wParam, 0);
        EXPECT_EQ(Top(list), step.top);
        EXPECT_EQ(GetScrollPos(list, SB_VERT), step.top);
    }
    SetFocus(list);
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    Key(VK_NEXT);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 9);
    EXPECT_EQ(Top(list), 0);
    Key(VK_NEXT);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 18);
    EXPECT_EQ(Top(list), 9);
    Key(VK_END);
    EXPECT_EQ(Top(list), 30);

    // By mouse, on the bar's down arrow.
    SendMessageA(list, LB_SETTOPINDEX, 0, 0);
    RECT frame{};
    GetWindowRect(list, &frame);
    InjectClick(VK_LBUTTON, POINT{frame.right - 8, frame.bottom - 8});
    TestWindows::Pump();
    EXPECT_EQ(Top(list), 1);
}

// The bar is the style's: none without WS_VSCROLL, hidden while all rows fit,
// disabled instead with LBS_DISABLENOSCROLL.
TEST_F(ListBoxes, TheBarIsShownAsTheStyleAsks)
{
    HWND plain = Make("ListBox", LBS_NOINTEGRALHEIGHT, 40);
    EXPECT_EQ(Bars(plain), 0u);
    HWND few = Make("ListBox", WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 3);
    EXPECT_EQ(Bars(few), 0u);
    for (int i = 0; i < 10; ++i)
        SendMessageA(few, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("more"));
    EXPECT_EQ(Bars(few), static_cast<DWORD>(WS_VSCROLL));
    SendMessageA(few, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(Bars(few), 0u);
    HWND kept = Make("ListBox", WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_DISABLENOSCROLL, 3);
    EXPECT_EQ(Bars(kept), static_cast<DWORD>(WS_VSCROLL));
}

// LBS_EXTENDEDSEL: a click selects alone and anchors, Shift selects from the
// anchor, Ctrl toggles; LBS_MULTIPLESEL: the arrows move the caret, Space toggles.
TEST_F(ListBoxes, ExtendedSelectionTakesRangesFromTheAnchor)
{
    HWND list = Make("ListBox", WS_VSCROLL | LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT, 20);
    SetFocus(list);
    ClickItem(list, 2);
    ClickItem(list, 5, {VK_SHIFT});
    EXPECT_EQ(Selected(list), (std::set<int>{2, 3, 4, 5}));
    ClickItem(list, 0, {VK_SHIFT});
    EXPECT_EQ(Selected(list), (std::set<int>{0, 1, 2}));
    ClickItem(list, 7, {VK_CONTROL});
    EXPECT_EQ(Selected(list), (std::set<int>{0, 1, 2, 7}));
    Key(VK_DOWN, {VK_SHIFT});
    EXPECT_EQ(Selected(list), (std::set<int>{7, 8}));
    EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), 8);
    Key(VK_DOWN);
    EXPECT_EQ(Selected(list), std::set<int>{9});
    EXPECT_EQ(std::count(notifications.begin(), notifications.end(), LBN_SELCHANGE), 6);

    HWND multiple = Make("ListBox", LBS_NOTIFY | LBS_MULTIPLESEL | LBS_NOINTEGRALHEIGHT, 5, RECT{150, 10, 250, 170});
    SetFocus(multiple);
    ClickItem(multiple, 1);
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(Selected(multiple), std::set<int>{1}) << "the arrows select nothing";
    Key(VK_SPACE);
    EXPECT_EQ(Selected(multiple), (std::set<int>{1, 3}));
}

// A multi-column list of 40 rows of 10 in columns of 30 pixels, three shown:
// it scrolls across by columns, and the keys keep the caret in view.
TEST_F(ListBoxes, AMultiColumnListScrollsByColumns)
{
    HWND list = Make("ListBox", WS_HSCROLL | LBS_NOTIFY | LBS_MULTICOLUMN | LBS_NOINTEGRALHEIGHT, 0,
                     RECT{10, 10, 100, 186});
    SendMessageA(list, LB_SETCOLUMNWIDTH, 30, 0);
    for (int i = 0; i < 40; ++i)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(i).c_str()));
    EXPECT_EQ(Bars(list), static_cast<DWORD>(WS_HSCROLL));
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, &info));
    EXPECT_EQ(info.nMax, 3);
    EXPECT_EQ(info.nPage, 3u);
    SendMessageA(list, WM_HSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(Top(list), 10);
    SendMessageA(list, WM_HSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(Top(list), 10) << "no further than the last columns";
    SendMessageA(list, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_EQ(Top(list), 0);
    SetFocus(list);
    SendMessageA(list, LB_SETCURSEL, 25, 0);
    EXPECT_EQ(Top(list), 0) << "column 2 is shown";
    Key(VK_RIGHT);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 35);
    EXPECT_EQ(Top(list), 10);
    EXPECT_EQ(GetScrollPos(list, SB_HORZ), 1);
}

// The dropped list shows as many rows as CB_SETMINVISIBLE asks (30 until
// set) and scrolls past them by its bar, without closing.
TEST_F(ListBoxes, TheDroppedListShowsItsRowsAndScrolls)
{
    HWND combo = Make("ComboBox", CBS_DROPDOWNLIST, 40, RECT{10, 10, 110, 30});
    EXPECT_EQ(SendMessageA(combo, CB_GETMINVISIBLE, 0, 0), 30);
    const auto dropped = [&] {
        SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
        HWND list = FindWindowA("ComboLBox", nullptr);
        EXPECT_NE(list, nullptr);
        return list;
    };
    const auto rows = [&](HWND list) {
        RECT client{};
        GetClientRect(list, &client);
        return client.bottom / static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    };
    HWND list = dropped();
    EXPECT_EQ(rows(list), 30);
    EXPECT_NE(Bars(list) & WS_VSCROLL, 0u);
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);

    EXPECT_TRUE(SendMessageA(combo, CB_SETMINVISIBLE, 5, 0));
    list = dropped();
    EXPECT_EQ(rows(list), 5);
    TestWindows::Pump();
    RECT frame{};
    GetWindowRect(list, &frame);
    InjectClick(VK_LBUTTON, POINT{frame.right - 8, frame.bottom - 8});  // the list's down arrow
    TestWindows::Pump();
    EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(Top(list), 1);
    ClickItem(list, 3);
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) << "a click on a row chooses it";
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 3);

    SendMessageA(combo, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 4) << "the closed box takes the next row";

    HWND few = Make("ComboBox", CBS_DROPDOWNLIST, 3, RECT{150, 10, 250, 30});
    SendMessageA(few, CB_SHOWDROPDOWN, TRUE, 0);
    HWND shortList = FindWindowA("ComboLBox", nullptr);
    EXPECT_EQ(rows(shortList), 3);
    EXPECT_EQ(Bars(shortList), 0u);
    DestroyWindow(parent);
    parent = nullptr;
    EXPECT_FALSE(IsWindow(shortList)) << "the dropped list goes with its combo box";
}

// The dropped list closes at a press anywhere else, as at Escape: the
// parent's background, another control, the box itself.
TEST_F(ListBoxes, ThePressElsewhereClosesTheDroppedList)
{
    HWND combo = Make("ComboBox", CBS_DROPDOWNLIST, 10, RECT{10, 10, 110, 30});
    SendMessageA(combo, CB_SETCURSEL, 2, 0);
    RECT frame{};
    GetWindowRect(combo, &frame);
    const POINT button{frame.right - 3, frame.top + 10};
    RECT parentFrame{};
    GetWindowRect(parent, &parentFrame);
    const POINT background{parentFrame.right - 20, parentFrame.bottom - 20};
    for (const POINT& elsewhere : {background, button}) {
        InjectClick(VK_LBUTTON, button);
        TestWindows::Pump();
        ASSERT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
        notifications.clear();
        InjectClick(VK_LBUTTON, elsewhere);
        TestWindows::Pump();
        EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_EQ(FindWindowA("ComboLBox", nullptr), nullptr);
        EXPECT_EQ(notifications, (std::vector<WORD>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    }
}

// Dialog templates give combo boxes WS_VSCROLL for their lists: the box
// itself shows no bar, and its right edge is the drop button's.
TEST_F(ListBoxes, TheBarsAskedOfAComboBoxAreItsLists)
{
    HWND combo = Make("ComboBox", WS_VSCROLL | WS_HSCROLL | CBS_DROPDOWNLIST, 40, RECT{10, 10, 110, 30});
    EXPECT_EQ(Bars(combo), 0u);
    RECT client{};
    GetClientRect(combo, &client);
    EXPECT_EQ(client.right, 100);
    EXPECT_EQ(client.bottom, 20);
    RECT frame{};
    GetWindowRect(combo, &frame);
    InjectClick(VK_LBUTTON, POINT{frame.right - 3, frame.top + 10});
    TestWindows::Pump();
    EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    HWND list = FindWindowA("ComboLBox", nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_NE(Bars(list) & WS_VSCROLL, 0u);
}

}  // namespace
