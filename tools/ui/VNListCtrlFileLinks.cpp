#include "tools/ui/VNListCtrlFileLinks.h"

#include "tools/System.h"
#include "tools/SystemShell.h"
#include "tools/ui/VNFileDialogOpen.h"

#include "platform/Files.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Drop.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinThread.h"

namespace {

constexpr UINT IDS_REMOVE_SELECTED = 28015;
constexpr int currentFolderId = 4;

}  // namespace

const msg::MessageMap& CVNListCtrlFileLinks::Messages()
{
    static const auto map = msg::map<CVNListCtrlFileLinks>(
        CVNListCtrlEx::Messages(), msg::notifyReflect(LVN_COLUMNCLICK, &CVNListCtrlFileLinks::OnColumnClick),
        msg::onDropFiles(&CVNListCtrlFileLinks::OnDropFiles),
        msg::command(ID_VN_EDIT_PROPERTIES, &CVNListCtrlFileLinks::OnEditProperties),
        msg::update(ID_VN_EDIT_PROPERTIES, &CVNListCtrlFileLinks::OnUpdateEditProperties),
        msg::command(ID_EDIT_CUT, &CVNListCtrlFileLinks::OnEditCut),
        msg::command(ID_EDIT_COPY, &CVNListCtrlFileLinks::OnEditCopy),
        msg::command(ID_EDIT_PASTE, &CVNListCtrlFileLinks::OnEditPaste),
        msg::update(ID_EDIT_CUT, &CVNListCtrlFileLinks::OnUpdateEditCut),
        msg::update(ID_EDIT_COPY, &CVNListCtrlFileLinks::OnUpdateEditCopy),
        msg::update(ID_EDIT_PASTE, &CVNListCtrlFileLinks::OnUpdateEditPaste));
    return map;
}

const msg::MessageMap& CVNListCtrlFileLinks::GetMessageMap() const
{
    return Messages();
}

CVNListCtrlFileLinks::CVNListCtrlFileLinks(bool create, DWORD columns, CVNDataTransferMgr* transfer)
    : CVNListCtrlEx(create), m_columns(columns), m_pTransfer(transfer)
{
}

CPathEx CVNListCtrlFileLinks::PathOf(long data)
{
    const auto* record = reinterpret_cast<const TAG_VNLISTCTRLEX_ITEM_DATA*>(data);
    return record != nullptr ? CPathEx(record->text) : CPathEx();
}

int CVNListCtrlFileLinks::InsertVNListCtrlFileLinksItem(CPathEx path, bool select)
{
    TAG_VNLISTCTRLEX_ITEM_DATA* record = nullptr;
    BuildVNListCtrlExItemData(record, 0, path, 0, CString());
    const int item = AppendTextCallbackItem(I_IMAGECALLBACK, reinterpret_cast<LPARAM>(record), select);
    if (item < 0)
        delete record;
    return item;
}

// The system's image lists are shared: the control must not destroy them.
void CVNListCtrlFileLinks::ApplyListStyles()
{
    ModifyStyle(0, LVS_SHAREIMAGELISTS);
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
}

void CVNListCtrlFileLinks::PreSubclassWindow()
{
    CVNListCtrlEx::PreSubclassWindow();
    ApplyListStyles();
    if (!m_bCreate) {
        InsertListColumns();
        SetupImageList();
    }
}

// A list made by code is attached before its control exists, so its styles
// come with its set-up.
void CVNListCtrlFileLinks::SetupVNListCtrlFileLinks(DWORD columns)
{
    ModifyStyle(LVS_TYPEMASK, LVS_REPORT | LVS_SHOWSELALWAYS);
    ApplyListStyles();
    m_columns.SetColumnSet(columns);
    InsertListColumns();
    SetupImageList();
}

void CVNListCtrlFileLinks::InsertListColumns()
{
    CDWordArray headerIds;
    for (UINT id : m_columns.AssignIndexes(m_nNextColumn))
        headerIds.Add(id);
    Setup(headerIds, nullptr, nullptr);
    for (CFileLinkColumns::Kind kind : {CFileLinkColumns::Size, CFileLinkColumns::Attributes})
        if (m_columns.IsShown(kind))
            ModifyColumnFormat(m_columns.IndexOf(kind), LVCFMT_RIGHT);
}

