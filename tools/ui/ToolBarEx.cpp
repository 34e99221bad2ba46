/*
 * Loads a tool bar in two steps, first the buttons through LoadToolBar and then the bitmap through
 * ReloadToolBar. The resource name is remembered, so a WM_SYSCOLORCHANGE can repeat the second
 * step alone. Combo boxes are laid over a button that is turned into a separator.
 */
#include "tools/ui/ToolBarEx.h"

#include "platform/ui/Images.h"

const msg::MessageMap& CToolBarEx::Messages()
{
    static const auto map =
        msg::map<CToolBarEx>(CToolBar::Messages(), msg::on(WM_SYSCOLORCHANGE, &CToolBarEx::OnSysColorChange));
    return map;
}

const msg::MessageMap& CToolBarEx::GetMessageMap() const
{
    return Messages();
}

BOOL CToolBarEx::LoadToolBar256(UINT id)
{
    return LoadToolBar256(MAKEINTRESOURCEA(id));
}

BOOL CToolBarEx::LoadToolBar256(LPCTSTR name)
{
    if (IS_INTRESOURCE(name)) {
        m_lpszResourceName = name;
    } else {
        // The text is copied because a later colour change reads the name again, when the caller's
        // buffer may be gone.
        m_strResourceName = name;
        m_lpszResourceName = m_strResourceName;
    }
    if (!LoadToolBar(m_lpszResourceName))
        return FALSE;
    return ReloadToolBar();
}

BOOL CToolBarEx::ReloadToolBar()
{
    if (m_lpszResourceName == nullptr)
        return FALSE;
    return LoadImageWell(m_lpszResourceName, LR_LOADMAP3DCOLORS | LR_CREATEDIBSECTION);
}

void CToolBarEx::OnSysColorChange()
{
    ReloadToolBar();
}

template <class Box>
bool CToolBarEx::PlaceComboBox(Box* box, UINT id, DWORD style, int size)
{
    const int index = CommandToIndex(id);
    if (box == nullptr || index < 0)
        return false;
    // For a separator the last argument is its width in pixels, so this must come before
    // GetItemRect.
    SetButtonInfo(index, id, TBBS_SEPARATOR, size);
    CRect slot;
    GetItemRect(index, &slot);
    slot.top = 0;
    slot.bottom = size;
    if (!box->Create(style, slot, this, id))
        return false;
    box->SetWindowPos(nullptr, slot.left, slot.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    return true;
}

bool CToolBarEx::CreateComboBox(CComboBox* box, UINT id, DWORD style, int size)
{
    return PlaceComboBox(box, id, style, size);
}

bool CToolBarEx::CreateComboBox(CComboBoxEx* box, UINT id, DWORD style, int size)
{
    return PlaceComboBox(box, id, style, size);
}
