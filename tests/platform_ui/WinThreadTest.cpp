#include "platform/ui/WinThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

namespace {

// Tells what it saw on its thread; runs its loop when asked to.
class ReportingThread : public CWinThread {
public:
    explicit ReportingThread(bool runLoop) : m_runLoop(runLoop) {}
    ~ReportingThread() override { gone.set_value(m_msgCur.message == WM_QUIT ? static_cast<int>(m_msgCur.wParam) : -1); }

    BOOL InitInstance() override
    {
        ranOn.set_value(AfxGetThread() == this ? ::GetCurrentThreadId() : 0);
        return m_runLoop;
    }

    std::promise<DWORD> ranOn;
    std::promise<int> gone;

private:
    bool m_runLoop;
};

// The object is gone before its thread is: wait for the thread too, so that no
// test leaves one running into the next or into the process's exit.
bool ThreadEnds(DWORD id)
{
    const std::filesystem::path task = "/proc/self/task/" + std::to_string(id);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::filesystem::exists(task)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct ThreadCase {
    const char* name;
    bool runLoop;
    int quitCode;
};

class FrameworkThreads : public ::testing::TestWithParam<ThreadCase> {};

TEST_P(FrameworkThreads, RunOnTheirOwnThreadAndDeleteThemselves)
{
    CWinThread* callerThread = AfxGetThread();
    auto* thread = new ReportingThread(GetParam().runLoop);
    std::future<DWORD> ranOn = thread->ranOn.get_future();
    std::future<int> gone = thread->gone.get_future();
    EXPECT_EQ(AfxGetThread(), callerThread);
    ASSERT_TRUE(thread->CreateThread());
    const DWORD id = ranOn.get();
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, ::GetCurrentThreadId());
    if (GetParam().runLoop) {
        EXPECT_TRUE(::PostThreadMessageA(id, WM_QUIT, 7, 0));
    }
    EXPECT_EQ(gone.get(), GetParam().quitCode);
    EXPECT_TRUE(ThreadEnds(id));
    EXPECT_EQ(AfxGetThread(), callerThread);
}

INSTANTIATE_TEST_SUITE_P(Ends, FrameworkThreads,
                         ::testing::Values(ThreadCase{"AfterInitInstance", false, -1},
                                           ThreadCase{"ByQuitToItsLoop", true, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
