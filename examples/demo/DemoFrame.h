// CDemoFrame: the demo's main window, a frame with a menu bar (the library's
// other window families: documents opened in a view with the recent files,
// the modeless file dialog, a folder tree, an extended tree, links and tips,
// the resizing and the placeable dialog, a wizard) that lays out its panes
// itself:
// the folder and its subfolders, a check-box tree of features to choose,
// the links to the files of the selected one,
// the facts of the selected link, and
// buttons that open the library's dialogs and an option sheet. Made with new,
// it deletes itself with its window; as the main window, closing it ends the
// program.
#pragma once

#include "DemoPropertyList.h"

#include "tools/ui/VNDataTransferMgr.h"
#include "tools/ui/VNListCtrlFileLinks.h"
#include "tools/ui/VNTreeCtrl.h"
#include "tools/ui/VNTreeCtrlSelection.h"

#include "platform/ui/Button.h"
#include "platform/ui/DocView.h"
#include "platform/ui/Menu.h"

#include <array>
#include <vector>

class CDemoFrame : public CFrameWnd {
public:
    CDemoFrame();

    // Makes and shows the window with the tree of folder (home or native
    // form), the folder selected.
    BOOL CreateDemo(const CString& folder);

    CVNListCtrlFileLinks& GetLinks() { return m_links; }
    CVNTreeCtrlSelection& GetFeatures() { return m_features; }

    void RecalcLayout(BOOL notify = TRUE) override;

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

protected:
    int OnCreate(LPCREATESTRUCT create);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    LRESULT OnLinkSelected(WPARAM wParam, LPARAM lParam);
    void OnFolderSelected(NMHDR* header, LRESULT* result);
    void OnAddFiles();
    void OnAddFilesModeless();
    void OnOpenDocument();
    void OnSelectIcon();
    void OnOptions();
    void OnExit();
    void OnShowFolders();
    void OnShowExtendedTree();
    void OnShowLinks();
    void OnShowResizing();
    void OnShowPlaceable();
    void OnShowWizard();

private:
    // The folder's item and those of its subfolders, depth levels down.
    HTREEITEM InsertFolder(const CString& folder, const CString& text, HTREEITEM parent, int depth);
    void LinkFilesOf(const CString& folder);
    void FillFeatures();
    // The path of the selected link, empty when none is.
    CString SelectedPath() const;

    CMenu m_menu;
    CString m_folder;  // the folder shown, home form
    CVNTreeCtrl m_folders{true};
    CVNTreeCtrlSelection m_features{true};
    // The folders of the tree's items, by their item data.
    std::vector<CString> m_folderPaths;
    CVNDataTransferMgr m_transfer;
    CVNListCtrlFileLinks m_links;
    CDemoPropertyList m_properties;
    std::array<CButton, 3> m_buttons;
};
