#include "tools/ui/ButtonBrowse.h"

void CButtonBrowse::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    m_icon.Show(*this, IDI_VN_BROWSE);
}
