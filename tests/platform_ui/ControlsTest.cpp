#include "WindowTestSupport.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ToolTipCtrl.h"

#include <string>
#include <vector>

namespace {

constexpr int ID_CONTROL = 42;

// A parent window that records the notifications its controls send.
class Controls : public testing::Test {
protected:
    void SetUp() override
    {
        TestWindows::HandleNext([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            if (message == WM_COMMAND && lParam != 0)
                notifications.push_back(HIWORD(static_cast<DWORD>(wParam)));
            if (message == WM_NOTIFY)
                return Notified(reinterpret_cast<NMHDR*>(lParam));
            if (message == WM_DELETEITEM)
                deleted.push_back(reinterpret_cast<DELETEITEMSTRUCT*>(lParam)->itemData);
            if (message == WM_INITMENUPOPUP)
                notifications.push_back(WM_INITMENUPOPUP);
            return std::nullopt;
        });
        parent = TestWindows::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 300});
    }
    void TearDown() override { DestroyWindow(parent); }

    HWND Make(LPCSTR className, DWORD style, LPCSTR text = "", RECT rect = RECT{10, 10, 210, 40})
    {
        return CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                               rect.right - rect.left, rect.bottom - rect.top, parent,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(ID_CONTROL)), nullptr, nullptr);
    }
    std::optional<LRESULT> Notified(NMHDR* header)
    {
        notifications.push_back(static_cast<WORD>(header->code));
        if (header->code == TTN_GETDISPINFOA) {
            auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
            std::snprintf(info->szText, sizeof(info->szText), "tip of %u", static_cast<unsigned>(header->idFrom));
        }
        return 0;
    }
    static std::string Text(HWND window)
    {
        char text[256] = {};
        GetWindowTextA(window, text, sizeof(text));
        return text;
    }

    TestWindows windows;
    HWND parent = nullptr;
    std::vector<WORD> notifications;
    std::vector<ULONG_PTR> deleted;
};

