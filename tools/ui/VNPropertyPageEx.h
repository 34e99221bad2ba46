// CVNPropertyPageEx: the library's property page on the framework's extended
// page (wizard header title and subtitle), for a CVNPropertySheetEx; it can
// give a control the focus once the page is initialised.
#pragma once

#include "tools/ui/VNPropertyFamily.h"

class CVNPropertyPageEx;
class CVNPropertySheetEx;

extern template class VNTOOLS_API VNPropertyPageFamily<CPropertyPageEx, CVNPropertyPageEx, CVNPropertySheetEx>;

class VNTOOLS_API CVNPropertyPageEx
    : public VNPropertyPageFamily<CPropertyPageEx, CVNPropertyPageEx, CVNPropertySheetEx> {
public:
    CVNPropertyPageEx(UINT templateId, UINT captionId = 0, UINT headerTitleId = 0, UINT headerSubTitleId = 0,
                      DWORD style = 0);
    CVNPropertyPageEx(LPCTSTR templateName, UINT captionId = 0, UINT headerTitleId = 0, UINT headerSubTitleId = 0,
                      DWORD style = 0);

    // The control of controlId gets the focus after the next initialisation.
    void SetFocusToControlAfterInit(int controlId) { m_nFocusControlId = controlId; }
    BOOL OnInitDialog() override;

private:
    int m_nFocusControlId = 0;
};
