#include "platform/ui/Menus.h"

#include "platform/Errors.h"
#include "platform/FileBytes.h"
#include "platform/String.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct MenuItem {
    UINT type = MFT_STRING;
    UINT state = MFS_ENABLED;
    UINT id = 0;
    HMENU subMenu = nullptr;
    std::string text;
    ULONG_PTR data = 0;
    HBITMAP bitmap = nullptr;
    HBITMAP checkedMark = nullptr;
    HBITMAP uncheckedMark = nullptr;
};

struct MenuObject {
    std::vector<MenuItem> items;
};

constexpr UINT typeFlags = MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY;
constexpr UINT stateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT;
constexpr UINT notFound = static_cast<UINT>(-1);
// Pop-up menus nested deeper than this are not searched (a menu may be put
// inside itself by mistake).
constexpr int searchDepth = 32;

// Every menu of the process, by handle. Handles are counters in a range of
// their own, never reused while the process lives.
class MenuTable {
public:
    static MenuTable& Get()
    {
        static MenuTable* const table = new MenuTable;
        return *table;
    }

    std::recursive_mutex& Lock() { return m_mutex; }

    HMENU Create()
    {
        std::lock_guard lock(m_mutex);
        m_next += 4;
        m_menus.emplace(m_next, MenuObject{});
        return reinterpret_cast<HMENU>(m_next);
    }

    // The menu behind handle, or nullptr with ERROR_INVALID_MENU_HANDLE.
    MenuObject* Find(HMENU handle)
    {
        auto found = m_menus.find(reinterpret_cast<uintptr_t>(handle));
        if (found == m_menus.end()) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return nullptr;
        }
        return &found->second;
    }

    void Destroy(HMENU handle, int depth)
    {
        auto found = m_menus.find(reinterpret_cast<uintptr_t>(handle));
        if (found == m_menus.end())
            return;
        std::vector<MenuItem> items = std::move(found->second.items);
        m_menus.erase(found);
        if (depth < searchDepth) {
            for (const MenuItem& item : items) {
                if (item.subMenu != nullptr)
                    Destroy(item.subMenu, depth + 1);
            }
        }
    }

private:
    std::recursive_mutex m_mutex;
    std::unordered_map<uintptr_t, MenuObject> m_menus;
    uintptr_t m_next = 0x4D500000;
};

// An item of a menu: the menu that holds it and its position there.
struct Place {
    MenuObject* menu = nullptr;
    size_t position = 0;
    MenuItem& Item() const { return menu->items[position]; }
};

Place FindByCommand(MenuTable& table, MenuObject& menu, UINT id, int depth)
{
    for (size_t position = 0; position < menu.items.size(); ++position) {
        const MenuItem& item = menu.items[position];
        if (item.id == id && item.subMenu == nullptr)
            return {&menu, position};
        if (item.subMenu != nullptr && depth < searchDepth) {
            auto found = table.Find(item.subMenu);
            if (found != nullptr) {
                Place inner = FindByCommand(table, *found, id, depth + 1);
                if (inner.menu != nullptr)
                    return inner;
            }
        }
    }
    // A pop-up item is found by its id only when no command has it.
    for (size_t position = 0; position < menu.items.size(); ++position) {
        if (menu.items[position].id == id)
            return {&menu, position};
    }
    return {};
}

// The item named by position or command; an empty place with
// ERROR_MENU_ITEM_NOT_FOUND (or ERROR_INVALID_MENU_HANDLE) when there is none.
Place Locate(HMENU handle, UINT item, bool byPosition)
{
    MenuTable& table = MenuTable::Get();
    MenuObject* menu = table.Find(handle);
    if (menu == nullptr)
        return {};
    Place place;
    if (byPosition) {
        if (item < menu->items.size())
            place = {menu, item};
    } else {
        place = FindByCommand(table, *menu, item, 0);
    }
    if (place.menu == nullptr)
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return place;
}