TEST_F(Controls, CheckBoxesToggleAndRadioButtonsExcludeEachOther)
{
    HWND check = Make("Button", BS_AUTOCHECKBOX, "Check");
    SendMessageA(check, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessageA(check, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(notifications, (std::vector<WORD>{BN_CLICKED, BN_CLICKED}));
    // A push button has no check state.
    HWND push = Make("Button", BS_PUSHBUTTON, "Push");
    SendMessageA(push, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessageA(push, BM_GETCHECK, 0, 0), BST_UNCHECKED);

    HWND first = Make("Button", BS_AUTORADIOBUTTON | WS_GROUP, "1");
    HWND second = Make("Button", BS_AUTORADIOBUTTON, "2");
    HWND third = Make("Button", BS_AUTORADIOBUTTON, "3");
    HWND otherGroup = Make("Button", BS_AUTORADIOBUTTON | WS_GROUP, "other");
    SendMessageA(otherGroup, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(first, BM_CLICK, 0, 0);
    SendMessageA(third, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(first, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(second, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(third, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(otherGroup, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(Controls, AClickOfTheMouseIsOneClick)
{
    HWND push = Make("Button", BS_PUSHBUTTON, "Push");
    POINT inside{20, 20};
    ClientToScreen(parent, &inside);
    InjectClick(VK_LBUTTON, inside);
    TestWindows::Pump();
    EXPECT_EQ(notifications, std::vector<WORD>{BN_CLICKED});
    EXPECT_EQ(GetFocus(), push);
    EXPECT_EQ(SendMessageA(push, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
}

TEST_F(Controls, EditTextSelectionAndTyping)
{
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER, CRect(10, 50, 200, 70), CWnd::FromHandle(parent), ID_CONTROL));
    edit.SetWindowText("name.txt");
    EXPECT_EQ(notifications, (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
    notifications.clear();
    edit.SetSel(0, 4);
    int start = 0;
    int end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 4);
    // Typing replaces the selection.
    for (char ch : std::string("file"))
        edit.SendMessage(WM_CHAR, static_cast<unsigned char>(ch));
    CString text;
    edit.GetWindowText(text);
    EXPECT_STREQ(text, "file.txt");
    EXPECT_TRUE(edit.GetModify());
    EXPECT_EQ(notifications.back(), EN_CHANGE);
    // Backspace, the caret keys and Delete.
    edit.SendMessage(WM_CHAR, '\b');
    edit.SendMessage(WM_KEYDOWN, VK_HOME);
    edit.SendMessage(WM_KEYDOWN, VK_DELETE);
    edit.GetWindowText(text);
    EXPECT_STREQ(text, "il.txt");
    EXPECT_TRUE(edit.Undo());
    edit.GetWindowText(text);
    EXPECT_STREQ(text, "fil.txt");
    // The limit cuts what is typed and says so.
    edit.LimitText(8);
    edit.SetSel(-1, 0);
    edit.SendMessage(WM_KEYDOWN, VK_END);
    edit.ReplaceSel("12345");
    edit.GetWindowText(text);
    EXPECT_STREQ(text, "fil.txt1");
    EXPECT_NE(std::find(notifications.begin(), notifications.end(), EN_MAXTEXT), notifications.end());
    // Read-only edits take no typing.
    edit.SetReadOnly(TRUE);
    edit.SendMessage(WM_CHAR, 'x');
    edit.GetWindowText(text);
    EXPECT_STREQ(text, "fil.txt1");
}

TEST_F(Controls, EditKeepsCharactersWhole)
{
    HWND edit = Make("Edit", ES_AUTOHSCROLL, "a\xc3\xa9z");
    SendMessageA(edit, EM_SETSEL, 2, 2);  // inside the two bytes of é: the character's start
    SendMessageA(edit, WM_KEYDOWN, VK_RIGHT, 0);
    SendMessageA(edit, WM_CHAR, '\b', 0);
    EXPECT_EQ(Text(edit), "az");
    SendMessageA(edit, WM_CHAR, 0xC3, 0);  // é typed: its UTF-8 bytes in turn
    SendMessageA(edit, WM_CHAR, 0xA9, 0);
    EXPECT_EQ(Text(edit), "a\xc3\xa9z");
    HWND digits = Make("Edit", ES_NUMBER);
    for (char ch : std::string("1a2"))
        SendMessageA(digits, WM_CHAR, static_cast<unsigned char>(ch), 0);
    EXPECT_EQ(Text(digits), "12");
}

// A character of several bytes is typed as its bytes, a WM_CHAR each: the
// edit takes it whole, the caret moves over it as one, Delete and Backspace
// take it away whole; a byte that breaks off a character drops what came
// before it.
TEST_F(Controls, EditTakesACharacterTypedAsItsBytes)
{
    const auto press = [](UINT key) {
        InjectKey(key, true);
        InjectKey(key, false);
        TestWindows::Pump();
    };
    for (const std::string character : {"\xc3\xbc", "\xe2\x82\xac", "\xe4\xb8\xad", "\xf0\x9f\x98\x80"}) {
        SCOPED_TRACE(character);
        HWND edit = Make("Edit", ES_AUTOHSCROLL);
        SetFocus(edit);
        InjectText(("a" + character + "b").c_str());
        TestWindows::Pump();
        EXPECT_EQ(Text(edit), "a" + character + "b");
        press(VK_LEFT);
        press(VK_LEFT);
        InjectText("x");
        TestWindows::Pump();
        EXPECT_EQ(Text(edit), "ax" + character + "b");
        press(VK_DELETE);
        EXPECT_EQ(Text(edit), "axb");
        InjectText(character.c_str());
        TestWindows::Pump();
        press(VK_BACK);
        EXPECT_EQ(Text(edit), "axb");
        SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(character.front()), 0);
        SendMessageA(edit, WM_CHAR, 'y', 0);
        EXPECT_EQ(Text(edit), "axyb");
        DestroyWindow(edit);
    }
}

// ES_AUTOHSCROLL keeps the caret in view: typing past the right edge moves
// the text on, Home and End go to either end.
TEST_F(Controls, EditScrollsToKeepTheCaretInView)
{
    HWND edit = Make("Edit", ES_AUTOHSCROLL | WS_BORDER, "", RECT{10, 10, 90, 30});
    RECT client{};
    GetClientRect(edit, &client);
    const std::string typed = "/home/ann/some/deeper/folder/file.txt";
    for (char ch : typed)
        SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(ch), 0);
    ASSERT_EQ(Text(edit), typed);
    auto x = [&](size_t position) {
        return static_cast<short>(LOWORD(static_cast<DWORD>(SendMessageA(edit, EM_POSFROMCHAR, position, 0))));
    };
    const auto first = [&] { return static_cast<size_t>(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0)); };
    EXPECT_GT(first(), 0u);
    EXPECT_GE(x(typed.size() - 1), 0);
    EXPECT_LT(x(typed.size() - 1), client.right) << "the last character, before the caret, is shown";
    EXPECT_LT(x(0), 0) << "the start is scrolled out on the left";
    SendMessageA(edit, WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(first(), 0u);
    EXPECT_EQ(x(0), 1);
    SendMessageA(edit, WM_KEYDOWN, VK_END, 0);
    EXPECT_GT(first(), 0u);
    EXPECT_LT(x(typed.size() - 1), client.right);
    // A click goes to the character under the pointer, as it is scrolled.
    const size_t shownFirst = first();
    SendMessageA(edit, WM_LBUTTONDOWN, 0, MAKELPARAM(1, 5));
    SendMessageA(edit, WM_LBUTTONUP, 0, MAKELPARAM(1, 5));
    DWORD start = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    EXPECT_EQ(start, shownFirst);
    // New text starts at its beginning.
    SetWindowTextA(edit, "short");
    EXPECT_EQ(first(), 0u);
}

// Without ES_AUTOHSCROLL the edit takes no more than it can show, and says so.
TEST_F(Controls, EditWithoutScrollingTakesWhatFits)
{
    HWND edit = Make("Edit", WS_BORDER, "", RECT{10, 10, 90, 30});
    for (char ch : std::string("a long text that cannot fit"))
        SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(ch), 0);
    const std::string kept = Text(edit);
    EXPECT_GT(kept.size(), 3u);
    EXPECT_LT(kept.size(), 20u);
    EXPECT_NE(std::find(notifications.begin(), notifications.end(), EN_MAXTEXT), notifications.end());
    EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    RECT client{};
    GetClientRect(edit, &client);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("another text far too long for it"));
    EXPECT_LT(Text(edit).size(), 20u);
    // A password is measured as it shows, its masks wider than the letters
    // typed: it takes as many as fit, and no more.
    HWND password = Make("Edit", WS_BORDER | ES_PASSWORD, "", RECT{10, 40, 90, 60});
    const std::string narrow(40, 'i');
    for (char ch : narrow)
        SendMessageA(password, WM_CHAR, static_cast<unsigned char>(ch), 0);
    const size_t masks = Text(password).size();
    EXPECT_LT(masks, narrow.size());
    RECT passwordClient{};
    GetClientRect(password, &passwordClient);
    HDC dc = GetDC(password);
    auto width = [&](size_t count) {
        SIZE shown{};
        GetTextExtentPoint32A(dc, std::string(count, '*').c_str(), static_cast<int>(count), &shown);
        return shown.cx;
    };
    EXPECT_LE(width(masks), passwordClient.right - 2);
    EXPECT_GT(width(masks + 1), passwordClient.right - 2);
    ReleaseDC(password, dc);
}

// Ctrl with the arrows moves by words, and with Shift selects them.
struct WordMove {
    const char* name;
    DWORD from;
    UINT key;
    bool shift;
    int times;
    DWORD selectionStart;
    DWORD selectionEnd;
};

class EditWords : public Controls, public testing::WithParamInterface<WordMove> {};

TEST_P(EditWords, CtrlMovesAWordAtATime)
{
    const WordMove& move = GetParam();
    //                       0    5    10        20
    HWND edit = Make("Edit", ES_AUTOHSCROLL, "open the  file.txt now");
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, move.from, move.from);
    for (int time = 0; time < move.times; ++time)
        InjectKeyStroke(move.key, move.shift ? std::vector<UINT>{VK_CONTROL, VK_SHIFT} : std::vector<UINT>{VK_CONTROL});
    TestWindows::Pump();
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, move.selectionStart);
    EXPECT_EQ(end, move.selectionEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, EditWords,
    testing::Values(WordMove{"RightToTheNextWord", 0, VK_RIGHT, false, 1, 5, 5},
                    WordMove{"RightFromInsideAWord", 2, VK_RIGHT, false, 1, 5, 5},
                    WordMove{"RightOverSeveralBlanks", 5, VK_RIGHT, false, 1, 10, 10},
                    WordMove{"RightOverPunctuation", 10, VK_RIGHT, false, 1, 19, 19},
                    WordMove{"RightStopsAtTheEnd", 19, VK_RIGHT, false, 2, 22, 22},
                    WordMove{"LeftToTheWordsStart", 12, VK_LEFT, false, 1, 10, 10},
                    WordMove{"LeftOverBlanks", 9, VK_LEFT, false, 1, 5, 5},
                    WordMove{"LeftFromTheEnd", 22, VK_LEFT, false, 2, 10, 10},
                    WordMove{"LeftStopsAtTheStart", 3, VK_LEFT, false, 2, 0, 0},
                    WordMove{"ShiftRightSelectsWords", 0, VK_RIGHT, true, 2, 0, 10},
                    WordMove{"ShiftLeftSelectsAWord", 22, VK_LEFT, true, 1, 19, 22}),
    [](const testing::TestParamInfo<WordMove>& info) { return std::string(info.param.name); });

TEST_F(Controls, ListBoxSortsFindsAndSelects)
{
    CListBox list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_NOTIFY | LBS_SORT, CRect(10, 10, 200, 200), CWnd::FromHandle(parent),
                            ID_CONTROL));
    for (LPCSTR item : {"Delta", "alpha", "charlie", "Bravo"})
        list.AddString(item);
    std::vector<std::string> order;
    for (int index = 0; index < list.GetCount(); ++index) {
        CString text;
        list.GetText(index, text);
        order.emplace_back(text);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"alpha", "Bravo", "charlie", "Delta"}));
    EXPECT_EQ(list.FindString(-1, "CH"), 2);
    EXPECT_EQ(list.FindString(2, "a"), 0);  // wraps to the top
    EXPECT_EQ(list.FindStringExact(-1, "bravo"), 1);
    EXPECT_EQ(list.FindStringExact(-1, "bra"), LB_ERR);
    EXPECT_EQ(list.SetCurSel(3), 3);
    EXPECT_TRUE(notifications.empty());  // only the user's choices are told

    // The user clicks the second item.
    CRect item;
    list.GetItemRect(1, item);
    POINT point{item.left + 2, item.top + 2};
    ClientToScreen(list.m_hWnd, &point);
    InjectClick(VK_LBUTTON, point);
    TestWindows::Pump();
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(notifications, (std::vector<WORD>{LBN_SETFOCUS, LBN_SELCHANGE}));
    list.SendMessage(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(list.GetCurSel(), 2);

    // The selection follows its item; deleting an item with data tells the owner.
    list.SetItemData(0, 0x1234);
    EXPECT_EQ(list.DeleteString(0), 3);
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(deleted, std::vector<ULONG_PTR>{0x1234});
    EXPECT_EQ(list.InsertString(0, "first"), 0);
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_EQ(list.InsertString(9, "past the end"), LB_ERR);
}

TEST_F(Controls, MultipleSelectionListBox)
{
    HWND list = Make("ListBox", LBS_MULTIPLESEL, "", RECT{10, 10, 200, 200});
    for (LPCSTR item : {"a", "b", "c", "d"})
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 1, 0), LB_ERR);
    SendMessageA(list, LB_SETSEL, TRUE, 1);
    SendMessageA(list, LB_SETSEL, TRUE, 3);
    EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), 2);
    int selected[4] = {};
    EXPECT_EQ(SendMessageA(list, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(selected)), 2);
    EXPECT_EQ(selected[0], 1);
    EXPECT_EQ(selected[1], 3);
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), 0);
}

