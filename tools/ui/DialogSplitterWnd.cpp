#include "tools/ui/DialogSplitterWnd.h"

CWnd* CDialogSplitterWnd::GetActivePane(int* row, int* column)
{
    return FocusedPane(row, column);
}

void CDialogSplitterWnd::SetActivePane(int row, int column, CWnd* pane)
{
    FocusPane(row, column, pane);
}

void CDialogSplitterWnd::StartTracking(int hit)
{
    BeginTracking(hit);
}

BOOL CDialogSplitterWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CSplitterWnd::OnCommand(wParam, lParam))
        return TRUE;
    HWND parent = ::GetParent(m_hWnd);
    if (parent == nullptr)
        return FALSE;
    ::SendMessage(parent, WM_COMMAND, wParam, lParam);
    return TRUE;
}

BOOL CDialogSplitterWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (CSplitterWnd::OnNotify(wParam, lParam, result))
        return TRUE;
    HWND parent = ::GetParent(m_hWnd);
    LRESULT answer = parent != nullptr ? ::SendMessage(parent, WM_NOTIFY, wParam, lParam) : 0;
    if (result != nullptr)
        *result = answer;
    return TRUE;
}

BOOL CDialogSplitterWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}
