#include "tools/ui/VNPropertyPage.h"

#include "tools/ui/VNPropertyFamilyImpl.h"
#include "tools/ui/VNPropertySheet.h"

template class VNPropertyPageFamily<CPropertyPage, CVNPropertyPage, CVNPropertySheet>;

CVNPropertyPage::CVNPropertyPage(UINT templateId, UINT captionId, DWORD style)
    : VNPropertyPageFamily(style, templateId, captionId)
{
}

CVNPropertyPage::CVNPropertyPage(LPCTSTR templateName, UINT captionId, DWORD style)
    : VNPropertyPageFamily(style, templateName, captionId)
{
}
