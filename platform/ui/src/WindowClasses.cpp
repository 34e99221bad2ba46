#include "WindowClasses.h"

#include "platform/Errors.h"
#include <strings.h>

#include <algorithm>
#include <cstring>

namespace {

bool SameName(const WindowClass& windowClass, LPCSTR name) {
    if (IS_INTRESOURCE(name))
        return windowClass.atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
    return strcasecmp(windowClass.name.c_str(), name) == 0;
}

// The class registered by this module under the name, if any.
std::shared_ptr<WindowClass> FindOwnClass(LPCSTR name, HINSTANCE instance) {
    for (auto& windowClass : Manager().classes)
        if (windowClass->instance == instance && SameName(*windowClass, name))
            return windowClass;
    return nullptr;
}

ATOM Register(const WNDCLASSEXA& description) {
    if (description.lpszClassName == nullptr || description.lpfnWndProc == nullptr || description.cbClsExtra < 0 ||
        description.cbWndExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Guard guard = LockManager();
    WindowManager& manager = Manager();
    if (FindOwnClass(description.lpszClassName, description.hInstance)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto windowClass = std::make_shared<WindowClass>();
    if (IS_INTRESOURCE(description.lpszClassName))
        windowClass->atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(description.lpszClassName));
    else {
        windowClass->name = description.lpszClassName;
        windowClass->atom = manager.nextAtom++;
    }
    windowClass->style = description.style;
    windowClass->procedure = description.lpfnWndProc;
    windowClass->windowExtra = description.cbWndExtra;
    windowClass->instance = description.hInstance;
    windowClass->icon = description.hIcon;
    windowClass->smallIcon = description.hIconSm;
    windowClass->cursor = description.hCursor;
    windowClass->background = description.hbrBackground;
    SetClassMenuName(*windowClass, description.lpszMenuName);
    windowClass->extra.assign(static_cast<size_t>(description.cbClsExtra), 0);
    manager.classes.push_back(windowClass);
    return windowClass->atom;
}

void Describe(const WindowClass& windowClass, WNDCLASSEXA& description) {
    description.style = windowClass.style;
    description.lpfnWndProc = windowClass.procedure;
    description.cbClsExtra = static_cast<int>(windowClass.extra.size());
    description.cbWndExtra = windowClass.windowExtra;
    description.hInstance = windowClass.instance;
    description.hIcon = windowClass.icon;
    description.hCursor = windowClass.cursor;
    description.hbrBackground = windowClass.background;
    description.lpszMenuName = windowClass.menuName;
    description.lpszClassName = windowClass.name.c_str();
    description.hIconSm = windowClass.smallIcon;
}

WindowClass* ClassOfWindow(HWND window) {
    WindowObject* object = WindowOrError(window);
    return object == nullptr ? nullptr : object->windowClass.get();
}

}  // namespace

void SetClassMenuName(WindowClass& windowClass, LPCSTR name) {
    if (name == nullptr || IS_INTRESOURCE(name)) {
        windowClass.menuNameText.clear();
        windowClass.menuName = name;
    } else {
        windowClass.menuNameText = name;
        windowClass.menuName = windowClass.menuNameText.c_str();
    }
}

std::shared_ptr<WindowClass> FindClass(LPCSTR name, HINSTANCE instance) {
    if (name == nullptr)
        return nullptr;
    if (auto own = FindOwnClass(name, instance))
        return own;
    for (auto& windowClass : Manager().classes)
        if ((windowClass->instance == nullptr || (windowClass->style & CS_GLOBALCLASS) != 0) &&
            SameName(*windowClass, name))
            return windowClass;
    return nullptr;
}

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
    if (windowClass == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSEXA description{sizeof(WNDCLASSEXA),
                            windowClass->style,
                            windowClass->lpfnWndProc,
                            windowClass->cbClsExtra,
                            windowClass->cbWndExtra,
                            windowClass->hInstance,
                            windowClass->hIcon,
                            windowClass->hCursor,
                            windowClass->hbrBackground,
                            windowClass->lpszMenuName,
                            windowClass->lpszClassName,
                            nullptr};
    return Register(description);
}

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
    if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Register(*windowClass);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    Guard guard = LockManager();
    auto windowClass = className == nullptr ? nullptr : FindOwnClass(className, instance);
    if (!windowClass) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (windowClass->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    std::erase(Manager().classes, windowClass);
    return TRUE;
}

BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR className, LPWNDCLASSEXA windowClass) {
    Guard guard = LockManager();
    auto found = FindClass(className, instance);
    if (!found || windowClass == nullptr) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    Describe(*found, *windowClass);
    return found->atom;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, LPWNDCLASSA windowClass) {
    WNDCLASSEXA description{};
    const BOOL atom = GetClassInfoExA(instance, className, &description);
    if (atom == 0 || windowClass == nullptr)
        return FALSE;
    *windowClass = WNDCLASSA{description.style,         description.lpfnWndProc, description.cbClsExtra,
                             description.cbWndExtra,    description.hInstance,   description.hIcon,
                             description.hCursor,       description.hbrBackground, description.lpszMenuName,
                             description.lpszClassName};
    return atom;
}

