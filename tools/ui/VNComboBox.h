// CVNComboBox: a combo box that finds its items by their data.
#pragma once

#include "tools/VNTools.h"

#include "platform/ui/ComboBox.h"

class VNTOOLS_API CVNComboBox : public CComboBox {
public:
    // The first item whose data equals data; -1 when none.
    int FindItemIndexByData(DWORD data);
};
