// Events and threads: a signalled state that waits can sleep on.
#pragma once

#include "platform/Base.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

// Internal to the platform library: never exported.
#pragma GCC visibility push(hidden)

struct SignalObject {
    SignalObject(bool manual, bool initial, bool ofThread = false)
        : manualReset(manual), thread(ofThread), signalled(initial) {}

    void Set() {
        std::lock_guard guard(lock);
        signalled = true;
        if (manualReset)
            changed.notify_all();
        else
            changed.notify_one();
    }
    void Reset() {
        std::lock_guard guard(lock);
        signalled = false;
    }
    // True once signalled, false at the deadline (none: no limit); an
    // automatic-reset object is taken by the wait that sees it.
    bool Wait(std::optional<std::chrono::steady_clock::time_point> deadline) {
        std::unique_lock guard(lock);
        auto isSignalled = [this] { return signalled; };
        if (!deadline)
            changed.wait(guard, isSignalled);
        else if (!changed.wait_until(guard, *deadline, isSignalled))
            return false;
        if (!manualReset)
            signalled = false;
        return true;
    }

    const bool manualReset;
    const bool thread;
    std::mutex lock;
    std::condition_variable changed;
    bool signalled;
    DWORD exitCode = 0;  // a thread's, once it has ended
};

#pragma GCC visibility pop
