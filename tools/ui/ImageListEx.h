// CImageListEx: the icons of one program, library or icon file as an image
// list, with logical numbers mapped to its images.
#pragma once

#include "platform/Collections.h"
#include "platform/ui/ImageList.h"
#include "tools/VNPath.h"
#include "tools/VNTools.h"

#include <map>

class VNTOOLS_API CImageListEx : public CImageList {
public:
    CImageListEx();
    ~CImageListEx() override;

    BOOL CreateEx(int initial, int grow, UINT flags, int cx, int cy);
    // Image n is the file's icon group at position n; an icon file gives its
    // one icon (false when it holds none that can be read).
    BOOL CreateEx(CVNPath file, UINT flags, int cx, int cy);
    // -1 for a logical number without a mapping.
    int GetImageIndex(int logical);
    // A number keeps its first mapping.
    void SetImageIndex(int logical, int image);

    // Left by the last creation from a file: process-wide, no locking.
    static int m_cx;
    static int m_cy;
    static CDWordArray m_dwArrayIds;

protected:
    static BOOL EnumProc(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param);
    BOOL CreateFromIconFile(CVNPath file, UINT flags, int cx, int cy);

private:
    std::map<int, int> m_mapIndexes;
};
