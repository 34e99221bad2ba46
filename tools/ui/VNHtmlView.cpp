#include "tools/ui/VNHtmlView.h"

IMPLEMENT_DYNCREATE(CVNHtmlView, CHtmlView)

const msg::MessageMap& CVNHtmlView::Messages()
{
    static const auto map =
        msg::map<CVNHtmlView>(CHtmlView::Messages(), msg::onMouseActivate(&CVNHtmlView::OnMouseActivate));
    return map;
}

const msg::MessageMap& CVNHtmlView::GetMessageMap() const
{
    return Messages();
}

void CVNHtmlView::SetNotifyInfo(HWND owner, void* cell1, void* cell2)
{
    m_notify.Set(owner, cell1, cell2);
}

void CVNHtmlView::DoDataExchange(CDataExchange*) {}

int CVNHtmlView::OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message)
{
    if (m_bParentIsFrame)
        return CHtmlView::OnMouseActivate(desktop, hitTest, message);
    return MA_ACTIVATE;
}
