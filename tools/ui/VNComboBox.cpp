/*
 * Searches linearly from index 0, so of several items with equal data the first wins.
 */
#include "tools/ui/VNComboBox.h"

int CVNComboBox::FindItemIndexByData(DWORD data)
{
    const int count = GetCount();
    for (int index = 0; index < count; ++index)
        if (GetItemData(index) == data)
            return index;
    return -1;
}
