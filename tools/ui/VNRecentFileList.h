// CVNRecentFileList: a recent-file list read from the profile at once, whose
// menu numbers run on past 9 ("&10 ", "&11 "...), with names relative to the
// current folder, and whose items are inserted through OnInsertMenu.
#pragma once

#include "tools/VNTools.h"

#include "platform/ui/RecentFileList.h"

class VNTOOLS_API CVNRecentFileList : public CRecentFileList {
public:
    CVNRecentFileList(int size, int maxDisplayLength, LPCTSTR section, LPCTSTR entryFormat, UINT start);

    // Inserts a string item at the position; derived lists insert otherwise.
    virtual void OnInsertMenu(CMenu* menu, UINT position, UINT commandId, LPCTSTR text);

protected:
    CString MenuNumber(int index) const override;
    CString CurrentFolder() const override;
    void InsertEntry(CMenu* menu, UINT position, UINT id, LPCTSTR text) override;
};