TEST_F(Controls, DropDownListSelectsAndDrops)
{
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, CRect(10, 10, 200, 200),
                             CWnd::FromHandle(parent), ID_CONTROL));
    // The window keeps the selection field's height; the rest is the list's.
    CRect field;
    combo.GetWindowRect(field);
    EXPECT_LT(field.Height(), 60);
    for (LPCSTR item : {"3", "1", "2"})
        combo.AddString(item);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    EXPECT_EQ(combo.SetCurSel(1), 1);
    CString text;
    combo.GetWindowText(text);
    EXPECT_STREQ(text, "2");
    EXPECT_EQ(combo.SelectString(-1, "3"), 2);
    combo.SetFocus();
    notifications.clear();
    combo.SendMessage(WM_KEYDOWN, VK_UP);
    EXPECT_EQ(combo.GetCurSel(), 1);
    combo.ShowDropDown(TRUE);
    EXPECT_TRUE(combo.GetDroppedState());
    combo.SendMessage(WM_KEYDOWN, VK_RETURN);
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(notifications, (std::vector<WORD>{CBN_SELCHANGE, CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP}));
    combo.SetItemData(0, 7);
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    EXPECT_EQ(deleted, std::vector<ULONG_PTR>{7});
}

TEST_F(Controls, DropDownComboEditsItsText)
{
    HWND combo = Make("ComboBox", CBS_DROPDOWN, "", RECT{10, 10, 200, 200});
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("apple"));
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(Text(combo), "apple");
    notifications.clear();
    HWND edit = GetWindow(combo, GW_CHILD);
    ASSERT_NE(edit, nullptr);
    SendMessageA(edit, WM_CHAR, 'x', 0);
    EXPECT_EQ(Text(combo), "x");
    EXPECT_EQ(notifications, (std::vector<WORD>{CBN_EDITUPDATE, CBN_EDITCHANGE}));
    EXPECT_EQ(SendMessageA(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, 1)), TRUE);
}

