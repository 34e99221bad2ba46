#include "tools/ui/VNTreeCtrlEx.h"

#include "tools/System.h"

namespace {

constexpr UINT kCallbackMask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;

bool IsMarker(HTREEITEM item)
{
    return item == TVI_ROOT || item == TVI_FIRST || item == TVI_SORT || item == TVI_LAST;
}

// An item of the control, not null and not one of the insert markers.
bool IsRealItem(HTREEITEM item)
{
    return item != nullptr && !IsMarker(item);
}

// The record's text becomes the entry's full path; the name it showed stays
// shown through the record's path.
void KeepNameShowFullPath(TAG_VNTREECTRLEX_ITEM_DATA* record, const CVNPath& fullPath)
{
    if (record == nullptr)
        return;
    if (record->path.IsEmpty())
        record->path = record->text;
    record->text = fullPath;
}

}  // namespace

const msg::MessageMap& CVNTreeCtrlEx::Messages()
{
    static const auto map = msg::map<CVNTreeCtrlEx>(
        CVNTreeCtrl::Messages(), msg::notifyReflectEx(TVN_BEGINLABELEDIT, &CVNTreeCtrlEx::OnBeginlabeledit),
        msg::notifyReflectEx(TVN_ENDLABELEDIT, &CVNTreeCtrlEx::OnEndlabeledit),
        msg::notifyReflect(TVN_DELETEITEM, &CVNTreeCtrlEx::OnDeleteitem),
        msg::notifyReflect(TVN_GETDISPINFO, &CVNTreeCtrlEx::OnGetdispinfo));
    return map;
}

const msg::MessageMap& CVNTreeCtrlEx::GetMessageMap() const
{
    return Messages();
}

CVNTreeCtrlEx::~CVNTreeCtrlEx()
{
    // The records go with the items while this object still answers their
    // deletion; the window itself is the base's to destroy.
    if (::IsWindow(m_hWnd))
        DeleteAllItems();
    m_mapGUIDToItem.clear();
}

void CVNTreeCtrlEx::SetupTree()
{
    SetupControl(nullptr);
    UpdateTreeData();
}

void CVNTreeCtrlEx::UpdateTreeData()
{
    DeleteAllItems();
    m_hRootItem = AddRootItem();
    InsertVNTreeCtrlExItemTree(CPathEx(), TVI_ROOT, TVI_SORT);
}

HTREEITEM CVNTreeCtrlEx::InsertWithRecord(UINT mask, UINT state, UINT stateMask, HTREEITEM parent, HTREEITEM after,
                                          TAG_VNTREECTRLEX_ITEM_DATA* record)
{
    HTREEITEM item = CTreeCtrl::InsertItem(mask | TVIF_PARAM, LPSTR_TEXTCALLBACK, I_IMAGECALLBACK, I_IMAGECALLBACK,
                                           state, stateMask, reinterpret_cast<LPARAM>(record), parent, after);
    if (item == nullptr) {
        delete record;
        return nullptr;
    }
    AddItemToGUIDToItemMap(item);
    return item;
}

HTREEITEM CVNTreeCtrlEx::InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after,
                                    CString guid, DWORD data, CVNPath recordText, DWORD type, DWORD extra)
{
    return InsertWithRecord(
        kCallbackMask, 0, 0, parent, after,
        CreateItemData(CVNPath(text), image, selectedImage, parent, guid, data, recordText, type, extra));
}

HTREEITEM CVNTreeCtrlEx::InsertItem(LPCTSTR text, HTREEITEM parent, HTREEITEM after, CString guid, DWORD data,
                                    CVNPath recordText, DWORD type, DWORD extra)
{
    return InsertWithRecord(TVIF_TEXT | TVIF_PARAM, 0, 0, parent, after,
                            CreateItemData(CVNPath(text), 0, 0, parent, guid, data, recordText, type, extra));
}

