// What a window keeps: its fields and extra bytes, its text and its properties.
#include "WindowManager.h"

#include "platform/Errors.h"

#include <cstring>
#include <type_traits>

namespace {

// Reads, and with value writes, a field of the window (lock held).
LONG_PTR ExchangeField(WindowObject& window, int index, const LONG_PTR* value) {
    auto exchange = [value](auto& field) {
        using Field = std::remove_reference_t<decltype(field)>;
        LONG_PTR old = 0;
        if constexpr (std::is_pointer_v<Field>) {
            old = reinterpret_cast<LONG_PTR>(field);
            if (value != nullptr)
                field = reinterpret_cast<Field>(*value);
        } else {
            old = static_cast<LONG_PTR>(field);
            if (value != nullptr)
                field = static_cast<Field>(*value);
        }
        return old;
    };
    switch (index) {
    case GWLP_WNDPROC: return exchange(window.procedure);
    case GWLP_HINSTANCE: return exchange(window.instance);
    case GWLP_HWNDPARENT:
        if (window.parent != nullptr)
            return reinterpret_cast<LONG_PTR>(window.parent);
        return exchange(window.owner);
    case GWLP_ID: return exchange(window.id);
    case GWLP_USERDATA: return exchange(window.userData);
    case GWL_STYLE: return static_cast<LONG_PTR>(window.style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(window.exStyle);
    default: break;
    }
    LONG_PTR old = 0;
    ExchangeExtraBytes(window.extra, index, sizeof old, value, &old);
    return old;
}

// Styles change through WM_STYLECHANGING, which may alter the new value.
LONG_PTR ChangeStyle(HWND window, int index, DWORD value) {
    DWORD old = 0;
    {
        Guard guard = LockManager();
        WindowObject* object = WindowOrError(window);
        if (object == nullptr)
            return 0;
        old = index == GWL_STYLE ? object->style : object->exStyle;
    }
    STYLESTRUCT change{old, value};
    Deliver(window, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
    {
        Guard guard = LockManager();
        WindowObject* object = FindWindowObject(window);
        if (object == nullptr)
            return 0;
        (index == GWL_STYLE ? object->style : object->exStyle) = change.styleNew;
    }
    Deliver(window, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
    return static_cast<LONG_PTR>(old);
}

std::string PropertyName(LPCSTR name) {
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
    return name;
}

LONG_PTR GetOrSet(HWND window, int index, const LONG_PTR* value) {
    Guard guard = LockManager();
    WindowObject* object = WindowOrError(window);
    if (object == nullptr)
        return 0;
    SetLastError(0);
    return ExchangeField(*object, index, value);
}

}  // namespace

LONG_PTR GetWindowLongPtrA(HWND window, int index) { return GetOrSet(window, index, nullptr); }

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
    if (index == GWL_STYLE || index == GWL_EXSTYLE)
        return ChangeStyle(window, index, static_cast<DWORD>(value));
    return GetOrSet(window, index, &value);
}

LONG GetWindowLongA(HWND window, int index) {
    if (index < 0)
        return static_cast<LONG>(GetWindowLongPtrA(window, index));
    Guard guard = LockManager();
    WindowObject* object = WindowOrError(window);
    LONG old = 0;
    if (object != nullptr)
        ExchangeExtraBytes(object->extra, index, sizeof old, nullptr, &old);
    return old;
}

LONG SetWindowLongA(HWND window, int index, LONG value) {
    if (index < 0)
        return static_cast<LONG>(SetWindowLongPtrA(window, index, value));
    Guard guard = LockManager();
    WindowObject* object = WindowOrError(window);
    LONG old = 0;
    if (object != nullptr)
        ExchangeExtraBytes(object->extra, index, sizeof old, &value, &old);
    return old;
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

int GetWindowTextA(HWND window, LPSTR text, int size) {
    if (text == nullptr || size <= 0)
        return 0;
    text[0] = '\0';
    return static_cast<int>(SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthA(HWND window) { return static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0)); }

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr && SetWindowTextA(item, text);
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size) {
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) {
        if (text != nullptr && size > 0)
            text[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(item, text, size));
}


BOOL SetPropA(HWND window, LPCSTR name, HANDLE data) {
    Guard guard = LockManager();
    WindowObject* object = WindowOrError(window);
    if (object == nullptr || name == nullptr)
        return FALSE;
    object->properties[PropertyName(name)] = data;
    return TRUE;
}

HANDLE GetPropA(HWND window, LPCSTR name) {
    Guard guard = LockManager();
    const WindowObject* object = FindWindowObject(window);
    if (object == nullptr || name == nullptr)
        return nullptr;
    auto found = object->properties.find(PropertyName(name));
    return found == object->properties.end() ? nullptr : found->second;
}

HANDLE RemovePropA(HWND window, LPCSTR name) {
    Guard guard = LockManager();
    WindowObject* object = FindWindowObject(window);
    if (object == nullptr || name == nullptr)
        return nullptr;
    auto found = object->properties.find(PropertyName(name));
    if (found == object->properties.end())
        return nullptr;
    HANDLE data = found->second;
    object->properties.erase(found);
    return data;
}
