// The window manager's state: the window and class tables and the thread
// queues, under one lock. Window procedures are never called with the lock
// held.
#pragma once

#include "ScrollBarLayout.h"

#include "platform/ui/Input.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Window.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

// Internal to the window layer: never exported.
#pragma GCC visibility push(hidden)

using Clock = std::chrono::steady_clock;

struct WindowClass {
    std::string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    LPCSTR menuName = nullptr;
    std::string menuNameText;
    std::vector<BYTE> extra;
    int windows = 0;
};

struct WindowObject {
    HWND handle = nullptr;
    DWORD thread = 0;
    std::shared_ptr<WindowClass> windowClass;
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string text;
    HWND parent = nullptr;  // null for top-level windows
    HWND owner = nullptr;
    bool messageOnly = false;
    std::vector<HWND> children;  // Z order, top first
    RECT rect{};                 // in the parent's client coordinates (the screen's)
    RECT client{};               // in the parent's client coordinates too
    RECT normalRect{};           // the restored rectangle
    UINT_PTR id = 0;
    HMENU menu = nullptr;
    HINSTANCE instance = nullptr;
    LONG_PTR userData = 0;
    std::vector<BYTE> extra;
    std::map<std::string, HANDLE> properties;
    RECT update{};  // bounding rectangle of the update region, client coordinates
    bool erase = false;
    bool frameDirty = false;  // WM_NCPAINT is due
    bool destroying = false;
    bool created = false;
    cairo_surface_t* surface = nullptr;  // top-level windows only
    unsigned long displayWindow = 0;     // the display's window of a shown top-level window
    HWND lastFocus = nullptr;            // of a top-level window: where in it the focus was last
    // The frame's bars (SB_HORZ, SB_VERT) and a scroll-bar control's own (SB_CTL).
    ScrollBarData scrollBars[3];
};

struct SentMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
    bool done = false;
    struct ThreadQueue* sender = nullptr;
    bool destroy = false;  // asks the receiving thread to destroy the window
};

struct Timer {
    HWND window;
    UINT_PTR id;
    UINT interval;
    TIMERPROC procedure;
    Clock::time_point due;
};

// Input queued to a thread. A key press from a display carries the characters
// its layout types (UTF-8); without them the key types what it types on the
// US keyboard of injected input.
struct QueuedInput {
    MSG message;
    std::optional<std::string> typed;
};

struct ThreadQueue {
    DWORD thread = 0;
    std::deque<MSG> posted;
    std::deque<QueuedInput> input;
    std::deque<std::shared_ptr<SentMessage>> sent;  // from other threads, to answer
    std::vector<Timer> timers;
    bool quit = false;
    int quitCode = 0;
    int inSend = 0;  // depth of messages from other threads being answered
    std::condition_variable wake;
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    MSG last{};
    QueuedInput lastKeyDown{};  // the key press taken last, for TranslateMessage
};

struct WindowManager {
    std::mutex lock;
    std::unordered_map<HWND, std::unique_ptr<WindowObject>> windows;
    std::vector<HWND> topLevel;  // Z order, top first
    uintptr_t nextHandle = 0x20000;
    std::vector<std::shared_ptr<WindowClass>> classes;
    ATOM nextAtom = 0xC000;
    std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
    HWND foreground = nullptr;
    HCURSOR cursor = nullptr;
    POINT cursorPos{};
    BYTE keys[256]{};       // as of the input taken last: 0x80 down, 0x01 toggled
    BYTE asyncKeys[256]{};  // as of the input delivered last
    UINT_PTR nextThreadTimer = 0x7FFF0000;
};

using Guard = std::unique_lock<std::mutex>;

WindowManager& Manager();
inline Guard LockManager() { return Guard(Manager().lock); }

// All with the lock held.
WindowObject* FindWindowObject(HWND window);
// Sets ERROR_INVALID_WINDOW_HANDLE when there is none.
WindowObject* WindowOrError(HWND window);
ThreadQueue& QueueOf(DWORD thread);
ThreadQueue& CurrentQueue();
ThreadQueue* ExistingQueue(DWORD thread);
std::vector<HWND>& SiblingsOf(const WindowObject& window);
HWND TopLevelOf(HWND window);
// The screen position of a window's client origin.
POINT ClientOrigin(const WindowObject& window);
// The client rectangle in screen coordinates.
RECT ScreenClientRect(const WindowObject& window);
RECT ScreenWindowRect(const WindowObject& window);
// Whether window is root or one of its descendants.
bool InTree(HWND root, HWND window);
bool Visible(const WindowObject& window);
bool Enabled(const WindowObject& window);
// The frame of a style around a client rectangle, added to rect.
void AddFrame(RECT& rect, DWORD style, DWORD exStyle, bool menu);
// Wakes the thread owning the queue.
void Wake(ThreadQueue& queue);
// Every window the thread owns, descendants after their ancestors.
std::vector<HWND> WindowsOfThread(DWORD thread);

// Destroys a window on the thread that owns it: sent to that thread, which
// destroys it while this one waits (answering what is sent to it meanwhile)
// and then finds WM_NULL in its queue, so a loop waiting for the window
// looks again. Lock not held.
void DestroyOnOwnThread(HWND window);