HTREEITEM CVNTreeCtrlEx::InsertItem(UINT mask, LPCTSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                                    LPARAM lParam, HTREEITEM parent, HTREEITEM after, CString guid, DWORD data,
                                    CVNPath recordText, DWORD type, DWORD extra)
{
    if ((mask & TVIF_PARAM) && lParam != 0)
        return CTreeCtrl::InsertItem(mask, text, image, selectedImage, state, stateMask, lParam, parent, after);
    return InsertWithRecord(
        mask, state, stateMask, parent, after,
        CreateItemData(CVNPath(text), image, selectedImage, parent, guid, data, recordText, type, extra));
}

HTREEITEM CVNTreeCtrlEx::InsertItem(TVINSERTSTRUCT* insert, CString guid, DWORD data, CVNPath recordText, DWORD type,
                                    DWORD extra)
{
    TVITEM& item = insert->item;
    if ((item.mask & TVIF_PARAM) && item.lParam != 0)
        return CTreeCtrl::InsertItem(insert);
    const bool hasText = (item.mask & TVIF_TEXT) && item.pszText != nullptr && item.pszText != LPSTR_TEXTCALLBACK;
    auto* record = CreateItemData(CVNPath(hasText ? item.pszText : ""), item.iImage, item.iSelectedImage,
                                  insert->hParent, guid, data, recordText, type, extra);
    item.mask |= kCallbackMask;
    item.pszText = LPSTR_TEXTCALLBACK;
    item.iImage = I_IMAGECALLBACK;
    item.iSelectedImage = I_IMAGECALLBACK;
    item.lParam = reinterpret_cast<LPARAM>(record);
    HTREEITEM inserted = CTreeCtrl::InsertItem(insert);
    if (inserted == nullptr) {
        // The caller's structure must not keep a record nobody owns.
        delete record;
        item.lParam = 0;
        return nullptr;
    }
    AddItemToGUIDToItemMap(inserted);
    return inserted;
}

TAG_VNTREECTRLEX_ITEM_DATA* CVNTreeCtrlEx::CreateItemData(CVNPath path, int image, int selectedImage, HTREEITEM parent,
                                                          CString guid, DWORD data, CVNPath text, DWORD type,
                                                          DWORD extra)
{
    TAG_VNTREECTRLEX_ITEM_DATA* record = nullptr;
    BuildVNTreeCtrlExItemData(record, parent, data, text, type, extra, guid);
    record->path = path;
    record->image = image;
    record->selectedImage = selectedImage;
    return record;
}

HTREEITEM CVNTreeCtrlEx::InsertTree(CPathEx path, CString parentGuid, CString afterGuid)
{
    HTREEITEM item = InsertBranch(path, parentGuid, afterGuid);
    if (item != nullptr)
        ExpandSubTree(GetParentItem(item));
    return item;
}

HTREEITEM CVNTreeCtrlEx::InsertBranch(const CPathEx& path, const CString& parentGuid, const CString& afterGuid)
{
    HTREEITEM parent = parentGuid.IsEmpty() ? m_hRootItem : GetItemFromItemGUID(parentGuid);
    HTREEITEM after = afterGuid.IsEmpty() ? TVI_SORT : GetItemFromItemGUID(afterGuid);
    return InsertVNTreeCtrlExItemTree(path, parent, after);
}

void CVNTreeCtrlEx::RenameItemInTree(CString guid, CString name)
{
    SetItemName(GetItemFromItemGUID(guid), name);
}

void CVNTreeCtrlEx::RemoveItemFromTree(CString guid)
{
    HTREEITEM item = GetItemFromItemGUID(guid);
    if (item != nullptr)
        DeleteItem(item);
}

HTREEITEM CVNTreeCtrlEx::MoveItemInTree(CString guid, CString newParentGuid, CString afterGuid)
{
    HTREEITEM item = GetItemFromItemGUID(guid);
    if (!IsRealItem(item))
        return nullptr;
    CPathEx parentPath = newParentGuid.IsEmpty() ? CPathEx() : GetItemPath(GetItemFromItemGUID(newParentGuid), false);
    const CString label = GetItemText(item);
    CPathEx newPath = parentPath ^ label;
    RemoveItemFromTree(guid);
    HTREEITEM moved = InsertBranch(newPath, newParentGuid, afterGuid);
    if (moved == nullptr)
        return nullptr;
    KeepLabel(moved, label, afterGuid.IsEmpty());
    // Only the new parent opens to show it; the rest of the tree stays as the user left it.
    Expand(GetParentItem(moved), TVE_EXPAND);
    return moved;
}

