/*
 * Fills a combo box with consecutive integers and converts between value and index by subtracting
 * or adding m_nFirst. For a range of 5 to 8, the value 7 is at index 2. This holds only while the
 * items stay in insertion order, so the box must not sort.
 */
#include "tools/ui/VNComboBoxSelectInteger.h"

CVNComboBoxSelectInteger::CVNComboBoxSelectInteger(int first, int last, bool fillOnSubclass)
    : m_bFillOnSubclass(fillOnSubclass), m_nFirst(first), m_nLast(last)
{
}

void CVNComboBoxSelectInteger::InitControl(bool selectFirst)
{
    ResetContent();
    for (int value = m_nFirst; value <= m_nLast; ++value) {
        CString text;
        text.Format(g_lpszToolsConstants[VNC_FORMAT_DECIMAL], value);
        AddString(text);
    }
    SetCurSel(selectFirst ? 0 : GetCount() - 1);
}

void CVNComboBoxSelectInteger::SelectInteger(int value)
{
    SetCurSel(value - m_nFirst);
}

int CVNComboBoxSelectInteger::GetCurrentInteger()
{
    return GetCurSel() + m_nFirst;
}

void CVNComboBoxSelectInteger::PreSubclassWindow()
{
    CComboBox::PreSubclassWindow();
    if (m_bFillOnSubclass)
        InitControl(true);
}