void CVNListCtrlFileLinks::SetupImageList()
{
    SetImageList(&m_smallImages, LVSIL_SMALL);
    SetImageList(&m_largeImages, LVSIL_NORMAL);
    m_pSmallImageList = &m_smallImages;
    m_pNormalImageList = &m_largeImages;
}

// The layer paints only when the queue is pumped, so nothing shows between
// the deletion and the new items without locking the window's updates.
void CVNListCtrlFileLinks::InsertListData()
{
    {
        CWaitCursor wait;
        DeleteAllItems();
        InsertFiles();
        if (GetItemCount() > 0)
            SelectItemByIndex(0, false, false, true);
    }
    ResizeAndSortColumns();
}

void CVNListCtrlFileLinks::AutoSizeAllColumns()
{
    CWaitCursor wait;
    CVNListCtrlEx::AutoSizeAllColumns();
    if (IsReportView() && m_columns.IsShown(CFileLinkColumns::Attributes))
        SetColumnWidth(m_columns.IndexOf(CFileLinkColumns::Attributes), LVSCW_AUTOSIZE_USEHEADER);
}

void CVNListCtrlFileLinks::ResizeAndSortColumns()
{
    AutoSizeAllColumns();
    SortItemsByColumn(-1);
}

void CVNListCtrlFileLinks::SortItemsByColumn(int column)
{
    if (GetItemCount() == 0)
        return;
    CWaitCursor wait;
    if (column != -1) {
        if (column == m_nSortedColumn)
            m_nReverse = m_nReverse == 1 ? 0 : 1;
        else
            m_nSortedColumn = column;
    }
    m_sorting = true;
    SortByRecord(m_nSortedColumn, m_nReverse, 0);
    m_sorting = false;
    m_existsWhileSorting.clear();
}

bool CVNListCtrlFileLinks::LinkedFileExists(long data, const CPathEx& path)
{
    if (!m_sorting)
        return CSystem::DoesFileExist(path);
    const auto [entry, added] = m_existsWhileSorting.try_emplace(data, false);
    if (added)
        entry->second = CSystem::DoesFileExist(path);
    return entry->second;
}

// Before any column is chosen only existence orders the links: missing files
// first, the others as they were added.
int CVNListCtrlFileLinks::CompareItems(long data1, long data2, long sortRecord)
{
    const auto* record = reinterpret_cast<const SortRecord*>(sortRecord);
    const CPathEx first = PathOf(data1);
    const CPathEx second = PathOf(data2);
    const bool firstExists = LinkedFileExists(data1, first);
    const int existence = int{firstExists} - int{LinkedFileExists(data2, second)};
    if (existence != 0 || !firstExists)
        return existence;
    switch (const CFileLinkColumns::Kind kind = m_columns.KindAt(record->column)) {
    case CFileLinkColumns::Size:
        return CompareItemsFileSizes(data1, data2, sortRecord);
    case CFileLinkColumns::Modified:
        return CompareItemsModified(data1, data2, sortRecord);
    case CFileLinkColumns::KindCount:
        return record->column == -1 ? 0 : CVNListCtrlEx::CompareItems(data1, data2, sortRecord);
    default:
        return CFileLinkColumns::Compare(kind, first, second, record->reverse == 1);
    }
}

int CVNListCtrlFileLinks::CompareItemsFileSizes(long data1, long data2, long sortRecord)
{
    const auto* record = reinterpret_cast<const SortRecord*>(sortRecord);
    return CFileLinkColumns::CompareSizes(PathOf(data1), PathOf(data2), record->reverse == 1);
}

int CVNListCtrlFileLinks::CompareItemsModified(long data1, long data2, long sortRecord)
{
    const auto* record = reinterpret_cast<const SortRecord*>(sortRecord);
    return CFileLinkColumns::CompareModified(PathOf(data1), PathOf(data2), record->reverse == 1);
}

CString CVNListCtrlFileLinks::GetItemTextFromItemData(long data, int column)
{
    const CFileLinkColumns::Kind kind = m_columns.KindAt(column);
    if (data == 0 || kind == CFileLinkColumns::KindCount)
        return CString();
    return CFileLinkColumns::CellText(kind, PathOf(data));
}

