// CImageListSystem: the shell's system image list, large or small, with the
// index of a file's or folder's picture in it.
#pragma once

#include "platform/ShellDialogs.h"
#include "platform/ui/ImageList.h"
#include "tools/VNTools.h"

class VNTOOLS_API CImageListSystem : public CImageList {
public:
    explicit CImageListSystem(bool large);
    // The system list is shared: it is let go, never destroyed.
    ~CImageListSystem() override;

    // The item's index in the system list, -1 when the shell knows no such item.
    virtual int GetIconIndex(ITEMIDLIST* item, UINT flags);
    virtual int GetIconIndex(const char* path, UINT flags);
    virtual int GetSelectedIconIndex(ITEMIDLIST* item, UINT flags);
    virtual int GetSelectedIconIndex(const char* path, UINT flags);

private:
    DWORD m_dwFlags;
};
