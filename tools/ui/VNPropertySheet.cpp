#include "tools/ui/VNPropertySheet.h"

#include "tools/ui/VNPropertyFamilyImpl.h"
#include "tools/ui/VNPropertyPage.h"

template class VNPropertySheetFamily<CPropertySheet, CVNPropertyPage>;

CVNPropertySheet::CVNPropertySheet(UINT captionId, CWnd* parent, UINT selectPage, DWORD sheetFlags, bool disable)
    : VNPropertySheetFamily(sheetFlags, disable, captionId, parent, selectPage)
{
}

CVNPropertySheet::CVNPropertySheet(LPCTSTR caption, CWnd* parent, UINT selectPage, DWORD sheetFlags, bool disable)
    : VNPropertySheetFamily(sheetFlags, disable, caption, parent, selectPage)
{
}