int CVNListCtrlFileLinks::GetFileIconIndex(TAG_VNLISTCTRLEX_ITEM_DATA* record)
{
    CImageListSystem& images = GetViewType() == LVS_ICON ? m_largeImages : m_smallImages;
    return images.GetIconIndex(static_cast<LPCSTR>(record->text), 0);
}

int CVNListCtrlFileLinks::OnGetItemImage(LVDISPINFO* info)
{
    auto* record = reinterpret_cast<TAG_VNLISTCTRLEX_ITEM_DATA*>(info->item.lParam);
    return record != nullptr ? GetFileIconIndex(record) : 0;
}

int CVNListCtrlFileLinks::AddFiles(CStringList& paths, bool answered, bool replace)
{
    Merge merge(*this);
    return merge.AddFiles(paths, answered, replace);
}

void CVNListCtrlFileLinks::DisplayFilesFromFolder(CPathEx folder, CStringEx patterns)
{
    DeleteAllItems();
    AddFilesFromFolder(folder, patterns);
}

void CVNListCtrlFileLinks::AddFilesFromFolder(CPathEx folder, CStringEx patterns)
{
    CStringList names;
    CSystem::GetFileList(folder, names, patterns, 0, 0, false);
    for (POSITION position = names.GetHeadPosition(); position != nullptr;) {
        const CPathEx path = folder ^ names.GetNext(position);
        if (!CSystem::IsFolder(path))
            InsertVNListCtrlFileLinksItem(path, false);
    }
}

int CVNListCtrlFileLinks::DeleteSelectedFiles(bool ask)
{
    if (GetSelectedCount() == 0)
        return 0;
    if (ask) {
        CString question;
        LoadResourceString(IDS_REMOVE_SELECTED, question);
        CWnd* top = GetTopLevelParent();
        // The framework's question: the application names it.
        if (MessageBoxA(top != nullptr ? top->m_hWnd : m_hWnd, question, AfxGetAppName(), MB_YESNO | MB_ICONQUESTION) !=
            IDYES)
            return 0;
    }
    int removed = 0;
    for (int item = GetFirstSelectedItemIndex(); item != -1 && DeleteItem(item); item = GetFirstSelectedItemIndex())
        ++removed;
    if (GetItemCount() > 0)
        SelectItemByIndex(0, false, false, true);
    return removed;
}

void CVNListCtrlFileLinks::BuildSelectedItemFileList(CStringList& paths)
{
    for (int item = GetNextItem(-1, LVNI_SELECTED); item != -1; item = GetNextItem(item, LVNI_SELECTED))
        paths.AddTail(GetVNListCtrlExItemData(item)->text);
}

bool CVNListCtrlFileLinks::PutSelectionOnClipboard()
{
    if (m_pTransfer == nullptr)
        return false;
    CStringList paths;
    BuildSelectedItemFileList(paths);
    return m_pTransfer->PutObjectsOnClipboard(paths, "HDROP") != 0;
}

void CVNListCtrlFileLinks::CopyData()
{
    PutSelectionOnClipboard();
}

// The links go only once they are on the clipboard: a cut that cannot reach
// it would lose them.
void CVNListCtrlFileLinks::CutData()
{
    if (PutSelectionOnClipboard())
        DeleteSelectedFiles(false);
}

bool CVNListCtrlFileLinks::QueryPaste()
{
    if ((GetVNStyle() & VNLS_READONLY) != 0 || m_pTransfer == nullptr)
        return false;
    return CFileLinkMerge::ClipboardOffersPaths(*m_pTransfer);
}

void CVNListCtrlFileLinks::PasteData()
{
    if (!QueryPaste())
        return;
    CStringList paths;
    CFileLinkMerge::ReadClipboardPaths(*m_pTransfer, paths);
    AddFiles(paths, false, true);
}

void CVNListCtrlFileLinks::OnDropFiles(HDROP drop)
{
    CWaitCursor wait;
    CStringList paths;
    CFileLinkMerge::ReadDroppedPaths(drop, paths);
    AddFiles(paths, false, true);
}

