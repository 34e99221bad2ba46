// Frames a person uses: the hit codes of caption, buttons and borders; the
// buttons pressed by the mouse with their pressed look; moving and sizing by
// mouse and keys; double clicks on the caption; the system commands and keys.
#include "WindowTestSupport.h"

#include "platform/ui/Gdi.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Metrics.h"

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr RECT place{100, 100, 400, 300};
// Classic geometry of a sizing frame at place: border 4, caption 19, buttons 16 x 14.
constexpr int border = 4;
constexpr int buttonsTop = place.top + border + 2;
constexpr int closeLeft = place.right - border - 2 - 16;
constexpr int maxLeft = closeLeft - 2 - 16;
constexpr int minLeft = maxLeft - 16;

POINT Centre(int left) { return POINT{left + 8, buttonsTop + 7}; }

testing::AssertionResult Placed(const RECT& actual, const RECT& expected)
{
    if (EqualRect(&actual, &expected))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "at " << actual.left << "," << actual.top << " " << actual.right << ","
                                       << actual.bottom << ", not " << expected.left << "," << expected.top << " "
                                       << expected.right << "," << expected.bottom;
}

class Frame : public testing::Test {
protected:
    // A window under the frame where the pointer goes when it leaves the frame, as a desktop.
    void SetUp() override { desktop = TestWindows::Create(WS_POPUP | WS_VISIBLE, RECT{0, 0, 1024, 738}); }
    HWND Make(DWORD style, DWORD exStyle = 0)
    {
        TestWindows::HandleNext([this](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            if (message == WM_SYSCOMMAND)
                commands.push_back(wParam & 0xFFF0);
            if (message == WM_CLOSE)
                closed = true;
            if (message == WM_NCLBUTTONDOWN && whilePressed) {
                PostMessageA(window, WM_APP, 0, 0);  // taken inside the button's tracking
            }
            if (message == WM_APP && whilePressed)
                whilePressed();
            if (message == WM_ENTERSIZEMOVE || message == WM_EXITSIZEMOVE || message == WM_MOVING || message == WM_SIZING)
                moveMessages.push_back(message);
            if (message == WM_GETMINMAXINFO) {
                ++limitsAsked;
                if (limits)
                    limits(*reinterpret_cast<MINMAXINFO*>(lParam));
            }
            if (message == WM_SIZE)
                sizeKinds.push_back(wParam);
            return message == WM_CLOSE ? std::optional<LRESULT>(0) : std::nullopt;
        });
        window = TestWindows::Create(style | WS_VISIBLE, place, nullptr, 0, exStyle, "Frame");
        SetForegroundWindow(window);
        TestWindows::Pump();
        return window;
    }
    void TearDown() override
    {
        DestroyWindow(window);
        DestroyWindow(desktop);
    }

    LRESULT Hit(POINT point) { return SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y)); }
    COLORREF FramePixel(POINT screen)
    {
        UpdateWindow(window);
        HDC dc = GetWindowDC(window);
        RECT rect;
        GetWindowRect(window, &rect);
        const COLORREF colour = GetPixel(dc, screen.x - rect.left, screen.y - rect.top);
        ReleaseDC(window, dc);
        return colour;
    }
    int CountIn(RECT screen, COLORREF colour)
    {
        int count = 0;
        for (int y = screen.top; y < screen.bottom; ++y)
            for (int x = screen.left; x < screen.right; ++x)
                count += FramePixel(POINT{x, y}) == colour;
        return count;
    }
    static void Click(POINT point)
    {
        InjectClick(VK_LBUTTON, point);
        TestWindows::Pump();
    }
    static void Drag(POINT from, POINT to)
    {
        InjectMouseButton(VK_LBUTTON, true, from);
        InjectMouseMove(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
        InjectMouseMove(to);
        InjectMouseButton(VK_LBUTTON, false, to);
        TestWindows::Pump();
    }
    static void Keys(std::initializer_list<UINT> keys)
    {
        for (UINT key : keys) {
            InjectKey(key, true);
            InjectKey(key, false);
        }
    }
    RECT Rect()
    {
        RECT rect;
        GetWindowRect(window, &rect);
        return rect;
    }

    TestWindows windows;
    HWND desktop = nullptr;
    HWND window = nullptr;
    std::vector<WPARAM> commands;
    std::vector<UINT> moveMessages;
    std::function<void()> whilePressed;
    bool closed = false;
    std::function<void(MINMAXINFO&)> limits;  // the window's answer to WM_GETMINMAXINFO
    int limitsAsked = 0;
    std::vector<WPARAM> sizeKinds;  // of WM_SIZE
};

