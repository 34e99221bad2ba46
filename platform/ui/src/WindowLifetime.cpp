// Making and destroying windows.
#include "DisplayBackend.h"
#include "WindowClasses.h"
#include "WindowManager.h"

#include "platform/ui/Metrics.h"

#include "platform/Errors.h"

#include <algorithm>

namespace {

// Top-level windows without a position cascade from the work area's corner.
RECT DefaultRect(int x, int y, int width, int height, DWORD style, bool topLevel) {
    const bool overlapped = topLevel && (style & WS_POPUP) == 0;
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    if (x == CW_USEDEFAULT) {
        static int cascade = 0;
        const int step = overlapped ? GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME) : 0;
        x = work.left + step * (cascade % 8);
        y = work.top + step * (cascade % 8);
        cascade += overlapped ? 1 : 0;
    }
    if (width == CW_USEDEFAULT) {
        width = overlapped ? Width(work) * 3 / 4 : 0;
        height = overlapped ? Height(work) * 3 / 4 : 0;
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    return RECT{x, y, x + width, y + height};
}

HWND NewHandle() {
    WindowManager& manager = Manager();
    HWND handle = reinterpret_cast<HWND>(manager.nextHandle);
    manager.nextHandle += 2;
    return handle;
}

// The window as the class and arguments make it, before any message.
std::unique_ptr<WindowObject> MakeWindow(std::shared_ptr<WindowClass> windowClass, DWORD exStyle, DWORD style,
                                         const RECT& rect, HWND parent, HWND owner, HMENU menu, HINSTANCE instance) {
    auto window = std::make_unique<WindowObject>();
    window->handle = NewHandle();
    window->thread = GetCurrentThreadId();
    window->procedure = windowClass->procedure;
    window->extra.assign(static_cast<size_t>(windowClass->windowExtra), 0);
    ++windowClass->windows;
    window->windowClass = std::move(windowClass);
    if ((style & (WS_CHILD | WS_POPUP)) == 0)
        style |= WS_CLIPSIBLINGS | WS_CAPTION;
    window->style = style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
    window->exStyle = exStyle;
    window->parent = parent;
    window->owner = owner;
    if ((style & WS_CHILD) != 0)
        window->id = reinterpret_cast<UINT_PTR>(menu);
    else
        window->menu = menu;
    window->instance = instance;
    window->rect = rect;
    window->client = rect;
    window->normalRect = rect;
    return window;
}

void Unlink(WindowObject& window) {
    std::erase(SiblingsOf(window), window.handle);
    for (auto& [handle, queue] : Manager().queues) {
        std::erase_if(queue->posted, [&](const MSG& message) { return message.hwnd == window.handle; });
        std::erase_if(queue->input, [&](const QueuedInput& input) { return input.message.hwnd == window.handle; });
    }
    KillWindowTimers(QueueOf(window.thread), window.handle);
    --window.windowClass->windows;
    FreeSurface(window);
    Manager().windows.erase(window.handle);
}

// Windows of other threads were destroyed on their threads first; one that
// appeared since is taken out of the tree without its procedure running here.
bool OfThisThread(const WindowObject& window) { return window.thread == GetCurrentThreadId(); }

void SendDestroy(HWND window) {
    std::vector<HWND> children;
    {
        Guard guard = LockManager();
        const WindowObject* object = FindWindowObject(window);
        if (object == nullptr || !OfThisThread(*object))
            return;
    }
    Deliver(window, WM_DESTROY, 0, 0);
    {
        Guard guard = LockManager();
        if (const WindowObject* object = FindWindowObject(window))
            children = object->children;
    }
    for (HWND child : children)
        SendDestroy(child);
}

void SendNcDestroy(HWND window) {
    std::vector<HWND> children;
    bool own = false;
    {
        Guard guard = LockManager();
        WindowObject* object = FindWindowObject(window);
        if (object == nullptr)
            return;
        object->destroying = true;
        children = object->children;
        own = OfThisThread(*object);
    }
    for (HWND child : children)
        SendNcDestroy(child);
    if (own)
        Deliver(window, WM_NCDESTROY, 0, 0);
    Guard guard = LockManager();
    if (WindowObject* object = FindWindowObject(window))
        Unlink(*object);
}

void NotifyParent(HWND window, UINT event) {
    HWND parent = nullptr;
    UINT_PTR id = 0;
    {
        Guard guard = LockManager();
        const WindowObject* object = FindWindowObject(window);
        if (object == nullptr || (object->style & WS_CHILD) == 0 || (object->exStyle & WS_EX_NOPARENTNOTIFY) != 0)
            return;
        parent = object->parent;
        id = object->id;
    }
    SendMessageA(parent, WM_PARENTNOTIFY, MAKEWPARAM(static_cast<WORD>(event), static_cast<WORD>(id)),
                 reinterpret_cast<LPARAM>(window));
}

// The descendants of another thread nearest to the window.
void CollectOtherThreadsWindows(const WindowObject& window, std::vector<HWND>& found) {
    for (HWND child : window.children) {
        const WindowObject* object = FindWindowObject(child);
        if (!OfThisThread(*object))
            found.push_back(child);
        else
            CollectOtherThreadsWindows(*object, found);
    }
}

void DestroyOnItsThread(HWND window) {
    if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
        DestroyWindow(window);
    else
        DestroyOnOwnThread(window);
}

std::vector<HWND> OwnedWindows(HWND owner) {
    std::vector<HWND> owned;
    for (HWND window : Manager().topLevel)
        if (FindWindowObject(window)->owner == owner)
            owned.push_back(window);
    return owned;
}

int ShowCommandOf(DWORD style) {
    if ((style & WS_MAXIMIZE) != 0)
        return SW_SHOWMAXIMIZED;
    if ((style & WS_MINIMIZE) != 0)
        return SW_SHOWMINIMIZED;
    return SW_SHOW;
}

// A frame that sizes is made no smaller (nor larger) than its limits allow; its size.
SIZE KeepCreatedSizeWithinLimits(HWND handle, const MINMAXINFO& limits) {
    Guard guard = LockManager();
    WindowObject* object = FindWindowObject(handle);
    if (object == nullptr)
        return SIZE{};
    SIZE size{Width(object->rect), Height(object->rect)};
    if (!HasTrackingLimits(object->style, true))
        return size;
    size = WithinTrackingLimits(size, limits);
    object->rect.right = object->rect.left + size.cx;
    object->rect.bottom = object->rect.top + size.cy;
    object->client = object->rect;
    object->normalRect = object->rect;
    SizeSurface(*object);
    return size;
}

}  // namespace

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter) {
    ChooseDisplay();
    Guard guard = LockManager();
    const bool messageOnly = parent == HWND_MESSAGE;
    if (messageOnly)
        parent = nullptr;
    if (parent != nullptr && WindowOrError(parent) == nullptr)
        return nullptr;
    if ((style & WS_CHILD) != 0 && parent == nullptr && !messageOnly) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    std::shared_ptr<WindowClass> windowClass = FindClass(className, instance);
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    const bool child = (style & WS_CHILD) != 0 && parent != nullptr;
    HWND owner = child || parent == nullptr ? nullptr : TopLevelOf(parent);
    const RECT rect = DefaultRect(x, y, width, height, style, !child);
    std::unique_ptr<WindowObject> made = MakeWindow(std::move(windowClass), exStyle, style, rect,
                                                    child ? parent : nullptr, owner, menu, instance);
    made->messageOnly = messageOnly;
    CurrentQueue();
    const HWND handle = made->handle;
    std::vector<HWND>& siblings = SiblingsOf(*made);
    if (child)
        siblings.push_back(handle);
    else
        siblings.insert(siblings.begin(), handle);
    WindowObject& window = *made;
    Manager().windows.emplace(handle, std::move(made));
    SizeSurface(window);
    CREATESTRUCTA create{parameter, instance,   menu,       parent,        Height(rect), Width(rect),
                         rect.top,  rect.left,  static_cast<LONG>(style), windowName,    className,    exStyle};
    guard.unlock();

    if (!child && (style & (WS_THICKFRAME | WS_CAPTION)) != 0) {
        const SIZE size = KeepCreatedSizeWithinLimits(handle, AskMinMaxInfo(handle));
        create.cx = size.cx;
        create.cy = size.cy;
    }
    if (!Deliver(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        SendNcDestroy(handle);
        return nullptr;
    }
    CalculateClient(handle);
    if (Deliver(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    {
        guard.lock();
        WindowObject* object = FindWindowObject(handle);
        if (object == nullptr)
            return nullptr;
        object->created = true;
        const RECT client = object->client;
        guard.unlock();
        Deliver(handle, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(static_cast<WORD>(Width(client)), static_cast<WORD>(Height(client))));
        Deliver(handle, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(client.left), static_cast<WORD>(client.top)));
    }
    NotifyParent(handle, WM_CREATE);
    if ((style & WS_VISIBLE) != 0 && IsWindow(handle))
        ShowWindow(handle, ShowCommandOf(style));
    return IsWindow(handle) ? handle : nullptr;
}

BOOL DestroyWindow(HWND window) {
    std::vector<HWND> owned;
    std::vector<HWND> otherThreads;
    {
        Guard guard = LockManager();
        WindowObject* object = WindowOrError(window);
        if (object == nullptr)
            return FALSE;
        if (object->thread != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (object->destroying)
            return TRUE;
        object->destroying = true;
        owned = OwnedWindows(window);
        CollectOtherThreadsWindows(*object, otherThreads);
    }
    for (HWND child : otherThreads)
        DestroyOnOwnThread(child);
    for (HWND ownedWindow : owned)
        DestroyOnItsThread(ownedWindow);
    NotifyParent(window, WM_DESTROY);
    HideForDestruction(window);
    ForgetInputState(window);
    SendDestroy(window);
    SendNcDestroy(window);
    return TRUE;
}

BOOL IsWindow(HWND window) {
    Guard guard = LockManager();
    return FindWindowObject(window) != nullptr;
}

DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId) {
    Guard guard = LockManager();
    const WindowObject* object = WindowOrError(window);
    if (object == nullptr)
        return 0;
    if (processId != nullptr)
        *processId = static_cast<DWORD>(getpid());
    return object->thread;
}
