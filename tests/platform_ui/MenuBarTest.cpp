// Menu bars and pop-up menus worked as a person works them: by the mouse (a
// hook inside the menu loop clicks what is shown) and by Alt, F10, arrows,
// Enter, Escape and mnemonics; the notifications; what is drawn.
#include "WindowTestSupport.h"

#include "platform/ui/Gdi.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Metrics.h"

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr UINT ID_OPEN = 100;
constexpr UINT ID_SAVE = 101;  // grey
constexpr UINT ID_WRAP = 102;  // checked
constexpr UINT ID_EXIT = 103;
constexpr UINT ID_RECENT = 110;
constexpr UINT ID_EDIT = 200;  // grey bar item
constexpr UINT ID_HELP = 201;  // a bar item without a menu

class MenuBar : public testing::Test {
protected:
    void SetUp() override
    {
        bar = CreateMenu();
        file = CreatePopupMenu();
        recent = CreatePopupMenu();
        AppendMenuA(file, MF_STRING, ID_OPEN, "&Open...\tCtrl+O");
        AppendMenuA(file, MF_STRING | MF_GRAYED, ID_SAVE, "&Save");
        AppendMenuA(file, MF_STRING | MF_CHECKED, ID_WRAP, "&Wrap");
        AppendMenuA(recent, MF_STRING, ID_RECENT, "&1 notes.txt");
        AppendMenuA(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "&Recent");
        AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(file, MF_STRING, ID_EXIT, "E&xit");
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
        AppendMenuA(bar, MF_STRING | MF_GRAYED, ID_EDIT, "&Edit");
        AppendMenuA(bar, MF_STRING, ID_HELP, "&Help");
        TestWindows::HandleNext([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            switch (message) {
            case WM_COMMAND: commands.push_back(LOWORD(wParam)); break;
            case WM_ENTERMENULOOP:
            case WM_INITMENU:
            case WM_EXITMENULOOP: log.push_back(message); break;
            case WM_INITMENUPOPUP:
                log.push_back(message);
                opened.push_back(reinterpret_cast<HMENU>(wParam));
                break;
            case WM_MENUSELECT:
                if (HIWORD(wParam) != 0xFFFF)
                    selected.push_back(LOWORD(wParam));
                break;
            case WM_ENTERIDLE:
                if (wParam == MSGF_MENU && !idle.empty()) {
                    auto next = idle.front();
                    idle.erase(idle.begin());
                    next(reinterpret_cast<HWND>(lParam));
                }
                break;
            default: break;
            }
            return std::nullopt;
        });
        frame = TestWindows::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 420, 300}, nullptr, 0, 0, "Menus");
        SetMenu(frame, bar);
        SetForegroundWindow(frame);
        TestWindows::Pump();
    }
    void TearDown() override { DestroyWindow(frame); }

    RECT ItemRect(HMENU menu, UINT item)
    {
        RECT rect{};
        EXPECT_TRUE(GetMenuItemRect(frame, menu, item, &rect));
        return rect;
    }
    static POINT Centre(const RECT& rect) { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }
    // Clicks an item of a menu shown once the loop waits.
    void ClickWhenShown(HMENU menu, UINT item)
    {
        idle.push_back([this, menu, item](HWND) { InjectClick(VK_LBUTTON, Centre(ItemRect(menu, item))); });
    }
    static void Keys(const std::vector<UINT>& keys)
    {
        for (UINT key : keys) {
            InjectKey(key, true);
            InjectKey(key, false);
        }
    }
    static COLORREF Pixel(HWND window, POINT screen)
    {
        RECT rect;
        GetWindowRect(window, &rect);
        HDC dc = GetWindowDC(window);
        const COLORREF colour = GetPixel(dc, screen.x - rect.left, screen.y - rect.top);
        ReleaseDC(window, dc);
        return colour;
    }
    static int CountIn(HWND window, RECT screen, COLORREF colour)
    {
        int count = 0;
        for (int y = screen.top; y < screen.bottom; ++y)
            for (int x = screen.left; x < screen.right; ++x)
                count += Pixel(window, POINT{x, y}) == colour;
        return count;
    }

    TestWindows windows;
    HMENU bar = nullptr;
    HMENU file = nullptr;
    HMENU recent = nullptr;
    HWND frame = nullptr;
    std::vector<UINT> commands;
    std::vector<UINT> log;
    std::vector<HMENU> opened;
    std::vector<WORD> selected;
    std::vector<std::function<void(HWND)>> idle;
};

