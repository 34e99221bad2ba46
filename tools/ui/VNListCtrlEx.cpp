#include "tools/ui/VNListCtrlEx.h"

#include "tools/System.h"

const msg::MessageMap& CVNListCtrlEx::Messages()
{
    static const auto map = msg::map<CVNListCtrlEx>(
        CVNListCtrl::Messages(), msg::notifyReflect(LVN_DELETEITEM, &CVNListCtrlEx::OnDeleteitem),
        msg::notifyReflect(LVN_GETDISPINFO, &CVNListCtrlEx::OnGetdispinfo));
    return map;
}

const msg::MessageMap& CVNListCtrlEx::GetMessageMap() const
{
    return Messages();
}

void CVNListCtrlEx::UpdateListData()
{
    DeleteAllItems();
    InsertListData();
}

int CVNListCtrlEx::InsertWithRecord(UINT mask, int item, UINT state, UINT stateMask, TAG_VNLISTCTRLEX_ITEM_DATA* record)
{
    int index = CListCtrl::InsertItem(mask | LVIF_PARAM, item, LPSTR_TEXTCALLBACK, state, stateMask, I_IMAGECALLBACK,
                                      reinterpret_cast<LPARAM>(record));
    if (index < 0)
        delete record;
    return index;
}

int CVNListCtrlEx::InsertItem(UINT mask, int item, LPCTSTR text, UINT state, UINT stateMask, int image, LPARAM lParam,
                              CString guid, DWORD data, CString recordText, DWORD type, DWORD extra)
{
    if ((mask & LVIF_PARAM) && lParam != 0)
        return CListCtrl::InsertItem(mask, item, text, state, stateMask, image, lParam);
    return InsertWithRecord(mask, item, state, stateMask,
                            CreateItemData(CVNPath(text), image, guid, data, recordText, type, extra));
}

int CVNListCtrlEx::InsertItem(int item, LPCTSTR text, int image, CString guid, DWORD data, CString recordText,
                              DWORD type, DWORD extra)
{
    return InsertWithRecord(LVIF_TEXT | LVIF_IMAGE, item, 0, 0,
                            CreateItemData(CVNPath(text), image, guid, data, recordText, type, extra));
}

int CVNListCtrlEx::InsertItem(int item, LPCTSTR text, CString guid, DWORD data, CString recordText, DWORD type,
                              DWORD extra)
{
    return InsertItem(item, text, 0, guid, data, recordText, type, extra);
}

int CVNListCtrlEx::InsertItem(LVITEM* item, CString guid, DWORD data, CString recordText, DWORD type, DWORD extra)
{
    if (!(item->mask & LVIF_PARAM) || item->lParam == 0) {
        CVNPath path((item->mask & LVIF_TEXT) && item->pszText != nullptr && item->pszText != LPSTR_TEXTCALLBACK
                         ? item->pszText
                         : "");
        item->lParam = reinterpret_cast<LPARAM>(CreateItemData(path, item->iImage, guid, data, recordText, type, extra));
        item->pszText = LPSTR_TEXTCALLBACK;
        item->iImage = I_IMAGECALLBACK;
        item->mask |= LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    }
    return CListCtrl::InsertItem(item);
}

TAG_VNLISTCTRLEX_ITEM_DATA* CVNListCtrlEx::CreateItemData(CVNPath path, int image, CString guid, DWORD data,
                                                          CString text, DWORD type, DWORD extra)
{
    auto* record = new TAG_VNLISTCTRLEX_ITEM_DATA;
    record->path = path;
    record->image = image;
    record->guid = guid.IsEmpty() ? CString(CSystem::GetNewGUID()) : guid;
    record->data = data;
    record->text = text;
    record->type = type;
    record->extra = extra;
    return record;
}

