#include "platform/ui/Font.h"

BOOL CFont::Attach(HFONT font)
{
    if (font == nullptr || m_hObject != nullptr)
        return FALSE;
    m_hObject = font;
    return TRUE;
}

HFONT CFont::Detach()
{
    HFONT font = m_hObject;
    m_hObject = nullptr;
    return font;
}

BOOL CFont::DeleteObject()
{
    if (m_hObject == nullptr)
        return FALSE;
    return ::DeleteObject(Detach());
}
