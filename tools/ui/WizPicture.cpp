#include "tools/ui/WizPicture.h"

int CWizPicture::Fill(int id)
{
    SetBitmapFromResource(id);
    return 0;
}

int CWizPicture::SetCutin(bool cutin)
{
    m_bCutin = cutin;
    return 0;
}

int CWizPicture::GetImageSize(CSize& size)
{
    GetBitmapSize(size);
    return 0;
}

void CWizPicture::PreSubclassWindow()
{
    CVNStaticBitmap::PreSubclassWindow();
    // The low bits hold the static's type, which becomes a bitmap.
    constexpr DWORD typeBits = 0x7;
    ModifyStyle(typeBits, SS_BITMAP | (m_bCutin ? SS_SUNKEN : 0));
    if (m_bCutin)
        ModifyStyleEx(0, WS_EX_STATICEDGE);
}
