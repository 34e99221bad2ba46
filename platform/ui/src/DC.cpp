#include "platform/ui/DC.h"

#include "platform/ui/Wnd.h"

int CDC::DrawText(const CString& text, LPRECT rect, UINT format)
{
    return DrawTextA(m_hDC, text, text.GetLength(), rect, format);
}

BOOL CDC::TextOut(int x, int y, const CString& text)
{
    return TextOutA(m_hDC, x, y, text, text.GetLength());
}

CSize CDC::GetTextExtent(const CString& text) const
{
    SIZE size{};
    GetTextExtentPoint32A(m_hDC, text, text.GetLength(), &size);
    return CSize(size.cx, size.cy);
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    ::FillRect(m_hDC, rect, brush);
    ::DeleteObject(brush);
}

CClientDC::CClientDC(CWnd* window) : CDC(GetDC(window->GetSafeHwnd())), m_hWnd(window->GetSafeHwnd()) {}

CClientDC::~CClientDC()
{
    ReleaseDC(m_hWnd, m_hDC);
}

CPaintDC::CPaintDC(CWnd* window) : m_hWnd(window->GetSafeHwnd())
{
    m_hDC = BeginPaint(m_hWnd, &m_ps);
}

CPaintDC::~CPaintDC()
{
    EndPaint(m_hWnd, &m_ps);
}