// The dialog opens in the folder the user last browsed to; the process's
// current folder is the same afterwards as before.
bool CVNListCtrlFileLinks::ChooseFiles(CStringList& paths)
{
    const CPathEx remembered = CSystem::GetSystemFolder(currentFolderId);
    if (!m_lastFolder.IsEmpty())
        SetCurrentDirectoryA(m_lastFolder);
    INT_PTR answer = IDCANCEL;
    CVNFileDialogOpen dialog(nullptr, VNFD_ALLFILES, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                             nullptr, nullptr);
    {
        CWaitCursor wait;
        answer = dialog.DoModal();
    }
    m_lastFolder = CSystem::GetSystemFolder(currentFolderId);
    SetCurrentDirectoryA(remembered);
    if (answer != IDOK)
        return false;
    for (POSITION position = dialog.GetStartPosition(); position != nullptr;)
        paths.AddTail(dialog.GetNextPathName(position));
    return true;
}

int CVNListCtrlFileLinks::OnInsertItems()
{
    CStringList paths;
    return ChooseFiles(paths) ? AddFiles(paths, false, true) : 0;
}

void CVNListCtrlFileLinks::OnColumnClick(NMHDR* header, LRESULT* result)
{
    SortItemsByColumn(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
    *result = 0;
}

void CVNListCtrlFileLinks::OnEditProperties()
{
    if (!QueryProperties())
        return;
    const int item = GetFirstSelectedItemIndex();
    CSystemShell::ShowFileProperties(GetVNListCtrlExItemData(item)->text, this);
    Update(item);
}

void CVNListCtrlFileLinks::OnUpdateEditProperties(CCmdUI* state)
{
    state->Enable(QueryProperties());
}

void CVNListCtrlFileLinks::OnEditCut()
{
    if (QueryCut())
        CutData();
}

void CVNListCtrlFileLinks::OnEditCopy()
{
    if (QueryCopy())
        CopyData();
}

void CVNListCtrlFileLinks::OnEditPaste()
{
    if (QueryPaste())
        PasteData();
}

void CVNListCtrlFileLinks::OnUpdateEditCut(CCmdUI* state)
{
    state->Enable(QueryCut());
}

void CVNListCtrlFileLinks::OnUpdateEditCopy(CCmdUI* state)
{
    state->Enable(QueryCopy());
}

void CVNListCtrlFileLinks::OnUpdateEditPaste(CCmdUI* state)
{
    state->Enable(QueryPaste());
}

int CVNListCtrlFileLinks::Merge::FindLinkByName(const CString& name)
{
    if (!m_indexed) {
        for (int item = 0; item < m_list.GetItemCount(); ++item)
            IndexName(item);
        m_indexed = true;
    }
    const auto first = m_names.lower_bound(name);
    if (first == m_names.end() || first->first.CompareNoCase(name) != 0)
        return -1;
    LVFINDINFO find{};
    find.flags = LVFI_PARAM;
    find.lParam = static_cast<LPARAM>(first->second);
    return m_list.FindItem(&find, -1);
}

void CVNListCtrlFileLinks::Merge::IndexName(int item)
{
    m_names.emplace(m_list.GetItemText(item, m_list.m_columns.IndexOf(CFileLinkColumns::Name)),
                    m_list.GetItemData(item));
}

CVNListCtrlFileLinks::Merge::Names::iterator CVNListCtrlFileLinks::Merge::EntryOf(int item)
{
    const DWORD_PTR data = m_list.GetItemData(item);
    auto [first, last] = m_names.equal_range(m_list.GetItemText(item, m_list.m_columns.IndexOf(CFileLinkColumns::Name)));
    for (; first != last; ++first)
        if (first->second == data)
            return first;
    return m_names.end();
}

void CVNListCtrlFileLinks::Merge::RemoveLink(int index)
{
    if (m_indexed) {
        if (auto entry = EntryOf(index); entry != m_names.end())
            m_names.erase(entry);
    }
    m_list.DeleteItem(index);
}

void CVNListCtrlFileLinks::Merge::AppendLink(const CPathEx& path)
{
    const int item = m_list.InsertVNListCtrlFileLinksItem(path, true);
    if (m_indexed && item >= 0)
        IndexName(item);
}

// Only a list that shows folders can tell that a link is to the same file.
bool CVNListCtrlFileLinks::Merge::IsLinkedFrom(int index, const CString& folder)
{
    if (!m_list.m_columns.IsShown(CFileLinkColumns::LinkTo))
        return false;
    const CPathEx linked(m_list.GetVNListCtrlExItemData(index)->text);
    return CFileLinkColumns::FolderPart(linked).CompareNoCase(folder) == 0;
}
