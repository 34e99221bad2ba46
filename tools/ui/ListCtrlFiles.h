// CListCtrlFiles: a list of a folder's files by name, with an optional
// column of their versions; made to subclass a list of a dialog template.
#pragma once

#include "tools/ui/VNListCtrl.h"

class VNTOOLS_API CListCtrlFiles : public CVNListCtrl {
public:
    CListCtrlFiles() : CVNListCtrl(false, 0) {}

    void PreSubclassWindow() override;

    // Appends the "Version" column; answers its index.
    int InsertVersionColumn();
    // Lists the folder's files matching any of the patterns, each selected in
    // turn; false, with the list empty, when the folder cannot be listed.
    bool DisplayFiles(CPathEx folder, const CStringList& patterns);

private:
    int m_nVersionColumn = -1;
};
