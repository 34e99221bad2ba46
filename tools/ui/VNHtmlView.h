// CVNHtmlView: an HTML view that may also live outside a frame (in a dialog,
// say); there a click answers the activation without asking for a frame.
// Like CVNView it clears its owner's references to it when it dies.
#pragma once

#include "tools/VNTools.h"
#include "tools/ui/VNNotifyCells.h"

#include "platform/ui/HtmlView.h"

class VNTOOLS_API CVNHtmlView : public CHtmlView {
    DECLARE_DYNCREATE(CVNHtmlView)
public:
    CVNHtmlView() = default;

    void SetParentIsFrameWnd(bool isFrame) { m_bParentIsFrame = isFrame; }
    bool IsParentFrameWnd() const { return m_bParentIsFrame; }
    virtual void SetNotifyInfo(HWND owner, void* cell1, void* cell2);

    void DoDataExchange(CDataExchange* exchange) override;
    int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message);

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

private:
    bool m_bParentIsFrame = true;
    CVNNotifyCells m_notify;
};