TEST_F(MenuBar, ItemsLieSideBySideInTheBarBelowTheCaption)
{
    const RECT first = ItemRect(bar, 0);
    const RECT second = ItemRect(bar, 1);
    RECT client;
    GetClientRect(frame, &client);
    POINT origin{0, 0};
    ClientToScreen(frame, &origin);
    EXPECT_EQ(first.right, second.left);
    EXPECT_LE(first.bottom, origin.y);
    EXPECT_GE(first.top, origin.y - GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(SendMessageA(frame, WM_NCHITTEST, 0, MAKELPARAM(Centre(second).x, Centre(second).y)), HTMENU);
    EXPECT_EQ(GetMenu(frame), bar);

    ModifyMenuA(bar, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File and more");
    EXPECT_TRUE(DrawMenuBar(frame));
    EXPECT_GT(ItemRect(bar, 0).right, first.right) << "laid out again";
}

TEST_F(MenuBar, AClickOpensTheMenuAndAClickOnAnItemSendsItsCommand)
{
    ClickWhenShown(file, 0);
    InjectClick(VK_LBUTTON, Centre(ItemRect(bar, 0)));
    TestWindows::Pump();
    EXPECT_EQ(commands, std::vector<UINT>{ID_OPEN});
    EXPECT_EQ(log, (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_EXITMENULOOP}));
    EXPECT_EQ(opened, std::vector<HMENU>{file});
    EXPECT_EQ(selected, (std::vector<WORD>{0, ID_OPEN})) << "the bar item, then the item clicked";
}

TEST_F(MenuBar, GreyItemsAndSeparatorsSendNothing)
{
    ClickWhenShown(file, 1);
    idle.push_back([](HWND) { Keys({VK_ESCAPE, VK_ESCAPE}); });
    InjectClick(VK_LBUTTON, Centre(ItemRect(bar, 0)));
    TestWindows::Pump();
    InjectClick(VK_LBUTTON, Centre(ItemRect(bar, 1)));
    TestWindows::Pump();
    EXPECT_TRUE(commands.empty());
}

TEST_F(MenuBar, AClickOutsideTheMenusClosesThem)
{
    idle.push_back([this](HWND) {
        RECT client;
        GetClientRect(frame, &client);
        POINT inside{client.right - 5, client.bottom - 5};
        ClientToScreen(frame, &inside);
        InjectClick(VK_LBUTTON, inside);
    });
    InjectClick(VK_LBUTTON, Centre(ItemRect(bar, 0)));
    TestWindows::Pump();
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(log.back(), WM_EXITMENULOOP);
}

TEST_F(MenuBar, HoveringOverASubmenuItemOpensIt)
{
    idle.push_back([this](HWND) { InjectMouseMove(Centre(ItemRect(file, 3))); });
    ClickWhenShown(recent, 0);
    InjectClick(VK_LBUTTON, Centre(ItemRect(bar, 0)));
    TestWindows::Pump();
    EXPECT_EQ(commands, std::vector<UINT>{ID_RECENT});
    EXPECT_EQ(opened, (std::vector<HMENU>{file, recent}));
}

struct KeyCase {
    const char* name;
    std::vector<UINT> keys;  // Alt is held for the first key when altFirst
    bool altFirst;
    UINT command;  // 0: none
};

class MenuBarKeys : public MenuBar, public testing::WithParamInterface<KeyCase> {};

TEST_P(MenuBarKeys, ChooseAsAPersonTypes)
{
    const KeyCase& tested = GetParam();
    std::vector<UINT> keys = tested.keys;
    if (tested.altFirst) {
        InjectKey(VK_MENU, true);
        Keys({keys.front()});
        InjectKey(VK_MENU, false);
        keys.erase(keys.begin());
    }
    Keys(keys);
    TestWindows::Pump();
    EXPECT_EQ(commands, tested.command == 0 ? std::vector<UINT>{} : std::vector<UINT>{tested.command});
    EXPECT_EQ(log.back(), WM_EXITMENULOOP) << "the loop ran and ended";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuBarKeys,
    testing::Values(KeyCase{"AltDownEnter", {VK_MENU, VK_DOWN, VK_RETURN}, false, ID_OPEN},
                    KeyCase{"F10EnterOpensTheFirstMenu", {VK_F10, VK_RETURN, VK_RETURN}, false, ID_OPEN},
                    KeyCase{"DownsPassTheGreyItem", {VK_F10, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, false, ID_WRAP},
                    KeyCase{"EnterOnAGreyItem", {VK_F10, VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE, VK_ESCAPE}, false, 0},
                    KeyCase{"UpGoesRoundToTheLast", {VK_F10, VK_DOWN, VK_UP, VK_RETURN}, false, ID_EXIT},
                    KeyCase{"AltMnemonicThenMnemonic", {'F', 'X'}, true, ID_EXIT},
                    KeyCase{"MnemonicOpensASubmenu", {'F', 'R', VK_RETURN}, true, ID_RECENT},
                    KeyCase{"RightOpensASubmenu", {'F', VK_UP, VK_UP, VK_RIGHT, VK_RETURN}, true, ID_RECENT},
                    KeyCase{"RightToTheNextBarItem", {VK_F10, VK_RIGHT, VK_RIGHT, VK_RETURN}, false, ID_HELP},
                    KeyCase{"LeftRoundToTheLastBarItem", {VK_F10, VK_LEFT, VK_RETURN}, false, ID_HELP},
                    KeyCase{"GreyBarItem", {VK_F10, VK_RIGHT, VK_RETURN, VK_ESCAPE}, false, 0},
                    KeyCase{"EscapeClosesStepByStep", {'F', VK_ESCAPE, VK_ESCAPE}, true, 0},
                    KeyCase{"AltAgainLeaves", {VK_F10, VK_MENU, VK_RETURN}, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuBar, TheOpenBarItemIsSunkenAndGreyBarItemsAreEmbossed)
{
    const RECT item = ItemRect(bar, 0);
    const COLORREF before = Pixel(frame, POINT{item.left, item.top});
    COLORREF open = before;
    idle.push_back([&](HWND) {
        open = Pixel(frame, POINT{item.left, item.top});
        Keys({VK_ESCAPE, VK_ESCAPE});
    });
    InjectClick(VK_LBUTTON, Centre(item));
    TestWindows::Pump();
    EXPECT_EQ(before, GetSysColor(COLOR_MENU));
    EXPECT_EQ(open, GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(Pixel(frame, POINT{item.left, item.top}), GetSysColor(COLOR_MENU)) << "flat again after";
    const RECT grey = ItemRect(bar, 1);
    EXPECT_GT(CountIn(frame, grey, GetSysColor(COLOR_GRAYTEXT)), 10);
    EXPECT_GT(CountIn(frame, grey, GetSysColor(COLOR_3DHIGHLIGHT)), 10);
    EXPECT_EQ(CountIn(frame, grey, GetSysColor(COLOR_MENUTEXT)), 0);
    EXPECT_GT(CountIn(frame, ItemRect(bar, 2), GetSysColor(COLOR_MENUTEXT)), 10);
}

TEST_F(MenuBar, ThePopupShowsTheSelectionGreyAndCheckedItems)
{
    int highlighted = 0;
    int greyText = 0;
    int checkColumn = 0;
    idle.push_back([&](HWND popup) {
        const RECT open = ItemRect(file, 0);
        highlighted = CountIn(popup, open, GetSysColor(COLOR_HIGHLIGHT));
        greyText = CountIn(popup, ItemRect(file, 1), GetSysColor(COLOR_GRAYTEXT));
        RECT wrap = ItemRect(file, 2);
        wrap.right = wrap.left + 18;
        checkColumn = CountIn(popup, wrap, GetSysColor(COLOR_MENUTEXT));
        Keys({VK_ESCAPE, VK_ESCAPE});
    });
    Keys({VK_F10, VK_DOWN});
    TestWindows::Pump();
    EXPECT_GT(highlighted, 100) << "the first item is lit";
    EXPECT_GT(greyText, 10);
    EXPECT_GT(checkColumn, 5) << "the check mark";
}

// Pop-up menus without a chooser run the same loop: the keys given to it
// choose; with none, nothing is chosen.
TEST_F(MenuBar, PopupMenusAreWorkedByKeysAndMouse)
{
    const POINT at{150, 150};
    idle.push_back([](HWND) { Keys({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}); });
    EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, at.x, at.y, 0, frame, nullptr), static_cast<BOOL>(ID_WRAP));
    ClickWhenShown(file, 5);
    EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, at.x, at.y, 0, frame, nullptr), static_cast<BOOL>(ID_EXIT));
    EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, at.x, at.y, 0, frame, nullptr), 0) << "nobody chose";
    idle.push_back([](HWND) { Keys({'O'}); });
    EXPECT_TRUE(TrackPopupMenu(file, 0, at.x, at.y, 0, frame, nullptr));
    TestWindows::Pump();
    EXPECT_EQ(commands, std::vector<UINT>{ID_OPEN}) << "posted to the owner";
}

