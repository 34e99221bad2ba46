#include "platform/ui/DocView.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

CView::~CView()
{
    if (m_pDocument != nullptr)
        m_pDocument->RemoveView(this);
}

const msg::MessageMap& CView::Messages()
{
    static const auto map = msg::map<CView>(
        CWnd::Messages(), msg::onCreate(&CView::OnCreate), msg::on(WM_DESTROY, &CView::OnDestroy),
        msg::onPaint(&CView::OnPaint), msg::onMouseActivate(&CView::OnMouseActivate));
    return map;
}

const msg::MessageMap& CView::GetMessageMap() const
{
    return Messages();
}

CFrameWnd* CView::GetParentFrame() const
{
    for (HWND window = ::GetParent(m_hWnd); window != nullptr; window = ::GetParent(window))
        if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(window)))
            return frame;
    return nullptr;
}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, CObject*)
{
    Invalidate(TRUE);
}

void CView::OnActivateView(BOOL activate, CView* activateView, CView*)
{
    if (activate && activateView == this && m_hWnd != nullptr)
        SetFocus();
}

BOOL CView::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info)
{
    if (CWnd::OnCmdMsg(id, code, extra, info))
        return TRUE;
    return m_pDocument != nullptr && m_pDocument->OnCmdMsg(id, code, extra, info);
}

void CView::PostNcDestroy()
{
    delete this;
}

int CView::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    auto* context = static_cast<CCreateContext*>(create->lpCreateParams);
    if (context != nullptr && context->m_pCurrentDoc != nullptr)
        context->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    CFrameWnd* frame = GetParentFrame();
    if (frame != nullptr && frame->GetActiveView() == this)
        frame->SetActiveView(nullptr, FALSE);
    CWnd::OnDestroy();
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnDraw(&dc);
}

int CView::OnMouseActivate(CWnd*, UINT, UINT)
{
    auto answer = static_cast<int>(Default());
    if (answer == MA_NOACTIVATE || answer == MA_NOACTIVATEANDEAT)
        return answer;
    CFrameWnd* frame = GetParentFrame();
    if (frame == nullptr)
        return answer;
    if (frame->GetActiveView() != this) {
        frame->SetActiveView(this);
        return answer;
    }
    HWND focus = ::GetFocus();
    if (focus != m_hWnd && !::IsChild(m_hWnd, focus))
        OnActivateView(TRUE, this, this);
    return answer;
}