int GetClassNameA(HWND window, LPSTR name, int size) {
    Guard guard = LockManager();
    WindowClass* windowClass = ClassOfWindow(window);
    if (windowClass == nullptr || name == nullptr || size <= 0)
        return 0;
    const size_t count = std::min(windowClass->name.size(), static_cast<size_t>(size - 1));
    std::memcpy(name, windowClass->name.data(), count);
    name[count] = '\0';
    return static_cast<int>(count);
}

namespace {

ULONG_PTR ExchangeClassField(WindowClass& windowClass, int index, const LONG_PTR* value) {
    auto exchange = [value](auto& field) {
        const ULONG_PTR old = reinterpret_cast<ULONG_PTR>(field);
        if (value != nullptr)
            field = reinterpret_cast<std::remove_reference_t<decltype(field)>>(*value);
        return old;
    };
    auto exchangeNumber = [value](auto& field) {
        const ULONG_PTR old = static_cast<ULONG_PTR>(field);
        if (value != nullptr)
            field = static_cast<std::remove_reference_t<decltype(field)>>(*value);
        return old;
    };
    switch (index) {
    case GCLP_MENUNAME: {
        const ULONG_PTR old = reinterpret_cast<ULONG_PTR>(windowClass.menuName);
        if (value != nullptr)
            SetClassMenuName(windowClass, reinterpret_cast<LPCSTR>(*value));
        return old;
    }
    case GCLP_HBRBACKGROUND: return exchange(windowClass.background);
    case GCLP_HCURSOR: return exchange(windowClass.cursor);
    case GCLP_HICON: return exchange(windowClass.icon);
    case GCLP_HICONSM: return exchange(windowClass.smallIcon);
    case GCLP_HMODULE: return exchange(windowClass.instance);
    case GCLP_WNDPROC: return exchange(windowClass.procedure);
    case GCL_STYLE: return exchangeNumber(windowClass.style);
    case GCL_CBWNDEXTRA: return exchangeNumber(windowClass.windowExtra);
    case GCL_CBCLSEXTRA: return value == nullptr ? windowClass.extra.size() : 0;
    case GCW_ATOM: return value == nullptr ? windowClass.atom : 0;
    default: break;
    }
    ULONG_PTR old = 0;
    ExchangeExtraBytes(windowClass.extra, index, sizeof old, value, &old);
    return old;
}

}  // namespace

ULONG_PTR GetClassLongPtrA(HWND window, int index) {
    Guard guard = LockManager();
    WindowClass* windowClass = ClassOfWindow(window);
    return windowClass == nullptr ? 0 : ExchangeClassField(*windowClass, index, nullptr);
}

ULONG_PTR SetClassLongPtrA(HWND window, int index, LONG_PTR value) {
    Guard guard = LockManager();
    WindowClass* windowClass = ClassOfWindow(window);
    return windowClass == nullptr ? 0 : ExchangeClassField(*windowClass, index, &value);
}
