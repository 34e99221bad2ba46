#include "platform/ui/WinThread.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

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

// The layer's process-wide tables outlive every thread: a program whose
// thread still lets go of its objects while the program exits ends cleanly.
// Freed memory is filled (the allocator's per-thread caches, which it would
// not fill, are off), so that a table used after its end fails for sure.
TEST(ThreadEndingAtExit, StillFindsTheTablesOfTheLayer)
{
    std::vector<std::string> settings{"MALLOC_PERTURB_=165", "GLIBC_TUNABLES=glibc.malloc.tcache_count=0"};
    for (char** variable = environ; *variable != nullptr; ++variable)
        settings.emplace_back(*variable);
    std::vector<char*> environment;
    for (std::string& setting : settings)
        environment.push_back(setting.data());
    environment.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        execle(TEST_THREAD_ENDING_AT_EXIT, TEST_THREAD_ENDING_AT_EXIT, nullptr, environment.data());
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
