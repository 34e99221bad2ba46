#include "tools/ui/VNPropertySheetEx.h"

#include "tools/ui/VNPropertyFamilyImpl.h"
#include "tools/ui/VNPropertyPageEx.h"

template class VNPropertySheetFamily<CPropertySheetEx, CVNPropertyPageEx>;

CVNPropertySheetEx::CVNPropertySheetEx(UINT captionId, CWnd* parent, UINT selectPage, HBITMAP watermark,
                                       HPALETTE palette, HBITMAP header, DWORD sheetFlags, bool disable)
    : VNPropertySheetFamily(sheetFlags, disable, captionId, parent, selectPage, watermark, palette, header)
{
}

CVNPropertySheetEx::CVNPropertySheetEx(LPCTSTR caption, CWnd* parent, UINT selectPage, HBITMAP watermark,
                                       HPALETTE palette, HBITMAP header, DWORD sheetFlags, bool disable)
    : VNPropertySheetFamily(sheetFlags, disable, caption, parent, selectPage, watermark, palette, header)
{
}
