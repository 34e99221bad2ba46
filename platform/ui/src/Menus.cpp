// Menus in the table of drawing objects under a kind of their own.
#include "platform/ui/Menus.h"

#include "GdiObjects.h"

#include "platform/Errors.h"
#include "platform/FileBytes.h"
#include "platform/String.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr DWORD menuKind = 0x200;
constexpr int deepestPopup = 16;

struct MenuItem {
    UINT flags;
    UINT_PTR id;
    std::string text;
    HMENU popup;
};

struct Menu : GdiObject {
    Menu() : GdiObject(menuKind) {}
    ~Menu() override {
        for (const MenuItem& item : items) DestroyMenu(item.popup);
    }
    std::vector<MenuItem> items;
};

Menu* FindMenu(HMENU handle) { return Find<Menu>(reinterpret_cast<HGDIOBJ>(handle), menuKind); }

HMENU NewMenu() { return reinterpret_cast<HMENU>(AddGdiObject(std::make_unique<Menu>())); }

// The item by position or by command (searched through the popups too).
MenuItem* FindItem(HMENU handle, UINT item, UINT flags) {
    Menu* menu = FindMenu(handle);
    if (menu == nullptr) return nullptr;
    if ((flags & MF_BYPOSITION) != 0) return item < menu->items.size() ? &menu->items[item] : nullptr;
    for (MenuItem& entry : menu->items) {
        if (entry.popup == nullptr && entry.id == item) return &entry;
        if (entry.popup != nullptr)
            if (MenuItem* inner = FindItem(entry.popup, item, flags)) return inner;
    }
    return nullptr;
}

constexpr UINT stateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_MENUBARBREAK | MF_MENUBREAK |
                            MF_OWNERDRAW | MF_SEPARATOR | MF_HELP | MF_BITMAP;

MenuItem MakeItem(UINT flags, UINT_PTR item, LPCSTR text) {
    const bool popup = (flags & MF_POPUP) != 0;
    return {flags & stateFlags, popup ? 0 : item, text != nullptr && (flags & (MF_BITMAP | MF_OWNERDRAW)) == 0 ? text : "",
            popup ? reinterpret_cast<HMENU>(item) : nullptr};
}

// Reads the items of one level of a template; false for a template that is
// cut, too deep or not one.
class MenuTemplateReader {
public:
    MenuTemplateReader(const BYTE* data, size_t size) : data_(data), size_(size) {}

    bool ReadLevel(HMENU menu, int depth) {
        if (depth > deepestPopup) return false;
        for (;;) {
            WORD flags;
            if (!Word(flags)) return false;
            const bool popup = (flags & MF_POPUP) != 0;
            WORD id = 0;
            if (!popup && !Word(id)) return false;
            std::string text;
            if (!Text(text)) return false;
            HMENU inner = popup ? CreatePopupMenu() : nullptr;
            const UINT itemFlags = (flags & ~MF_END) | (!popup && id == 0 && text.empty() ? MF_SEPARATOR : 0);
            AppendMenuA(menu, itemFlags, popup ? reinterpret_cast<UINT_PTR>(inner) : id, text.c_str());
            if (popup && !ReadLevel(inner, depth + 1)) return false;
            if ((flags & MF_END) != 0) return true;
        }
    }
    bool Word(WORD& value) {
        if (offset_ + 2 > size_) return false;
        value = LoadLe16(data_ + offset_);
        offset_ += 2;
        return true;
    }

private:
    bool Text(std::string& text) {
        std::u16string units;
        for (WORD unit; Word(unit);) {
            if (unit == 0) {
                text = static_cast<LPCSTR>(CString(units.c_str(), static_cast<int>(units.size())));
                return true;
            }
            units += static_cast<char16_t>(unit);
        }
        return false;
    }
    const BYTE* data_;
    size_t size_;
    size_t offset_ = 0;
};

}  // namespace

HMENU CreateMenu() { return NewMenu(); }
HMENU CreatePopupMenu() { return NewMenu(); }

BOOL DestroyMenu(HMENU handle) {
    Menu* menu = FindMenu(handle);
    if (menu == nullptr) return FALSE;
    RemoveGdiObject(menu);
    return TRUE;
}

BOOL IsMenu(HMENU handle) { return FindMenu(handle) != nullptr; }

