#include "platform/Errors.h"
#include "platform/Handles.h"
#include "platform/Threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace {

struct EventCase {
    const char* name;
    BOOL manualReset;
    // What a second wait answers after a first one was released.
    DWORD secondWait;
};

class Events : public ::testing::TestWithParam<EventCase> {};

TEST_P(Events, ReleaseWaitsByTheirReset) {
    HANDLE event = CreateEventA(nullptr, GetParam().manualReset, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), GetParam().secondWait);
    EXPECT_TRUE(SetEvent(event));
    EXPECT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(event));
    EXPECT_FALSE(SetEvent(event));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

INSTANTIATE_TEST_SUITE_P(Resets, Events,
                         ::testing::Values(EventCase{"Manual", TRUE, WAIT_OBJECT_0},
                                           EventCase{"Automatic", FALSE, WAIT_TIMEOUT}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NamedEvents, AreRefused) {
    EXPECT_EQ(CreateEventA(nullptr, TRUE, FALSE, "shared"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// Seen by the thread's last thread-local object as it goes.
std::atomic<bool> threadLocalGone{false};
HANDLE eventForThread = nullptr;

struct LastWords {
    ~LastWords() { threadLocalGone = true; }
};

DWORD WaitForTheEvent(LPVOID) {
    thread_local LastWords words;
    (void)words;
    WaitForSingleObject(eventForThread, INFINITE);
    return 42;
}

TEST(Threads, TheHandleIsSignalledWithTheExitCodeOnceTheThreadIsGone) {
    eventForThread = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, &WaitForTheEvent, nullptr, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
    SetEvent(eventForThread);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(threadLocalGone);
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    // An ended thread stays signalled; an event is no thread.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    EXPECT_FALSE(GetExitCodeThread(eventForThread, &code));
    CloseHandle(thread);
    CloseHandle(eventForThread);
}

DWORD ReportOwnId(LPVOID seen) {
    *static_cast<DWORD*>(seen) = GetCurrentThreadId();
    return 0;
}

DWORD SteadyMilliseconds() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// Both are the platform library's, also in a process without the window layer.
TEST(Threads, KnowTheirIdentityAndTheTicksOfTheSteadyClock) {
    DWORD seen = 0;
    DWORD id = 0;
    const DWORD before = SteadyMilliseconds();
    HANDLE thread = CreateThread(nullptr, 0, &ReportOwnId, &seen, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    const DWORD ticks = GetTickCount();
    EXPECT_EQ(seen, id);
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_LE(ticks - before, SteadyMilliseconds() - before);
    CloseHandle(thread);
}

TEST(Threads, CreationFlagsAreRefused) {
    EXPECT_EQ(CreateThread(nullptr, 0, &WaitForTheEvent, nullptr, CREATE_SUSPENDED, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
