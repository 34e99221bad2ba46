// CImageListState: the check-box pictures that lists and trees show as state
// images, and the state values that select them.
#pragma once

#include "platform/ui/ImageList.h"
#include "platform/ui/ListView.h"
#include "platform/ui/SystemColors.h"
#include "tools/VNTools.h"

#include <initializer_list>

class VNTOOLS_API CImageListState : public CImageList {
public:
    CImageListState();
    ~CImageListState() override;

    // Trees show image n for state value n.
    DWORD m_dwTreeUnchecked = 0;
    DWORD m_dwTreeChecked = 0;
    DWORD m_dwTreeUncheckedDisabled = 0;
    DWORD m_dwTreeCheckedDisabled = 0;
    // Lists show image n - 1 for state value n.
    DWORD m_dwListUnchecked = 0;
    DWORD m_dwListChecked = 0;
    DWORD m_dwListUncheckedDisabled = 0;
    DWORD m_dwListCheckedDisabled = 0;
    DWORD m_dwListUncheckedFace = 0;
    DWORD m_dwListCheckedFace = 0;
    DWORD m_dwListUncheckedDisabledFace = 0;
    DWORD m_dwListCheckedDisabledFace = 0;

    // Whether an item's state-image bits are one of these values; no box is none of them.
    bool IsOneOf(DWORD bits, std::initializer_list<DWORD CImageListState::*> values) const;

protected:
    void Setup();
};

// The custom draw of the lists and trees with these boxes: each item drawn on
// its own, a disabled one in grey text. True when the notification is answered.
template <class CustomDraw, class IsDisabled>
bool CustomDrawCheckBoxItems(CustomDraw* draw, LRESULT* result, IsDisabled isDisabled)
{
    *result = CDRF_DODEFAULT;
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
        *result = CDRF_NOTIFYITEMDRAW;
        return true;
    }
    if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && isDisabled(draw->nmcd.dwItemSpec))
        draw->clrText = GetSysColor(COLOR_GRAYTEXT);
    return false;
}
