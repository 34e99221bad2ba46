// Sending, posting and retrieving messages.
#include "DisplayBackend.h"
#include "Keyboard.h"
#include "WindowManager.h"

#include "platform/ui/MessageLog.h"

#include "platform/Errors.h"

#include <algorithm>
#include <optional>

namespace {

HWND const OnlyThreadMessages = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));

bool InRange(UINT message, UINT filterMin, UINT filterMax) {
    return (filterMin == 0 && filterMax == 0) || (message >= filterMin && message <= filterMax);
}

// Answers the first message sent from another thread (the lock is released
// while the procedure runs).
void AnswerOneSent(ThreadQueue& queue, Guard& guard) {
    std::shared_ptr<SentMessage> sent = queue.sent.front();
    queue.sent.pop_front();
    ++queue.inSend;
    guard.unlock();
    LRESULT result = 0;
    if (sent->destroy) {
        result = DestroyWindow(sent->window);
        PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0);
    } else {
        result = Deliver(sent->window, sent->message, sent->wParam, sent->lParam);
    }
    guard.lock();
    --queue.inSend;
    sent->result = result;
    sent->done = true;
    if (sent->sender != nullptr)
        Wake(*sent->sender);
}

void AnswerSent(ThreadQueue& queue, Guard& guard) {
    while (!queue.sent.empty())
        AnswerOneSent(queue, guard);
}

const MSG& MessageOf(const MSG& message) { return message; }
const MSG& MessageOf(const QueuedInput& input) { return input.message; }

template <typename Entry>
bool TakeFrom(std::deque<Entry>& entries, Entry& taken, HWND filter, UINT filterMin, UINT filterMax, bool remove) {
    auto found = std::find_if(entries.begin(), entries.end(), [&](const Entry& candidate) {
        const MSG& message = MessageOf(candidate);
        return MatchesFilter(message.hwnd, message.message, filter, filterMin, filterMax);
    });
    if (found == entries.end())
        return false;
    taken = *found;
    if (remove)
        entries.erase(found);
    return true;
}

bool IsKeyDown(UINT message) { return message == WM_KEYDOWN || message == WM_SYSKEYDOWN; }

// The mouse button a button message is about, and whether it went down; 0 for other messages.
UINT ButtonOf(UINT message, bool& down) {
    struct ButtonMessages {
        UINT button;
        std::initializer_list<UINT> downs;
        std::initializer_list<UINT> ups;
    };
    static const ButtonMessages buttons[] = {
        {VK_LBUTTON, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_NCLBUTTONDOWN, WM_NCLBUTTONDBLCLK}, {WM_LBUTTONUP, WM_NCLBUTTONUP}},
        {VK_RBUTTON, {WM_RBUTTONDOWN, WM_RBUTTONDBLCLK, WM_NCRBUTTONDOWN, WM_NCRBUTTONDBLCLK}, {WM_RBUTTONUP, WM_NCRBUTTONUP}},
        {VK_MBUTTON, {WM_MBUTTONDOWN, WM_MBUTTONDBLCLK, WM_NCMBUTTONDOWN, WM_NCMBUTTONDBLCLK}, {WM_MBUTTONUP, WM_NCMBUTTONUP}},
    };
    for (const ButtonMessages& entry : buttons) {
        down = std::find(entry.downs.begin(), entry.downs.end(), message) != entry.downs.end();
        if (down || std::find(entry.ups.begin(), entry.ups.end(), message) != entry.ups.end())
            return entry.button;
    }
    return 0;
}

// GetKeyState follows the keys and mouse buttons of the input taken.
void NoteKeyTaken(const MSG& message) {
    BYTE* keys = Manager().keys;
    bool buttonDown = false;
    if (IsKeyDown(message.message)) {
        BYTE& key = keys[message.wParam & 0xFF];
        key = static_cast<BYTE>(((key & 0x80) != 0 ? key : key ^ 0x01) | 0x80);
    } else if (message.message == WM_KEYUP || message.message == WM_SYSKEYUP) {
        keys[message.wParam & 0xFF] &= 0x7F;
    } else if (const UINT button = ButtonOf(message.message, buttonDown); button != 0) {
        keys[button] = static_cast<BYTE>(buttonDown ? keys[button] | 0x80 : keys[button] & 0x7F);
    }
}

bool SameMessage(const MSG& a, const MSG& b) {
    return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam &&
           a.time == b.time;
}

