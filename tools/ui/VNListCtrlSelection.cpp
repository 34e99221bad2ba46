#include "tools/ui/VNListCtrlSelection.h"

const msg::MessageMap& CVNListCtrlSelection::Messages()
{
    static const auto map = msg::map<CVNListCtrlSelection>(
        CVNListCtrlEx::Messages(), msg::onCreate(&CVNListCtrlSelection::OnCreate),
        msg::onEnable(&CVNListCtrlSelection::OnEnable),
        msg::onMouse(WM_LBUTTONDOWN, &CVNListCtrlSelection::OnButtonDown),
        msg::onMouse(WM_LBUTTONDBLCLK, &CVNListCtrlSelection::OnButtonDown),
        msg::onMouse(WM_RBUTTONDOWN, &CVNListCtrlSelection::OnButtonDown),
        msg::onMouse(WM_RBUTTONDBLCLK, &CVNListCtrlSelection::OnButtonDown));
    return map;
}

const msg::MessageMap& CVNListCtrlSelection::GetMessageMap() const
{
    return Messages();
}

CVNListCtrlSelection::~CVNListCtrlSelection()
{
    // The window goes first: it must not paint with a list that is gone.
    if (m_hWnd != nullptr)
        DestroyWindow();
    delete m_pStateImageList;
}

void CVNListCtrlSelection::Tell(UINT message, int item, bool checked)
{
    VNLISTCTRLSELECTION_NOTIFY notify{this, item, checked ? TRUE : FALSE};
    if (CWnd* parent = GetParent(); parent != nullptr)
        parent->SendMessage(message, 0, reinterpret_cast<LPARAM>(&notify));
}

void CVNListCtrlSelection::HandleCheckStateChange(int item, bool checked)
{
    Tell(WM_VNLISTCTRLSELECTION_CHECKCHANGED, item, checked);
}

void CVNListCtrlSelection::HandleCheckDisabledItem(int item, bool checked)
{
    Tell(WM_VNLISTCTRLSELECTION_CHECKDISABLED, item, checked);
}

int CVNListCtrlSelection::GetCheckedCount()
{
    int count = 0;
    for (int item = 0; item < GetItemCount(); ++item)
        count += GetCheckEx(item) ? 1 : 0;
    return count;
}

void CVNListCtrlSelection::ShowCheckState(int item, bool show, bool checked, bool enabled)
{
    if (show)
        SetCheckEx(item, checked, enabled);
    else
        SetItemState(item, 0, LVIS_STATEIMAGEMASK);
}

void CVNListCtrlSelection::SetCheckEx(int item, bool checked, bool enabled)
{
    const CImageListState& states = *m_pStateImageList;
    DWORD value = checked ? (enabled ? states.m_dwListChecked : states.m_dwListCheckedDisabled)
                          : (enabled ? states.m_dwListUnchecked : states.m_dwListUncheckedDisabled);
    SetItemState(item, value, LVIS_STATEIMAGEMASK);
    RedrawItems(item, item);
}

bool CVNListCtrlSelection::StateIsOneOf(int item, std::initializer_list<DWORD CImageListState::*> values) const
{
    return m_pStateImageList != nullptr && m_pStateImageList->IsOneOf(StateBits(item), values);
}

bool CVNListCtrlSelection::GetCheckEx(int item) const
{
    return StateIsOneOf(item, {&CImageListState::m_dwListChecked, &CImageListState::m_dwListCheckedDisabled,
                               &CImageListState::m_dwListCheckedFace, &CImageListState::m_dwListCheckedDisabledFace});
}

bool CVNListCtrlSelection::GetDisabled(int item) const
{
    return StateIsOneOf(item, {&CImageListState::m_dwListUncheckedDisabled, &CImageListState::m_dwListCheckedDisabled,
                               &CImageListState::m_dwListUncheckedDisabledFace,
                               &CImageListState::m_dwListCheckedDisabledFace});
}

bool CVNListCtrlSelection::AreAllSelectedItemsChecked()
{
    for (int item = GetNextItem(-1, LVNI_SELECTED); item >= 0; item = GetNextItem(item, LVNI_SELECTED))
        if (!GetCheckEx(item))
            return false;
    return true;
}

void CVNListCtrlSelection::UpdateStateImage(bool keyboard)
{
    int item = -1;
    if (keyboard) {
        item = GetFirstSelectedItemIndex();
    } else {
        CPoint point;
        GetCursorPos(&point);
        ScreenToClient(&point);
        UINT flags = 0;
        item = HitTest(point, &flags);
        if (item < 0 || flags != LVHT_ONITEMSTATEICON)
            return;
        if (!IsItemSelected(item)) {
            if (!DoesItemIncludeCheckState(item))
                return;
            if (GetDisabled(item)) {
                HandleCheckDisabledItem(item, GetCheckEx(item));
                return;
            }
            bool checked = !GetCheckEx(item);
            SetCheckEx(item, checked, true);
            HandleCheckStateChange(item, checked);
            return;
        }
    }
    if (item >= 0)
        UpdateAllSelectedStateImages(!GetCheckEx(item));
}

