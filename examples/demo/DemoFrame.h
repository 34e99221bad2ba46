// CDemoFrame: the demo's main window, a frame that lays out its panes itself:
// the links to the files of a folder, the facts of the selected one, and
// buttons that open the library's dialogs and an option sheet. Made with new,
// it deletes itself with its window; as the main window, closing it ends the
// program.
#pragma once

#include "DemoPropertyList.h"

#include "tools/ui/VNDataTransferMgr.h"
#include "tools/ui/VNListCtrlFileLinks.h"

#include "platform/ui/Button.h"
#include "platform/ui/DocView.h"

#include <array>

class CDemoFrame : public CFrameWnd {
public:
    CDemoFrame();

    // Makes and shows the window with links to the files of folder (home or
    // native form).
    BOOL CreateDemo(const CString& folder);

    CVNListCtrlFileLinks& GetLinks() { return m_links; }

    void RecalcLayout(BOOL notify = TRUE) override;

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

protected:
    int OnCreate(LPCREATESTRUCT create);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    LRESULT OnLinkSelected(WPARAM wParam, LPARAM lParam);
    void OnAddFiles();
    void OnSelectIcon();
    void OnOptions();

private:
    void LinkFilesOf(const CString& folder);
    // The path of the selected link, empty when none is.
    CString SelectedPath() const;

    CVNDataTransferMgr m_transfer;
    CVNListCtrlFileLinks m_links;
    CDemoPropertyList m_properties;
    std::array<CButton, 3> m_buttons;
};