// What a key press types, in the ANSI code page: the characters the display's
// layout gave it, else those of the US keyboard of injected input. Lock held.
std::string CharactersOfKeyDown(const MSG& message, const QueuedInput& lastKeyDown) {
    if (lastKeyDown.typed && SameMessage(message, lastKeyDown.message))
        return AnsiCharacters(*lastKeyDown.typed);
    const BYTE* keys = Manager().keys;
    const int character = CharacterOfKey(static_cast<UINT>(message.wParam), (keys[VK_SHIFT] & 0x80) != 0,
                                         (keys[VK_CONTROL] & 0x80) != 0);
    return character < 0 ? std::string() : std::string(1, static_cast<char>(character));
}

// The next message by the order of retrieval, without waiting.
bool Take(ThreadQueue& queue, Guard& guard, MSG& message, HWND filter, UINT filterMin, UINT filterMax, bool remove) {
    AnswerSent(queue, guard);
    bool found = TakeFrom(queue.posted, message, filter, filterMin, filterMax, remove);
    QueuedInput input;
    if (!found && TakeFrom(queue.input, input, filter, filterMin, filterMax, remove)) {
        found = true;
        message = input.message;
        if (remove)
            NoteKeyTaken(message);
        if (remove && IsKeyDown(message.message))
            queue.lastKeyDown = std::move(input);
    }
    if (!found && queue.quit && InRange(WM_QUIT, filterMin, filterMax)) {
        message = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, 0, {}};
        queue.quit = !remove;
        found = true;
    }
    if (!found && InRange(WM_PAINT, filterMin, filterMax)) {
        HWND window = WindowNeedingPaint(queue.thread, filter);
        if (window != nullptr) {
            message = MSG{window, WM_PAINT, 0, 0, 0, {}};
            found = true;
        }
    }
    if (!found && InRange(WM_TIMER, filterMin, filterMax))
        found = TakeDueTimer(queue, message, filter, remove);
    if (!found)
        return false;
    if (message.time == 0) {
        message.time = GetTickCount();
        message.pt = Manager().cursorPos;
    }
    queue.last = message;
    return true;
}

bool HasInput(const ThreadQueue& queue, UINT mask) {
    UINT status = 0;
    for (const QueuedInput& input : queue.input)
        status |= input.message.message >= WM_MOUSEFIRST && input.message.message <= WM_MOUSELAST ? QS_MOUSE : QS_KEY;
    return (status & mask) != 0;
}

UINT QueueStatus(const ThreadQueue& queue) {
    UINT status = 0;
    if (!queue.posted.empty() || queue.quit)
        status |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    if (HasInput(queue, QS_MOUSE))
        status |= QS_MOUSE;
    if (HasInput(queue, QS_KEY))
        status |= QS_KEY;
    if (!queue.sent.empty())
        status |= QS_SENDMESSAGE;
    if (WindowNeedingPaint(queue.thread, nullptr) != nullptr)
        status |= QS_PAINT;
    Clock::time_point due;
    if (NextTimerDue(queue, due) && due <= Clock::now())
        status |= QS_TIMER;
    return status;
}

// Sends to a window of another thread and answers what is sent to this one
// meanwhile; false with ERROR_TIMEOUT past the deadline.
bool SendAcross(ThreadQueue& receiver, Guard& guard, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                std::optional<Clock::time_point> deadline, LRESULT& result, bool destroy = false) {
    ThreadQueue& self = CurrentQueue();
    auto sent = std::make_shared<SentMessage>(SentMessage{window, message, wParam, lParam, 0, false, &self, destroy});
    receiver.sent.push_back(sent);
    Wake(receiver);
    while (!sent->done) {
        if (!self.sent.empty()) {
            AnswerOneSent(self, guard);
            continue;
        }
        if (!deadline) {
            self.wake.wait(guard);
        } else if (self.wake.wait_until(guard, *deadline) == std::cv_status::timeout && !sent->done) {
            sent->sender = nullptr;
            SetLastError(ERROR_TIMEOUT);
            return false;
        }
    }
    result = sent->result;
    return true;
}

