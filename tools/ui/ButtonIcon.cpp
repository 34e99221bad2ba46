#include "tools/ui/ButtonIcon.h"

#include "tools/ui/Icon.h"

#include "platform/ui/Gdi.h"

ButtonIcon::~ButtonIcon()
{
    if (m_hIcon != nullptr)
        DestroyIcon(m_hIcon);
}

void ButtonIcon::Show(CButton& button, int id)
{
    HICON icon = CIcon(id, 16, 16);
    button.SetIcon(icon);
    if (m_hIcon != nullptr)
        DestroyIcon(m_hIcon);
    m_hIcon = icon;
}
