// CVNStaticBitmap: a static control showing a bitmap loaded from a file or a
// resource. The bitmaps it loads are not destroyed by it: each setting hands
// the previous bitmap back to the caller.
#pragma once

#include "tools/PathEx.h"

#include "platform/ui/Static.h"

class VNTOOLS_API CVNStaticBitmap : public CStatic {
public:
    CVNStaticBitmap() = default;

    HBITMAP SetBitmapFromFile(CPathEx path);
    HBITMAP SetBitmapFromResource(int id);
    // False when the recorded bitmap cannot be read (none loaded, say).
    bool GetBitmapSize(CSize& size);

private:
    HBITMAP Show(HBITMAP bitmap);

    HBITMAP m_hBitmap = nullptr;
};