bool Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, std::optional<Clock::time_point> deadline,
          LRESULT& result) {
    Guard guard = LockManager();
    const WindowObject* target = WindowOrError(window);
    if (target == nullptr)
        return false;
    if (target->thread != GetCurrentThreadId()) {
        ThreadQueue* receiver = ExistingQueue(target->thread);
        if (receiver == nullptr)
            return false;
        return SendAcross(*receiver, guard, window, message, wParam, lParam, deadline, result);
    }
    guard.unlock();
    result = Deliver(window, message, wParam, lParam);
    return true;
}

// Waits for the queue to change, for the next timer, or for the deadline.
void WaitForQueue(ThreadQueue& queue, Guard& guard, std::optional<Clock::time_point> deadline) {
    Clock::time_point due;
    if (NextTimerDue(queue, due) && (!deadline || due < *deadline))
        deadline = due;
    if (DisplayShown()) {
        const Clock::time_point slice = Clock::now() + DisplayPollInterval;
        if (!deadline || slice < *deadline)
            deadline = slice;
    }
    if (deadline)
        queue.wake.wait_until(guard, *deadline);
    else
        queue.wake.wait(guard);
}

// Reads the display's events, which may send and queue messages.
void PollDisplay(Guard& guard) {
    if (!DisplayShown())
        return;
    guard.unlock();
    PumpDisplay();
    guard.lock();
}

}  // namespace

bool MatchesFilter(HWND window, UINT message, HWND filter, UINT filterMin, UINT filterMax) {
    if (!InRange(message, filterMin, filterMax))
        return false;
    if (filter == nullptr)
        return true;
    if (filter == OnlyThreadMessages)
        return window == nullptr;
    return InTree(filter, window);
}

void DestroyOnOwnThread(HWND window) {
    Guard guard = LockManager();
    const WindowObject* target = FindWindowObject(window);
    ThreadQueue* owner = target != nullptr ? ExistingQueue(target->thread) : nullptr;
    LRESULT ignored = 0;
    if (owner != nullptr)
        SendAcross(*owner, guard, window, WM_NULL, 0, 0, std::nullopt, ignored, true);
}

LRESULT Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC procedure = nullptr;
    {
        Guard guard = LockManager();
        const WindowObject* object = FindWindowObject(window);
        if (object == nullptr)
            return 0;
        procedure = object->procedure;
    }
    LogDelivery(window, message, wParam, lParam);
    return procedure(window, message, wParam, lParam);
}

void QueueInput(ThreadQueue& queue, const MSG& message, std::optional<std::string> typed) {
    queue.input.push_back(QueuedInput{message, std::move(typed)});
    Wake(queue);
}

bool InputWaiting() {
    Guard guard = LockManager();
    return std::any_of(Manager().queues.begin(), Manager().queues.end(),
                       [](const auto& entry) { return !entry.second->input.empty(); });
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    Send(window, message, wParam, lParam, std::nullopt, result);
    return result;
}

LRESULT SendMessageTimeoutA(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT, UINT timeout,
                            DWORD_PTR* result) {
    LRESULT answer = 0;
    if (!Send(window, message, wParam, lParam, Clock::now() + std::chrono::milliseconds(timeout), answer))
        return 0;
    if (result != nullptr)
        *result = static_cast<DWORD_PTR>(answer);
    return TRUE;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == nullptr)
        return PostThreadMessageA(GetCurrentThreadId(), message, wParam, lParam);
    Guard guard = LockManager();
    const WindowObject* target = WindowOrError(window);
    if (target == nullptr)
        return FALSE;
    ThreadQueue& queue = QueueOf(target->thread);
    queue.posted.push_back(MSG{window, message, wParam, lParam, GetTickCount(), Manager().cursorPos});
    Wake(queue);
    return TRUE;
}

BOOL PostThreadMessageA(DWORD thread, UINT message, WPARAM wParam, LPARAM lParam) {
    Guard guard = LockManager();
    ThreadQueue* queue = thread == GetCurrentThreadId() ? &CurrentQueue() : ExistingQueue(thread);
    if (queue == nullptr) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    queue->posted.push_back(MSG{nullptr, message, wParam, lParam, GetTickCount(), Manager().cursorPos});
    Wake(*queue);
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    Guard guard = LockManager();
    ThreadQueue& queue = CurrentQueue();
    queue.quit = true;
    queue.quitCode = exitCode;
    Wake(queue);
}

BOOL GetMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax) {
    Guard guard = LockManager();
    if (window != nullptr && window != OnlyThreadMessages && WindowOrError(window) == nullptr)
        return -1;
    ThreadQueue& queue = CurrentQueue();
    for (;;) {
        PollDisplay(guard);
        if (Take(queue, guard, *message, window, filterMin, filterMax, true))
            return message->message != WM_QUIT;
        WaitForQueue(queue, guard, std::nullopt);
    }
}

