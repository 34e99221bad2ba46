// Timers: kept in the queue of the thread that set them, due times on a steady clock.
#include "WindowManager.h"

#include "platform/Errors.h"

#include <algorithm>

namespace {

Timer* FindTimer(ThreadQueue& queue, HWND window, UINT_PTR id) {
    auto found = std::find_if(queue.timers.begin(), queue.timers.end(),
                              [&](const Timer& timer) { return timer.window == window && timer.id == id; });
    return found == queue.timers.end() ? nullptr : &*found;
}

}  // namespace

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC timerProc) {
    Guard guard = LockManager();
    if (window != nullptr) {
        const WindowObject* object = WindowOrError(window);
        if (object == nullptr)
            return 0;
        if (object->thread != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
    }
    ThreadQueue& queue = CurrentQueue();
    if (window == nullptr && (id == 0 || FindTimer(queue, nullptr, id) == nullptr))
        id = Manager().nextThreadTimer++;
    const UINT interval = std::clamp(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    const Timer timer{window, id, interval, timerProc, Clock::now() + std::chrono::milliseconds(interval)};
    if (Timer* existing = FindTimer(queue, window, id))
        *existing = timer;
    else
        queue.timers.push_back(timer);
    Wake(queue);
    return window == nullptr ? id : (id == 0 ? 1 : id);
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    Guard guard = LockManager();
    ThreadQueue& queue = CurrentQueue();
    const size_t removed =
        std::erase_if(queue.timers, [&](const Timer& timer) { return timer.window == window && timer.id == id; });
    if (removed == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

void KillWindowTimers(ThreadQueue& queue, HWND window) {
    std::erase_if(queue.timers, [&](const Timer& timer) { return timer.window == window; });
}

bool NextTimerDue(const ThreadQueue& queue, Clock::time_point& due) {
    if (queue.timers.empty())
        return false;
    due = std::min_element(queue.timers.begin(), queue.timers.end(), [](const Timer& a, const Timer& b) {
              return a.due < b.due;
          })->due;
    return true;
}

bool TakeDueTimer(ThreadQueue& queue, MSG& message, HWND filter, bool remove) {
    const Clock::time_point now = Clock::now();
    for (Timer& timer : queue.timers) {
        if (timer.due > now || !MatchesFilter(timer.window, WM_TIMER, filter, 0, 0))
            continue;
        message = MSG{timer.window, WM_TIMER, timer.id, reinterpret_cast<LPARAM>(timer.procedure), 0, {}};
        if (remove)
            timer.due = now + std::chrono::milliseconds(timer.interval);
        return true;
    }
    return false;
}
