// The framework's menu: owns a menu handle and destroys it with itself.
#pragma once

#include "platform/Collections.h"
#include "platform/String.h"
#include "platform/ui/Menus.h"

class CWnd;

class CMenu : public CObject {
public:
    CMenu() = default;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;
    ~CMenu() override;

    HMENU m_hMenu = nullptr;

    // The object attached to menu, or a temporary one that lives until the
    // thread's next idle time; nullptr for a null handle.
    static CMenu* FromHandle(HMENU menu);
    // Ends the temporary objects FromHandle made on this thread.
    static void DeleteTempMap();

    BOOL Attach(HMENU menu);
    HMENU Detach();
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return GetSafeHmenu(); }

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL DestroyMenu();

    BOOL AppendMenu(UINT flags, UINT_PTR newItem = 0, LPCTSTR item = nullptr);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR newItem = 0, LPCTSTR item = nullptr);
    BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR newItem = 0, LPCTSTR item = nullptr);
    BOOL RemoveMenu(UINT position, UINT flags);
    BOOL DeleteMenu(UINT position, UINT flags);
    BOOL InsertMenuItem(UINT item, LPMENUITEMINFO info, BOOL byPosition = FALSE);
    BOOL GetMenuItemInfo(UINT item, LPMENUITEMINFO info, BOOL byPosition = FALSE);
    BOOL SetMenuItemInfo(UINT item, LPMENUITEMINFO info, BOOL byPosition = FALSE);

    UINT CheckMenuItem(UINT item, UINT check);
    UINT EnableMenuItem(UINT item, UINT enable);
    BOOL CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags);
    BOOL SetDefaultItem(UINT item, BOOL byPosition = FALSE);
    UINT GetDefaultItem(UINT flags, BOOL byPosition = FALSE);

    UINT GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;
    UINT GetMenuState(UINT item, UINT flags) const;
    int GetMenuString(UINT item, LPTSTR text, int maxCount, UINT flags) const;
    int GetMenuString(UINT item, CString& text, UINT flags) const;
    CMenu* GetSubMenu(int position) const;

    // TrackPopupMenu with the owner's window (Menus.h).
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect = nullptr);
    // A context menu: the first popup of the menu resource id, found through
    // the framework's resource chain, tracked at a screen point with the
    // right button allowed; the loaded menu is destroyed after. FALSE when
    // there is no such menu.
    static BOOL TrackContextMenu(UINT id, POINT point, CWnd* owner);
};
