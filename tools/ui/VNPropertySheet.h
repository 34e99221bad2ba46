// CVNPropertySheet: the library's property sheet on the framework's sheet,
// for CVNPropertyPage pages.
#pragma once

#include "tools/ui/VNPropertyFamily.h"

class CVNPropertyPage;

extern template class VNTOOLS_API VNPropertySheetFamily<CPropertySheet, CVNPropertyPage>;

class VNTOOLS_API CVNPropertySheet : public VNPropertySheetFamily<CPropertySheet, CVNPropertyPage> {
public:
    // sheetFlags are added to the sheet header's flags; disable is the flag
    // the idle update gives the active page's controls without a handler.
    CVNPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0, DWORD sheetFlags = 0,
                     bool disable = false);
    CVNPropertySheet(LPCTSTR caption, CWnd* parent = nullptr, UINT selectPage = 0, DWORD sheetFlags = 0,
                     bool disable = false);
};
