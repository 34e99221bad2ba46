#include "tools/ui/DialogResizing.h"

#include "platform/ui/DC.h"
#include "platform/ui/Metrics.h"

CDialogResizing::CDialogResizing(UINT templateId, CWnd* parent, CPoint position, CSize size, bool maximized,
                                 CSize minSize, bool sizeGrip)
    : CDialogResizing(MAKEINTRESOURCEA(templateId), parent, position, size, maximized, minSize, sizeGrip)
{
    m_nIDHelp = templateId;
}

CDialogResizing::CDialogResizing(LPCTSTR templateName, CWnd* parent, CPoint position, CSize size, bool maximized,
                                 CSize minSize, bool sizeGrip)
    : CDialogPlaceable(templateName, parent, position),
      m_bSizeGrip(sizeGrip),
      m_size(size),
      m_sizeNormal(size),
      m_bOpenMaximized(maximized),
      m_sizeMin(minSize)
{
}

const msg::MessageMap& CDialogResizing::Messages()
{
    static const auto map = msg::map<CDialogResizing>(
        CDialogPlaceable::Messages(), msg::onSize(&CDialogResizing::OnSize),
        msg::onGetMinMaxInfo(&CDialogResizing::OnGetMinMaxInfo), msg::onPaint(&CDialogResizing::OnPaint),
        msg::onNcHitTest(&CDialogResizing::OnNcHitTest));
    return map;
}

const msg::MessageMap& CDialogResizing::GetMessageMap() const
{
    return Messages();
}

void CDialogResizing::SetControlInfo(DWORD controlId, DWORD anchors)
{
    if (anchors == 0)
        return;
    m_dwArrayControlIds.Add(controlId);
    m_dwArrayAnchors.Add(anchors);
}

BOOL CDialogResizing::OnInitDialog()
{
    CDialogPlaceable::OnInitDialog();
    CRect window;
    GetWindowRect(&window);
    if (m_sizeMin.cx == 0 || m_sizeMin.cy == 0)
        m_sizeMin = window.Size();
    if (m_size.cx != 0 && m_size.cy != 0)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, m_size.cx, m_size.cy, SWP_NOMOVE | SWP_NOZORDER);
    if (m_bOpenMaximized)
        ShowWindow(SW_SHOWMAXIMIZED);
    return TRUE;
}

bool CDialogResizing::AdjustControl(DWORD controlId, DWORD anchors, CSize delta)
{
    if (anchors == 0)
        return true;
    CWnd* control = GetDlgItem(static_cast<int>(controlId));
    if (control == nullptr)
        return false;
    CRect rect;
    control->GetWindowRect(&rect);
    ScreenToClient(&rect);
    if (anchors & RESIZE_SIZEX)
        rect.right += delta.cx;
    else if (anchors & RESIZE_MOVEX)
        rect.OffsetRect(delta.cx, 0);
    else if (anchors & RESIZE_MOVEX_HALF)
        rect.OffsetRect(delta.cx / 2, 0);
    if (anchors & RESIZE_SIZEY)
        rect.bottom += delta.cy;
    else if (anchors & RESIZE_MOVEY)
        rect.OffsetRect(0, delta.cy);
    else if (anchors & RESIZE_MOVEY_HALF)
        rect.OffsetRect(0, delta.cy / 2);
    control->MoveWindow(&rect, TRUE);
    if ((anchors & (RESIZE_SIZEX | RESIZE_SIZEY)) == 0) {
        InvalidateRect(&rect, TRUE);
        return true;
    }
    // A stretched control repaints itself; only the strips it gained are cleared.
    if (delta.cy > 0) {
        const CRect strip(rect.left, rect.bottom - delta.cy, rect.right, rect.bottom);
        InvalidateRect(&strip, TRUE);
    }
    if (delta.cx > 0) {
        const CRect strip(rect.right - delta.cx, rect.top, rect.right, rect.bottom);
        InvalidateRect(&strip, TRUE);
    }
    return true;
}

void CDialogResizing::OnSize(UINT type, int cx, int cy)
{
    CDialogPlaceable::OnSize(type, cx, cy);
    m_bMaximizedNow = type == SIZE_MAXIMIZED;
    if (type == SIZE_MINIMIZED)
        return;
    if (m_nLastClientWidth != 0) {
        const CSize delta(cx - m_nLastClientWidth, cy - m_nLastClientHeight);
        for (int index = 0; index < m_dwArrayControlIds.GetSize(); ++index)
            AdjustControl(m_dwArrayControlIds[index], m_dwArrayAnchors[index], delta);
    }
    m_nLastClientWidth = cx;
    m_nLastClientHeight = cy;
    RememberSize();
    if (GripShown())
        InvalidateRect(&m_rectGrip, TRUE);
}

void CDialogResizing::RememberSize()
{
    // The size messages of the creation must not replace the size asked for
    // before the dialog has taken it.
    if (!m_bInitialized)
        return;
    CRect window;
    GetWindowRect(&window);
    m_size = window.Size();
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    ::GetWindowPlacement(m_hWnd, &placement);
    m_sizeNormal = CRect(placement.rcNormalPosition).Size();
}

void CDialogResizing::OnGetMinMaxInfo(MINMAXINFO* info)
{
    if (m_sizeMin.cx == 0) {
        CDialogPlaceable::OnGetMinMaxInfo(info);
        return;
    }
    info->ptMinTrackSize = POINT{m_sizeMin.cx, m_sizeMin.cy};
}

CSize CDialogResizing::GripSize()
{
    return CSize(GetSystemMetrics(SM_CXHSCROLL), GetSystemMetrics(SM_CYVSCROLL));
}

void CDialogResizing::OnPaint()
{
    CDialogPlaceable::OnPaint();
    if (!GripShown())
        return;
    CRect client;
    GetClientRect(&client);
    const CSize grip = GripSize();
    m_rectGrip = CRect(client.right - grip.cx, client.bottom - grip.cy, client.right, client.bottom);
    CClientDC dc(this);
    DrawFrameControl(dc.m_hDC, &m_rectGrip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}

LRESULT CDialogResizing::OnNcHitTest(CPoint point)
{
    const LRESULT hit = CDialogPlaceable::OnNcHitTest(point);
    if (hit != HTCLIENT || !m_bSizeGrip)
        return hit;
    CRect window;
    GetWindowRect(&window);
    const CSize grip = GripSize();
    const CRect corner(window.right - grip.cx, window.bottom - grip.cy, window.right, window.bottom);
    return ::PtInRect(&corner, point) ? HTBOTTOMRIGHT : hit;
}
