#include "tools/ui/ButtonArrowRight.h"

#include "platform/ResourceChain.h"
#include "platform/ui/Menus.h"

void CButtonArrowRight::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    m_icon.Show(*this, IDI_VN_ARROW_RIGHT);
}

void CButtonArrowRight::ShowMenu(CWnd* owner, int menuId)
{
    LPCSTR name = MAKEINTRESOURCEA(menuId);
    HMENU menu = LoadMenuA(AfxFindResourceHandle(name, RT_MENU), name);
    if (menu == nullptr)
        return;
    CRect rect;
    GetWindowRect(&rect);
    const UINT command = static_cast<UINT>(TrackPopupMenu(GetSubMenu(menu, 0),
                                                          TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, rect.right,
                                                          rect.top, 0, owner->GetSafeHwnd(), nullptr));
    if (command != 0)
        owner->SendMessage(WM_COMMAND, command);
    DestroyMenu(menu);
}
