// CDemoExtendedTreeDialog: a folder's subfolders and files in an extended
// tree, whose items are dragged onto others and renamed in place.
#pragma once

#include "tools/ui/VNTreeCtrlEx.h"

#include "platform/ui/Dialog.h"

class CDemoExtendedTreeDialog : public CDialog {
public:
    // folder in the home form.
    CDemoExtendedTreeDialog(const CString& folder, CWnd* parent);

    BOOL OnInitDialog() override;

private:
    CString m_folder;
    CVNTreeCtrlEx m_tree;
};
