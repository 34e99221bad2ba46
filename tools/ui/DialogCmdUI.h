// CDialogCmdUI: a dialog whose controls follow command-UI update handlers,
// applied at its initialisation and at every idle pass of its message loop.
#pragma once

#include "tools/VNTools.h"

#include "platform/ui/Dialog.h"

class VNTOOLS_API CDialogCmdUI : public CDialog {
public:
    // disable: push buttons without an update handler or command handler are disabled.
    CDialogCmdUI(LPCTSTR templateName, CWnd* parent, bool disable);
    CDialogCmdUI(UINT templateId, CWnd* parent, bool disable);

    BOOL OnInitDialog() override;

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

protected:
    LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam);

    bool m_bDisable;
};
