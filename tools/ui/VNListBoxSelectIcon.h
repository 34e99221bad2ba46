// CVNListBoxSelectIcon: an owner-drawn, multi-column list box showing every
// icon of one file at 32 x 32; the host reads the chosen icon as the current
// selection.
#pragma once

#include "tools/VNPath.h"
#include "tools/VNTools.h"
#include "tools/ui/ImageListEx.h"

#include "platform/ui/ListBox.h"

class VNTOOLS_API CVNListBoxSelectIcon : public CListBox {
public:
    // index: the icon selected at first.
    CVNListBoxSelectIcon(CVNPath file, int index);

    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    virtual void InsertListData();

    const CVNPath& GetFile() const { return m_pthFile; }

protected:
    CImageListEx m_ImageList;
    CVNPath m_pthFile;
    int m_nStartIndex;
};