// Runs work on the item under the table's lock; failed when there is no such item.
template <class Answer, class Work>
Answer WithItem(HMENU handle, UINT item, bool byPosition, Answer failed, Work work)
{
    MenuTable& table = MenuTable::Get();
    std::lock_guard lock(table.Lock());
    Place place = Locate(handle, item, byPosition);
    if (place.menu == nullptr)
        return failed;
    return work(place, table);
}

// An item as AppendMenu, InsertMenu and ModifyMenu describe it.
MenuItem ItemFromFlags(UINT flags, UINT_PTR newItem, LPCSTR content)
{
    MenuItem item;
    item.type = flags & typeFlags;
    item.state = flags & stateFlags;
    if (flags & MF_POPUP)
        item.subMenu = reinterpret_cast<HMENU>(newItem);
    item.id = static_cast<UINT>(newItem);
    if (flags & MF_BITMAP)
        item.bitmap = reinterpret_cast<HBITMAP>(const_cast<char*>(content));
    else if (flags & MF_OWNERDRAW)
        item.data = reinterpret_cast<ULONG_PTR>(content);
    else if (!(flags & MF_SEPARATOR) && content != nullptr)
        item.text = content;
    return item;
}

bool InsertAt(HMENU handle, UINT position, bool byPosition, MenuItem item)
{
    MenuTable& table = MenuTable::Get();
    std::lock_guard lock(table.Lock());
    MenuObject* menu = table.Find(handle);
    if (menu == nullptr)
        return false;
    if (item.subMenu != nullptr && table.Find(item.subMenu) == nullptr)
        return false;
    if (byPosition) {
        size_t at = std::min<size_t>(position, menu->items.size());
        menu->items.insert(menu->items.begin() + static_cast<ptrdiff_t>(at), std::move(item));
        return true;
    }
    Place place = Locate(handle, position, false);
    if (place.menu == nullptr)
        return false;
    place.menu->items.insert(place.menu->items.begin() + static_cast<ptrdiff_t>(place.position), std::move(item));
    return true;
}

bool TakeOut(HMENU handle, UINT position, UINT flags, bool destroyPopup)
{
    return WithItem(handle, position, flags & MF_BYPOSITION, false, [&](Place& place, MenuTable& table) {
        HMENU popup = place.Item().subMenu;
        place.menu->items.erase(place.menu->items.begin() + static_cast<ptrdiff_t>(place.position));
        if (destroyPopup && popup != nullptr)
            table.Destroy(popup, 0);
        return true;
    });
}

// text into buffer (capacity characters with the end zero); the number copied,
// or the text's length when there is no buffer.
UINT CopyText(const std::string& text, LPSTR buffer, UINT capacity)
{
    if (buffer == nullptr || capacity == 0)
        return static_cast<UINT>(text.size());
    size_t count = std::min<size_t>(text.size(), capacity - 1);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<UINT>(count);
}

