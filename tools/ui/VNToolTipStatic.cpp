#include "tools/ui/VNToolTipStatic.h"

#include "platform/ui/Metrics.h"

constexpr WPARAM escapeCharacter = 0x1B;

CVNToolTipStatic::CVNToolTipStatic()
{
    MakeStatusFont(m_font, FW_NORMAL);
}

void CVNToolTipStatic::MakeStatusFont(CFont& font, LONG weight)
{
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof(metrics);
    if (!SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        return;
    metrics.lfStatusFont.lfWeight = weight;
    font.CreateFontIndirect(&metrics.lfStatusFont);
}

const msg::MessageMap& CVNToolTipStatic::Messages()
{
    static const auto map = msg::map<CVNToolTipStatic>(
        CWnd::Messages(), msg::onCreate(&CVNToolTipStatic::OnCreate),
        msg::onEraseBkgnd(&CVNToolTipStatic::OnEraseBkgnd), msg::onPaint(&CVNToolTipStatic::OnPaint));
    return map;
}

const msg::MessageMap& CVNToolTipStatic::GetMessageMap() const
{
    return Messages();
}

CString CVNToolTipStatic::GetTipText()
{
    CString text;
    GetWindowText(text);
    return text;
}

void CVNToolTipStatic::SetTipText(const char* text)
{
    SetWindowText(text);
    AutoSize();
}

BOOL CVNToolTipStatic::Create(CString text, const POINT& pt, CWnd* parent)
{
    return CreateEx(0, AfxRegisterWndClass(0), text, WS_POPUP | WS_VISIBLE | WS_BORDER, pt.x, pt.y, 0, 0,
                    parent != nullptr ? parent->m_hWnd : nullptr, nullptr);
}

void CVNToolTipStatic::RelayEvent(MSG* message)
{
    if (m_hWnd == nullptr)
        return;
    switch (message->message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        DestroyWindow();
        break;
    case WM_CHAR:
        if (message->wParam == escapeCharacter)
            DestroyWindow();
        break;
    default:
        break;
    }
}

void CVNToolTipStatic::DrawTipText(CDC* dc, RECT* rect, BOOL measure)
{
    HGDIOBJ previous = dc->SelectObject(m_font);
    dc->DrawText(GetTipText(), rect, DT_WORDBREAK | DT_NOPREFIX | (measure ? DT_CALCRECT : 0));
    dc->SelectObject(previous);
}

void CVNToolTipStatic::AutoSize()
{
    // The text is measured as the client area; the frame goes round it, so
    // the painted text wraps where it was measured.
    CRect frame;
    AdjustWindowRectEx(&frame, GetStyle(), FALSE, GetExStyle());
    CRect work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    CRect rect;
    GetWindowRect(&rect);
    rect.left -= frame.left;
    rect.top -= frame.top;
    rect.right = work.right - frame.right;
    CClientDC dc(this);
    rect.bottom = rect.top + dc.GetTextExtent(GetTipText()).cy;
    DrawTipText(&dc, &rect, TRUE);
    rect = CRect(rect.left + frame.left, rect.top + frame.top, rect.right + frame.right, rect.bottom + frame.bottom);
    if (rect.right > work.right)
        rect.OffsetRect(work.right - rect.right, 0);
    MoveWindow(&rect, TRUE);
}

int CVNToolTipStatic::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    AutoSize();
    return 0;
}

BOOL CVNToolTipStatic::OnEraseBkgnd(HDC dc)
{
    CRect client;
    GetClientRect(&client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_INFOBK));
    return CWnd::OnEraseBkgnd(dc);
}

void CVNToolTipStatic::OnPaint()
{
    CPaintDC dc(this);
    const COLORREF previousText = dc.SetTextColor(GetSysColor(COLOR_INFOTEXT));
    const COLORREF previousBack = dc.SetBkColor(GetSysColor(COLOR_INFOBK));
    CRect client;
    GetClientRect(&client);
    DrawTipText(&dc, &client, FALSE);
    dc.SetBkColor(previousBack);
    dc.SetTextColor(previousText);
}