// Near every edge of the screen a menu stays on it, beside what it opens
// from and never over it: a bar's menu above its title, a submenu to the
// left of its menu, a menu at a point on the point's other side.
struct PlacementCase {
    const char* name;
    POINT frameAt;                                            // the frame's top-left corner
    std::function<void(class MenuPlacement&)> open;           // opens the menus, shown once the loop waits
    std::function<void(class MenuPlacement&, const std::vector<RECT>&)> check;  // the open menus' places
};

class MenuPlacement : public MenuBar, public testing::WithParamInterface<PlacementCase> {
public:
    using MenuBar::Centre;
    using MenuBar::file;
    using MenuBar::frame;
    using MenuBar::Keys;
    RECT Title() { return ItemRect(bar, 0); }
    std::vector<RECT> shown;  // the open menus, outermost first
    RECT recent{};            // the File menu's item of its submenu, while it showed
};

testing::AssertionResult Apart(const RECT& menu, const RECT& anchor)
{
    RECT common{};
    if (!IntersectRect(&common, &menu, &anchor))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the menu at " << menu.left << "," << menu.top << " " << menu.right << ","
                                       << menu.bottom << " covers " << anchor.left << "," << anchor.top << " "
                                       << anchor.right << "," << anchor.bottom;
}

TEST_P(MenuPlacement, StaysOnTheScreenBesideWhatItOpensFrom)
{
    const PlacementCase& tested = GetParam();
    SetWindowPos(frame, nullptr, tested.frameAt.x, tested.frameAt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    idle.push_back([this](HWND) {
        for (HWND popup = FindWindowExA(nullptr, nullptr, "#32768", nullptr); popup != nullptr;
             popup = FindWindowExA(nullptr, popup, "#32768", nullptr)) {
            RECT rect{};
            GetWindowRect(popup, &rect);
            shown.insert(shown.begin(), rect);
        }
        GetMenuItemRect(frame, file, 3, &recent);
        Keys({VK_ESCAPE, VK_ESCAPE, VK_ESCAPE});
    });
    tested.open(*this);
    TestWindows::Pump();
    ASSERT_FALSE(shown.empty());
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    for (const RECT& menu : shown) {
        RECT inside{};
        IntersectRect(&inside, &menu, &screen);
        EXPECT_TRUE(EqualRect(&inside, &menu)) << "off the screen";
    }
    tested.check(*this, shown);
}

constexpr int menuEdge = 3;  // a menu's raised edge and margin round its items

INSTANTIATE_TEST_SUITE_P(
    Edges, MenuPlacement,
    testing::Values(
        PlacementCase{"BarMenuAtTheBottomOpensAboveItsTitle", {100, 768 - 60},
                      [](MenuPlacement& test) { InjectClick(VK_LBUTTON, MenuPlacement::Centre(test.Title())); },
                      [](MenuPlacement& test, const std::vector<RECT>& menus) {
                          EXPECT_TRUE(Apart(menus[0], test.Title()));
                          EXPECT_EQ(menus[0].bottom, test.Title().top);
                          EXPECT_EQ(menus[0].left, test.Title().left);
                      }},
        PlacementCase{"BarMenuAtTheRightMovesLeft", {1024 - 20, 100},
                      [](MenuPlacement&) { MenuPlacement::Keys({VK_F10, VK_RETURN}); },
                      [](MenuPlacement& test, const std::vector<RECT>& menus) {
                          EXPECT_EQ(menus[0].top, test.Title().bottom);
                          EXPECT_EQ(menus[0].right, 1024);
                      }},
        PlacementCase{"SubmenuAtTheRightOpensToTheLeft", {1024 - 180, 100},
                      [](MenuPlacement&) { MenuPlacement::Keys({VK_F10, VK_RETURN, 'R'}); },
                      [](MenuPlacement& test, const std::vector<RECT>& menus) {
                          ASSERT_EQ(menus.size(), 2u);
                          EXPECT_EQ(menus[1].right, menus[0].left + menuEdge);
                          EXPECT_EQ(menus[1].top, test.recent.top - menuEdge);
                      }},
        PlacementCase{"SubmenuAtTheBottomOpensUpwards", {100, 768 - 150},
                      [](MenuPlacement&) { MenuPlacement::Keys({VK_F10, VK_RETURN, 'R'}); },
                      [](MenuPlacement& test, const std::vector<RECT>& menus) {
                          ASSERT_EQ(menus.size(), 2u);
                          EXPECT_EQ(menus[1].left, menus[0].right - menuEdge);
                          EXPECT_EQ(menus[1].bottom, test.recent.bottom + menuEdge);
                      }},
        PlacementCase{"MenuAtABottomRightPointGoesUpAndLeft", {100, 100},
                      [](MenuPlacement& test) { TrackPopupMenu(test.file, TPM_RETURNCMD, 1020, 760, 0, test.frame, nullptr); },
                      [](MenuPlacement&, const std::vector<RECT>& menus) {
                          EXPECT_EQ(menus[0].right, 1020);
                          EXPECT_EQ(menus[0].bottom, 760);
                      }},
        PlacementCase{"RightAlignedMenuAtTheLeftGoesRight", {100, 100},
                      [](MenuPlacement& test) {
                          TrackPopupMenu(test.file, TPM_RETURNCMD | TPM_RIGHTALIGN, 5, 200, 0, test.frame, nullptr);
                      },
                      [](MenuPlacement&, const std::vector<RECT>& menus) {
                          EXPECT_EQ(menus[0].left, 5);
                          EXPECT_EQ(menus[0].top, 200);
                      }},
        PlacementCase{"BottomAlignedMenuAtTheTopGoesDown", {100, 100},
                      [](MenuPlacement& test) {
                          TrackPopupMenu(test.file, TPM_RETURNCMD | TPM_BOTTOMALIGN, 200, 5, 0, test.frame, nullptr);
                      },
                      [](MenuPlacement&, const std::vector<RECT>& menus) {
                          EXPECT_EQ(menus[0].left, 200);
                          EXPECT_EQ(menus[0].top, 5);
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

// The button that opens a menu is let go over one of its items (a menu
// centred on the pointer): that chooses nothing, a click on the item does,
// and so does a press dragged onto an item and let go there.
TEST_F(MenuBar, TheClickThatOpensAMenuChoosesNothing)
{
    const POINT at{260, 220};  // in the frame
    // The right button goes down at the point and the program opens its menu
    // there; inside the menu's loop the steps go on.
    auto openAtThePointer = [&](std::vector<std::function<void()>> steps) {
        InjectMouseButton(VK_RBUTTON, true, at);
        TestWindows::Pump();
        idle.clear();
        for (auto& step : steps)
            idle.push_back([step](HWND) { step(); });
        return TrackPopupMenu(file, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_CENTERALIGN | TPM_VCENTERALIGN, at.x, at.y, 0,
                              frame, nullptr);
    };
    bool stillOpen = false;
    EXPECT_EQ(openAtThePointer({[&] { InjectMouseButton(VK_RBUTTON, false, at); },
                                [&] {
                                    stillOpen = true;
                                    Keys({VK_ESCAPE});
                                }}),
              0);
    EXPECT_TRUE(stillOpen) << "the opening click's release chose the item under it";
    EXPECT_EQ(openAtThePointer({[&] { InjectMouseButton(VK_RBUTTON, false, at); },
                                [&] { InjectClick(VK_LBUTTON, Centre(ItemRect(file, 0))); }}),
              static_cast<BOOL>(ID_OPEN))
        << "a click on an item after it";
    EXPECT_EQ(openAtThePointer({[&] {
                  const POINT exit = Centre(ItemRect(file, 5));
                  InjectMouseMove(exit);
                  InjectMouseButton(VK_RBUTTON, false, exit);
              }}),
              static_cast<BOOL>(ID_EXIT))
        << "the press dragged onto an item";
}

}  // namespace
