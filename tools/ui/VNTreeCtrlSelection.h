// CVNTreeCtrlSelection: an extended tree whose items carry check boxes drawn
// as state images; disabled items show a grey box and grey text and are not
// toggled by the user, who toggles a box by clicking it or by Space.
#pragma once

#include "tools/ui/ImageListState.h"
#include "tools/ui/VNTreeCtrlEx.h"

#include <initializer_list>

class VNTOOLS_API CVNTreeCtrlSelection : public CVNTreeCtrlEx {
public:
    CVNTreeCtrlSelection() : CVNTreeCtrlSelection(false) {}
    explicit CVNTreeCtrlSelection(bool create) : CVNTreeCtrlEx(create) {}
    ~CVNTreeCtrlSelection() override;
    CVNTreeCtrlSelection(const CVNTreeCtrlSelection&) = delete;
    CVNTreeCtrlSelection& operator=(const CVNTreeCtrlSelection&) = delete;

    virtual bool IsItemCheckable(HTREEITEM) { return true; }
    virtual void HandleCheckStateChange(HTREEITEM, bool) {}
    virtual void HandleCustomDrawPrePaint(NMHDR*, LRESULT*) {}

    int GetCheckedCount() { return GetCheckedCountForItem(nullptr); }
    void CheckAllItems(bool checked) { CheckAllSubItemsAndItem(nullptr, checked); }
    void ShowCheckState(HTREEITEM item, bool show, bool checked, bool enabled);
    void SetCheckEx(HTREEITEM item, bool checked, bool enabled);
    bool GetCheckEx(HTREEITEM item);
    bool GetDisabled(HTREEITEM item);
    bool DoesItemIncludeCheckState(HTREEITEM item) { return StateBits(item) != 0; }
    void UpdateStateImage(bool keyboard);
    int GetCheckedCountForItem(HTREEITEM item);
    void CheckAllSubItemsAndItem(HTREEITEM item, bool checked);
    void SetupStateImageList();

    void PreSubclassWindow() override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

protected:
    int OnCreate(LPCREATESTRUCT create);
    bool HandleCustomDraw(NMHDR* header, LRESULT* result);

    CImageListState* m_pStateImageList = nullptr;

private:
    DWORD StateBits(HTREEITEM item) { return GetItemStateEx(item, TVIS_STATEIMAGEMASK); }
    bool StateIsOneOf(HTREEITEM item, std::initializer_list<DWORD CImageListState::*> values);
    // The item a null item or the root marker stands for: the first top-level item.
    HTREEITEM Resolve(HTREEITEM item) const;
    void CheckBranch(HTREEITEM item, bool checked);
};
