// CWizPicture: the picture of a wizard page, drawn sunken unless told
// otherwise before the control is subclassed.
#pragma once

#include "tools/ui/VNStaticBitmap.h"

class VNTOOLS_API CWizPicture : public CVNStaticBitmap {
public:
    CWizPicture() = default;

    int Fill(int id);
    int SetCutin(bool cutin);
    // The size is left as it is when the bitmap cannot be read.
    int GetImageSize(CSize& size);
    void PreSubclassWindow() override;

private:
    bool m_bCutin = true;
};
