// CVNPropertyPage: the library's property page on the framework's page, for
// a CVNPropertySheet.
#pragma once

#include "tools/ui/VNPropertyFamily.h"

class CVNPropertyPage;
class CVNPropertySheet;

extern template class VNTOOLS_API VNPropertyPageFamily<CPropertyPage, CVNPropertyPage, CVNPropertySheet>;

class VNTOOLS_API CVNPropertyPage : public VNPropertyPageFamily<CPropertyPage, CVNPropertyPage, CVNPropertySheet> {
public:
    CVNPropertyPage(UINT templateId, UINT captionId = 0, DWORD style = 0);
    CVNPropertyPage(LPCTSTR templateName, UINT captionId = 0, DWORD style = 0);
};
