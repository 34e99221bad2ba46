// Menus: items with texts, command ids, states and popups, built by calls or
// loaded from menu templates.
#pragma once

#include "platform/Module.h"
#include "platform/ui/Types.h"

constexpr UINT MF_STRING = 0x0;
constexpr UINT MF_ENABLED = 0x0;
constexpr UINT MF_BYCOMMAND = 0x0;
constexpr UINT MF_UNCHECKED = 0x0;
constexpr UINT MF_GRAYED = 0x1;
constexpr UINT MF_DISABLED = 0x2;
constexpr UINT MF_BITMAP = 0x4;
constexpr UINT MF_CHECKED = 0x8;
constexpr UINT MF_POPUP = 0x10;
constexpr UINT MF_MENUBARBREAK = 0x20;
constexpr UINT MF_MENUBREAK = 0x40;
constexpr UINT MF_END = 0x80;
constexpr UINT MF_OWNERDRAW = 0x100;
constexpr UINT MF_BYPOSITION = 0x400;
constexpr UINT MF_SEPARATOR = 0x800;
constexpr UINT MF_HELP = 0x4000;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the popups of the menu too.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// With MF_POPUP, item is the popup's handle, which then belongs to the menu.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR item, LPCSTR text);
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
int GetMenuItemCount(HMENU menu);
// -1 for a popup (and 0 for a separator).
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
// The text's length; copies it cut to size - 1 when text is given.
int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int size, UINT flags);
// The item's state flags (for a popup, its item count in the high byte);
// 0xFFFFFFFF when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// The previous state (MF_GRAYED | MF_DISABLED or MF_CHECKED), -1 without the item.
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);

// From a menu template (MENUITEMTEMPLATEHEADER version 0 and its items).
// Null with ERROR_INVALID_DATA for a template that is cut or nested too deep.
HMENU LoadMenuIndirectA(const void* menuTemplate, DWORD size);
HMENU LoadMenuA(HINSTANCE instance, LPCSTR name);
