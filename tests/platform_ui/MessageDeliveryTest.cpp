#include "WindowTestSupport.h"

#include "platform/Handles.h"
#include "platform/Threads.h"

#include <atomic>
#include <future>
#include <thread>

namespace {

class MessageDelivery : public ::testing::Test {
protected:
    TestWindows windows;
    MessageLog log;
};

TEST_F(MessageDelivery, CreationAndDestructionOfATreeInOrder) {
    HWND parent = TestWindows::Create(WS_OVERLAPPEDWINDOW, {10, 10, 300, 200});
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(Only(log.MessagesOf(parent), {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}),
              (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
    HWND child = TestWindows::Create(WS_CHILD | WS_VISIBLE, {0, 0, 50, 50}, parent, 7);
    HWND grandChild = TestWindows::Create(WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, child, 8);
    EXPECT_EQ(Only(log.MessagesOf(parent), {WM_PARENTNOTIFY}), (std::vector<UINT>{WM_PARENTNOTIFY}));
    log.Clear();

    ASSERT_TRUE(DestroyWindow(parent));
    std::vector<std::pair<HWND, UINT>> order;
    for (const LoggedMessage& message : log.Messages())
        if (message.message == WM_DESTROY || message.message == WM_NCDESTROY)
            order.emplace_back(message.window, message.message);
    const std::vector<std::pair<HWND, UINT>> expected{{parent, WM_DESTROY},        {child, WM_DESTROY},
                                                      {grandChild, WM_DESTROY},    {grandChild, WM_NCDESTROY},
                                                      {child, WM_NCDESTROY},       {parent, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(grandChild));
    EXPECT_FALSE(DestroyWindow(parent));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(MessageDelivery, CreationRefusedByTheProcedure) {
    struct Case {
        UINT message;
        LRESULT answer;
    };
    for (const Case& refusal : {Case{WM_NCCREATE, FALSE}, Case{WM_CREATE, -1}}) {
        SCOPED_TRACE(refusal.message);
        HWND made = nullptr;
        TestWindows::HandleNext([&](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            made = window;
            if (message == refusal.message)
                return refusal.answer;
            return std::nullopt;
        });
        EXPECT_EQ(TestWindows::Create(WS_POPUP, {0, 0, 10, 10}), nullptr);
        EXPECT_FALSE(IsWindow(made));
        EXPECT_EQ(log.MessagesOf(made).back(), static_cast<UINT>(WM_NCDESTROY));
    }
}

TEST_F(MessageDelivery, PostedMessagesComeInOrderThenQuit) {
    HWND window = TestWindows::Create(WS_POPUP, {0, 0, 10, 10});
    PostMessageA(window, WM_USER + 1, 1, 0);
    PostQuitMessage(3);
    PostMessageA(window, WM_USER + 2, 2, 0);
    PostThreadMessageA(GetCurrentThreadId(), WM_USER + 3, 3, 0);

    std::vector<UINT> taken;
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0)) {
        taken.push_back(message.message);
        DispatchMessageA(&message);
    }
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_EQ(taken, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3}));
    EXPECT_EQ(Only(log.MessagesOf(window), {WM_USER + 1, WM_USER + 2}), (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    DestroyWindow(window);
}

TEST_F(MessageDelivery, PeekFiltersByWindowAndRange) {
    HWND first = TestWindows::Create(WS_POPUP, {0, 0, 10, 10});
    HWND second = TestWindows::Create(WS_POPUP, {0, 0, 10, 10});
    PostMessageA(first, WM_USER + 1, 0, 0);
    PostMessageA(second, WM_USER + 2, 0, 0);
    PostMessageA(first, WM_APP, 0, 0);

    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, second, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.message, WM_USER + 2);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_APP, WM_APP, PM_REMOVE));
    EXPECT_EQ(message.hwnd, first);
    ASSERT_TRUE(PeekMessageA(&message, first, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER + 1);
    EXPECT_FALSE(PeekMessageA(&message, first, 0, 0, PM_REMOVE));
    EXPECT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(GetMessageA(&message, reinterpret_cast<HWND>(0x1234), 0, 0), -1);
    DestroyWindow(first);
    DestroyWindow(second);
}

TEST_F(MessageDelivery, SendToTheSameThreadCallsAtOnce) {
    HWND window = TestWindows::Create(WS_POPUP, {0, 0, 10, 10});
    TestWindows::Handle(window, [](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER)
            return static_cast<LRESULT>(wParam * 2);
        return std::nullopt;
    });
    EXPECT_EQ(SendMessageA(window, WM_USER, 21, 0), 42);
    EXPECT_EQ(SendMessageA(reinterpret_cast<HWND>(0x1234), WM_USER, 21, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    DestroyWindow(window);
}

// Two threads, each with a window, send to each other while the other waits:
// each keeps answering, so neither waits forever.
TEST_F(MessageDelivery, CrossThreadSendsWhileBothPump) {
    HWND mine = TestWindows::Create(WS_POPUP, {0, 0, 10, 10});
    std::promise<HWND> theirsMade;
    std::atomic<DWORD> theirThread{0};
    std::atomic<DWORD> answeredOn{0};

    std::thread other([&] {
        HWND theirs = TestWindows::Create(WS_POPUP, {0, 0, 10, 10});
        theirThread = GetCurrentThreadId();
        TestWindows::Handle(theirs, [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
            if (message != WM_USER)
                return std::nullopt;
            // Sends back while the first thread waits for this answer.
            return SendMessageA(mine, WM_USER + 1, wParam + 1, 0) + 100;
        });
        theirsMade.set_value(theirs);
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0))
            DispatchMessageA(&message);
        DestroyWindow(theirs);
    });
    HWND theirs = theirsMade.get_future().get();
    TestWindows::Handle(mine, [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_USER + 1)
            return std::nullopt;
        answeredOn = GetCurrentThreadId();
        return static_cast<LRESULT>(wParam * 10);
    });

    EXPECT_EQ(SendMessageA(theirs, WM_USER, 4, 0), 150);
    EXPECT_EQ(answeredOn.load(), GetCurrentThreadId());
    EXPECT_TRUE(PostThreadMessageA(theirThread, WM_QUIT, 0, 0));
    other.join();
    EXPECT_EQ(SendMessageA(theirs, WM_USER, 4, 0), 0);
    EXPECT_FALSE(PostThreadMessageA(theirThread, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
    DestroyWindow(mine);
}

TEST_F(MessageDelivery, SendTimeoutToAThreadThatDoesNotAnswer) {
    std::promise<HWND> made;
    std::promise<void> release;
    std::thread other([&] {
        HWND window = TestWindows::Create(WS_POPUP, {0, 0, 10, 10});
        made.set_value(window);
        release.get_future().wait();
        TestWindows::Pump();
        DestroyWindow(window);
    });
    HWND window = made.get_future().get();
    DWORD_PTR result = 7;
    EXPECT_EQ(SendMessageTimeoutA(window, WM_USER, 0, 0, SMTO_NORMAL, 20, &result), 0);
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    EXPECT_EQ(result, 7u);
    release.set_value();
    other.join();
}

TEST_F(MessageDelivery, MsgWaitWakesForPostedMessages) {
    std::thread poster;
    const DWORD self = GetCurrentThreadId();
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    poster = std::thread([self] { PostThreadMessageA(self, WM_USER + 5, 0, 0); });
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
    poster.join();
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER + 5);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT), WAIT_TIMEOUT);
}

