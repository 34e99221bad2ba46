// CDemoPropertyList: the facts of one linked file as a property list, in two
// sets: the file itself and its link.
#pragma once

#include "tools/ui/VNListCtrlProperties.h"

class CDemoPropertyList : public CVNListCtrlProperties {
public:
    CDemoPropertyList() : CVNListCtrlProperties(true) {}

    // Shows the facts of the file (home form); an empty path shows nothing.
    void ShowFile(const CString& path);

    CString GetPropertySetStringNameFromPropertySetGUID(CStringEx guid) override;
    CString GetPropertyStringNameFromPropertyGUID(CStringEx guid) override;
    // text is the file's path.
    CString GetPropertyStringValueFromPropertyGUID(CStringEx text, CStringEx guid) override;
};
