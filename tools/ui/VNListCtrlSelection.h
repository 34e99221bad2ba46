// CVNListCtrlSelection: a list whose items have check boxes drawn as state
// images, disabled items that cannot be toggled, toggling by click or Space
// for one item or the whole selection, and the parent told of every change.
#pragma once

#include "tools/ui/ImageListState.h"
#include "tools/ui/VNListCtrlEx.h"

#include <initializer_list>

// To the parent: an item's check state changed by the user; the user tried to
// toggle a disabled item. lParam: a VNLISTCTRLSELECTION_NOTIFY.
constexpr UINT WM_VNLISTCTRLSELECTION_CHECKCHANGED = WM_APP + 3;
constexpr UINT WM_VNLISTCTRLSELECTION_CHECKDISABLED = WM_APP + 5;

class CVNListCtrlSelection;

struct VNLISTCTRLSELECTION_NOTIFY {
    CVNListCtrlSelection* list;
    int item;
    BOOL checked;
};

struct TAG_VNLISTCTRLSELECTION_ITEM_DATA : TAG_VNLISTCTRLEX_ITEM_DATA {
    bool flag = false;
};

class VNTOOLS_API CVNListCtrlSelection : public CVNListCtrlEx {
public:
    CVNListCtrlSelection() : CVNListCtrlSelection(false) {}
    explicit CVNListCtrlSelection(bool create) : CVNListCtrlEx(create) {}
    ~CVNListCtrlSelection() override;
    CVNListCtrlSelection(const CVNListCtrlSelection&) = delete;
    CVNListCtrlSelection& operator=(const CVNListCtrlSelection&) = delete;

    virtual void HandleCheckStateChange(int item, bool checked);
    virtual void HandleCheckDisabledItem(int item, bool checked);
    virtual void HandleCustomDrawPrePaint(NMHDR*, LRESULT*) {}

    int GetCheckedCount();
    void ShowCheckState(int item, bool show, bool checked, bool enabled);
    void SetCheckEx(int item, bool checked, bool enabled);
    bool GetCheckEx(int item) const;
    bool GetDisabled(int item) const;
    bool DoesItemIncludeCheckState(int item) const { return StateBits(item) != 0; }
    bool AreAllSelectedItemsChecked();
    void UpdateStateImage(bool keyboard);
    void UpdateAllSelectedStateImages(bool checked);
    void SetupStateImageList();
    void BuildListSelectionItemData(TAG_VNLISTCTRLSELECTION_ITEM_DATA*& record, DWORD data, CString guid, bool flag);
    TAG_VNLISTCTRLSELECTION_ITEM_DATA* GetListSelectionItemData(int item) const;

    void PreSubclassWindow() override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

protected:
    int OnCreate(LPCREATESTRUCT create);
    void OnEnable(BOOL enabled);
    void OnButtonDown(UINT flags, CPoint point);
    bool HandleCustomDraw(NMHDR* header, LRESULT* result);

    CImageListState* m_pStateImageList = nullptr;

private:
    DWORD StateBits(int item) const { return GetItemState(item, LVIS_STATEIMAGEMASK); }
    bool StateIsOneOf(int item, std::initializer_list<DWORD CImageListState::*> values) const;
    void Tell(UINT message, int item, bool checked);
    // Whether a selection change comes from a press that keeps the selection.
    bool RefusesChange(const NMLISTVIEW& change) const;

    int m_selectionKeptFor = -1;  // the item of such a press, while it lasts
};
