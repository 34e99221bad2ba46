// COwnerDrawnComboBox: the owner-drawn combo box under the name dialogs use.
#pragma once

#include "tools/ui/ComboBoxOwnerDrawn.h"

class VNTOOLS_API COwnerDrawnComboBox : public CComboBoxOwnerDrawn {
public:
    explicit COwnerDrawnComboBox(CString fontDescription);
};
