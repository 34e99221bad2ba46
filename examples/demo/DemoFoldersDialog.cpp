#include "DemoFoldersDialog.h"

#include "DemoResources.h"

CDemoFoldersDialog::CDemoFoldersDialog(const CString& folder, CWnd* parent)
    : CDialog(IDD_DEMO_FOLDERS, parent), m_folder(folder)
{
}

BOOL CDemoFoldersDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tree.SubclassDlgItem(IDC_DEMO_FOLDER_TREE, this);
    HTREEITEM root = m_tree.InsertFolderItem(CPathEx(m_folder), CStringEx("*.*"), CPathEx(m_folder), TVI_ROOT,
                                             TVI_LAST, true);
    m_tree.InsertFolderItem(CPathEx(m_folder + "\\docs"), CStringEx("*.txt;*.md"), CPathEx(m_folder), TVI_ROOT,
                            TVI_LAST, false);
    m_tree.Expand(root, TVE_EXPAND);
    return TRUE;
}
