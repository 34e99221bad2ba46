// Parents, children and owners: walking, searching and moving windows in the tree.
#include "WindowManager.h"

#include "platform/Errors.h"

#include <algorithm>
#include <strings.h>

namespace {

void CollectDescendants(const WindowObject& window, std::vector<HWND>& result) {
    for (HWND child : window.children) {
        result.push_back(child);
        CollectDescendants(*FindWindowObject(child), result);
    }
}

bool Enumerate(const std::vector<HWND>& windows, WNDENUMPROC callback, LPARAM parameter) {
    for (HWND window : windows)
        if (IsWindow(window) && !callback(window, parameter))
            return false;
    return true;
}

bool Matches(const WindowObject& window, LPCSTR className, LPCSTR windowName) {
    if (className != nullptr) {
        const WindowClass& windowClass = *window.windowClass;
        const bool same = IS_INTRESOURCE(className)
                              ? windowClass.atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(className))
                              : strcasecmp(windowClass.name.c_str(), className) == 0;
        if (!same)
            return false;
    }
    return windowName == nullptr || window.text == windowName;
}

HWND FindDirectChild(HWND dialog, int id) {
    const WindowObject* window = WindowOrError(dialog);
    if (window == nullptr)
        return nullptr;
    for (HWND child : window->children)
        if (static_cast<int>(FindWindowObject(child)->id) == id)
            return child;
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

}  // namespace

HWND GetParent(HWND window) {
    Guard guard = LockManager();
    const WindowObject* object = WindowOrError(window);
    if (object == nullptr)
        return nullptr;
    if ((object->style & WS_CHILD) != 0)
        return object->parent;
    return (object->style & WS_POPUP) != 0 ? object->owner : nullptr;
}

HWND SetParent(HWND window, HWND newParent) {
    Guard guard = LockManager();
    WindowObject* object = WindowOrError(window);
    if (object == nullptr || (newParent != nullptr && WindowOrError(newParent) == nullptr))
        return nullptr;
    for (HWND ancestor = newParent; ancestor != nullptr; ancestor = FindWindowObject(ancestor)->parent)
        if (ancestor == window) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    const HWND old = object->parent;
    std::erase(SiblingsOf(*object), window);
    object->parent = newParent;
    if (newParent != nullptr)
        FindWindowObject(newParent)->children.insert(FindWindowObject(newParent)->children.begin(), window);
    else
        Manager().topLevel.insert(Manager().topLevel.begin(), window);
    SizeSurface(*object);
    guard.unlock();
    InvalidateArea(window, nullptr, true);
    return old == nullptr ? GetDesktopWindow() : old;
}

