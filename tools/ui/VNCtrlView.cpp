/*
 * Keeps one child control stretched over the view. OnCreate asks the virtual CreateHostedControl
 * for it, and OnSize fetches it through GetHostedControl and passes on the new client size.
 * Painting is left to the window's default processing and menu updates to the main frame.
 */
#include "tools/ui/VNCtrlView.h"

#include "platform/ui/WinThread.h"

IMPLEMENT_DYNCREATE(CVNCtrlView, CVNView)

namespace {

constexpr UINT hostedControlId = 1;

}  // namespace

const msg::MessageMap& CVNCtrlView::Messages()
{
    static const auto map = msg::map<CVNCtrlView>(
        CVNView::Messages(), msg::onPaint(&CVNCtrlView::OnPaint), msg::onCreate(&CVNCtrlView::OnCreate),
        msg::onSize(&CVNCtrlView::OnSize), msg::onMouseActivate(&CVNCtrlView::OnMouseActivate),
        msg::onInitMenuPopup(&CVNCtrlView::OnInitMenuPopup));
    return map;
}

const msg::MessageMap& CVNCtrlView::GetMessageMap() const
{
    return Messages();
}

void CVNCtrlView::OnDraw(CDC*) {}

void CVNCtrlView::OnPaint()
{
    Default();
}

BOOL CVNCtrlView::CreateHostedControl(DWORD, const RECT&, UINT)
{
    return TRUE;
}

int CVNCtrlView::OnCreate(LPCREATESTRUCT create)
{
    if (CVNView::OnCreate(create) == -1)
        return -1;
    // The empty rectangle is enough, as OnSize gives the control its real size.
    CreateHostedControl(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), hostedControlId);
    return 0;
}

void CVNCtrlView::OnSize(UINT type, int cx, int cy)
{
    CVNView::OnSize(type, cx, cy);
    CWnd* control = GetHostedControl();
    // The size message can come while there is no control or its window is not yet made.
    if (control != nullptr && control->m_hWnd != nullptr)
        control->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
}

int CVNCtrlView::OnMouseActivate(CWnd*, UINT, UINT)
{
    return MA_ACTIVATE;
}

void CVNCtrlView::OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu)
{
    CWinThread* thread = AfxGetThread();
    // A main window that is not a frame yields null, and the popup is then left alone.
    auto* frame = dynamic_cast<CFrameWnd*>(thread != nullptr ? thread->GetMainWnd() : nullptr);
    if (frame != nullptr)
        frame->OnInitMenuPopup(popup, index, systemMenu);
}