void CVNTreeCtrlEx::KeepLabel(HTREEITEM item, const CString& label, bool sorted)
{
    TAG_VNTREECTRLEX_ITEM_DATA* record = GetVNTreeCtrlExItemData(item);
    if (record == nullptr || GetItemText(item) == label)
        return;
    record->path = CVNPath(label);
    // The control placed it by the text it had while being inserted.
    if (sorted)
        SortChildren(GetParentItem(item));
}

void CVNTreeCtrlEx::RedrawVNTreeCtrlExItem(CString guid)
{
    HTREEITEM item = GetItemFromItemGUID(guid);
    // An unknown GUID redraws nothing (a null item would repaint the whole tree).
    if (item != nullptr)
        RedrawItem(item, false);
}

void CVNTreeCtrlEx::SetupControl(CImageList* images)
{
    if (images != nullptr)
        SetImageList(images, TVSIL_NORMAL);
}

HTREEITEM CVNTreeCtrlEx::InsertRootItem(CString text, CString guid, int image, int selectedImage)
{
    TAG_VNTREECTRLEX_ITEM_DATA* record = nullptr;
    BuildVNTreeCtrlExItemData(record, TVI_ROOT, 0, text, 0, 0, guid);
    record->image = image;
    record->selectedImage = selectedImage;
    HTREEITEM item = InsertWithRecord(kCallbackMask, 0, 0, TVI_ROOT, TVI_SORT, record);
    if (item != nullptr)
        m_hRootItem = item;
    return item;
}

HTREEITEM CVNTreeCtrlEx::InsertVNTreeCtrlExItemTree(CPathEx path, HTREEITEM parent, HTREEITEM after)
{
    if (parent == nullptr || parent == TVI_ROOT)
        parent = m_hRootItem;
    HTREEITEM item = path.IsEmpty() ? m_hRootItem : InsertVNTreeCtrlExItem(path, parent, after, 1, CString());
    // A branch the control refused gets no children elsewhere.
    if (item == nullptr && !path.IsEmpty())
        return nullptr;
    CStringList names;
    bool relative = false;
    GetSubItems(item, path, names, relative);
    for (POSITION position = names.GetHeadPosition(); position != nullptr;) {
        const CString& name = names.GetNext(position);
        CPathEx child = relative ? CPathEx(path ^ name) : CPathEx(name);
        if (ShouldItemBeAdded(child))
            InsertVNTreeCtrlExItemTree(child, item, TVI_SORT);
    }
    return item;
}

HTREEITEM CVNTreeCtrlEx::InsertVNTreeCtrlExItem(CPathEx path, HTREEITEM parent, HTREEITEM after, int type,
                                                CString guid)
{
    if (parent == nullptr)
        parent = m_hRootItem;
    TAG_VNTREECTRLEX_ITEM_DATA* record = nullptr;
    BuildVNTreeCtrlExItemData(record, parent, 0, path, static_cast<DWORD>(type), 1, guid);
    return InsertWithRecord(kCallbackMask, 0, 0, parent, after, record);
}

void CVNTreeCtrlEx::GetSubItems(HTREEITEM, CPathEx, CStringList& names, bool&)
{
    names.RemoveAll();
}

CPathEx CVNTreeCtrlEx::GetItemPath(HTREEITEM item, bool withRoot)
{
    const TAG_VNTREECTRLEX_ITEM_DATA* record = GetVNTreeCtrlExItemData(item);
    if (record != nullptr && !record->parentGuid.IsEmpty()) {
        CPathEx parentPath = GetItemPath(GetItemFromItemGUID(record->parentGuid), withRoot);
        return parentPath.IsEmpty() ? CPathEx(GetItemText(item)) : CPathEx(parentPath ^ GetItemText(item));
    }
    return withRoot && IsRealItem(item) ? CPathEx(GetItemText(item)) : CPathEx();
}

