#include "tools/ui/VNTreeCtrlSelection.h"

const msg::MessageMap& CVNTreeCtrlSelection::Messages()
{
    static const auto map =
        msg::map<CVNTreeCtrlSelection>(CVNTreeCtrlEx::Messages(), msg::onCreate(&CVNTreeCtrlSelection::OnCreate));
    return map;
}

const msg::MessageMap& CVNTreeCtrlSelection::GetMessageMap() const
{
    return Messages();
}

CVNTreeCtrlSelection::~CVNTreeCtrlSelection()
{
    // The window goes first: it must not paint with a list that is gone.
    if (m_hWnd != nullptr)
        DestroyWindow();
    delete m_pStateImageList;
}

void CVNTreeCtrlSelection::ShowCheckState(HTREEITEM item, bool show, bool checked, bool enabled)
{
    if (show)
        SetCheckEx(item, checked, enabled);
    else
        SetItemStateEx(item, 0, TVIS_STATEIMAGEMASK);
}

void CVNTreeCtrlSelection::SetCheckEx(HTREEITEM item, bool checked, bool enabled)
{
    if (m_pStateImageList == nullptr)
        SetupStateImageList();
    const CImageListState& states = *m_pStateImageList;
    DWORD value = checked ? (enabled ? states.m_dwTreeChecked : states.m_dwTreeCheckedDisabled)
                          : (enabled ? states.m_dwTreeUnchecked : states.m_dwTreeUncheckedDisabled);
    SetItemStateEx(item, value, TVIS_STATEIMAGEMASK);
}

bool CVNTreeCtrlSelection::StateIsOneOf(HTREEITEM item, std::initializer_list<DWORD CImageListState::*> values)
{
    return m_pStateImageList != nullptr && m_pStateImageList->IsOneOf(StateBits(item), values);
}

bool CVNTreeCtrlSelection::GetCheckEx(HTREEITEM item)
{
    return StateIsOneOf(item, {&CImageListState::m_dwTreeChecked, &CImageListState::m_dwTreeCheckedDisabled});
}

bool CVNTreeCtrlSelection::GetDisabled(HTREEITEM item)
{
    return StateIsOneOf(item,
                        {&CImageListState::m_dwTreeUncheckedDisabled, &CImageListState::m_dwTreeCheckedDisabled});
}

void CVNTreeCtrlSelection::UpdateStateImage(bool keyboard)
{
    HTREEITEM item = nullptr;
    if (keyboard) {
        item = GetSelectedItem();
    } else {
        CPoint point;
        GetCursorPos(&point);
        ScreenToClient(&point);
        UINT flags = 0;
        item = HitTest(point, &flags);
        if ((flags & TVHT_ONITEMSTATEICON) == 0)
            return;
    }
    if (item == nullptr || !DoesItemIncludeCheckState(item) || GetDisabled(item))
        return;
    bool checked = !GetCheckEx(item);
    SetCheckEx(item, checked, true);
    HandleCheckStateChange(item, checked);
}

HTREEITEM CVNTreeCtrlSelection::Resolve(HTREEITEM item) const
{
    return item == nullptr || item == TVI_ROOT ? GetRootItem() : item;
}

int CVNTreeCtrlSelection::GetCheckedCountForItem(HTREEITEM item)
{
    item = Resolve(item);
    int count = 0;
    if (item == nullptr)
        return count;
    for (HTREEITEM child = GetChildItem(item); child != nullptr; child = GetNextSiblingItem(child))
        count += (GetCheckEx(child) ? 1 : 0) + GetCheckedCountForItem(child);
    return count;
}

void CVNTreeCtrlSelection::CheckAllSubItemsAndItem(HTREEITEM item, bool checked)
{
    item = Resolve(item);
    if (item == nullptr)
        return;
    if (item != GetRootItem()) {
        SetCheckEx(item, checked, true);
        HandleCheckStateChange(item, checked);
    }
    for (HTREEITEM child = GetChildItem(item); child != nullptr; child = GetNextSiblingItem(child))
        CheckAllSubItemsAndItem(child, checked);
}

void CVNTreeCtrlSelection::SetupStateImageList()
{
    if (m_pStateImageList == nullptr)
        m_pStateImageList = new CImageListState;
    SetImageList(m_pStateImageList, TVSIL_STATE);
}

void CVNTreeCtrlSelection::PreSubclassWindow()
{
    CVNTreeCtrlEx::PreSubclassWindow();
    SetupStateImageList();
}

int CVNTreeCtrlSelection::OnCreate(LPCREATESTRUCT)
{
    if (Default() == -1)
        return -1;
    SetupStateImageList();
    return 0;
}

bool CVNTreeCtrlSelection::HandleCustomDraw(NMHDR* header, LRESULT* result)
{
    return CustomDrawCheckBoxItems(reinterpret_cast<NMTVCUSTOMDRAW*>(header), result,
                                   [this](DWORD_PTR item) { return GetDisabled(reinterpret_cast<HTREEITEM>(item)); });
}

BOOL CVNTreeCtrlSelection::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        switch (header->code) {
        case TVN_KEYDOWN:
            if (reinterpret_cast<NMTVKEYDOWN*>(header)->wVKey == VK_SPACE)
                UpdateStateImage(true);
            break;
        case NM_CUSTOMDRAW:
            if (HandleCustomDraw(header, result))
                return TRUE;
            break;
        case NM_CLICK:
        case NM_RCLICK:
            UpdateStateImage(false);
            break;
        default:
            break;
        }
    }
    return CVNTreeCtrlEx::OnChildNotify(message, wParam, lParam, result);
}
