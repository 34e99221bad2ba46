// CImageListState: the check-box pictures that lists and trees show as state
// images, and the state values that select them.
#pragma once

#include "platform/ui/ImageList.h"
#include "tools/VNTools.h"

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

protected:
    void Setup();
};