void CVNTreeCtrlEx::SetItemName(HTREEITEM item, CString name)
{
    if (IsRealItem(item))
        SetItemText(item, name);
}

bool CVNTreeCtrlEx::HandleDeleteItem(NMHDR* header, LRESULT* result)
{
    const TVITEM& old = reinterpret_cast<NMTREEVIEW*>(header)->itemOld;
    HTREEITEM item = old.hItem;
    RemoveIndexEntry(reinterpret_cast<const TAG_VNTREECTRLEX_ITEM_DATA*>(old.lParam), item);
    if (item == m_hRootItem)
        m_hRootItem = nullptr;
    *result = 1;
    return false;
}

int CVNTreeCtrlEx::OnGetItemImage(TVDISPINFO* info, bool selected)
{
    const auto* record = reinterpret_cast<const TAG_VNTREECTRLEX_ITEM_DATA*>(info->item.lParam);
    if (record == nullptr)
        return 0;
    return selected ? record->selectedImage : record->image;
}

CString CVNTreeCtrlEx::OnGetItemText(TVDISPINFO* info)
{
    return GetItemTextFromItemData(static_cast<long>(info->item.lParam));
}

CString CVNTreeCtrlEx::GetItemText(HTREEITEM item)
{
    CString text = CVNTreeCtrl::GetItemText(item);
    const TAG_VNTREECTRLEX_ITEM_DATA* record = GetVNTreeCtrlExItemData(item);
    if (text.IsEmpty() && record != nullptr)
        return GetItemTextFromItemData(reinterpret_cast<long>(record));
    return text;
}

CString CVNTreeCtrlEx::GetItemTextFromItemData(long data)
{
    const auto* record = reinterpret_cast<const TAG_VNTREECTRLEX_ITEM_DATA*>(data);
    if (record == nullptr)
        return CString();
    return record->path.IsEmpty() ? CString(record->text) : CString(record->path);
}

bool CVNTreeCtrlEx::RenameItem(HTREEITEM item, CPathEx, CPathEx newName)
{
    SetItemName(item, newName);
    return true;
}

bool CVNTreeCtrlEx::IsInBranch(HTREEITEM item, HTREEITEM branch)
{
    for (; item != nullptr; item = GetParentItem(item))
        if (item == branch)
            return true;
    return false;
}

void CVNTreeCtrlEx::OnDropItem(HTREEITEM dragged, HTREEITEM target)
{
    // A branch dropped into itself would delete its own target.
    if (dragged == nullptr || target == nullptr || IsInBranch(target, dragged))
        return;
    CString guid = GetItemGUIDFromItem(dragged);
    if (!guid.IsEmpty() && GetItemFromItemGUID(guid) == dragged)
        MoveItemInTree(guid, GetItemGUIDFromItem(target), CString());
}

BOOL CVNTreeCtrlEx::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code == TVN_DELETEITEM && HandleDeleteItem(header, result))
            return TRUE;
    }
    return CVNTreeCtrl::OnChildNotify(message, wParam, lParam, result);
}

bool CVNTreeCtrlEx::SetRootItemText(CString text)
{
    HTREEITEM root = GetRootItem();
    return root != nullptr && SetItemText(root, text);
}

bool CVNTreeCtrlEx::IsRootItem(HTREEITEM item)
{
    const TAG_VNTREECTRLEX_ITEM_DATA* record = GetVNTreeCtrlExItemData(item);
    return record != nullptr && record->type == 0;
}

int CVNTreeCtrlEx::GetItemType(HTREEITEM item)
{
    const TAG_VNTREECTRLEX_ITEM_DATA* record = GetVNTreeCtrlExItemData(item);
    return record != nullptr ? static_cast<int>(record->type) : -1;
}

CPathEx CVNTreeCtrlEx::RemoveRootItem(CPathEx path)
{
    int separator = path.Find('\\');
    return separator < 0 ? path : CPathEx(path.Mid(separator + 1));
}