BOOL InsertMenuA(HMENU handle, UINT position, UINT flags, UINT_PTR item, LPCSTR text) {
    Menu* menu = FindMenu(handle);
    if (menu == nullptr || ((flags & MF_POPUP) != 0 && FindMenu(reinterpret_cast<HMENU>(item)) == nullptr)) return FALSE;
    auto at = menu->items.end();
    if ((flags & MF_BYPOSITION) != 0 && position < menu->items.size()) at = menu->items.begin() + position;
    if ((flags & MF_BYPOSITION) == 0 && position != static_cast<UINT>(-1)) {
        for (auto entry = menu->items.begin(); entry != menu->items.end(); ++entry)
            if (entry->popup == nullptr && entry->id == position) at = entry;
    }
    menu->items.insert(at, MakeItem(flags & ~MF_BYPOSITION, item, text));
    return TRUE;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR item, LPCSTR text) {
    return InsertMenuA(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, item, text);
}

BOOL DeleteMenu(HMENU handle, UINT position, UINT flags) {
    Menu* menu = FindMenu(handle);
    MenuItem* item = FindItem(handle, position, flags);
    if (menu == nullptr || item == nullptr) return FALSE;
    DestroyMenu(item->popup);
    for (auto entry = menu->items.begin(); entry != menu->items.end(); ++entry)
        if (&*entry == item) {
            menu->items.erase(entry);
            return TRUE;
        }
    // An item of a popup: delete it there.
    for (const MenuItem& entry : menu->items)
        if (entry.popup != nullptr && DeleteMenu(entry.popup, position, flags)) return TRUE;
    return FALSE;
}

int GetMenuItemCount(HMENU handle) {
    const Menu* menu = FindMenu(handle);
    return menu != nullptr ? static_cast<int>(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    const MenuItem* item = position >= 0 ? FindItem(menu, static_cast<UINT>(position), MF_BYPOSITION) : nullptr;
    if (item == nullptr || item->popup != nullptr) return static_cast<UINT>(-1);
    return static_cast<UINT>(item->id);
}

HMENU GetSubMenu(HMENU menu, int position) {
    const MenuItem* item = position >= 0 ? FindItem(menu, static_cast<UINT>(position), MF_BYPOSITION) : nullptr;
    return item != nullptr ? item->popup : nullptr;
}

int GetMenuStringA(HMENU menu, UINT position, LPSTR text, int size, UINT flags) {
    const MenuItem* item = FindItem(menu, position, flags);
    if (item == nullptr) return 0;
    const int length = static_cast<int>(item->text.size());
    if (text == nullptr || size <= 0) return length;
    const int copied = std::min(length, size - 1);
    std::memcpy(text, item->text.data(), static_cast<size_t>(copied));
    text[copied] = '\0';
    return copied;
}

UINT GetMenuState(HMENU menu, UINT position, UINT flags) {
    const MenuItem* item = FindItem(menu, position, flags);
    if (item == nullptr) return static_cast<UINT>(-1);
    if (item->popup == nullptr) return item->flags;
    return (item->flags & 0xFF) | static_cast<UINT>(GetMenuItemCount(item->popup)) << 8;
}

UINT EnableMenuItem(HMENU menu, UINT position, UINT enable) {
    MenuItem* item = FindItem(menu, position, enable & MF_BYPOSITION);
    if (item == nullptr) return static_cast<UINT>(-1);
    const UINT previous = item->flags & (MF_GRAYED | MF_DISABLED);
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return previous;
}

DWORD CheckMenuItem(HMENU menu, UINT position, UINT check) {
    MenuItem* item = FindItem(menu, position, check & MF_BYPOSITION);
    if (item == nullptr) return static_cast<DWORD>(-1);
    const DWORD previous = item->flags & MF_CHECKED;
    item->flags = (item->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}

HMENU LoadMenuIndirectA(const void* menuTemplate, DWORD size) {
    MenuTemplateReader reader(static_cast<const BYTE*>(menuTemplate), size);
    WORD version;
    WORD headerSize;
    const HMENU menu = CreateMenu();
    if (!reader.Word(version) || !reader.Word(headerSize) || version != 0 || headerSize != 0 ||
        !reader.ReadLevel(menu, 0)) {
        DestroyMenu(menu);
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return menu;
}

HMENU LoadMenuA(HINSTANCE instance, LPCSTR name) {
    const HRSRC found = FindResourceA(instance, name, RT_MENU);
    if (found == nullptr) return nullptr;
    return LoadMenuIndirectA(LockResource(LoadResource(instance, found)), SizeofResource(instance, found));
}