// The control changes the selection on the press, before it tells of the
// click: a press on a check box with Ctrl or Shift held leaves the selection
// as it was, so that the click flips the box as the selection stood.
void CVNListCtrlSelection::OnButtonDown(UINT flags, CPoint point)
{
    UINT where = 0;
    const int item = HitTest(point, &where);
    if (where == LVHT_ONITEMSTATEICON && (flags & (MK_CONTROL | MK_SHIFT)))
        m_selectionKeptFor = item;
    Default();
    m_selectionKeptFor = -1;
}

bool CVNListCtrlSelection::RefusesChange(const NMLISTVIEW& change) const
{
    return m_selectionKeptFor >= 0 && ((change.uNewState ^ change.uOldState) & LVIS_SELECTED) != 0;
}

void CVNListCtrlSelection::UpdateAllSelectedStateImages(bool checked)
{
    bool disabledTold = false;
    for (int item = GetNextItem(-1, LVNI_SELECTED); item >= 0; item = GetNextItem(item, LVNI_SELECTED)) {
        if (!DoesItemIncludeCheckState(item))
            continue;
        if (GetDisabled(item)) {
            if (!disabledTold)
                HandleCheckDisabledItem(item, GetCheckEx(item));
            disabledTold = true;
        } else if (GetCheckEx(item) != checked) {
            SetCheckEx(item, checked, true);
            HandleCheckStateChange(item, checked);
        }
    }
}

void CVNListCtrlSelection::SetupStateImageList()
{
    if (m_dwVNStyle & VNLS_NOCHECKBOXES)
        return;
    if (m_pStateImageList == nullptr)
        m_pStateImageList = new CImageListState;
    // The list keeps its image lists: the control must not destroy them.
    ModifyStyle(0, LVS_SHAREIMAGELISTS);
    SetImageList(m_pStateImageList, LVSIL_STATE);
}

void CVNListCtrlSelection::BuildListSelectionItemData(TAG_VNLISTCTRLSELECTION_ITEM_DATA*& record, DWORD data,
                                                      CString guid, bool flag)
{
    if (record == nullptr)
        record = new TAG_VNLISTCTRLSELECTION_ITEM_DATA;
    record->flag = flag;
    TAG_VNLISTCTRLEX_ITEM_DATA* base = record;
    BuildVNListCtrlExItemData(base, data, CString(), 0, guid);
}

TAG_VNLISTCTRLSELECTION_ITEM_DATA* CVNListCtrlSelection::GetListSelectionItemData(int item) const
{
    return dynamic_cast<TAG_VNLISTCTRLSELECTION_ITEM_DATA*>(GetVNListCtrlExItemData(item));
}

void CVNListCtrlSelection::PreSubclassWindow()
{
    CVNListCtrlEx::PreSubclassWindow();
    SetupStateImageList();
}

int CVNListCtrlSelection::OnCreate(LPCREATESTRUCT)
{
    if (Default() == -1)
        return -1;
    SetupStateImageList();
    return 0;
}

void CVNListCtrlSelection::OnEnable(BOOL enabled)
{
    if (m_pStateImageList != nullptr) {
        const CImageListState& states = *m_pStateImageList;
        const DWORD pairs[][2] = {{states.m_dwListUnchecked, states.m_dwListUncheckedFace},
                                  {states.m_dwListChecked, states.m_dwListCheckedFace},
                                  {states.m_dwListUncheckedDisabled, states.m_dwListUncheckedDisabledFace},
                                  {states.m_dwListCheckedDisabled, states.m_dwListCheckedDisabledFace}};
        for (int item = 0; item < GetItemCount(); ++item) {
            DWORD bits = StateBits(item);
            for (const auto& pair : pairs)
                if (bits != 0 && (bits == pair[0] || bits == pair[1]))
                    SetItemState(item, enabled ? pair[0] : pair[1], LVIS_STATEIMAGEMASK);
        }
        RedrawItems(0, GetItemCount() - 1);
    }
    Default();
}

bool CVNListCtrlSelection::HandleCustomDraw(NMHDR* header, LRESULT* result)
{
    return CustomDrawCheckBoxItems(reinterpret_cast<NMLVCUSTOMDRAW*>(header), result,
                                   [this](DWORD_PTR item) { return GetDisabled(static_cast<int>(item)); });
}

BOOL CVNListCtrlSelection::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        switch (header->code) {
        case LVN_KEYDOWN:
            if (reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey == VK_SPACE)
                UpdateStateImage(true);
            break;
        case LVN_ITEMCHANGING:
            if (RefusesChange(*reinterpret_cast<NMLISTVIEW*>(header))) {
                *result = TRUE;
                return TRUE;
            }
            break;
        case NM_CUSTOMDRAW:
            if (HandleCustomDraw(header, result))
                return TRUE;
            break;
        case NM_CLICK:
        case NM_DBLCLK:
        case NM_RCLICK:
        case NM_RDBLCLK:
            UpdateStateImage(false);
            break;
        default:
            break;
        }
    }
    return CVNListCtrlEx::OnChildNotify(message, wParam, lParam, result);
}
