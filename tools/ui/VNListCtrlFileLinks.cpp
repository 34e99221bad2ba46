#include "tools/ui/VNListCtrlFileLinks.h"

CVNListCtrlFileLinks::CVNListCtrlFileLinks(bool create, DWORD columns, CVNDataTransferMgr* transfer)
    : CVNListCtrlEx(create), m_columns(columns), m_pTransfer(transfer) {}

int CVNListCtrlFileLinks::InsertVNListCtrlFileLinksItem(CPathEx path, bool select) {
    return InsertVNListCtrlExItem(I_IMAGECALLBACK, select, 0, path, 0, CString());
}

void CVNListCtrlFileLinks::SetupVNListCtrlFileLinks(DWORD columns) {
    ModifyStyle(LVS_TYPEMASK, LVS_REPORT | LVS_SHOWSELALWAYS);
    m_columns.SetColumnSet(columns);
    InsertListColumns();
    SetupImageList();
}

void CVNListCtrlFileLinks::InsertListColumns() {
    CDWordArray headerIds;
    for (UINT id : m_columns.AssignIndexes(m_nNextColumn)) headerIds.Add(id);
    Setup(headerIds, nullptr, nullptr);
    for (CFileLinkColumns::Kind kind : {CFileLinkColumns::Size, CFileLinkColumns::Attributes})
        if (m_columns.IsShown(kind)) ModifyColumnFormat(m_columns.IndexOf(kind), LVCFMT_RIGHT);
}

void CVNListCtrlFileLinks::SetupImageList() {
    SetImageList(&m_smallImages, LVSIL_SMALL);
    SetImageList(&m_largeImages, LVSIL_NORMAL);
    m_pSmallImageList = &m_smallImages;
    m_pNormalImageList = &m_largeImages;
}

CString CVNListCtrlFileLinks::GetItemTextFromItemData(long data, int column) {
    const auto* record = reinterpret_cast<const TAG_VNLISTCTRLEX_ITEM_DATA*>(data);
    const CFileLinkColumns::Kind kind = m_columns.KindAt(column);
    if (record == nullptr || kind == CFileLinkColumns::KindCount) return CString();
    return CFileLinkColumns::CellText(kind, CPathEx(record->text));
}

int CVNListCtrlFileLinks::AddFiles(CStringList& paths, bool answered, bool replace) {
    Merge merge(*this);
    return merge.AddFiles(paths, answered, replace);
}

void CVNListCtrlFileLinks::BuildSelectedItemFileList(CStringList& paths) {
    for (int item = GetNextItem(-1, LVNI_SELECTED); item != -1; item = GetNextItem(item, LVNI_SELECTED))
        paths.AddTail(GetVNListCtrlExItemData(item)->text);
}

bool CVNListCtrlFileLinks::QueryPaste() {
    if ((GetVNStyle() & VNLS_READONLY) != 0 || m_pTransfer == nullptr) return false;
    return CFileLinkMerge::ClipboardOffersPaths(*m_pTransfer);
}

void CVNListCtrlFileLinks::PasteData() {
    if (!QueryPaste()) return;
    CStringList paths;
    CFileLinkMerge::ReadClipboardPaths(*m_pTransfer, paths);
    AddFiles(paths, false, true);
}

void CVNListCtrlFileLinks::OnDropFiles(HDROP drop) {
    CStringList paths;
    CFileLinkMerge::ReadDroppedPaths(drop, paths);
    AddFiles(paths, false, true);
}

int CVNListCtrlFileLinks::Merge::FindLinkByName(const CString& name) {
    return m_list.FindItemIndexByString(name, m_list.m_columns.IndexOf(CFileLinkColumns::Name), true);
}

// Only a list that shows folders can tell that a link is to the same file.
bool CVNListCtrlFileLinks::Merge::IsLinkedFrom(int index, const CString& folder) {
    if (!m_list.m_columns.IsShown(CFileLinkColumns::LinkTo)) return false;
    const CPathEx linked(m_list.GetVNListCtrlExItemData(index)->text);
    return CFileLinkColumns::FolderPart(linked).CompareNoCase(folder) == 0;
}