bool SizeIsKnown(UINT size)
{
    // Callers built for the older form leave out the last field.
    if (size == sizeof(MENUITEMINFOA) || size == offsetof(MENUITEMINFOA, hbmpItem))
        return true;
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

void Apply(const MENUITEMINFOA& info, MenuItem& item)
{
    if (info.fMask & MIIM_FTYPE)
        item.type = info.fType;
    if (info.fMask & MIIM_TYPE) {
        item.type = info.fType;
        item.text.clear();
        item.bitmap = nullptr;
        if (info.fType & MFT_BITMAP)
            item.bitmap = reinterpret_cast<HBITMAP>(info.dwTypeData);
        else if (!(info.fType & (MFT_SEPARATOR | MFT_OWNERDRAW)) && info.dwTypeData != nullptr)
            item.text = info.dwTypeData;
    }
    if (info.fMask & MIIM_STRING)
        item.text = info.dwTypeData != nullptr ? info.dwTypeData : "";
    if (info.fMask & MIIM_BITMAP && info.cbSize == sizeof(MENUITEMINFOA))
        item.bitmap = info.hbmpItem;
    if (info.fMask & MIIM_STATE)
        item.state = info.fState;
    if (info.fMask & MIIM_ID)
        item.id = info.wID;
    if (info.fMask & MIIM_SUBMENU)
        item.subMenu = info.hSubMenu;
    if (info.fMask & MIIM_CHECKMARKS) {
        item.checkedMark = info.hbmpChecked;
        item.uncheckedMark = info.hbmpUnchecked;
    }
    if (info.fMask & MIIM_DATA)
        item.data = info.dwItemData;
}

// The fields of an item that info asks for.
void Report(const MenuItem& found, MENUITEMINFOA& info)
{
    if (info.fMask & (MIIM_TYPE | MIIM_FTYPE))
        info.fType = found.type;
    if (info.fMask & MIIM_TYPE && found.type & MFT_BITMAP)
        info.dwTypeData = reinterpret_cast<LPSTR>(found.bitmap);
    else if (info.fMask & (MIIM_TYPE | MIIM_STRING))
        info.cch = CopyText(found.text, info.dwTypeData, info.cch);
    if (info.fMask & MIIM_BITMAP && info.cbSize == sizeof(MENUITEMINFOA))
        info.hbmpItem = found.bitmap;
    if (info.fMask & MIIM_STATE)
        info.fState = found.state;
    if (info.fMask & MIIM_ID)
        info.wID = found.id;
    if (info.fMask & MIIM_SUBMENU)
        info.hSubMenu = found.subMenu;
    if (info.fMask & MIIM_CHECKMARKS) {
        info.hbmpChecked = found.checkedMark;
        info.hbmpUnchecked = found.uncheckedMark;
    }
    if (info.fMask & MIIM_DATA)
        info.dwItemData = found.data;
}

// Sets or clears the bits of mask in the item's state; the previous bits, or -1.
DWORD ChangeState(HMENU handle, UINT item, UINT flags, UINT mask)
{
    return WithItem(handle, item, flags & MF_BYPOSITION, static_cast<DWORD>(-1), [&](Place& place, MenuTable&) {
        UINT& state = place.Item().state;
        DWORD previous = state & mask;
        state = (state & ~mask) | (flags & mask);
        return previous;
    });
}

// Templates nest their popups no deeper than this.
constexpr int deepestPopup = 16;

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

HMENU CreateMenu()
{
    return MenuTable::Get().Create();
}

HMENU CreatePopupMenu()
{
    return MenuTable::Get().Create();
}

BOOL DestroyMenu(HMENU menu)
{
    MenuTable& table = MenuTable::Get();
    std::lock_guard lock(table.Lock());
    if (table.Find(menu) == nullptr)
        return FALSE;
    table.Destroy(menu, 0);
    return TRUE;
}

BOOL IsMenu(HMENU menu)
{
    MenuTable& table = MenuTable::Get();
    std::lock_guard lock(table.Lock());
    return table.Find(menu) != nullptr;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR newItem, LPCSTR item)
{
    return InsertAt(menu, notFound, true, ItemFromFlags(flags, newItem, item));
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, LPCSTR item)
{
    return InsertAt(menu, position, flags & MF_BYPOSITION, ItemFromFlags(flags, newItem, item));
}

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, LPCSTR item)
{
    return WithItem(menu, position, flags & MF_BYPOSITION, FALSE, [&](Place& place, MenuTable& table) {
        HMENU previousPopup = place.Item().subMenu;
        place.Item() = ItemFromFlags(flags, newItem, item);
        if (previousPopup != nullptr && previousPopup != place.Item().subMenu)
            table.Destroy(previousPopup, 0);
        return TRUE;
    });
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags)
{
    return TakeOut(menu, position, flags, false);
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags)
{
    return TakeOut(menu, position, flags, true);
}

BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info)
{
    if (info == nullptr || !SizeIsKnown(info->cbSize))
        return FALSE;
    MenuItem created;
    Apply(*info, created);
    return InsertAt(menu, item, byPosition, std::move(created));
}

BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOA info)
{
    if (info == nullptr || !SizeIsKnown(info->cbSize))
        return FALSE;
    return WithItem(menu, item, byPosition, FALSE, [&](Place& place, MenuTable&) {
        Report(place.Item(), *info);
        return TRUE;
    });
}

BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info)
{
    if (info == nullptr || !SizeIsKnown(info->cbSize))
        return FALSE;
    return WithItem(menu, item, byPosition, FALSE, [&](Place& place, MenuTable&) {
        Apply(*info, place.Item());
        return TRUE;
    });
}

int GetMenuItemCount(HMENU menu)
{
    MenuTable& table = MenuTable::Get();
    std::lock_guard lock(table.Lock());
    MenuObject* found = table.Find(menu);
    return found != nullptr ? static_cast<int>(found->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    return WithItem(menu, static_cast<UINT>(position), true, notFound, [](Place& place, MenuTable&) {
        return place.Item().subMenu != nullptr ? notFound : place.Item().id;
    });
}

HMENU GetSubMenu(HMENU menu, int position)
{
    return WithItem(menu, static_cast<UINT>(position), true, HMENU(nullptr),
                    [](Place& place, MenuTable&) { return place.Item().subMenu; });
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    return WithItem(menu, item, flags & MF_BYPOSITION, notFound, [](Place& place, MenuTable& table) {
        const MenuItem& found = place.Item();
        UINT state = (found.type & typeFlags) | found.state;
        if (found.subMenu == nullptr)
            return state;
        MenuObject* popup = table.Find(found.subMenu);
        UINT count = popup != nullptr ? static_cast<UINT>(popup->items.size()) : 0;
        return count << 8 | ((state | MF_POPUP) & 0xFF);
    });
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int maxCount, UINT flags)
{
    if (text != nullptr && maxCount > 0)
        text[0] = '\0';
    return WithItem(menu, item, flags & MF_BYPOSITION, 0, [&](Place& place, MenuTable&) {
        return static_cast<int>(CopyText(place.Item().text, text, static_cast<UINT>(std::max(maxCount, 0))));
    });
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check)
{
    return ChangeState(menu, item, check, MF_CHECKED);
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable)
{
    return static_cast<BOOL>(ChangeState(menu, item, enable, MF_GRAYED | MF_DISABLED));
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags)
{
    bool byPosition = flags & MF_BYPOSITION;
    return WithItem(menu, check, byPosition, FALSE, [&](Place& place, MenuTable&) {
        for (size_t position = 0; position < place.menu->items.size(); ++position) {
            MenuItem& item = place.menu->items[position];
            UINT key = byPosition ? static_cast<UINT>(position) : item.id;
            if (key < first || key > last || item.subMenu != nullptr)
                continue;
            if (position == place.position) {
                item.type |= MFT_RADIOCHECK;
                item.state |= MFS_CHECKED;
            } else {
                item.state &= ~MFS_CHECKED;
            }
        }
        return TRUE;
    });
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition)
{
    MenuTable& table = MenuTable::Get();
    std::lock_guard lock(table.Lock());
    MenuObject* found = table.Find(menu);
    if (found == nullptr)
        return FALSE;
    Place place;
    if (item != notFound) {
        place = Locate(menu, item, byPosition);
        if (place.menu != found)
            return FALSE;
    }
    for (MenuItem& each : found->items)
        each.state &= ~MFS_DEFAULT;
    if (place.menu != nullptr)
        place.Item().state |= MFS_DEFAULT;
    return TRUE;
}

UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT)
{
    MenuTable& table = MenuTable::Get();
    std::lock_guard lock(table.Lock());
    MenuObject* found = table.Find(menu);
    if (found == nullptr)
        return notFound;
    for (size_t position = 0; position < found->items.size(); ++position) {
        if (found->items[position].state & MFS_DEFAULT)
            return byPosition ? static_cast<UINT>(position) : found->items[position].id;
    }
    return notFound;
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