// Delivery: the message log, then the window's procedure. Lock not held.
LRESULT Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void LogDelivery(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues a message to the window's thread (lock held).
void QueueInput(ThreadQueue& queue, const MSG& message, std::optional<std::string> typed = std::nullopt);
// Whether some thread has input it has not taken yet. Lock not held.
bool InputWaiting();
// The keys (modifiers, mouse buttons) are up, whatever the layer saw of
// them: their releases went to another program. No messages. Lock not held.
void NoteKeysUp(const std::vector<UINT>& keys);

// Whether a message passes the filters of GetMessage/PeekMessage.
bool MatchesFilter(HWND window, UINT message, HWND filter, UINT filterMin, UINT filterMax);
// A visible window of the thread with something to paint, ancestors first.
HWND WindowNeedingPaint(DWORD thread, HWND filter);
// WM_TIMER of the first timer due that passes the filter; removing restarts it.
bool TakeDueTimer(ThreadQueue& queue, MSG& message, HWND filter, bool remove);

// Adds a rectangle of client coordinates to the update region of the window
// and of its visible children where they overlap it.
void AddToUpdate(WindowObject& window, const RECT& area, bool erase);
// What hit testing and drawing need of a window's frame; rectangles in screen coordinates.
struct FrameFacts {
    DWORD style = 0;
    DWORD exStyle = 0;
    bool menu = false;
    bool active = false;
    HWND parent = nullptr;
    std::string title;
    RECT window{};
    RECT client{};
};
// Lock not held; false for no window.
bool FrameFactsOf(HWND window, FrameFacts& facts);
// Whether the styles give the window a frame to draw.
bool HasFrame(const WindowObject& window);
// Asks for WM_NCPAINT before the window's next WM_PAINT.
void MarkFrameChanged(WindowObject& window);
// The deepest visible, enabled window at a screen point, by rectangles alone.
HWND DeepestWindowAt(POINT screen);

// Lock not held.
// The window at a screen point by WM_NCHITTEST, and its answer.
HWND HitWindow(POINT screen, LRESULT& hit);
// The client rectangle by WM_NCCALCSIZE.
void CalculateClient(HWND window);
void HideForDestruction(HWND window);
// The default answer to WM_WINDOWPOSCHANGED.
void SendMoveAndSize(HWND window, const WINDOWPOS& position);
void ActivateTopLevel(HWND window, WORD how);
// Where the focus goes when a top-level window is activated: the window in it
// that had the focus last while it can still take it, else the window itself.
// Lock not held.
HWND FocusOnActivation(HWND topLevel);
// Alt+Tab where no window manager takes it: the window below the active one
// (the one active before it), or with bottom the lowest, among the thread's
// shown and enabled captioned windows, minimised ones too. Lock not held.
HWND WindowToSwitchTo(HWND from, bool bottom);
// The window's limits: WM_GETMINMAXINFO asked over the defaults (maximised
// on the work area, or its parent's client area, tracked between SM_CXMINTRACK
// and SM_CXMAXTRACK); the largest tracking size never below the least.
MINMAXINFO AskMinMaxInfo(HWND window);
// Whether the styles hold a top-level window's size to its tracking limits:
// a sizing border, or an overlapped window, unless minimised.
bool HasTrackingLimits(DWORD style, bool topLevel);
SIZE WithinTrackingLimits(SIZE size, const MINMAXINFO& limits);
// The focus, capture and activation leave the window and its descendants; the
// activation goes to the next window, or stays when there is none and
// staysActiveAlone (a minimised window without a manager to keep its icon).
void ForgetInputState(HWND window, bool staysActiveAlone = false);
void InvalidateArea(HWND window, const RECT* rect, bool erase);
// Sends WM_NCPAINT when the frame changed since it was drawn.
void PaintFrameIfChanged(HWND window);
// The default answer to WM_NCPAINT.
void PaintFrame(HWND window);
// The default answer to WM_ERASEBKGND: the class background.
LRESULT EraseBackground(HWND window, HDC dc);
// Makes sure a top-level window's surface has its window's size.
void SizeSurface(WindowObject& window);
void FreeSurface(WindowObject& window);
void KillWindowTimers(ThreadQueue& queue, HWND window);
// The earliest timer due, if any.
bool NextTimerDue(const ThreadQueue& queue, Clock::time_point& due);

// Reads size bytes of the extra bytes at index into old, then writes value
// there unless it is null; false with ERROR_INVALID_INDEX past their end.
bool ExchangeExtraBytes(std::vector<BYTE>& bytes, int index, size_t size, const void* value, void* old);

LONG Width(const RECT& rect);
LONG Height(const RECT& rect);
bool Contains(const RECT& rect, POINT point);
RECT Intersect(const RECT& a, const RECT& b);
RECT Union(const RECT& a, const RECT& b);
bool Empty(const RECT& rect);
RECT Offset(const RECT& rect, LONG dx, LONG dy);

#pragma GCC visibility pop
