// CDemoFoldersDialog: a folder and its subfolders in a folder tree, each with
// the patterns of the files it would take.
#pragma once

#include "tools/ui/TreeCtrlFolders.h"

#include "platform/ui/Dialog.h"

#include <vector>

class CDemoFoldersDialog : public CDialog {
public:
    // folder in the home form.
    CDemoFoldersDialog(const CString& folder, CWnd* parent);

    BOOL OnInitDialog() override;

private:
    // Inserts the folder and its subfolders depth levels down; the top of its chain.
    HTREEITEM InsertWithSubfolders(const CPathEx& folder, int depth);
    static std::vector<CString> Entries(const CPathEx& folder, DWORD attribute);
    static std::vector<CString> Subfolders(const CPathEx& folder);
    static std::vector<CString> RootFolders(const CPathEx& root);
    static CPathEx RootOf(const CPathEx& folder);
    HTREEITEM ItemOf(HTREEITEM top, const CPathEx& folder);

    CString m_folder;
    CTreeCtrlFolders m_tree;
};