struct HitCase {
    const char* name;
    DWORD style;
    DWORD exStyle;
    POINT point;
    LRESULT hit;
};

class FrameHits : public Frame, public testing::WithParamInterface<HitCase> {};

TEST_P(FrameHits, AnswerThePartUnderThePoint)
{
    Make(GetParam().style, GetParam().exStyle);
    EXPECT_EQ(Hit(GetParam().point), GetParam().hit);
}

constexpr DWORD sizing = WS_OVERLAPPEDWINDOW;
constexpr DWORD dialog = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr int middleX = (place.left + place.right) / 2;
constexpr int middleY = (place.top + place.bottom) / 2;

INSTANTIATE_TEST_SUITE_P(
    Parts, FrameHits,
    testing::Values(HitCase{"Icon", sizing, 0, {place.left + border + 6, buttonsTop + 6}, HTSYSMENU},
                    HitCase{"Close", sizing, 0, Centre(closeLeft), HTCLOSE},
                    HitCase{"Maximize", sizing, 0, Centre(maxLeft), HTMAXBUTTON},
                    HitCase{"Minimize", sizing, 0, Centre(minLeft), HTMINBUTTON},
                    HitCase{"Caption", sizing, 0, {middleX, buttonsTop + 5}, HTCAPTION},
                    HitCase{"Client", sizing, 0, {middleX, middleY}, HTCLIENT},
                    HitCase{"Left", sizing, 0, {place.left + 1, middleY}, HTLEFT},
                    HitCase{"Right", sizing, 0, {place.right - 2, middleY}, HTRIGHT},
                    HitCase{"Top", sizing, 0, {middleX, place.top + 1}, HTTOP},
                    HitCase{"Bottom", sizing, 0, {middleX, place.bottom - 1}, HTBOTTOM},
                    HitCase{"TopLeft", sizing, 0, {place.left + 1, place.top + 1}, HTTOPLEFT},
                    HitCase{"TopRightAlongTheSide", sizing, 0, {place.right - 1, place.top + 12}, HTTOPRIGHT},
                    HitCase{"BottomLeft", sizing, 0, {place.left + 10, place.bottom - 2}, HTBOTTOMLEFT},
                    HitCase{"BottomRight", sizing, 0, {place.right - 1, place.bottom - 1}, HTBOTTOMRIGHT},
                    HitCase{"Outside", sizing, 0, {place.right + 5, middleY}, HTNOWHERE},
                    // A dialog frame: no icon, no minimise and maximise buttons, no sizing.
                    HitCase{"DialogHasNoIcon", dialog, WS_EX_DLGMODALFRAME, {place.left + 3 + 6, buttonsTop + 6}, HTCAPTION},
                    HitCase{"DialogClose", dialog, WS_EX_DLGMODALFRAME, {place.right - 3 - 2 - 8, place.top + 3 + 2 + 7}, HTCLOSE},
                    HitCase{"DialogNoMaximize", dialog, WS_EX_DLGMODALFRAME, {place.right - 3 - 2 - 16 - 2 - 8, place.top + 3 + 9}, HTCAPTION},
                    HitCase{"DialogBorder", dialog, WS_EX_DLGMODALFRAME, {place.left + 1, middleY}, HTBORDER},
                    HitCase{"NoSystemMenuNoButtons", WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME, 0, Centre(closeLeft), HTCAPTION}),
    [](const auto& info) { return std::string(info.param.name); });

