#include "platform/ui/HtmlView.h"

IMPLEMENT_DYNCREATE(CHtmlView, CView)

void CHtmlView::Navigate(LPCTSTR url, DWORD flags, LPCTSTR targetFrame, LPCTSTR headers, LPVOID, DWORD)
{
    BOOL cancel = FALSE;
    OnBeforeNavigate2(url, flags, targetFrame, headers, &cancel);
    if (cancel)
        return;
    m_history.resize(static_cast<size_t>(m_nCurrent + 1));
    m_history.emplace_back(url);
    Visit(m_nCurrent + 1);
}

void CHtmlView::Navigate2(LPCTSTR url, DWORD flags, LPCTSTR targetFrame, LPCTSTR headers, LPVOID postData,
                          DWORD postDataLength)
{
    Navigate(url, flags, targetFrame, headers, postData, postDataLength);
}

BOOL CHtmlView::GoBack()
{
    if (m_nCurrent <= 0)
        return FALSE;
    Visit(m_nCurrent - 1);
    return TRUE;
}

BOOL CHtmlView::GoForward()
{
    if (m_nCurrent + 1 >= static_cast<int>(m_history.size()))
        return FALSE;
    Visit(m_nCurrent + 1);
    return TRUE;
}

void CHtmlView::Refresh()
{
    if (m_nCurrent >= 0)
        Visit(m_nCurrent);
}

CString CHtmlView::GetLocationURL() const
{
    return m_nCurrent >= 0 ? m_history[static_cast<size_t>(m_nCurrent)] : CString();
}

void CHtmlView::OnBeforeNavigate2(LPCTSTR, DWORD, LPCTSTR, LPCTSTR, BOOL*) {}

void CHtmlView::OnNavigateComplete2(LPCTSTR) {}

void CHtmlView::OnDocumentComplete(LPCTSTR) {}

void CHtmlView::DoDataExchange(CDataExchange*) {}

void CHtmlView::OnDraw(CDC*) {}

void CHtmlView::Visit(int index)
{
    m_nCurrent = index;
    CString url = GetLocationURL();
    OnNavigateComplete2(url);
    OnDocumentComplete(url);
}
