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

CComboBoxEx::~CComboBoxEx()
{
    m_comboBox.Detach();
}

CComboBox* CComboBoxEx::GetComboBoxCtrl() const
{
    auto inner = reinterpret_cast<HWND>(SendMessage(CBEM_GETCOMBOCONTROL));
    if (m_comboBox.m_hWnd != inner) {
        m_comboBox.Detach();
        if (inner == nullptr || !m_comboBox.Attach(inner))
            return nullptr;
    }
    return &m_comboBox;
}
