#include "DemoExtendedTreeDialog.h"

#include "DemoResources.h"

namespace {

// The kinds of item the tree holds.
constexpr int folderItem = 1;
constexpr int fileItem = 2;

}  // namespace

CDemoExtendedTreeDialog::CDemoExtendedTreeDialog(const CString& folder, CWnd* parent)
    : CDialog(IDD_DEMO_EXTENDED_TREE, parent), m_folder(folder)
{
}

BOOL CDemoExtendedTreeDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tree.SubclassDlgItem(IDC_DEMO_EXTENDED_TREE, this);
    m_tree.SetVNStyle(VNTS_DRAGDROP, 0);
    const CPathEx folder(m_folder);
    HTREEITEM root = m_tree.InsertRootItem(folder.GetFile(), CString(), 0, 0);
    m_tree.InsertSubFolderTree(folder, "*.*", folderItem, root, false);
    m_tree.InsertFileItems(folder, "*.*", fileItem, root, false, true);
    m_tree.Expand(root, TVE_EXPAND);
    m_tree.SelectItem(root);
    return TRUE;
}
