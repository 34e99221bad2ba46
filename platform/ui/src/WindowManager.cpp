#include "WindowManager.h"

#include "platform/ui/Metrics.h"

#include "platform/Errors.h"

#include <algorithm>
#include <cstring>

namespace {

// Ends the windows of a thread that ends, and answers the messages still
// waiting for it, so no sender waits for a thread that is gone.
struct QueueKeeper {
    ~QueueKeeper() {
        const DWORD thread = GetCurrentThreadId();
        for (HWND window : RootsOfThread(thread))
            DestroyWindow(window);
        Guard guard = LockManager();
        WindowManager& manager = Manager();
        auto found = manager.queues.find(thread);
        if (found == manager.queues.end())
            return;
        for (auto& sent : found->second->sent) {
            sent->done = true;
            if (sent->sender != nullptr)
                Wake(*sent->sender);
        }
        manager.queues.erase(found);
    }

    // The thread's windows whose parents are not its own: top-level ones
    // and children it made in other threads' windows.
    static std::vector<HWND> RootsOfThread(DWORD thread) {
        Guard guard = LockManager();
        std::vector<HWND> roots;
        for (HWND window : WindowsOfThread(thread)) {
            const WindowObject* object = FindWindowObject(window);
            if (object->parent == nullptr || FindWindowObject(object->parent)->thread != thread)
                roots.push_back(window);
        }
        return roots;
    }
};

void CollectThreadWindows(const std::vector<HWND>& list, DWORD thread, std::vector<HWND>& result) {
    for (HWND handle : list) {
        const WindowObject* window = FindWindowObject(handle);
        if (window->thread == thread)
            result.push_back(handle);
        CollectThreadWindows(window->children, thread, result);
    }
}

}  // namespace

WindowManager& Manager() {
    static WindowManager* manager = new WindowManager;  // outlives every thread's last message
    return *manager;
}

WindowObject* FindWindowObject(HWND window) {
    auto& windows = Manager().windows;
    auto found = windows.find(window);
    return found == windows.end() ? nullptr : found->second.get();
}

WindowObject* WindowOrError(HWND window) {
    WindowObject* object = FindWindowObject(window);
    if (object == nullptr)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return object;
}

ThreadQueue& QueueOf(DWORD thread) {
    std::shared_ptr<ThreadQueue>& queue = Manager().queues[thread];
    if (!queue) {
        queue = std::make_shared<ThreadQueue>();
        queue->thread = thread;
    }
    return *queue;
}

ThreadQueue& CurrentQueue() {
    thread_local QueueKeeper keeper;
    return QueueOf(GetCurrentThreadId());
}

ThreadQueue* ExistingQueue(DWORD thread) {
    auto found = Manager().queues.find(thread);
    return found == Manager().queues.end() ? nullptr : found->second.get();
}

std::vector<HWND>& SiblingsOf(const WindowObject& window) {
    if (window.parent != nullptr)
        return FindWindowObject(window.parent)->children;
    return Manager().topLevel;
}

HWND TopLevelOf(HWND handle) {
    const WindowObject* window = FindWindowObject(handle);
    while (window != nullptr && window->parent != nullptr) {
        handle = window->parent;
        window = FindWindowObject(handle);
    }
    return window == nullptr ? nullptr : handle;
}

POINT ClientOrigin(const WindowObject& window) {
    POINT origin{window.client.left, window.client.top};
    if (window.parent != nullptr) {
        const POINT parent = ClientOrigin(*FindWindowObject(window.parent));
        origin.x += parent.x;
        origin.y += parent.y;
    }
    return origin;
}

RECT ScreenWindowRect(const WindowObject& window) {
    if (window.parent == nullptr)
        return window.rect;
    const POINT parent = ClientOrigin(*FindWindowObject(window.parent));
    return Offset(window.rect, parent.x, parent.y);
}

RECT ScreenClientRect(const WindowObject& window) {
    const POINT origin = ClientOrigin(window);
    return RECT{origin.x, origin.y, origin.x + Width(window.client), origin.y + Height(window.client)};
}

bool InTree(HWND root, HWND window) {
    for (const WindowObject* object = FindWindowObject(window); object != nullptr;
         object = FindWindowObject(object->parent))
        if (object->handle == root)
            return true;
    return false;
}

bool Visible(const WindowObject& window) {
    if ((window.style & WS_VISIBLE) == 0)
        return false;
    return window.parent == nullptr || Visible(*FindWindowObject(window.parent));
}

bool Enabled(const WindowObject& window) {
    if ((window.style & WS_DISABLED) != 0)
        return false;
    return window.parent == nullptr || Enabled(*FindWindowObject(window.parent));
}

void AddFrame(RECT& rect, DWORD style, DWORD exStyle, bool menu) {
    int edge = 0;
    if ((style & WS_THICKFRAME) != 0)
        edge = GetSystemMetrics(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) != 0 || (exStyle & WS_EX_DLGMODALFRAME) != 0)
        edge = GetSystemMetrics(SM_CXDLGFRAME);
    else if ((style & WS_BORDER) != 0)
        edge = GetSystemMetrics(SM_CXBORDER);
    if ((exStyle & WS_EX_CLIENTEDGE) != 0)
        edge += GetSystemMetrics(SM_CXEDGE);
    if ((exStyle & WS_EX_STATICEDGE) != 0)
        edge += GetSystemMetrics(SM_CXBORDER);
    rect.left -= edge;
    rect.right += edge;
    rect.top -= edge;
    rect.bottom += edge;
    if ((style & WS_CAPTION) == WS_CAPTION)
        rect.top -= GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) != 0 ? SM_CYSMCAPTION : SM_CYCAPTION);
    if (menu)
        rect.top -= GetSystemMetrics(SM_CYMENU);
    if ((style & WS_VSCROLL) != 0)
        rect.right += GetSystemMetrics(SM_CXVSCROLL);
    if ((style & WS_HSCROLL) != 0)
        rect.bottom += GetSystemMetrics(SM_CYHSCROLL);
}

void Wake(ThreadQueue& queue) { queue.wake.notify_all(); }

std::vector<HWND> WindowsOfThread(DWORD thread) {
    std::vector<HWND> result;
    CollectThreadWindows(Manager().topLevel, thread, result);
    return result;
}

bool ExchangeExtraBytes(std::vector<BYTE>& bytes, int index, size_t size, const void* value, void* old) {
    if (index < 0 || static_cast<size_t>(index) + size > bytes.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return false;
    }
    std::memcpy(old, bytes.data() + index, size);
    if (value != nullptr)
        std::memcpy(bytes.data() + index, value, size);
    return true;
}

LONG Width(const RECT& rect) { return rect.right - rect.left; }
LONG Height(const RECT& rect) { return rect.bottom - rect.top; }

bool Contains(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

bool Empty(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

RECT Intersect(const RECT& a, const RECT& b) {
    RECT result{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    return Empty(result) ? RECT{} : result;
}

RECT Union(const RECT& a, const RECT& b) {
    if (Empty(a))
        return b;
    if (Empty(b))
        return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

RECT Offset(const RECT& rect, LONG dx, LONG dy) {
    return RECT{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}
