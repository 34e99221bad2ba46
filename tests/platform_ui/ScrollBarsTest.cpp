// Scroll bars: the values kept within their range, the frame's bars shown and
// hidden as there is something to scroll, the press on arrows, track and
// thumb with its requests, the repeat while held, and what is drawn; the
// "ScrollBar" control by mouse and keys.
#include "SurfacePixels.h"
#include "WindowTestSupport.h"

#include "platform/ui/Gdi.h"
#include "platform/ui/ScrollBar.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

using Request = std::pair<WORD, int>;  // the code and the position it carries

// A top-level window with both bars at the screen's corner: a client area of
// 200 x 200, the vertical bar at x 200..216, the horizontal one at y 200..216.
// It scrolls as a window does: each request moves its position.
class ScrollBars : public ::testing::Test {
protected:
    void SetUp() override {
        TestWindows::HandleNext([this](HWND window, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
            if (message != WM_VSCROLL && message != WM_HSCROLL)
                return std::nullopt;
            const int bar = message == WM_VSCROLL ? SB_VERT : SB_HORZ;
            const WORD code = LOWORD(static_cast<DWORD>(wParam));
            (bar == SB_VERT ? vertical : horizontal).emplace_back(code, HIWORD(static_cast<DWORD>(wParam)));
            Follow(window, bar, code);
            if (onRequest)
                onRequest(code);
            return 0;
        });
        window = TestWindows::Create(WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, {0, 0, 216, 216});
        SetValues(SB_VERT, 0, 99, 25, 0);
        SetValues(SB_HORZ, 0, 99, 25, 0);
        TestWindows::Pump();
    }
    void TearDown() override {
        DestroyWindow(window);
        TestWindows::Pump();
    }

    static void Follow(HWND window, int bar, WORD code) {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        GetScrollInfo(window, bar, &info);
        const int page = static_cast<int>(info.nPage);
        const int moves[] = {info.nPos - 1, info.nPos + 1, info.nPos - page, info.nPos + page,
                             info.nTrackPos, info.nTrackPos, info.nMin, info.nMax};
        if (code <= SB_BOTTOM)
            SetScrollPos(window, bar, moves[code], TRUE);
    }
    void SetValues(int bar, int minimum, int maximum, UINT page, int position, UINT extra = 0) const {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS | extra, minimum, maximum, page, position, 0};
        SetScrollInfo(window, bar, &info, TRUE);
    }
    SCROLLINFO Values(int bar) const {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        EXPECT_TRUE(GetScrollInfo(window, bar, &info));
        return info;
    }
    // A press and release at a point of the vertical bar, 0 its top.
    void ClickBar(int y) {
        InjectClick(VK_LBUTTON, POINT{208, y});
        TestWindows::Pump();
    }

    TestWindows windows;
    HWND window = nullptr;
    std::vector<Request> vertical;
    std::vector<Request> horizontal;
    std::function<void(WORD)> onRequest;
};

struct InfoCase {
    const char* name;
    UINT mask;
    int minimum, maximum;
    UINT page;
    int position;
    // What the bar keeps and answers.
    int keptMinimum, keptMaximum;
    UINT keptPage;
    int keptPosition;
};

