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

// The native root with every folder it holds, the folder from there down, each
// of its subfolders beside the others, and a folder that is only named (with
// the files it would take).
BOOL CDemoFoldersDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tree.SubclassDlgItem(IDC_DEMO_FOLDER_TREE, this);
    for (const CString& folder : RootFolders(RootOf(CPathEx(m_folder))))
        InsertWithSubfolders(CPathEx(folder), 0);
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
    if (depth == 0)
        return top;
    for (const CString& subfolder : Subfolders(folder))
        InsertWithSubfolders(CPathEx(subfolder), depth - 1);
    return top;
}

// The folder's entries of that kind (full paths).
std::vector<CString> CDemoFoldersDialog::Entries(const CPathEx& folder, DWORD attribute)
{
    CStringList found;
    std::vector<CString> entries;
    if (CSystem::GetFileListForFolder(folder, found, CStringEx("*"), attribute, attribute, true))
        for (POSITION position = found.GetHeadPosition(); position != nullptr;)
            entries.push_back(found.GetNext(position));
    return entries;
}

// The folder's subfolders (full paths) in order of their names.
std::vector<CString> CDemoFoldersDialog::Subfolders(const CPathEx& folder)
{
    std::vector<CString> subfolders = Entries(folder, FILE_ATTRIBUTE_DIRECTORY);
    std::sort(subfolders.begin(), subfolders.end());
    return subfolders;
}

// The root's subfolders and its links that lead to folders (bin and lib are
// such links on most systems; the listing reports a link, never a folder).
std::vector<CString> CDemoFoldersDialog::RootFolders(const CPathEx& root)
{
    std::vector<CString> folders = Entries(root, FILE_ATTRIBUTE_DIRECTORY);
    for (const CString& link : Entries(root, FILE_ATTRIBUTE_REPARSE_POINT)) {
        WIN32_FIND_DATAA found;
        const HANDLE search = FindFirstFileA(CPathEx(link) ^ CString("*"), &found);
        if (search == INVALID_HANDLE_VALUE)
            continue;
        FindClose(search);
        folders.push_back(link);
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

// The root of the folder's drive ("C:\\", the native root).
CPathEx CDemoFoldersDialog::RootOf(const CPathEx& folder)
{
    CStringList units;
    folder.GetUnits(units);
    return CPathEx(units.IsEmpty() ? CString() : units.GetHead() + "\\");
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
