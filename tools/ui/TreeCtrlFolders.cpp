/*
 * Turns a path into a chain of tree items, one per unit, and hangs a heap record with the folder
 * and its patterns on the last one. Items already present are reused, so paths with a common
 * beginning share their upper items. The item owns the record: InsertFolderItem replaces it when a
 * path is inserted again, and OnDeleteitem frees it when the control drops the item.
 */
#include "tools/ui/TreeCtrlFolders.h"

#include "tools/System.h"
#include "tools/ui/Icon.h"

#include "platform/Files.h"

namespace {

constexpr int kOpenFolderIcon = 28010;
constexpr int kClosedFolderIcon = 28011;

// The list keeps a copy of the picture; -1 when the icon is missing.
int AddIcon(CImageList& list, int id)
{
    HICON icon = CIcon(id, 16, 16);
    if (icon == nullptr)
        return -1;
    int index = list.Add(icon);
    DestroyIcon(icon);
    return index;
}

// The units of a display path as a person reads them: the drive of a rooted
// path is the native root ("C:" is "/").
void ShownUnits(const CPathEx& displayPath, CStringList& units)
{
    displayPath.GetUnits(units);
    if (units.IsEmpty())
        return;
    CString& first = units.GetHead();
    // A first unit that is not a drive, as in a relative path, is left as it is.
    if (first.GetLength() != 2 || first[1] != ':')
        return;
    const CString root = first + "\\";
    const std::string native = NativeFormOf(root);
    if (native != static_cast<LPCSTR>(root))
        first = native.c_str();
}

}  // namespace

const msg::MessageMap& CTreeCtrlFolders::Messages()
{
    static const auto map = msg::map<CTreeCtrlFolders>(
        CVNTreeCtrl::Messages(), msg::notifyReflect(TVN_DELETEITEM, &CTreeCtrlFolders::OnDeleteitem));
    return map;
}

const msg::MessageMap& CTreeCtrlFolders::GetMessageMap() const
{
    return Messages();
}

void CTreeCtrlFolders::PreSubclassWindow()
{
    // A window made again for the same object keeps the pictures it has.
    if (m_imageList.GetSafeHandle() == nullptr && m_imageList.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 1)) {
        m_iClosedFolderImage = AddIcon(m_imageList, kClosedFolderIcon);
        m_iOpenFolderImage = AddIcon(m_imageList, kOpenFolderIcon);
    }
    SetImageList(&m_imageList, TVSIL_NORMAL);
    CVNTreeCtrl::PreSubclassWindow();
}

HTREEITEM CTreeCtrlFolders::InsertFolderItem(CPathEx displayPath, CStringEx patterns, CPathEx folder,
                                             HTREEITEM parent, HTREEITEM after, bool mustExist)
{
    // A native path is taken as its home form.
    displayPath = CPathEx(HomeFormOf(displayPath).c_str());
    // An empty folder means that the path shown is also the path used.
    if (folder.IsEmpty())
        folder = displayPath;
    folder = CSystem::GetAbsolutePath(folder);
    // Checked before the tree is touched, so a missing folder leaves no partial chain.
    if (mustExist && !CSystem::DoesFileExist(folder))
        return nullptr;
    CStringList units;
    ShownUnits(displayPath, units);
    HTREEITEM top = nullptr;
    HTREEITEM item = parent != nullptr ? parent : TVI_ROOT;
    for (POSITION position = units.GetHeadPosition(); position != nullptr;) {
        const CString& unit = units.GetNext(position);
        // After C:\a\b, inserting C:\a\c under the same parent finds the first two items and adds
        // only c.
        HTREEITEM child = FindChildItemByString(item, unit);
        if (child == nullptr) {
            child = InsertItem(TVIF_TEXT, unit, 0, 0, 0, 0, 0, item, after);
            if (child == nullptr)
                return nullptr;
            if (m_iClosedFolderImage >= 0 && m_iOpenFolderImage >= 0)
                SetItemImage(child, m_iClosedFolderImage, m_iOpenFolderImage);
        }
        if (top == nullptr)
            top = child;
        item = child;
    }
    // A path without units gives no item to carry a record.
    if (top == nullptr)
        return nullptr;
    auto* record = new TAG_TREECTRLFOLDERS_ITEM_DATA;
    record->folder = folder;
    patterns.TokenizeStringIntoStringList(record->patterns, ';', true);
    // The same path inserted twice ends on the same item, whose former record must go before the
    // pointer is overwritten.
    delete GetFolderItemData(item);
    SetItemData(item, reinterpret_cast<DWORD_PTR>(record));
    // With several units this is not the item that holds the record.
    return top;
}

TAG_TREECTRLFOLDERS_ITEM_DATA* CTreeCtrlFolders::GetFolderItemData(HTREEITEM item) const
{
    return reinterpret_cast<TAG_TREECTRLFOLDERS_ITEM_DATA*>(GetItemData(item));
}

void CTreeCtrlFolders::OnDeleteitem(NMHDR* header, LRESULT* result)
{
    // Upper items of a chain hold no record unless a path ended there; deleting null does nothing.
    delete reinterpret_cast<TAG_TREECTRLFOLDERS_ITEM_DATA*>(reinterpret_cast<NMTREEVIEW*>(header)->itemOld.lParam);
    *result = 0;
}
