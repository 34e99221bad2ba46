// CVNComboBoxSelectInteger: a combo box listing the integers of a range.
#pragma once

#include "tools/VNTools.h"

#include "platform/ui/ComboBox.h"

class VNTOOLS_API CVNComboBoxSelectInteger : public CComboBox {
public:
    CVNComboBoxSelectInteger(int first, int last, bool fillOnSubclass);

    // Lists first to last and selects the first value, or the last.
    void InitControl(bool selectFirst);
    void SelectInteger(int value);
    // first - 1 when nothing is selected.
    int GetCurrentInteger();

    void PreSubclassWindow() override;

private:
    bool m_bFillOnSubclass;
    int m_nFirst;
    int m_nLast;
};