class ScrollValues : public ScrollBars, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(ScrollValues, AreKeptWithinTheRange) {
    const InfoCase& given = GetParam();
    SetValues(SB_VERT, 0, 99, 25, 40);
    SCROLLINFO info{sizeof(SCROLLINFO), given.mask, given.minimum, given.maximum, given.page, given.position, 0};
    EXPECT_EQ(SetScrollInfo(window, SB_VERT, &info, TRUE), given.keptPosition);
    const SCROLLINFO kept = Values(SB_VERT);
    EXPECT_EQ(kept.nMin, given.keptMinimum);
    EXPECT_EQ(kept.nMax, given.keptMaximum);
    EXPECT_EQ(kept.nPage, given.keptPage);
    EXPECT_EQ(kept.nPos, given.keptPosition);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), given.keptPosition);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollValues,
    ::testing::Values(InfoCase{"PositionPastTheLastPage", SIF_POS, 0, 0, 0, 90, 0, 99, 25, 75},
                      InfoCase{"PositionBeforeTheStart", SIF_POS, 0, 0, 0, -5, 0, 99, 25, 0},
                      InfoCase{"PageLargerThanTheRange", SIF_PAGE, 0, 0, 500, 0, 0, 99, 100, 0},
                      InfoCase{"RangeShrinksUnderThePosition", SIF_RANGE, 10, 50, 0, 0, 10, 50, 25, 26},
                      InfoCase{"NoPageEndsAtTheMaximum", SIF_PAGE | SIF_POS, 0, 0, 0, 99, 0, 99, 0, 99},
                      InfoCase{"LargeValues", SIF_RANGE | SIF_POS, -100000, 100000, 0, 99999, -100000, 100000,
                               25, 99976}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollBars, RangeAndPositionFunctionsAnswerTheirValues) {
    EXPECT_EQ(SetScrollPos(window, SB_HORZ, 30, TRUE), 0);
    EXPECT_EQ(GetScrollPos(window, SB_HORZ), 30);
    EXPECT_TRUE(SetScrollRange(window, SB_HORZ, 5, 60, TRUE));
    int minimum = 0;
    int maximum = 0;
    EXPECT_TRUE(GetScrollRange(window, SB_HORZ, &minimum, &maximum));
    EXPECT_EQ(std::make_pair(minimum, maximum), std::make_pair(5, 60));
    EXPECT_EQ(GetScrollPos(window, SB_HORZ), 30);

    HWND plain = TestWindows::Create(WS_POPUP, {0, 0, 50, 50});
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    SetLastError(0);
    EXPECT_FALSE(GetScrollInfo(plain, SB_VERT, &info));
    EXPECT_EQ(GetLastError(), ERROR_NO_SCROLLBARS);
    HWND framed = TestWindows::Create(WS_POPUP | WS_VSCROLL, {0, 0, 50, 50});
    EXPECT_TRUE(GetScrollRange(framed, SB_VERT, &minimum, &maximum));
    EXPECT_EQ(std::make_pair(minimum, maximum), std::make_pair(0, 100)) << "a frame's bar before it is set";
    DestroyWindow(plain);
    DestroyWindow(framed);
}

// A bar comes with something to scroll and goes without; SIF_DISABLENOSCROLL
// keeps it, disabled. The client area gives way to it.
TEST_F(ScrollBars, AFramesBarIsShownWhileThereIsSomethingToScroll) {
    const auto clientWidth = [&] {
        RECT client{};
        GetClientRect(window, &client);
        return client.right;
    };
    MessageLog log;
    SetValues(SB_VERT, 0, 9, 10, 0);
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & WS_VSCROLL, 0);
    EXPECT_EQ(clientWidth(), 216);
    EXPECT_EQ(Only(log.MessagesOf(window), {WM_SIZE}).size(), 1u);
    SetScrollPos(window, SB_VERT, 3, TRUE);
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & WS_VSCROLL, 0) << "the position alone shows nothing";
    EXPECT_EQ(Values(SB_VERT).nMax, 9) << "the values stay with the hidden bar";

    SetValues(SB_VERT, 0, 10, 10, 0);
    EXPECT_NE(GetWindowLongA(window, GWL_STYLE) & WS_VSCROLL, 0);
    EXPECT_EQ(clientWidth(), 200);

    SetValues(SB_VERT, 0, 5, 10, 0, SIF_DISABLENOSCROLL);
    EXPECT_NE(GetWindowLongA(window, GWL_STYLE) & WS_VSCROLL, 0);
    TestWindows::Pump();
    EXPECT_EQ(PixelAt(window, 208, 8), GetSysColor(COLOR_GRAYTEXT)) << "the up arrow of a disabled bar is grey";

    EXPECT_TRUE(ShowScrollBar(window, SB_BOTH, FALSE));
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), 0);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.bottom, 216);
}

TEST_F(ScrollBars, HitTestsNameTheBars) {
    const auto hit = [&](int x, int y) { return SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)); };
    EXPECT_EQ(hit(208, 100), HTVSCROLL);
    EXPECT_EQ(hit(100, 208), HTHSCROLL);
    EXPECT_EQ(hit(100, 100), HTCLIENT);
}

struct PressCase {
    const char* name;
    int y;  // on the vertical bar
    int position;
    std::vector<Request> requests;
};

class BarPress : public ScrollBars, public ::testing::WithParamInterface<PressCase> {};

