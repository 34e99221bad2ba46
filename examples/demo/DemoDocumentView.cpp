#include "DemoDocumentView.h"

#include "tools/ui/FileLinkColumns.h"

IMPLEMENT_DYNCREATE(CDemoDocumentView, CVNListViewFileLinks)

void CDemoDocumentView::OnInitialUpdate()
{
    GetVNListCtrlFileLinks().SetupVNListCtrlFileLinks(1u << CFileLinkColumns::Name | 1u << CFileLinkColumns::Type |
                                                      1u << CFileLinkColumns::Size | 1u << CFileLinkColumns::Modified);
    CVNListViewFileLinks::OnInitialUpdate();
}

void CDemoDocumentView::OnUpdate(CView*, LPARAM, CObject*)
{
    CVNListCtrlFileLinks& links = GetVNListCtrlFileLinks();
    links.DeleteAllItems();
    const CString path = GetDocument()->GetPathName();
    if (!path.IsEmpty())
        links.InsertVNListCtrlFileLinksItem(CPathEx(path), false);
    links.AutoSizeAllColumns();
}
