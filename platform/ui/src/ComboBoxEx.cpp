#include "platform/ui/ComboBoxEx.h"

BOOL CComboBoxEx::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_COMBOBOXEX, nullptr, style, rect, parent, id);
}

HIMAGELIST CComboBoxEx::SetImageList(HIMAGELIST list)
{
    return reinterpret_cast<HIMAGELIST>(SendMessage(CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list)));
}

HIMAGELIST CComboBoxEx::GetImageList() const
{
    return reinterpret_cast<HIMAGELIST>(SendMessage(CBEM_GETIMAGELIST));
}

CComboBox* CComboBoxEx::GetComboBoxCtrl() const
{
    return static_cast<CComboBox*>(CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(CBEM_GETCOMBOCONTROL))));
}