TAG_VNTREECTRLEX_ITEM_DATA* CVNTreeCtrlEx::GetVNTreeCtrlExItemData(HTREEITEM item) const
{
    if (!IsRealItem(item))
        return nullptr;
    return reinterpret_cast<TAG_VNTREECTRLEX_ITEM_DATA*>(GetItemData(item));
}

void CVNTreeCtrlEx::SetVNTreeCtrlExItemData(HTREEITEM item, HTREEITEM parent, DWORD data, CString text, DWORD type,
                                            DWORD extra, CString guid)
{
    if (!IsRealItem(item))
        return;
    TAG_VNTREECTRLEX_ITEM_DATA* record = GetVNTreeCtrlExItemData(item);
    // An indexed item follows its new GUID, so that the old one finds nothing.
    const bool indexed = record != nullptr && GetItemFromItemGUID(record->guid) == item;
    if (indexed)
        RemoveItemFromGUIDToItemMap(item);
    BuildVNTreeCtrlExItemData(record, parent, data, text, type, extra, guid);
    SetItemData(item, reinterpret_cast<DWORD_PTR>(record));
    if (indexed)
        AddItemToGUIDToItemMap(item);
}

void CVNTreeCtrlEx::BuildVNTreeCtrlExItemData(TAG_VNTREECTRLEX_ITEM_DATA*& record, HTREEITEM parent, DWORD data,
                                              CString text, DWORD type, DWORD extra, CString guid)
{
    if (record == nullptr)
        record = new TAG_VNTREECTRLEX_ITEM_DATA;
    record->data = data;
    record->text = text;
    record->type = type;
    record->extra = extra;
    record->guid = guid.IsEmpty() ? CString(CSystem::GetNewGUID()) : guid;
    if (IsRealItem(parent))
        record->parentGuid = GetItemGUIDFromItem(parent);
}

void CVNTreeCtrlEx::AddItemToGUIDToItemMap(HTREEITEM item)
{
    const TAG_VNTREECTRLEX_ITEM_DATA* record = GetVNTreeCtrlExItemData(item);
    if (record != nullptr)
        m_mapGUIDToItem.emplace(record->guid, item);
}

void CVNTreeCtrlEx::RemoveItemFromGUIDToItemMap(HTREEITEM item)
{
    RemoveIndexEntry(GetVNTreeCtrlExItemData(item), item);
}

void CVNTreeCtrlEx::RemoveIndexEntry(const TAG_VNTREECTRLEX_ITEM_DATA* record, HTREEITEM item)
{
    if (record == nullptr)
        return;
    // Another item indexed under the same GUID keeps its entry.
    auto entry = m_mapGUIDToItem.find(record->guid);
    if (entry != m_mapGUIDToItem.end() && entry->second == item)
        m_mapGUIDToItem.erase(entry);
}

CString CVNTreeCtrlEx::GetItemGUIDFromItem(HTREEITEM item)
{
    const TAG_VNTREECTRLEX_ITEM_DATA* record = GetVNTreeCtrlExItemData(item);
    return record != nullptr ? record->guid : CString();
}

HTREEITEM CVNTreeCtrlEx::GetItemFromItemGUID(CString guid)
{
    static const std::pair<const char*, HTREEITEM> markers[] = {
        {VNTREE_GUID_ROOT, TVI_ROOT}, {VNTREE_GUID_FIRST, TVI_FIRST}, {VNTREE_GUID_SORT, TVI_SORT},
        {VNTREE_GUID_LAST, TVI_LAST}};
    for (const auto& [markerGuid, marker] : markers)
        if (guid.CompareNoCase(markerGuid) == 0)
            return marker;
    auto entry = m_mapGUIDToItem.find(guid);
    return entry != m_mapGUIDToItem.end() ? entry->second : nullptr;
}

HTREEITEM CVNTreeCtrlEx::InsertFolderItemFor(CPathEx folder, HTREEITEM parent, int type, bool addFolder)
{
    if (parent == nullptr || parent == TVI_ROOT)
        parent = GetRootItem();
    if (!addFolder)
        return parent;
    return InsertVNTreeCtrlExItem(folder.GetFile(), parent, TVI_SORT, type, CString());
}

