#include "platform/ui/PropertySheet.h"

CPropertySheetEx::CPropertySheetEx(UINT captionId, CWnd* parent, UINT selectPage, HBITMAP watermark,
                                   HPALETTE palette, HBITMAP header)
    : CPropertySheet(captionId, parent, selectPage)
{
    SetBitmaps(watermark, palette, header);
}

CPropertySheetEx::CPropertySheetEx(LPCTSTR caption, CWnd* parent, UINT selectPage, HBITMAP watermark,
                                   HPALETTE palette, HBITMAP header)
    : CPropertySheet(caption, parent, selectPage)
{
    SetBitmaps(watermark, palette, header);
}

void CPropertySheetEx::SetBitmaps(HBITMAP watermark, HPALETTE palette, HBITMAP header)
{
    if (watermark != nullptr) {
        m_psh.dwFlags |= PSH_WATERMARK | PSH_USEHBMWATERMARK;
        m_psh.hbmWatermark = watermark;
    }
    if (palette != nullptr) {
        m_psh.dwFlags |= PSH_USEHPLWATERMARK;
        m_psh.hplWatermark = palette;
    }
    if (header != nullptr) {
        m_psh.dwFlags |= PSH_HEADER | PSH_USEHBMHEADER;
        m_psh.hbmHeader = header;
    }
}
