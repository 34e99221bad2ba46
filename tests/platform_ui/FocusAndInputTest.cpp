#include "WindowTestSupport.h"

#include "platform/ui/Metrics.h"

namespace {

// A frame at the screen's corner with two children side by side.
class FocusAndInput : public ::testing::Test {
protected:
    void SetUp() override {
        frame = TestWindows::Create(WS_POPUP | WS_VISIBLE, {0, 0, 200, 100});
        left = TestWindows::Create(WS_CHILD | WS_VISIBLE, {0, 0, 100, 100}, frame, 1);
        right = TestWindows::Create(WS_CHILD | WS_VISIBLE, {100, 0, 200, 100}, frame, 2);
        TestWindows::Pump();
        log.Clear();
    }
    void TearDown() override {
        ReleaseCapture();
        DestroyWindow(frame);
        TestWindows::Pump();
    }

    // The input messages taken from the queue, by window.
    std::vector<std::pair<HWND, UINT>> Input() {
        std::vector<std::pair<HWND, UINT>> result;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message >= WM_KEYFIRST && message.message <= WM_MOUSELAST)
                result.emplace_back(message.hwnd, message.message);
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        return result;
    }

    TestWindows windows;
    MessageLog log;
    HWND frame = nullptr;
    HWND left = nullptr;
    HWND right = nullptr;
};

TEST_F(FocusAndInput, SetFocusSendsKillThenSet) {
    SetFocus(left);
    log.Clear();
    EXPECT_EQ(SetFocus(right), left);
    EXPECT_EQ(GetFocus(), right);
    std::vector<std::pair<HWND, UINT>> focusMessages;
    for (const LoggedMessage& message : log.Messages())
        if (message.message == WM_KILLFOCUS || message.message == WM_SETFOCUS) {
            focusMessages.emplace_back(message.window, message.message);
            EXPECT_EQ(reinterpret_cast<HWND>(message.wParam), message.message == WM_KILLFOCUS ? right : left);
        }
    const std::vector<std::pair<HWND, UINT>> expected{{left, WM_KILLFOCUS}, {right, WM_SETFOCUS}};
    EXPECT_EQ(focusMessages, expected);

    EnableWindow(right, FALSE);
    EXPECT_EQ(GetFocus(), nullptr) << "a disabled window loses the focus";
    EnableWindow(right, TRUE);
}

TEST_F(FocusAndInput, ActivationMovesBetweenTopLevelWindows) {
    EXPECT_EQ(GetActiveWindow(), frame);
    HWND other = TestWindows::Create(WS_POPUP, {300, 300, 400, 400});
    ShowWindow(other, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), other);
    EXPECT_EQ(GetFocus(), other) << "the default WM_ACTIVATE answer gives the focus";
    EXPECT_EQ(Only(log.MessagesOf(frame), {WM_NCACTIVATE, WM_ACTIVATE}),
              (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE}));
    SetFocus(left);
    EXPECT_EQ(GetActiveWindow(), frame);
    DestroyWindow(frame);
    frame = nullptr;
    EXPECT_EQ(GetActiveWindow(), other);
    DestroyWindow(other);
}

TEST_F(FocusAndInput, ClicksGoToTheChildUnderThePoint) {
    InjectClick(VK_LBUTTON, POINT{150, 40});
    InjectClick(VK_LBUTTON, POINT{20, 40});
    const std::vector<std::pair<HWND, UINT>> expected{{right, WM_MOUSEMOVE}, {right, WM_LBUTTONDOWN},
                                                      {right, WM_LBUTTONUP}, {left, WM_MOUSEMOVE},
                                                      {left, WM_LBUTTONDOWN}, {left, WM_LBUTTONUP}};
    EXPECT_EQ(Input(), expected);
    // Hit testing and the cursor come as the input is delivered, before it is taken.
    EXPECT_EQ(Only(log.MessagesOf(right), {WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE}),
              (std::vector<UINT>{WM_NCHITTEST, WM_SETCURSOR, WM_NCHITTEST, WM_SETCURSOR, WM_NCHITTEST, WM_MOUSEMOVE}));
}