// The thumb of a quarter page on a track of 168 pixels is 42 long; at 40 of
// the 75 positions its top is at 16 + 126 * 40 / 75 = 83.
TEST_P(BarPress, SendsItsRequestThenTheEnd) {
    const PressCase& press = GetParam();
    SetScrollPos(window, SB_VERT, 40, TRUE);
    ClickBar(press.y);
    EXPECT_EQ(vertical, press.requests);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), press.position);
    EXPECT_TRUE(horizontal.empty());
    EXPECT_EQ(GetCapture(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, BarPress,
    ::testing::Values(PressCase{"UpArrow", 5, 39, {{SB_LINEUP, 0}, {SB_ENDSCROLL, 0}}},
                      PressCase{"DownArrow", 195, 41, {{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}},
                      PressCase{"TrackAboveTheThumb", 40, 15, {{SB_PAGEUP, 0}, {SB_ENDSCROLL, 0}}},
                      PressCase{"TrackBelowTheThumb", 150, 65, {{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}},
                      PressCase{"ThumbWithoutMoving", 100, 40, {{SB_THUMBPOSITION, 40}, {SB_ENDSCROLL, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The thumb follows the pointer: a track request per new position, the
// track position readable meanwhile, then the position and the end.
TEST_F(ScrollBars, TheThumbIsDraggedToThePointer) {
    std::vector<int> trackPositions;
    onRequest = [&](WORD code) {
        if (code == SB_THUMBTRACK)
            trackPositions.push_back(Values(SB_VERT).nTrackPos);
    };
    InjectMouseButton(VK_LBUTTON, true, POINT{208, 20});
    InjectMouseMove(POINT{208, 83});
    InjectMouseMove(POINT{150, 146});  // beside the bar: the thumb still follows
    InjectMouseButton(VK_LBUTTON, false, POINT{150, 146});
    TestWindows::Pump();
    const std::vector<Request> wanted{
        {SB_THUMBTRACK, 38}, {SB_THUMBTRACK, 75}, {SB_THUMBPOSITION, 75}, {SB_ENDSCROLL, 0}};
    EXPECT_EQ(vertical, wanted);
    EXPECT_EQ(trackPositions, (std::vector<int>{38, 75}));
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 75);
}

// Held on an arrow, the request comes again until the button is released.
TEST_F(ScrollBars, AHeldArrowRepeats) {
    onRequest = [&](WORD code) {
        if (code == SB_LINEDOWN && vertical.size() == 3)
            InjectMouseButton(VK_LBUTTON, false, POINT{208, 195});
    };
    InjectMouseButton(VK_LBUTTON, true, POINT{208, 195});
    TestWindows::Pump();
    const std::vector<Request> wanted{{SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}};
    EXPECT_EQ(vertical, wanted);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 3);
}

// Held on the track, the pages stop once the thumb has come to the pointer:
// at 25 its bottom is at 100, at 50 it lies under the pointer.
TEST_F(ScrollBars, AHeldTrackStopsAtThePointer) {
    onRequest = [&](WORD code) {
        if (code == SB_PAGEDOWN && vertical.size() == 1)
            SetTimer(window, 7, 400, [](HWND held, UINT, UINT_PTR timer, DWORD) {
                KillTimer(held, timer);
                InjectMouseButton(VK_LBUTTON, false, POINT{208, 100});
            });
    };
    InjectMouseButton(VK_LBUTTON, true, POINT{208, 100});
    TestWindows::Pump();
    const std::vector<Request> wanted{{SB_PAGEDOWN, 0}, {SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}};
    EXPECT_EQ(vertical, wanted);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 50);
}

TEST_F(ScrollBars, ADisabledArrowSendsNothing) {
    EXPECT_TRUE(EnableScrollBar(window, SB_VERT, ESB_DISABLE_DOWN));
    EXPECT_FALSE(EnableScrollBar(window, SB_VERT, ESB_DISABLE_DOWN)) << "already so";
    ClickBar(195);
    EXPECT_TRUE(vertical.empty());
    EXPECT_EQ(PixelAt(window, 208, 200 - 8), GetSysColor(COLOR_GRAYTEXT));
    ClickBar(5);
    EXPECT_EQ(vertical.front(), Request(SB_LINEUP, 0));
}

// Where the thumb is drawn: the row of its inner highlight (a white line
// across it, which the dithered track never has) and of its dark bottom.
std::pair<int, int> ThumbRows(HWND window) {
    int top = -1;
    int bottom = -1;
    for (int y = 16; y < 184; ++y) {
        int white = 0;
        for (int x = 201; x < 214; ++x)
            white += PixelAt(window, x, y) == RGB(255, 255, 255) ? 1 : 0;
        if (white == 13)
            top = y - 1;
        if (PixelAt(window, 208, y) == GetSysColor(COLOR_3DDKSHADOW))
            bottom = y + 1;
    }
    return {top, bottom};
}

struct ThumbCase {
    int position;
    UINT page;
    int top, bottom;
};

class ThumbPlace : public ScrollBars, public ::testing::WithParamInterface<ThumbCase> {};

TEST_P(ThumbPlace, FollowsThePositionAndThePage) {
    const ThumbCase& thumb = GetParam();
    SetValues(SB_VERT, 0, 99, thumb.page, thumb.position);
    TestWindows::Pump();
    EXPECT_EQ(ThumbRows(window), std::make_pair(thumb.top, thumb.bottom));
    EXPECT_EQ(PixelAt(window, 208, 8), GetSysColor(COLOR_BTNTEXT)) << "the up arrow's glyph";
    EXPECT_EQ(PixelAt(window, 208, 191), GetSysColor(COLOR_BTNTEXT)) << "the down arrow's glyph";
}

INSTANTIATE_TEST_SUITE_P(Places, ThumbPlace,
                         ::testing::Values(ThumbCase{0, 25, 16, 58}, ThumbCase{75, 25, 142, 184},
                                           ThumbCase{40, 25, 83, 125}, ThumbCase{0, 50, 16, 100},
                                           ThumbCase{50, 0, 92, 108}));

// The pressed arrow is drawn pushed while it is held.
TEST_F(ScrollBars, APressedArrowLooksPushed) {
    const COLORREF raised = PixelAt(window, 200, 184);
    COLORREF pressed = 0;
    onRequest = [&](WORD code) {
        if (code == SB_LINEDOWN)
            pressed = PixelAt(window, 200, 184);
    };
    ClickBar(195);
    EXPECT_EQ(raised, GetSysColor(COLOR_3DHIGHLIGHT));
    EXPECT_EQ(pressed, GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(PixelAt(window, 200, 184), raised);
}

// A child's bar lies in its frame: the parent painting again over the child
// has the frame drawn again too.
TEST_F(ScrollBars, AChildsBarOutlivesItsParentsPaint) {
    HWND child = TestWindows::Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, {20, 20, 120, 120}, window, 1);
    TestWindows::Pump();
    EXPECT_EQ(PixelAt(window, 112, 28), GetSysColor(COLOR_BTNTEXT));
    InvalidateRect(window, nullptr, TRUE);
    TestWindows::Pump();
    EXPECT_EQ(PixelAt(window, 112, 28), GetSysColor(COLOR_BTNTEXT)) << "the up arrow's glyph";
    DestroyWindow(child);
}

// The "ScrollBar" control tells its parent, with itself as lParam.
class ScrollBarControl : public ::testing::Test {
protected:
    void SetUp() override {
        TestWindows::HandleNext([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            if (message != WM_VSCROLL && message != WM_HSCROLL)
                return std::nullopt;
            EXPECT_EQ(reinterpret_cast<HWND>(lParam), bar);
            EXPECT_EQ(message, static_cast<UINT>(WM_VSCROLL));
            requests.emplace_back(LOWORD(static_cast<DWORD>(wParam)), HIWORD(static_cast<DWORD>(wParam)));
            return 0;
        });
        parent = TestWindows::Create(WS_POPUP | WS_VISIBLE, {0, 0, 100, 200});
        bar = CreateWindowExA(0, WC_SCROLLBARA, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_VERT, 10, 10, 16, 150,
                              parent, nullptr, nullptr, nullptr);
        TestWindows::Pump();
    }
    void TearDown() override { DestroyWindow(parent); }

    TestWindows windows;
    HWND parent = nullptr;
    HWND bar = nullptr;
    std::vector<Request> requests;
};

TEST_F(ScrollBarControl, KeepsItsValuesByItsMessages) {
    ASSERT_NE(bar, nullptr);
    int minimum = -1;
    int maximum = -1;
    SendMessageA(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&minimum), reinterpret_cast<LPARAM>(&maximum));
    EXPECT_EQ(std::make_pair(minimum, maximum), std::make_pair(0, 0)) << "empty until given one";
    SendMessageA(bar, SBM_SETRANGE, 0, 50);
    EXPECT_EQ(SendMessageA(bar, SBM_SETPOS, 70, TRUE), 0);
    EXPECT_EQ(SendMessageA(bar, SBM_GETPOS, 0, 0), 50);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_PAGE, 0, 0, 10, 0, 0};
    EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &info, TRUE), 41);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 41);
    EXPECT_TRUE(EnableScrollBar(bar, SB_CTL, ESB_DISABLE_BOTH));
    EXPECT_FALSE(EnableScrollBar(bar, SB_CTL, ESB_DISABLE_BOTH));
}

TEST_F(ScrollBarControl, TellsItsParentByMouseAndKeys) {
    SetScrollRange(bar, SB_CTL, 0, 20, TRUE);
    SetScrollPos(bar, SB_CTL, 5, TRUE);
    InjectClick(VK_LBUTTON, POINT{18, 155});  // the down arrow
    TestWindows::Pump();
    EXPECT_EQ(GetFocus(), bar);
    for (UINT key : {VK_NEXT, VK_HOME, VK_END}) {
        InjectKey(key, true);
        InjectKey(key, false);
    }
    TestWindows::Pump();
    const std::vector<Request> wanted{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}, {SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0},
                                      {SB_TOP, 0},      {SB_ENDSCROLL, 0}, {SB_BOTTOM, 0},   {SB_ENDSCROLL, 0}};
    EXPECT_EQ(requests, wanted);
}

}  // namespace
