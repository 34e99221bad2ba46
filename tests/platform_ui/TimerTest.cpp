#include "WindowTestSupport.h"

namespace {

UINT_PTR procedureTimer = 0;
void CALLBACK_TimerProc(HWND, UINT, UINT_PTR id, DWORD) { procedureTimer = id; }

TEST(Timers, DeliveredFromTheQueueUntilKilled) {
    TestWindows windows;
    HWND window = TestWindows::Create(WS_POPUP, {0, 0, 10, 10});
    int ticks = 0;
    TestWindows::Handle(window, [&](HWND target, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_TIMER)
            return std::nullopt;
        EXPECT_EQ(wParam, 5u);
        if (++ticks == 3) {
            EXPECT_TRUE(KillTimer(target, 5));
            PostQuitMessage(0);
        }
        return 0;
    });
    EXPECT_EQ(SetTimer(window, 5, 1, nullptr), 5u);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0))
        DispatchMessageA(&message);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(KillTimer(window, 5));
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    DestroyWindow(window);
}

TEST(Timers, ThreadTimerCallsItsProcedure) {
    MSG message;
    const UINT_PTR id = SetTimer(nullptr, 0, 1, &CALLBACK_TimerProc);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(GetMessageA(&message, nullptr, WM_TIMER, WM_TIMER));
    EXPECT_EQ(message.hwnd, nullptr);
    EXPECT_EQ(message.wParam, id);
    DispatchMessageA(&message);
    EXPECT_EQ(procedureTimer, id);
    EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST(Timers, DestroyingTheWindowEndsItsTimers) {
    TestWindows windows;
    HWND window = TestWindows::Create(WS_POPUP, {0, 0, 10, 10});
    SetTimer(window, 1, 1, nullptr);
    DestroyWindow(window);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 30, QS_TIMER), WAIT_TIMEOUT);
}

}  // namespace
