#include "tools/ui/DialogPlaceable.h"

CDialogPlaceable::CDialogPlaceable(UINT templateId, CWnd* parent, CPoint position)
    : CDialogCmdUI(templateId, parent, false), m_ptPosition(position), m_ptNormalPosition(position)
{
}

CDialogPlaceable::CDialogPlaceable(LPCTSTR templateName, CWnd* parent, CPoint position)
    : CDialogCmdUI(templateName, parent, false), m_ptPosition(position), m_ptNormalPosition(position)
{
}

const msg::MessageMap& CDialogPlaceable::Messages()
{
    static const auto map =
        msg::map<CDialogPlaceable>(CDialogCmdUI::Messages(), msg::onMove(&CDialogPlaceable::OnMove));
    return map;
}

const msg::MessageMap& CDialogPlaceable::GetMessageMap() const
{
    return Messages();
}

BOOL CDialogPlaceable::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bInitialized = true;
    if (m_ptPosition.x != 0 && m_ptPosition.y != 0)
        ::SetWindowPos(m_hWnd, HWND_TOP, m_ptPosition.x, m_ptPosition.y, 0, 0, SWP_NOSIZE);
    else
        CenterWindow();
    return TRUE;
}

void CDialogPlaceable::OnMove(int x, int y)
{
    if (m_bInitialized) {
        CRect window;
        GetWindowRect(&window);
        m_ptPosition = CPoint(window.left, window.top);
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        ::GetWindowPlacement(m_hWnd, &placement);
        m_ptNormalPosition = CPoint(placement.rcNormalPosition.left, placement.rcNormalPosition.top);
    }
    CDialogCmdUI::OnMove(x, y);
}

void CDialogPlaceable::PostNcDestroy()
{
    // What the window reported stays for the caller; the object tracks no more.
    m_bInitialized = false;
    CDialogCmdUI::PostNcDestroy();
}