struct ButtonCase {
    const char* name;
    DWORD style;
    int left;      // the button clicked
    bool zoomed;   // after the click
    bool iconic;
    bool closed;
};

class FrameButtons : public Frame, public testing::WithParamInterface<ButtonCase> {};

TEST_P(FrameButtons, DoTheirCommandWhenClicked)
{
    const ButtonCase& tested = GetParam();
    Make(tested.style);
    Click(Centre(tested.left));
    EXPECT_EQ(IsZoomed(window) != FALSE, tested.zoomed);
    EXPECT_EQ(IsIconic(window) != FALSE, tested.iconic);
    EXPECT_EQ(closed, tested.closed);
}

INSTANTIATE_TEST_SUITE_P(Buttons, FrameButtons,
                         testing::Values(ButtonCase{"Close", sizing, closeLeft, false, false, true},
                                         ButtonCase{"Maximize", sizing, maxLeft, true, false, false},
                                         ButtonCase{"Minimize", sizing, minLeft, false, true, false},
                                         ButtonCase{"DisabledMaximize", sizing & ~WS_MAXIMIZEBOX, maxLeft, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Frame, TheMaximiseButtonRestoresAMaximisedWindow)
{
    Make(sizing);
    Click(Centre(maxLeft));
    ASSERT_TRUE(IsZoomed(window));
    RECT zoomed = Rect();
    // The buttons stay at the caption's right end.
    Click(POINT{zoomed.right - border - 2 - 16 - 2 - 8, zoomed.top + border + 2 + 7});
    EXPECT_FALSE(IsZoomed(window));
    EXPECT_EQ(Rect().left, place.left);
    EXPECT_EQ(commands, (std::vector<WPARAM>{SC_MAXIMIZE, SC_RESTORE}));
}

TEST_F(Frame, AButtonLetGoElsewhereDoesNothing)
{
    Make(sizing);
    Drag(Centre(closeLeft), POINT{middleX, middleY});
    EXPECT_FALSE(closed);
    EXPECT_TRUE(commands.empty());
}

TEST_F(Frame, AButtonHeldDownLooksPressed)
{
    Make(sizing);
    const POINT corner{closeLeft, buttonsTop};
    const COLORREF raised = FramePixel(corner);
    COLORREF pressed = raised;
    whilePressed = [&] { pressed = FramePixel(corner); };
    Click(Centre(closeLeft));
    EXPECT_EQ(raised, GetSysColor(COLOR_3DHIGHLIGHT));
    EXPECT_EQ(pressed, GetSysColor(COLOR_3DSHADOW)) << "sunken while held";
    EXPECT_EQ(FramePixel(corner), raised) << "raised again after";
}

TEST_F(Frame, ButtonsShowTheirPicturesAndTheDisabledOneIsGrey)
{
    Make(sizing & ~WS_MAXIMIZEBOX);
    const RECT close{closeLeft + 2, buttonsTop + 2, closeLeft + 14, buttonsTop + 12};
    const RECT maximize{maxLeft + 2, buttonsTop + 2, maxLeft + 14, buttonsTop + 12};
    const RECT minimize{minLeft + 2, buttonsTop + 2, minLeft + 14, buttonsTop + 12};
    EXPECT_GT(CountIn(close, GetSysColor(COLOR_BTNTEXT)), 8) << "the cross";
    EXPECT_GT(CountIn(minimize, GetSysColor(COLOR_BTNTEXT)), 4) << "the bar";
    EXPECT_EQ(CountIn(maximize, GetSysColor(COLOR_BTNTEXT)), 0);
    EXPECT_GT(CountIn(maximize, GetSysColor(COLOR_3DSHADOW)), 8) << "the window picture, greyed";
    const RECT icon{place.left + border + 2, buttonsTop - 1, place.left + border + 18, buttonsTop + 15};
    EXPECT_LT(CountIn(icon, GetSysColor(COLOR_ACTIVECAPTION)), 16 * 16 / 2) << "the icon covers the caption there";
}

TEST_F(Frame, DoubleClickOnTheCaptionMaximisesAndRestores)
{
    Make(sizing);
    const POINT caption{middleX, buttonsTop + 5};
    Click(caption);
    Click(caption);
    ASSERT_TRUE(IsZoomed(window));
    RECT zoomed = Rect();
    const POINT again{(zoomed.left + zoomed.right) / 2, zoomed.top + border + 7};
    Click(again);
    Click(again);
    EXPECT_FALSE(IsZoomed(window));

    DestroyWindow(window);
    Make(sizing & ~WS_MAXIMIZEBOX);
    Click(caption);
    Click(caption);
    EXPECT_FALSE(IsZoomed(window)) << "no maximise box";
}

TEST_F(Frame, TheCaptionMovesTheWindowAndTheBorderSizesIt)
{
    Make(sizing);
    Drag(POINT{middleX, buttonsTop + 5}, POINT{middleX + 30, buttonsTop + 25});
    EXPECT_EQ(Rect().left, place.left + 30);
    EXPECT_EQ(Rect().top, place.top + 20);
    EXPECT_EQ(Rect().right - Rect().left, place.right - place.left);
    EXPECT_EQ(moveMessages.front(), WM_ENTERSIZEMOVE);
    EXPECT_EQ(moveMessages.back(), WM_EXITSIZEMOVE);
    EXPECT_EQ(Only(moveMessages, {WM_MOVING}).size(), 2u);

    const RECT moved = Rect();
    Drag(POINT{moved.right - 1, moved.bottom - 1}, POINT{moved.right - 1 + 40, moved.bottom - 1 + 25});
    EXPECT_EQ(Rect().right, moved.right + 40);
    EXPECT_EQ(Rect().bottom, moved.bottom + 25);
    EXPECT_EQ(Rect().left, moved.left);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, moved.right + 40 - moved.left - 2 * border) << "the client area follows";

    const RECT sized = Rect();
    Drag(POINT{sized.left + 1, (sized.top + sized.bottom) / 2}, POINT{sized.right + 100, (sized.top + sized.bottom) / 2});
    EXPECT_EQ(Rect().right - Rect().left, GetSystemMetrics(SM_CXMINTRACK)) << "no smaller than the least width";
    EXPECT_EQ(Rect().right, sized.right);
}

struct KeyMoveCase {
    const char* name;
    WPARAM command;
    std::vector<UINT> keys;
    RECT change;  // added to the edges
};

class FrameKeyMoves : public Frame, public testing::WithParamInterface<KeyMoveCase> {};

TEST_P(FrameKeyMoves, FollowTheArrowsUntilEnterOrEscape)
{
    Make(sizing);
    for (UINT key : GetParam().keys) {
        InjectKey(key, true);
        InjectKey(key, false);
    }
    SendMessageA(window, WM_SYSCOMMAND, GetParam().command, 0);
    const RECT& change = GetParam().change;
    EXPECT_EQ(Rect().left, place.left + change.left);
    EXPECT_EQ(Rect().top, place.top + change.top);
    EXPECT_EQ(Rect().right, place.right + change.right);
    EXPECT_EQ(Rect().bottom, place.bottom + change.bottom);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FrameKeyMoves,
    testing::Values(KeyMoveCase{"Move", SC_MOVE, {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RETURN}, {16, 8, 16, 8}},
                    KeyMoveCase{"MoveCancelled", SC_MOVE, {VK_RIGHT, VK_DOWN, VK_ESCAPE}, {0, 0, 0, 0}},
                    KeyMoveCase{"Size", SC_SIZE, {VK_RIGHT, VK_UP, VK_RETURN}, {0, 0, 8, -8}}),
    [](const auto& info) { return std::string(info.param.name); });

// A window that asks for a least and a largest size keeps between them
// however it is sized: by its border or corner (the edge held stays put), by
// the window menu's keys, or by a program.
struct LimitCase {
    const char* name;
    std::function<void(HWND)> size;
    RECT expected;
};

class FrameLimits : public Frame, public testing::WithParamInterface<LimitCase> {};

TEST_P(FrameLimits, SizingKeepsToTheWindowsLimits)
{
    limits = [](MINMAXINFO& info) {
        info.ptMinTrackSize = POINT{250, 150};
        info.ptMaxTrackSize = POINT{400, 280};
    };
    Make(sizing);
    limitsAsked = 0;
    GetParam().size(window);
    const RECT expected = GetParam().expected;
    EXPECT_TRUE(Placed(Rect(), expected));
    EXPECT_GT(limitsAsked, 0) << "the window was asked";
}

void SizeByKeys(HWND window, std::initializer_list<UINT> keys)
{
    for (UINT key : keys) {
        InjectKey(key, true);
        InjectKey(key, false);
    }
    SendMessageA(window, WM_SYSCOMMAND, SC_SIZE, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sizing, FrameLimits,
    testing::Values(
        LimitCase{"LeftBorderPastTheLeast",
                  [](HWND) {
                      InjectMouseButton(VK_LBUTTON, true, POINT{place.left + 1, middleY});
                      InjectMouseMove(POINT{place.right - 10, middleY});
                      InjectMouseButton(VK_LBUTTON, false, POINT{place.right - 10, middleY});
                      TestWindows::Pump();
                  },
                  RECT{place.right - 250, place.top, place.right, place.bottom}},
        LimitCase{"TopLeftCornerPastTheLeast",
                  [](HWND) {
                      InjectMouseButton(VK_LBUTTON, true, POINT{place.left + 1, place.top + 1});
                      InjectMouseMove(POINT{place.right - 10, place.bottom - 10});
                      InjectMouseButton(VK_LBUTTON, false, POINT{place.right - 10, place.bottom - 10});
                      TestWindows::Pump();
                  },
                  RECT{place.right - 250, place.bottom - 150, place.right, place.bottom}},
        LimitCase{"BottomRightCornerPastTheLargest",
                  [](HWND) {
                      InjectMouseButton(VK_LBUTTON, true, POINT{place.right - 1, place.bottom - 1});
                      InjectMouseMove(POINT{900, 700});
                      InjectMouseButton(VK_LBUTTON, false, POINT{900, 700});
                      TestWindows::Pump();
                  },
                  RECT{place.left, place.top, place.left + 400, place.top + 280}},
        LimitCase{"KeysPastTheLeastAndBack",
                  [](HWND window) {
                      SizeByKeys(window, {VK_LEFT, VK_LEFT, VK_LEFT, VK_LEFT, VK_LEFT, VK_LEFT, VK_LEFT, VK_LEFT,
                                          VK_UP, VK_UP, VK_UP, VK_UP, VK_UP, VK_UP, VK_UP, VK_UP, VK_RIGHT, VK_DOWN,
                                          VK_RETURN});
                  },
                  RECT{place.left, place.top, place.left + 258, place.top + 158}},
        LimitCase{"ByAProgram",
                  [](HWND window) { SetWindowPos(window, nullptr, 0, 0, 10, 10, SWP_NOMOVE | SWP_NOZORDER); },
                  RECT{place.left, place.top, place.left + 250, place.top + 150}}),
    [](const auto& info) { return std::string(info.param.name); });

// Maximised, a window fills the work area (not the screen, nor a strip
// short of it), or where its limits say, no larger than it may be sized.
struct MaximizeCase {
    const char* name;
    std::function<void(MINMAXINFO&)> limits;
    RECT expected;
};

class FrameMaximize : public Frame, public testing::WithParamInterface<MaximizeCase> {
protected:
    static constexpr RECT panelAbove{0, 40, 1024, 768};
    void SetUp() override
    {
        Frame::SetUp();
        SystemParametersInfoA(SPI_SETWORKAREA, 0, const_cast<RECT*>(&panelAbove), 0);
    }
    void TearDown() override
    {
        SystemParametersInfoA(SPI_SETWORKAREA, 0, nullptr, 0);
        Frame::TearDown();
    }
};

TEST_P(FrameMaximize, FillsTheWorkAreaWithinTheLimits)
{
    limits = GetParam().limits;
    Make(sizing);
    sizeKinds.clear();
    SendMessageA(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ASSERT_TRUE(IsZoomed(window));
    const RECT expected = GetParam().expected;
    EXPECT_TRUE(Placed(Rect(), expected));
    EXPECT_EQ(sizeKinds, std::vector<WPARAM>{SIZE_MAXIMIZED});
    SendMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(Placed(Rect(), place)) << "restored where it was";
}

INSTANTIATE_TEST_SUITE_P(
    Maximize, FrameMaximize,
    testing::Values(MaximizeCase{"TheWorkArea", nullptr, RECT{0, 40, 1024, 768}},
                    MaximizeCase{"ItsOwnSizeAndPlace",
                                 [](MINMAXINFO& info) {
                                     info.ptMaxSize = POINT{600, 400};
                                     info.ptMaxPosition = POINT{10, 50};
                                 },
                                 RECT{10, 50, 610, 450}},
                    MaximizeCase{"NoLargerThanItMayBeSized",
                                 [](MINMAXINFO& info) { info.ptMaxTrackSize = POINT{500, 300}; },
                                 RECT{0, 40, 500, 340}}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a window manager to keep it, a minimised window stays on the screen
// as its caption, along the bottom of the work area from the left, and the
// user brings it back: by its restore button, by the window menu its caption
// opens, or by the keys once it is active (by Alt+Tab too).
struct RestoreCase {
    const char* name;
    std::function<void(HWND, RECT)> restore;  // the iconic window and its place
};

class FrameMinimized : public Frame, public testing::WithParamInterface<RestoreCase> {};

TEST_P(FrameMinimized, StaysOnTheScreenAndComesBack)
{
    Make(sizing);
    HWND other = TestWindows::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{500, 100, 800, 300}, nullptr, 0, 0, "Other");
    sizeKinds.clear();
    SendMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    SendMessageA(other, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(IsIconic(window));
    EXPECT_EQ(sizeKinds, std::vector<WPARAM>{SIZE_MINIMIZED});
    const int height = 2 * border + GetSystemMetrics(SM_CYCAPTION);
    const RECT icon{0, 768 - height, GetSystemMetrics(SM_CXMINIMIZED), 768};
    EXPECT_TRUE(Placed(Rect(), icon));
    RECT next{};
    GetWindowRect(other, &next);
    EXPECT_EQ(next.left, icon.right) << "the next icon beside it";
    EXPECT_EQ(next.top, icon.top);
    EXPECT_EQ(Hit(POINT{icon.left + 1, icon.top + 12}), HTBORDER) << "an icon is not sized";
    EXPECT_GT(CountIn(RECT{icon.left + 24, icon.top + 6, icon.left + 60, icon.top + 10}, GetSysColor(COLOR_INACTIVECAPTION)), 0)
        << "its caption drawn";

    GetParam().restore(window, icon);
    EXPECT_FALSE(IsIconic(window));
    EXPECT_TRUE(Placed(Rect(), place));
    DestroyWindow(other);
}

INSTANTIATE_TEST_SUITE_P(
    Restore, FrameMinimized,
    testing::Values(
        RestoreCase{"ByItsRestoreButton",
                    [](HWND, RECT icon) {
                        // The minimise button, which restores now.
                        InjectClick(VK_LBUTTON, POINT{icon.right - border - 2 - 16 - 2 - 16 - 8, icon.top + border + 9});
                        TestWindows::Pump();
                    }},
        RestoreCase{"ByTheWindowMenuOfItsCaption",
                    [](HWND, RECT icon) {
                        InjectClick(VK_LBUTTON, POINT{icon.left + 40, icon.top + border + 9});
                        InjectKey(VK_RETURN, true);  // on Restore, lit first
                        InjectKey(VK_RETURN, false);
                        TestWindows::Pump();
                    }},
        RestoreCase{"ByAltSpaceWhenActive",
                    [](HWND window, RECT) {
                        SetActiveWindow(window);
                        InjectKeyStroke(VK_SPACE, {VK_MENU});
                        InjectKeyStroke(VK_RETURN);
                        TestWindows::Pump();
                    }},
        // Without a manager to switch windows, Alt+Tab goes round the captioned ones, icons too.
        RestoreCase{"ByAltTabThenAltSpace",
                    [](HWND window, RECT) {
                        for (int tries = 0; tries < 2 && GetActiveWindow() != window; ++tries) {
                            InjectKeyStroke(VK_TAB, {VK_MENU});
                            TestWindows::Pump();
                        }
                        EXPECT_EQ(GetActiveWindow(), window);
                        InjectKeyStroke(VK_SPACE, {VK_MENU});
                        InjectKeyStroke(VK_RETURN);
                        TestWindows::Pump();
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Frame, SystemCommandsChangeTheShowState)
{
    Make(sizing);
    SendMessageA(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(IsZoomed(window));
    EXPECT_EQ(Hit(POINT{Rect().left + 1, middleY}), HTBORDER) << "a maximised window does not size";
    SendMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsZoomed(window));
    SendMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(window));
    SendMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(window));
    SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(closed);
}

TEST_F(Frame, AltF4ClosesTheTopLevelWindowOfTheFocus)
{
    Make(sizing);
    HWND child = TestWindows::Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 60, 40}, window, 5);
    SetFocus(child);
    InjectKey(VK_MENU, true);
    InjectKey(VK_F4, true);
    InjectKey(VK_F4, false);
    InjectKey(VK_MENU, false);
    TestWindows::Pump();
    EXPECT_TRUE(closed);
    EXPECT_EQ(commands, std::vector<WPARAM>{SC_CLOSE}) << "Alt let go after F4 opens no menu";
}

TEST_F(Frame, AltSpaceOpensTheWindowMenu)
{
    Make(sizing);
    InjectKey(VK_MENU, true);
    Keys({VK_SPACE});
    InjectKey(VK_MENU, false);
    Keys({'X'});  // Ma&ximize
    TestWindows::Pump();
    EXPECT_TRUE(IsZoomed(window));
    EXPECT_EQ(commands, (std::vector<WPARAM>{SC_KEYMENU, SC_MAXIMIZE}));
}

TEST_F(Frame, TheSizingBorderShowsTheSizingCursors)
{
    Make(sizing);
    struct Case {
        POINT point;
        LPCSTR cursor;
    };
    const Case cases[] = {{{place.left + 1, middleY}, IDC_SIZEWE},
                          {{middleX, place.bottom - 1}, IDC_SIZENS},
                          {{place.right - 1, place.bottom - 1}, IDC_SIZENWSE},
                          {{place.right - 1, place.top + 1}, IDC_SIZENESW},
                          {{middleX, buttonsTop + 5}, IDC_ARROW}};
    for (const Case& tested : cases) {
        InjectMouseMove(tested.point);
        EXPECT_EQ(GetCursor(), LoadSystemCursor(tested.cursor)) << tested.point.x << "," << tested.point.y;
    }
}

}  // namespace
