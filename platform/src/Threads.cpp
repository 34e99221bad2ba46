// Events and threads (Threads.h).
#include "platform/Threads.h"

#include "platform/Errors.h"

#include "HandleTable.h"
#include "SignalObject.h"

#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {

// Signals the thread's handle when the thread's last thread-local object is
// gone: made first on the thread, so ended last.
struct EndNotice {
    std::shared_ptr<SignalObject> signal;
    ~EndNotice() {
        if (signal)
            signal->Set();
    }
};

void RunThread(std::shared_ptr<SignalObject> signal, LPTHREAD_START_ROUTINE start, LPVOID parameter,
               std::promise<DWORD> started) {
    thread_local EndNotice notice;
    notice.signal = signal;
    started.set_value(GetCurrentThreadId());
    const DWORD code = start(parameter);
    std::lock_guard guard(signal->lock);
    signal->exitCode = code;
}

}  // namespace

DWORD GetCurrentThreadId() { return static_cast<DWORD>(gettid()); }

DWORD GetTickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name) {
    if (name != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return AddSignalHandle(std::make_shared<SignalObject>(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event) {
    std::shared_ptr<SignalObject> signal = FindSignalHandle(event);
    if (!signal)
        return FALSE;
    signal->Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE event) {
    std::shared_ptr<SignalObject> signal = FindSignalHandle(event);
    if (!signal)
        return FALSE;
    signal->Reset();
    return TRUE;
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD id) {
    if (start == nullptr || creationFlags != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto signal = std::make_shared<SignalObject>(true, false, true);
    std::promise<DWORD> started;
    std::future<DWORD> threadId = started.get_future();
    try {
        std::thread(RunThread, signal, start, parameter, std::move(started)).detach();
    } catch (const std::system_error&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    const DWORD identity = threadId.get();
    if (id != nullptr)
        *id = identity;
    return AddSignalHandle(signal);
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
    std::shared_ptr<SignalObject> signal = FindSignalHandle(thread);
    if (!signal || !signal->thread || exitCode == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard guard(signal->lock);
    *exitCode = signal->signalled ? signal->exitCode : STILL_ACTIVE;
    return TRUE;
}