HWND GetAncestor(HWND window, UINT flags) {
    Guard guard = LockManager();
    const WindowObject* object = WindowOrError(window);
    if (object == nullptr)
        return nullptr;
    switch (flags) {
    case GA_PARENT: return object->parent == nullptr ? GetDesktopWindow() : object->parent;
    case GA_ROOT: return TopLevelOf(window);
    case GA_ROOTOWNER: {
        HWND root = TopLevelOf(window);
        while (FindWindowObject(root)->owner != nullptr)
            root = FindWindowObject(root)->owner;
        return root;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

HWND GetWindow(HWND window, UINT command) {
    Guard guard = LockManager();
    const WindowObject* object = WindowOrError(window);
    if (object == nullptr)
        return nullptr;
    if (command == GW_CHILD)
        return object->children.empty() ? nullptr : object->children.front();
    if (command == GW_OWNER)
        return object->owner;
    if (command == GW_ENABLEDPOPUP) {
        for (HWND candidate : Manager().topLevel) {
            const WindowObject* popup = FindWindowObject(candidate);
            if (popup->owner == window && Visible(*popup) && Enabled(*popup))
                return candidate;
        }
        return nullptr;
    }
    const std::vector<HWND>& siblings = SiblingsOf(*object);
    auto position = std::find(siblings.begin(), siblings.end(), window);
    switch (command) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return position + 1 == siblings.end() ? nullptr : *(position + 1);
    case GW_HWNDPREV: return position == siblings.begin() ? nullptr : *(position - 1);
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

HWND GetTopWindow(HWND window) {
    if (window == nullptr || window == GetDesktopWindow()) {
        Guard guard = LockManager();
        return Manager().topLevel.empty() ? nullptr : Manager().topLevel.front();
    }
    return GetWindow(window, GW_CHILD);
}

BOOL IsChild(HWND parent, HWND window) {
    Guard guard = LockManager();
    const WindowObject* object = FindWindowObject(window);
    while (object != nullptr && (object->style & WS_CHILD) != 0) {
        if (object->parent == parent)
            return TRUE;
        object = FindWindowObject(object->parent);
    }
    return FALSE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM parameter) {
    std::vector<HWND> windows;
    {
        Guard guard = LockManager();
        const WindowObject* object = WindowOrError(parent);
        if (object == nullptr)
            return FALSE;
        CollectDescendants(*object, windows);
    }
    return Enumerate(windows, callback, parameter);
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM parameter) {
    std::vector<HWND> windows;
    {
        Guard guard = LockManager();
        for (HWND window : Manager().topLevel)
            if (!FindWindowObject(window)->messageOnly)
                windows.push_back(window);
    }
    return Enumerate(windows, callback, parameter);
}

BOOL EnumThreadWindows(DWORD thread, WNDENUMPROC callback, LPARAM parameter) {
    std::vector<HWND> windows;
    {
        Guard guard = LockManager();
        for (HWND window : Manager().topLevel)
            if (FindWindowObject(window)->thread == thread)
                windows.push_back(window);
    }
    return Enumerate(windows, callback, parameter);
}

HWND FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
    Guard guard = LockManager();
    const std::vector<HWND>* windows = &Manager().topLevel;
    if (parent != nullptr && parent != GetDesktopWindow()) {
        const WindowObject* object = WindowOrError(parent);
        if (object == nullptr)
            return nullptr;
        windows = &object->children;
    }
    auto position = windows->begin();
    if (childAfter != nullptr) {
        position = std::find(windows->begin(), windows->end(), childAfter);
        if (position != windows->end())
            ++position;
    }
    for (; position != windows->end(); ++position) {
        const WindowObject* object = FindWindowObject(*position);
        if (!object->messageOnly && Matches(*object, className, windowName))
            return *position;
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
    return FindWindowExA(nullptr, nullptr, className, windowName);
}

HWND GetDlgItem(HWND dialog, int id) {
    Guard guard = LockManager();
    return FindDirectChild(dialog, id);
}

int GetDlgCtrlID(HWND window) {
    Guard guard = LockManager();
    const WindowObject* object = WindowOrError(window);
    return object == nullptr || (object->style & WS_CHILD) == 0 ? 0 : static_cast<int>(object->id);
}

int SetDlgCtrlID(HWND window, int id) {
    Guard guard = LockManager();
    WindowObject* object = WindowOrError(window);
    if (object == nullptr)
        return 0;
    const int old = static_cast<int>(object->id);
    object->id = static_cast<UINT_PTR>(id);
    return old;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item == nullptr ? 0 : SendMessageA(item, message, wParam, lParam);
}

HMENU GetMenu(HWND window) {
    Guard guard = LockManager();
    const WindowObject* object = WindowOrError(window);
    return object == nullptr || (object->style & WS_CHILD) != 0 ? nullptr : object->menu;
}

BOOL SetMenu(HWND window, HMENU menu) {
    {
        Guard guard = LockManager();
        WindowObject* object = WindowOrError(window);
        if (object == nullptr)
            return FALSE;
        if ((object->style & WS_CHILD) != 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        object->menu = menu;
    }
    return SetWindowPos(window, nullptr, 0, 0, 0, 0,
                        SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}