HTREEITEM CVNTreeCtrlEx::InsertSubFolderTree(CPathEx folder, CString patterns, int type, HTREEITEM parent,
                                             bool addFolder)
{
    HTREEITEM item = InsertFolderItemFor(folder, parent, type, addFolder);
    if (addFolder) {
        if (item == nullptr)
            return nullptr;
        KeepNameShowFullPath(GetVNTreeCtrlExItemData(item), folder);
    }
    CStringList names;
    CSystem::GetFileList(folder, names, CStringEx(patterns), FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY,
                         false);
    for (POSITION position = names.GetHeadPosition(); position != nullptr;) {
        const CString& name = names.GetNext(position);
        if (name != "." && name != "..")
            InsertSubFolderTree(folder ^ name, "*.*", type, item, true);
    }
    return item;
}

HTREEITEM CVNTreeCtrlEx::InsertFileItems(CPathEx folder, CString patterns, int type, HTREEITEM parent, bool addFolder,
                                         bool withExtension)
{
    HTREEITEM item = InsertFolderItemFor(folder, parent, type, addFolder);
    if (addFolder && item == nullptr)
        return nullptr;
    CStringList names;
    CSystem::GetFileList(folder, names, CStringEx(patterns), ~static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY),
                         FILE_ATTRIBUTE_DIRECTORY, false);
    for (POSITION position = names.GetHeadPosition(); position != nullptr;) {
        const CVNPath name = names.GetNext(position);
        if (name == "." || name == "..")
            continue;
        HTREEITEM file = InsertVNTreeCtrlExItem(name.GetFile(!withExtension), item, TVI_SORT, type, CString());
        if (file != nullptr)
            KeepNameShowFullPath(GetVNTreeCtrlExItemData(file), folder ^ name);
    }
    return item;
}

BOOL CVNTreeCtrlEx::OnBeginlabeledit(NMHDR*, LRESULT* result)
{
    if (m_dwVNStyle & VNTS_PARENTEDIT)
        return FALSE;
    if (QueryRenameSelected())
        return FALSE;
    *result = TRUE;
    return TRUE;
}

BOOL CVNTreeCtrlEx::OnEndlabeledit(NMHDR* header, LRESULT* result)
{
    if (m_dwVNStyle & VNTS_PARENTEDIT)
        return FALSE;
    *result = 0;
    const TVITEM& item = reinterpret_cast<NMTVDISPINFO*>(header)->item;
    if (item.pszText == nullptr || item.pszText[0] == '\0')
        return FALSE;
    CPathEx newName(item.pszText);
    CPathEx oldName(GetItemText(item.hItem));
    if (!ValidateNewItemName(item.hItem, oldName, newName)) {
        EditLabel(item.hItem);
        return FALSE;
    }
    if (RenameItem(item.hItem, oldName, newName))
        *result = 1;
    return FALSE;
}

void CVNTreeCtrlEx::OnDeleteitem(NMHDR* header, LRESULT* result)
{
    delete reinterpret_cast<TAG_VNTREECTRLEX_ITEM_DATA*>(reinterpret_cast<NMTREEVIEW*>(header)->itemOld.lParam);
    *result = 0;
}

void CVNTreeCtrlEx::OnGetdispinfo(NMHDR* header, LRESULT* result)
{
    TVITEM& item = reinterpret_cast<TVDISPINFO*>(header)->item;
    if (item.mask & TVIF_TEXT) {
        CString text = OnGetItemText(reinterpret_cast<TVDISPINFO*>(header));
        CopyTextToBuffer(static_cast<LPCSTR>(text), item.pszText, item.cchTextMax);
    }
    if (item.mask & TVIF_SELECTEDIMAGE)
        item.iSelectedImage = OnGetItemImage(reinterpret_cast<TVDISPINFO*>(header), true);
    if (item.mask & TVIF_IMAGE)
        item.iImage = OnGetItemImage(reinterpret_cast<TVDISPINFO*>(header), false);
    *result = 0;
}
