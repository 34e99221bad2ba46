// CTreeCtrlFolders: a tree of folder paths shown as chains of items with
// closed and open folder pictures; the last item of each chain carries its
// folder and file patterns.
#pragma once

#include "tools/ui/VNTreeCtrl.h"

#include "tools/PathEx.h"
#include "tools/StringEx.h"

#include "platform/Collections.h"
#include "platform/ui/ImageList.h"

struct TAG_TREECTRLFOLDERS_ITEM_DATA {
    CPathEx folder;
    CStringList patterns;
};

class VNTOOLS_API CTreeCtrlFolders : public CVNTreeCtrl {
public:
    CTreeCtrlFolders() : CVNTreeCtrl(false) {}

    HTREEITEM InsertFolderItem(CPathEx displayPath, CStringEx patterns, CPathEx folder, HTREEITEM parent,
                               HTREEITEM after, bool mustExist);
    TAG_TREECTRLFOLDERS_ITEM_DATA* GetFolderItemData(HTREEITEM item) const;

    void PreSubclassWindow() override;

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

protected:
    void OnDeleteitem(NMHDR* header, LRESULT* result);

    CImageList m_imageList;
    int m_iClosedFolderImage = -1;
    int m_iOpenFolderImage = -1;
};
