// The framework's recent-file list: paths kept in the application's profile
// (section, entries named by the entry format: "File%d" gives File1,
// File2...), shown as menu items with the command ids from start onwards.
#pragma once

#include "platform/String.h"
#include "platform/ui/CmdUI.h"

#include <vector>

class CRecentFileList {
public:
    CRecentFileList(UINT start, LPCTSTR section, LPCTSTR entryFormat, int size, int maxDisplayLength = 30);
    virtual ~CRecentFileList() = default;
    CRecentFileList(const CRecentFileList&) = delete;
    CRecentFileList& operator=(const CRecentFileList&) = delete;

    int GetSize() const { return m_nSize; }
    CString& operator[](int index) { return m_arrNames[static_cast<size_t>(index)]; }

    // Puts the path first; one already listed (case-blind) moves there.
    virtual void Add(LPCTSTR path);
    virtual void Remove(int index);
    // The entry's name for a menu: relative to the current folder when it
    // lies inside it, at most maxDisplayLength characters with "..." for the
    // folders left out, and at least the file name when atLeastName is set.
    // FALSE for an empty entry.
    virtual BOOL GetDisplayName(CString& name, int index, LPCTSTR currentFolder, int currentFolderLength,
                                BOOL atLeastName = TRUE) const;
    // Replaces the command-UI's item by one item per entry, "&1 name" to
    // "&9 name" and "&0 name" (after start), relative to the current folder;
    // an empty list shows the item's own text, disabled.
    virtual void UpdateMenu(CCmdUI* ui);
    virtual void ReadList();
    virtual void WriteList();

    std::vector<CString> m_arrNames;
    int m_nSize;
    CString m_strSectionName;
    CString m_strEntryFormat;
    UINT m_nStart;
    int m_nMaxDisplayLength;
    // The menu item's own text, shown while the list is empty.
    CString m_strOriginal;

protected:
    // The number before the entry's name.
    virtual CString MenuNumber(int index) const;
    // The folder (with its separator) names inside which are shown relative.
    virtual CString CurrentFolder() const;
    virtual void InsertEntry(CMenu* menu, UINT position, UINT id, LPCTSTR text);

    // The menu the command-UI is on, or nullptr.
    static CMenu* MenuOf(const CCmdUI* ui);
    // Saves the item's text once; when the list is empty it is shown again,
    // disabled, and the answer is FALSE.
    BOOL KeepPlaceholder(CMenu* menu, CCmdUI* ui);
    // Deletes the items of the list's commands.
    void RemoveItems(CMenu* menu, const CCmdUI* ui) const;
    // The text with every '&' doubled; multi-byte characters stay whole.
    static CString DoubleAmpersands(const CString& text);
    // The command-UI on the last item added, the items it may go on to.
    static void FinishUpdate(CMenu* menu, CCmdUI* ui);
};