TEST_F(Controls, TooltipAsksForItsTextAndShowsOnHover)
{
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(CWnd::FromHandle(parent)));
    CRect area(0, 0, 50, 50);
    ASSERT_TRUE(tip.AddTool(CWnd::FromHandle(parent), LPSTR_TEXTCALLBACK, area, 17));
    ASSERT_TRUE(tip.AddTool(CWnd::FromHandle(parent), "fixed text", CRect(100, 0, 150, 50), 18));
    EXPECT_EQ(tip.GetToolCount(), 2);
    CString text;
    tip.GetText(text, CWnd::FromHandle(parent), 18);
    EXPECT_STREQ(text, "fixed text");

    MSG move{parent, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10), 0, {}};
    tip.RelayEvent(&move);
    EXPECT_FALSE(tip.IsWindowVisible());
    tip.SendMessage(WM_TIMER, 1);  // the initial delay ends
    EXPECT_TRUE(tip.IsWindowVisible());
    EXPECT_EQ(notifications, (std::vector<WORD>{static_cast<WORD>(TTN_GETDISPINFOA), static_cast<WORD>(TTN_SHOW)}));
    tip.GetText(text, CWnd::FromHandle(parent), 17);
    EXPECT_STREQ(text, "tip of 17");

    MSG away{parent, WM_MOUSEMOVE, 0, MAKELPARAM(70, 70), 0, {}};
    tip.RelayEvent(&away);
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_EQ(notifications.back(), static_cast<WORD>(TTN_POP));
    tip.DelTool(CWnd::FromHandle(parent), 17);
    EXPECT_EQ(tip.GetToolCount(), 1);
}

