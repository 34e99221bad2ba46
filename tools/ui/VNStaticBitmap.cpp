#include "tools/ui/VNStaticBitmap.h"

#include "platform/ResourceChain.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Images.h"

HBITMAP CVNStaticBitmap::SetBitmapFromFile(CPathEx path)
{
    return Show(static_cast<HBITMAP>(LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
}

HBITMAP CVNStaticBitmap::SetBitmapFromResource(int id)
{
    LPCSTR name = MAKEINTRESOURCEA(id);
    HINSTANCE module = AfxFindResourceHandle(name, RT_BITMAP);
    return Show(static_cast<HBITMAP>(LoadImageA(module, name, IMAGE_BITMAP, 0, 0, 0)));
}

bool CVNStaticBitmap::GetBitmapSize(CSize& size)
{
    BITMAP bitmap{};
    if (m_hBitmap == nullptr || GetObjectA(m_hBitmap, sizeof(bitmap), &bitmap) == 0)
        return false;
    size = CSize(bitmap.bmWidth, bitmap.bmHeight);
    return true;
}

HBITMAP CVNStaticBitmap::Show(HBITMAP bitmap)
{
    m_hBitmap = bitmap;
    return SetBitmap(bitmap);
}