TEST_F(MessageDelivery, MsgWaitWakesForAProcessThatEnds) {
    char commandLine[] = "true";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
    CloseHandle(process.hProcess);
}

TEST_F(MessageDelivery, AThreadThatEndsTakesItsWindowsAlong) {
    HWND made = nullptr;
    std::thread maker([&] { made = TestWindows::Create(WS_POPUP, {0, 0, 10, 10}); });
    maker.join();
    EXPECT_FALSE(IsWindow(made));
    EXPECT_EQ(log.MessagesOf(made).back(), static_cast<UINT>(WM_NCDESTROY));
}

TEST_F(MessageDelivery, MsgWaitAnswersSendsUntilAnEventIsSet) {
    HWND mine = TestWindows::Create(WS_POPUP, {0, 0, 10, 10});
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread other([&] {
        SendMessageA(mine, WM_USER, 0, 0);
        SetEvent(event);
    });
    DWORD answer = WAIT_TIMEOUT;
    while ((answer = MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_SENDMESSAGE)) == WAIT_OBJECT_0 + 1) {
    }
    EXPECT_EQ(answer, WAIT_OBJECT_0);
    other.join();
    EXPECT_EQ(Only(log.MessagesOf(mine), {WM_USER}), std::vector<UINT>{WM_USER});
    CloseHandle(event);
    DestroyWindow(mine);
}

// The child's procedure runs on its own thread, before its parent hears of
// the destruction; that thread's loop wakes to find its window gone.
TEST_F(MessageDelivery, AChildOfAnotherThreadIsDestroyedOnItsThreadFirst) {
    HWND parent = TestWindows::Create(WS_POPUP, {0, 0, 100, 100});
    std::promise<HWND> childMade;
    std::atomic<DWORD> destroyedOn{0};
    DWORD childThread = 0;
    std::thread other([&] {
        // The parent's thread does not pump here: it is told nothing.
        HWND child = TestWindows::Create(WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, parent, 5, WS_EX_NOPARENTNOTIFY);
        childThread = GetCurrentThreadId();
        TestWindows::Handle(child, [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message == WM_DESTROY)
                destroyedOn = GetCurrentThreadId();
            return std::nullopt;
        });
        childMade.set_value(child);
        MSG message;
        while (IsWindow(child) && GetMessageA(&message, nullptr, 0, 0))
            DispatchMessageA(&message);
    });
    HWND child = childMade.get_future().get();
    log.Clear();
    ASSERT_TRUE(DestroyWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    other.join();
    EXPECT_EQ(destroyedOn.load(), childThread);
    std::vector<HWND> destroyed;
    for (const LoggedMessage& message : log.Messages())
        if (message.message == WM_DESTROY)
            destroyed.push_back(message.window);
    EXPECT_EQ(destroyed, (std::vector<HWND>{child, parent}));
}

TEST_F(MessageDelivery, AThreadThatEndsTakesItsChildrenInOtherThreadsWindowsAlong) {
    HWND parent = TestWindows::Create(WS_POPUP, {0, 0, 100, 100});
    HWND child = nullptr;
    std::thread maker(
        [&] { child = TestWindows::Create(WS_CHILD, {0, 0, 10, 10}, parent, 5, WS_EX_NOPARENTNOTIFY); });
    maker.join();
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
    DestroyWindow(parent);
}

}  // namespace