int CVNListCtrlEx::InsertVNListCtrlExItem(int image, bool select, DWORD data, CString text, DWORD type, CString guid)
{
    TAG_VNLISTCTRLEX_ITEM_DATA* record = nullptr;
    BuildVNListCtrlExItemData(record, data, text, type, guid);
    record->image = image;
    int item = CListCtrl::InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, GetItemCount(), LPSTR_TEXTCALLBACK, 0, 0,
                                     image, reinterpret_cast<LPARAM>(record));
    if (item < 0) {
        delete record;
        return item;
    }
    if (select)
        SelectItemByIndex(item, true, true, true);
    if (m_dwVNStyle & VNLS_AUTOSIZE)
        AutoSizeAllColumns();
    return item;
}

int CVNListCtrlEx::OnGetItemImage(LVDISPINFO* info)
{
    const auto* record = reinterpret_cast<const TAG_VNLISTCTRLEX_ITEM_DATA*>(info->item.lParam);
    return record != nullptr ? record->image : 0;
}

CString CVNListCtrlEx::OnGetItemText(LVDISPINFO* info, int column)
{
    return GetItemTextFromItemData(static_cast<long>(info->item.lParam), column);
}

CString CVNListCtrlEx::GetItemTextFromItemData(long data, int)
{
    const auto* record = reinterpret_cast<const TAG_VNLISTCTRLEX_ITEM_DATA*>(data);
    if (record == nullptr)
        return CString();
    return record->path.IsEmpty() ? record->text : CString(record->path);
}

int CVNListCtrlEx::FindItemIndexByData(DWORD data)
{
    for (int item = 0; item < GetItemCount(); ++item) {
        const TAG_VNLISTCTRLEX_ITEM_DATA* record = GetVNListCtrlExItemData(item);
        if (record != nullptr && record->data == data)
            return item;
    }
    return -1;
}

TAG_VNLISTCTRLEX_ITEM_DATA* CVNListCtrlEx::GetVNListCtrlExItemData(int item) const
{
    return reinterpret_cast<TAG_VNLISTCTRLEX_ITEM_DATA*>(GetItemData(item));
}

void CVNListCtrlEx::SetVNListCtrlExItemData(int item, DWORD data, CString text, DWORD type, CString guid)
{
    TAG_VNLISTCTRLEX_ITEM_DATA* record = GetVNListCtrlExItemData(item);
    BuildVNListCtrlExItemData(record, data, text, type, guid);
    SetItemData(item, reinterpret_cast<DWORD_PTR>(record));
}

void CVNListCtrlEx::BuildVNListCtrlExItemData(TAG_VNLISTCTRLEX_ITEM_DATA*& record, DWORD data, CString text, DWORD type,
                                              CString guid)
{
    if (record == nullptr)
        record = new TAG_VNLISTCTRLEX_ITEM_DATA;
    record->data = data;
    record->text = text;
    record->guid = guid.IsEmpty() ? CString(CSystem::GetNewGUID()) : guid;
    record->type = type;
}

// The window goes while this class's deletion handler still frees the item records.
CVNListCtrlEx::~CVNListCtrlEx()
{
    DestroyWindow();
}

void CVNListCtrlEx::OnDeleteitem(NMHDR* header, LRESULT* result)
{
    delete reinterpret_cast<TAG_VNLISTCTRLEX_ITEM_DATA*>(reinterpret_cast<NMLISTVIEW*>(header)->lParam);
    *result = 0;
}

void CVNListCtrlEx::OnGetdispinfo(NMHDR* header, LRESULT* result)
{
    auto* info = reinterpret_cast<LVDISPINFO*>(header);
    if (info->item.mask & LVIF_TEXT) {
        CString text = OnGetItemText(info, info->item.iSubItem);
        CopyTextToBuffer(static_cast<LPCSTR>(text), info->item.pszText, info->item.cchTextMax);
    }
    if (info->item.mask & LVIF_IMAGE)
        info->item.iImage = OnGetItemImage(info);
    *result = 0;
}
