#include "DemoFoldersDialog.h"

#include "DemoResources.h"

#include "tools/System.h"

#include <algorithm>
#include <vector>

namespace {

// How many levels of subfolders the tree shows below the folder.
constexpr int subfolderDepth = 2;

}  // namespace

CDemoFoldersDialog::CDemoFoldersDialog(const CString& folder, CWnd* parent)
    : CDialog(IDD_DEMO_FOLDERS, parent), m_folder(folder)
{
}

// The folder from the native root down, each of its subfolders beside the
// others, and a folder that is only named (with the files it would take).
BOOL CDemoFoldersDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tree.SubclassDlgItem(IDC_DEMO_FOLDER_TREE, this);
    HTREEITEM root = InsertWithSubfolders(CPathEx(m_folder), subfolderDepth);
    m_tree.InsertFolderItem(CPathEx(m_folder + "\\docs"), CStringEx("*.txt;*.md"), CPathEx(m_folder), TVI_ROOT,
                            TVI_LAST, false);
    HTREEITEM folder = ItemOf(root, CPathEx(m_folder));
    if (folder != nullptr) {
        m_tree.Expand(folder, TVE_EXPAND);
        m_tree.SelectItem(folder);
    }
    return TRUE;
}

HTREEITEM CDemoFoldersDialog::InsertWithSubfolders(const CPathEx& folder, int depth)
{
    HTREEITEM top = m_tree.InsertFolderItem(folder, CStringEx("*.*"), folder, TVI_ROOT, TVI_LAST, true);
    CStringList found;
    if (depth == 0 || !CSystem::GetFileListForFolder(folder, found, CStringEx("*"), FILE_ATTRIBUTE_DIRECTORY,
                                                     FILE_ATTRIBUTE_DIRECTORY, true))
        return top;
    std::vector<CString> subfolders;
    for (POSITION position = found.GetHeadPosition(); position != nullptr;)
        subfolders.push_back(found.GetNext(position));
    std::sort(subfolders.begin(), subfolders.end());
    for (const CString& subfolder : subfolders)
        InsertWithSubfolders(CPathEx(subfolder), depth - 1);
    return top;
}

// The item of a folder's chain below the chain's top.
HTREEITEM CDemoFoldersDialog::ItemOf(HTREEITEM top, const CPathEx& folder)
{
    CStringList units;
    folder.GetUnits(units);
    HTREEITEM item = top;
    POSITION position = units.GetHeadPosition();
    if (position != nullptr)
        units.GetNext(position);  // the top's own unit
    while (position != nullptr && item != nullptr)
        item = m_tree.FindChildItemByString(item, units.GetNext(position));
    return item;
}
