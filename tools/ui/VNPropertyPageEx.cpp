#include "tools/ui/VNPropertyPageEx.h"

#include "tools/ui/VNPropertyFamilyImpl.h"
#include "tools/ui/VNPropertySheetEx.h"

template class VNPropertyPageFamily<CPropertyPageEx, CVNPropertyPageEx, CVNPropertySheetEx>;

CVNPropertyPageEx::CVNPropertyPageEx(UINT templateId, UINT captionId, UINT headerTitleId, UINT headerSubTitleId,
                                     DWORD style)
    : VNPropertyPageFamily(style, templateId, captionId, headerTitleId, headerSubTitleId)
{
}

CVNPropertyPageEx::CVNPropertyPageEx(LPCTSTR templateName, UINT captionId, UINT headerTitleId,
                                     UINT headerSubTitleId, DWORD style)
    : VNPropertyPageFamily(style, templateName, captionId, headerTitleId, headerSubTitleId)
{
}

BOOL CVNPropertyPageEx::OnInitDialog()
{
    VNPropertyPageFamily::OnInitDialog();
    if (m_nFocusControlId != 0) {
        if (CWnd* control = GetDlgItem(m_nFocusControlId))
            SetFocusToControl(control);
        m_nFocusControlId = 0;
    }
    return TRUE;
}
