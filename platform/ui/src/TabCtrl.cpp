#include "platform/ui/TabCtrl.h"

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_TABCONTROLA, nullptr, style, rect, parent, id);
}

LONG CTabCtrl::InsertItem(int item, LPCTSTR text)
{
    TCITEM info{};
    info.mask = TCIF_TEXT;
    info.pszText = const_cast<LPSTR>(text);
    return InsertItem(item, &info);
}

LONG CTabCtrl::InsertItem(int item, LPCTSTR text, int image)
{
    TCITEM info{};
    info.mask = TCIF_TEXT | TCIF_IMAGE;
    info.pszText = const_cast<LPSTR>(text);
    info.iImage = image;
    return InsertItem(item, &info);
}

CSize CTabCtrl::SetItemSize(CSize size)
{
    const auto previous = static_cast<DWORD>(SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(size.cx, size.cy)));
    return CSize(LOWORD(previous), HIWORD(previous));
}

HIMAGELIST CTabCtrl::SetImageList(CImageList* images)
{
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images != nullptr ? images->GetSafeHandle() : nullptr)));
}
