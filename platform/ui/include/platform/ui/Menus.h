// Menus of the window manager: menu bars and pop-up menus are handles to
// lists of items, shared by every thread of the process.
#pragma once

#include "platform/Errors.h"
#include "platform/Module.h"
#include "platform/ui/Types.h"

#include <functional>

// Item flags of AppendMenu, InsertMenu, ModifyMenu and the menu-state answers.
constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT MF_RIGHTJUSTIFY = 0x4000;
// Flags of WM_MENUSELECT only.
constexpr UINT MF_SYSMENU = 0x2000;
constexpr UINT MF_MOUSESELECT = 0x8000;

constexpr UINT MFT_STRING = MF_STRING;
constexpr UINT MFT_BITMAP = MF_BITMAP;
constexpr UINT MFT_MENUBARBREAK = MF_MENUBARBREAK;
constexpr UINT MFT_MENUBREAK = MF_MENUBREAK;
constexpr UINT MFT_OWNERDRAW = MF_OWNERDRAW;
constexpr UINT MFT_RADIOCHECK = 0x0200;
constexpr UINT MFT_SEPARATOR = MF_SEPARATOR;
constexpr UINT MFT_RIGHTJUSTIFY = MF_RIGHTJUSTIFY;

constexpr UINT MFS_ENABLED = 0x0000;
constexpr UINT MFS_UNCHECKED = 0x0000;
constexpr UINT MFS_GRAYED = 0x0003;
constexpr UINT MFS_DISABLED = MFS_GRAYED;
constexpr UINT MFS_CHECKED = MF_CHECKED;
constexpr UINT MFS_HILITE = MF_HILITE;
constexpr UINT MFS_DEFAULT = MF_DEFAULT;

constexpr UINT MIIM_STATE = 0x0001;
constexpr UINT MIIM_ID = 0x0002;
constexpr UINT MIIM_SUBMENU = 0x0004;
constexpr UINT MIIM_CHECKMARKS = 0x0008;
constexpr UINT MIIM_TYPE = 0x0010;
constexpr UINT MIIM_DATA = 0x0020;
constexpr UINT MIIM_STRING = 0x0040;
constexpr UINT MIIM_BITMAP = 0x0080;
constexpr UINT MIIM_FTYPE = 0x0100;

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

struct MENUITEMINFOA {
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    LPSTR dwTypeData;
    UINT cch;
    HBITMAP hbmpItem;
};
using LPMENUITEMINFOA = MENUITEMINFOA*;
using LPCMENUITEMINFOA = const MENUITEMINFOA*;
using MENUITEMINFO = MENUITEMINFOA;
using LPMENUITEMINFO = LPMENUITEMINFOA;
using LPCMENUITEMINFO = LPCMENUITEMINFOA;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and the pop-up menus of its items.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// newItem is the item's command id, or its pop-up menu with MF_POPUP. A
// string item's text is item; a bitmap's handle, an owner-drawn item's data.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR newItem, LPCSTR item);
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, LPCSTR item);
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, LPCSTR item);
// Takes the item out; its pop-up menu lives on.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
// Takes the item out and destroys its pop-up menu.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info);
BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOA info);
BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info);

// -1 for a handle that is no menu.
int GetMenuItemCount(HMENU menu);
// -1 (as UINT) for a pop-up item or a position past the end.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
// The item's MF_ flags; a pop-up item carries its item count in the high byte.
// -1 when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Characters copied (without the end zero), or the text's length when text is null.
int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int maxCount, UINT flags);

// Both answer the previous state (MF_CHECKED, or MF_GRAYED | MF_DISABLED),
// or -1 when there is no such item. By command, pop-up menus are searched too.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
// Checks item check as a radio item and unchecks the other items first..last.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);
// -1 (as UINT) when no item is the default.
UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT flags);

inline BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR newItem, LPCSTR item)
{
    return AppendMenuA(menu, flags, newItem, item);
}
inline BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, LPCSTR item)
{
    return InsertMenuA(menu, position, flags, newItem, item);
}
inline BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, LPCSTR item)
{
    return ModifyMenuA(menu, position, flags, newItem, item);
}
inline BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info)
{
    return InsertMenuItemA(menu, item, byPosition, info);
}
inline BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOA info)
{
    return GetMenuItemInfoA(menu, item, byPosition, info);
}
inline BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info)
{
    return SetMenuItemInfoA(menu, item, byPosition, info);
}
inline int GetMenuString(HMENU menu, UINT item, LPSTR text, int maxCount, UINT flags)
{
    return GetMenuStringA(menu, item, text, maxCount, flags);
}

// Shows a pop-up menu at a screen point for owner: WM_INITMENUPOPUP first,
// then the user's choice, sent to owner as a posted WM_COMMAND, or answered
// with TPM_RETURNCMD (0 when nothing was chosen). Without TPM_RETURNCMD the
// answer is TRUE unless the menu is no menu. The menu is a window that the
// mouse and keys work in the menu loop (WM_ENTERMENULOOP, WM_MENUSELECT,
// WM_ENTERIDLE with MSGF_MENU while it waits, WM_EXITMENULOOP); headless,
// the loop ends once the input given to it runs out. An installed chooser
// makes the choice instead of the loop; a choice that is no enabled command
// item of the menu counts as none.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const void* parameters);

// Makes the choice of the pop-up menus tracked on any thread: the command id
// to choose, or 0 for none. An empty chooser puts back the default (none).
using PopupMenuChooser = std::function<UINT(HMENU menu, POINT at, UINT flags)>;
void SetPopupMenuChooser(PopupMenuChooser chooser);

// Draws the menu bar of window again after its items changed.
BOOL DrawMenuBar(HWND window);
// The screen rectangle of an item of window's menu bar, or of an item of a
// pop-up menu open now; FALSE for an item not shown.
BOOL GetMenuItemRect(HWND window, HMENU menu, UINT item, LPRECT rect);

constexpr UINT MF_END = 0x80;
// From a menu template (MENUITEMTEMPLATEHEADER version 0 and its items).
// Null with ERROR_INVALID_DATA for a template that is cut or nested too deep.
HMENU LoadMenuIndirectA(const void* menuTemplate, DWORD size);
HMENU LoadMenuA(HINSTANCE instance, LPCSTR name);