BOOL PeekMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    Guard guard = LockManager();
    ThreadQueue& queue = CurrentQueue();
    PollDisplay(guard);
    return Take(queue, guard, *message, window, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0);
}

BOOL TranslateMessage(const MSG* message) {
    if (message == nullptr || !IsKeyDown(message->message))
        return FALSE;
    Guard guard = LockManager();
    ThreadQueue& queue = CurrentQueue();
    const std::string characters = CharactersOfKeyDown(*message, queue.lastKeyDown);
    if (characters.empty())
        return FALSE;
    // A character of several bytes in the ANSI code page arrives byte after byte.
    const UINT charMessage = message->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    for (char byte : characters)
        queue.posted.push_back(MSG{message->hwnd, charMessage, static_cast<WPARAM>(static_cast<unsigned char>(byte)),
                                   message->lParam, message->time, message->pt});
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* message) {
    if (message == nullptr)
        return 0;
    if (message->message == WM_TIMER && message->lParam != 0) {
        reinterpret_cast<TIMERPROC>(message->lParam)(message->hwnd, WM_TIMER, message->wParam, GetTickCount());
        return 0;
    }
    if (message->hwnd == nullptr)
        return 0;
    if (message->message == WM_PAINT)
        PaintFrameIfChanged(message->hwnd);
    return Deliver(message->hwnd, message->message, message->wParam, message->lParam);
}

DWORD GetQueueStatus(UINT flags) {
    Guard guard = LockManager();
    const UINT status = QueueStatus(CurrentQueue()) & flags;
    return MAKELONG(static_cast<WORD>(status), static_cast<WORD>(status));
}

BOOL WaitMessage() {
    Guard guard = LockManager();
    ThreadQueue& queue = CurrentQueue();
    for (;;) {
        PollDisplay(guard);
        if (QueueStatus(queue) != 0)
            return TRUE;
        WaitForQueue(queue, guard, std::nullopt);
    }
}

BOOL InSendMessage() {
    Guard guard = LockManager();
    return CurrentQueue().inSend > 0;
}

DWORD GetMessageTime() {
    Guard guard = LockManager();
    return CurrentQueue().last.time;
}

DWORD GetMessagePos() {
    Guard guard = LockManager();
    const POINT point = CurrentQueue().last.pt;
    return MAKELONG(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
}

namespace {

// The first signalled handle (all of them with waitAll), if any.
std::optional<DWORD> SignalledHandle(DWORD count, const HANDLE* handles, BOOL waitAll) {
    DWORD signalled = 0;
    for (DWORD index = 0; index < count; ++index) {
        if (WaitForSingleObject(handles[index], 0) != WAIT_OBJECT_0)
            continue;
        if (!waitAll)
            return WAIT_OBJECT_0 + index;
        ++signalled;
    }
    if (count > 0 && signalled == count)
        return WAIT_OBJECT_0;
    return std::nullopt;
}

// Process handles give no notice when they end, so a wait for them looks again this often.
constexpr auto HandlePollInterval = std::chrono::milliseconds(2);

}  // namespace

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask) {
    std::optional<Clock::time_point> deadline;
    if (milliseconds != INFINITE)
        deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    Guard guard = LockManager();
    ThreadQueue& queue = CurrentQueue();
    for (;;) {
        guard.unlock();
        const std::optional<DWORD> handle = SignalledHandle(count, handles, waitAll);
        guard.lock();
        if (handle)
            return *handle;
        if (!queue.sent.empty()) {
            AnswerSent(queue, guard);
            if ((wakeMask & QS_SENDMESSAGE) != 0)
                return WAIT_OBJECT_0 + count;
        }
        PollDisplay(guard);
        if ((QueueStatus(queue) & wakeMask) != 0)
            return WAIT_OBJECT_0 + count;
        if (deadline && Clock::now() >= *deadline)
            return WAIT_TIMEOUT;
        std::optional<Clock::time_point> until = deadline;
        if (count > 0) {
            const Clock::time_point slice = Clock::now() + HandlePollInterval;
            if (!until || slice < *until)
                until = slice;
        }
        WaitForQueue(queue, guard, until);
    }
}
