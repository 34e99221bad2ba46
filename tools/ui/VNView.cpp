/*
 * Leaves drawing to derived views and keeps the owner's cells in m_notify.
 */
#include "tools/ui/VNView.h"

IMPLEMENT_DYNCREATE(CVNView, CView)

void CVNView::OnDraw(CDC*) {}

void CVNView::SetNotifyInfo(HWND owner, void* cell1, void* cell2)
{
    m_notify.Set(owner, cell1, cell2);
}
