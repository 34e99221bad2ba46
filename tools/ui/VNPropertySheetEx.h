// CVNPropertySheetEx: the library's property sheet on the framework's
// extended sheet (watermark and header bitmaps), for CVNPropertyPageEx pages.
#pragma once

#include "tools/ui/VNPropertyFamily.h"

class CVNPropertyPageEx;

extern template class VNTOOLS_API VNPropertySheetFamily<CPropertySheetEx, CVNPropertyPageEx>;

class VNTOOLS_API CVNPropertySheetEx : public VNPropertySheetFamily<CPropertySheetEx, CVNPropertyPageEx> {
public:
    CVNPropertySheetEx(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0, HBITMAP watermark = nullptr,
                       HPALETTE palette = nullptr, HBITMAP header = nullptr, DWORD sheetFlags = 0,
                       bool disable = false);
    CVNPropertySheetEx(LPCTSTR caption, CWnd* parent = nullptr, UINT selectPage = 0, HBITMAP watermark = nullptr,
                       HPALETTE palette = nullptr, HBITMAP header = nullptr, DWORD sheetFlags = 0,
                       bool disable = false);
};
