// CDialogPlaceable: a dialog that opens where the caller says (centred when
// no position is given) and reports where the user left it, so the next one
// opens there.
#pragma once

#include "tools/ui/DialogCmdUI.h"

#include "platform/ui/Geometry.h"

class VNTOOLS_API CDialogPlaceable : public CDialogCmdUI {
public:
    // position: the window's top-left corner on the screen; used only when
    // both coordinates are non-zero.
    CDialogPlaceable(UINT templateId, CWnd* parent, CPoint position);
    CDialogPlaceable(LPCTSTR templateName, CWnd* parent, CPoint position);

    void SetPosition(CPoint position) { m_ptPosition = position; }
    void GetPosition(CPoint& position) const { position = m_ptPosition; }
    void GetNormalPosition(CPoint& position) const { position = m_ptNormalPosition; }

    BOOL OnInitDialog() override;

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

protected:
    void OnMove(int x, int y);
    void PostNcDestroy() override;

    CPoint m_ptPosition;
    CPoint m_ptNormalPosition;
    bool m_bInitialized = false;
};