class PopupMenus : public Controls {
protected:
    void SetUp() override
    {
        Controls::SetUp();
        menu = CreatePopupMenu();
        AppendMenuA(menu, MF_STRING, 501, "Open");
        AppendMenuA(menu, MF_STRING | MF_GRAYED, 502, "Gone");
    }
    void TearDown() override
    {
        SetPopupMenuChooser(nullptr);
        DestroyMenu(menu);
        Controls::TearDown();
    }
    HMENU menu = nullptr;
};

TEST_F(PopupMenus, TheChooserPicksTheCommand)
{
    POINT shownAt{};
    SetPopupMenuChooser([&](HMENU, POINT at, UINT) {
        shownAt = at;
        return 501u;
    });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 30, 40, 0, parent, nullptr), 501);
    EXPECT_EQ(shownAt.x, 30);
    EXPECT_EQ(shownAt.y, 40);
    EXPECT_EQ(notifications, std::vector<WORD>{WM_INITMENUPOPUP});
    // Without TPM_RETURNCMD the owner gets the command.
    UINT command = 0;
    TestWindows::Handle(parent, [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_COMMAND)
            command = LOWORD(static_cast<DWORD>(wParam));
        return std::nullopt;
    });
    EXPECT_TRUE(TrackPopupMenu(menu, 0, 0, 0, 0, parent, nullptr));
    TestWindows::Pump();
    EXPECT_EQ(command, 501u);
}

TEST_F(PopupMenus, DisabledOrMissingChoicesAreNone)
{
    for (UINT choice : {502u, 999u, 0u}) {
        SetPopupMenuChooser([choice](HMENU, POINT, UINT) { return choice; });
        EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, 0, 0, 0, parent, nullptr), 0) << choice;
    }
    EXPECT_TRUE(notifications.empty());
    EXPECT_FALSE(TrackPopupMenu(reinterpret_cast<HMENU>(0x1234), 0, 0, 0, 0, parent, nullptr));
}

}  // namespace