TEST_F(FocusAndInput, AChildOfTheActiveWindowIsAskedForItsActivation) {
    ASSERT_EQ(GetActiveWindow(), frame);
    InjectClick(VK_LBUTTON, POINT{150, 40});
    Input();
    // The child's default answer asks its parent first; the active frame is not activated again.
    EXPECT_EQ(Only(log.MessagesOf(right), {WM_MOUSEACTIVATE}), (std::vector<UINT>{WM_MOUSEACTIVATE}));
    EXPECT_EQ(Only(log.MessagesOf(frame), {WM_MOUSEACTIVATE, WM_ACTIVATE, WM_NCACTIVATE}),
              (std::vector<UINT>{WM_MOUSEACTIVATE}));
    log.Clear();
    SetWindowPos(right, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    InjectClick(VK_LBUTTON, POINT{150, 40});
    Input();
    EXPECT_TRUE(Only(log.MessagesOf(frame), {WM_MOUSEACTIVATE}).empty()) << "the active window itself is not asked";
}

TEST_F(FocusAndInput, MouseCoordinatesAreTheClientsAndADoubleClickIsSeen) {
    std::vector<LPARAM> points;
    TestWindows::Handle(right, [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message >= WM_LBUTTONDOWN && message <= WM_LBUTTONDBLCLK)
            points.push_back(lParam);
        return std::nullopt;
    });
    InjectClick(VK_LBUTTON, POINT{130, 40});
    InjectMouseButton(VK_LBUTTON, true, POINT{130, 40});
    const std::vector<std::pair<HWND, UINT>> expected{{right, WM_MOUSEMOVE}, {right, WM_LBUTTONDOWN},
                                                      {right, WM_LBUTTONUP}, {right, WM_LBUTTONDBLCLK}};
    EXPECT_EQ(Input(), expected);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(GET_X_LPARAM(points[0]), 30);
    EXPECT_EQ(GET_Y_LPARAM(points[0]), 40);
    InjectMouseButton(VK_LBUTTON, false, POINT{130, 40});
    Input();
}

TEST_F(FocusAndInput, ThePointerTakesTheClassCursorUnlessAParentSetsOne) {
    HCURSOR beam = LoadSystemCursor(IDC_IBEAM);
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(SystemCursorId(beam), 32513);
    const ULONG_PTR old = SetClassLongPtrA(left, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(beam));
    SetCursor(nullptr);
    InjectMouseMove(POINT{20, 20});
    EXPECT_EQ(GetCursor(), beam);

    HCURSOR hand = LoadSystemCursor(IDC_HAND);
    TestWindows::Handle(frame, [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_SETCURSOR)
            return std::nullopt;
        SetCursor(hand);
        return TRUE;
    });
    InjectMouseMove(POINT{30, 20});
    EXPECT_EQ(GetCursor(), hand);
    SetClassLongPtrA(left, GCLP_HCURSOR, static_cast<LONG_PTR>(old));
    Input();
}

TEST_F(FocusAndInput, CaptureTakesTheMouseWhereverItIs) {
    EXPECT_EQ(SetCapture(left), nullptr);
    EXPECT_EQ(GetCapture(), left);
    InjectMouseMove(POINT{150, 50});
    InjectMouseMove(POINT{500, 500});
    std::vector<LPARAM> moves;
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
        EXPECT_EQ(message.hwnd, left);
        moves.push_back(message.lParam);
    }
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(GET_X_LPARAM(moves[1]), 500);
    log.Clear();
    EXPECT_EQ(SetCapture(right), left);
    EXPECT_EQ(Only(log.MessagesOf(left), {WM_CAPTURECHANGED}), (std::vector<UINT>{WM_CAPTURECHANGED}));
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    InjectMouseMove(POINT{20, 20});
    PeekMessageA(&message, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
    EXPECT_EQ(message.hwnd, left);
}

TEST_F(FocusAndInput, KeysGoToTheFocusAndTranslateToCharacters) {
    SetFocus(right);
    std::string typed;
    TestWindows::Handle(right, [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_CHAR)
            typed += static_cast<char>(wParam);
        return std::nullopt;
    });
    InjectText("Ab1!");
    const auto input = Input();
    EXPECT_EQ(typed, "Ab1!");
    EXPECT_EQ(input.front(), std::make_pair(right, static_cast<UINT>(WM_KEYDOWN)));
    EXPECT_EQ(Only(log.MessagesOf(right), {WM_KEYDOWN, WM_CHAR, WM_KEYUP}).size(), 16u)
        << "shift, A, b, 1, shift, 1: down and up; four characters";
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    EXPECT_EQ(GetKeyState('A') & 0x8000, 0);
}

TEST_F(FocusAndInput, DisabledAndHiddenChildrenLetTheClickThrough) {
    struct Case {
        const char* what;
        void (*change)(HWND);
        void (*undo)(HWND);
    };
    const Case cases[] = {{"disabled", [](HWND w) { EnableWindow(w, FALSE); }, [](HWND w) { EnableWindow(w, TRUE); }},
                          {"hidden", [](HWND w) { ShowWindow(w, SW_HIDE); }, [](HWND w) { ShowWindow(w, SW_SHOW); }}};
    for (const Case& change : cases) {
        SCOPED_TRACE(change.what);
        change.change(right);
        EXPECT_EQ(WindowFromPoint(POINT{150, 50}), frame);
        change.undo(right);
        EXPECT_EQ(WindowFromPoint(POINT{150, 50}), right);
    }
}

}  // namespace
