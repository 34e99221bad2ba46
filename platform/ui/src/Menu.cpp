#include "platform/ui/Menu.h"

#include "platform/ui/Wnd.h"

#include "platform/ResourceChain.h"

#include "HandleMap.h"

namespace {

using MenuMap = HandleMap<CMenu, HMENU, &CMenu::m_hMenu>;

}  // namespace

CMenu::~CMenu()
{
    DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU menu)
{
    return MenuMap::FromHandle(menu);
}

void CMenu::DeleteTempMap()
{
    MenuMap::DeleteTemporaries();
}

BOOL CMenu::Attach(HMENU menu)
{
    if (menu == nullptr || m_hMenu != nullptr)
        return FALSE;
    m_hMenu = menu;
    MenuMap::Attach(menu, this);
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU menu = m_hMenu;
    if (menu != nullptr)
        MenuMap::Detach(menu);
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::CreateMenu()
{
    return Attach(::CreateMenu());
}

BOOL CMenu::CreatePopupMenu()
{
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::DestroyMenu()
{
    if (m_hMenu == nullptr)
        return FALSE;
    return ::DestroyMenu(Detach());
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR newItem, LPCTSTR item)
{
    return ::AppendMenuA(m_hMenu, flags, newItem, item);
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR newItem, LPCTSTR item)
{
    return ::InsertMenuA(m_hMenu, position, flags, newItem, item);
}

BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR newItem, LPCTSTR item)
{
    return ::ModifyMenuA(m_hMenu, position, flags, newItem, item);
}

BOOL CMenu::RemoveMenu(UINT position, UINT flags)
{
    return ::RemoveMenu(m_hMenu, position, flags);
}

BOOL CMenu::DeleteMenu(UINT position, UINT flags)
{
    return ::DeleteMenu(m_hMenu, position, flags);
}

BOOL CMenu::InsertMenuItem(UINT item, LPMENUITEMINFO info, BOOL byPosition)
{
    return ::InsertMenuItemA(m_hMenu, item, byPosition, info);
}

BOOL CMenu::GetMenuItemInfo(UINT item, LPMENUITEMINFO info, BOOL byPosition)
{
    return ::GetMenuItemInfoA(m_hMenu, item, byPosition, info);
}

BOOL CMenu::SetMenuItemInfo(UINT item, LPMENUITEMINFO info, BOOL byPosition)
{
    return ::SetMenuItemInfoA(m_hMenu, item, byPosition, info);
}

UINT CMenu::CheckMenuItem(UINT item, UINT check)
{
    return ::CheckMenuItem(m_hMenu, item, check);
}

UINT CMenu::EnableMenuItem(UINT item, UINT enable)
{
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, item, enable));
}

BOOL CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags)
{
    return ::CheckMenuRadioItem(m_hMenu, first, last, item, flags);
}

BOOL CMenu::SetDefaultItem(UINT item, BOOL byPosition)
{
    return ::SetMenuDefaultItem(m_hMenu, item, byPosition);
}

UINT CMenu::GetDefaultItem(UINT flags, BOOL byPosition)
{
    return ::GetMenuDefaultItem(m_hMenu, byPosition, flags);
}

UINT CMenu::GetMenuItemCount() const
{
    return static_cast<UINT>(::GetMenuItemCount(m_hMenu));
}

UINT CMenu::GetMenuItemID(int position) const
{
    return ::GetMenuItemID(m_hMenu, position);
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const
{
    return ::GetMenuState(m_hMenu, item, flags);
}

int CMenu::GetMenuString(UINT item, LPTSTR text, int maxCount, UINT flags) const
{
    return ::GetMenuStringA(m_hMenu, item, text, maxCount, flags);
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const
{
    int length = ::GetMenuStringA(m_hMenu, item, nullptr, 0, flags);
    int copied = ::GetMenuStringA(m_hMenu, item, text.GetBuffer(length), length + 1, flags);
    text.ReleaseBuffer(copied);
    return copied;
}

CMenu* CMenu::GetSubMenu(int position) const
{
    return FromHandle(::GetSubMenu(m_hMenu, position));
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect)
{
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner != nullptr ? owner->m_hWnd : nullptr, rect);
}

BOOL CMenu::TrackContextMenu(UINT id, POINT point, CWnd* owner)
{
    LPCSTR name = MAKEINTRESOURCEA(id);
    CMenu menu;
    if (!menu.Attach(LoadMenuA(AfxFindResourceHandle(name, RT_MENU), name)))
        return FALSE;
    CMenu* popup = menu.GetSubMenu(0);
    BOOL tracked = popup != nullptr && popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, owner);
    menu.DestroyMenu();
    return tracked;
}
